// A tiny static server on the loopback address, for the site folder and the key
// scripts beside it. Ends with the process that started it, or at close(), which
// also drops the open connections (the page is then offline).
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize } from "node:path";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".keys": "text/plain; charset=utf-8",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};

// Serves the first of the folders that holds the path asked for, on the port
// given (a free one by default). Nothing is kept by the browser, unless
// `cacheable`: then every file is a day fresh and long unchanged, as a real
// server gives its files.
export async function serveFolders(folders, port = 0, { cacheable = false } = {}) {
  const caching = cacheable
    ? { "Cache-Control": "max-age=86400", "Last-Modified": "Mon, 01 Jan 2024 00:00:00 GMT" }
    : { "Cache-Control": "no-store" };
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    const name = path === "/" ? "/index.html" : path;
    if (name.includes("..")) {
      response.writeHead(400).end();
      return;
    }
    for (const folder of folders) {
      try {
        const body = await readFile(join(folder, name));
        response.writeHead(200, {
          "Content-Type": types[extname(name)] ?? "application/octet-stream",
          ...caching,
        });
        response.end(body);
        return;
      } catch {
        // not in this folder
      }
    }
    response.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
  });
  await new Promise((resolve) => server.listen(port, "127.0.0.1", resolve));
  const close = () => {
    server.close();
    server.closeAllConnections();
  };
  return { url: `http://127.0.0.1:${server.address().port}`, close };
}
