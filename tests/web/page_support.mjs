// What the page tests share: a page that reports its errors, a wait for a state
// of the page, and a folder the native program plays in.
import { copyFileSync, existsSync } from "node:fs";
import { join } from "node:path";

// A page in the context's browser profile, its errors reported.
export async function openPage(context) {
  const page = await context.newPage();
  page.on("pageerror", (error) => console.log(`page error: ${error.message}`));
  return page;
}

// Until the predicate holds in the page; a failure names what was awaited.
export async function waitFor(page, predicate, what, timeout = 15000, argument = null) {
  await page.waitForFunction(predicate, argument, { timeout, polling: 50 }).catch(() => {
    throw new Error(`timed out waiting for ${what}`);
  });
}

// The shipped sprite sheet and record (FLUMB_DATA), copied into dir.
export function copyShippedData(dir) {
  for (const name of ["flumb.spr", "flumb.yah"]) {
    const from = join(process.env.FLUMB_DATA, name);
    if (existsSync(from)) copyFileSync(from, join(dir, name));
  }
}
