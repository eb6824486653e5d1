// Debian's Chromium, headless, through playwright-core (no browser download).
import { execFileSync } from "node:child_process";
import { chromium } from "playwright-core";

export function findChromium() {
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // try the next name
    }
  }
  return null;
}

function chromiumOptions() {
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return { executablePath: process.env.CHROMIUM || findChromium(), args };
}

export async function launchChromium() {
  return chromium.launch(chromiumOptions());
}

// A browser with a profile of its own on disk, not an incognito one: what a
// visitor's browser would say about installing the page.
export async function launchChromiumWithProfile(folder) {
  return chromium.launchPersistentContext(folder, chromiumOptions());
}
