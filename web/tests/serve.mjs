// A static server on 127.0.0.1 for the site, as any static host would serve it.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";

const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".cpp": "text/plain",
                ".svg": "image/svg+xml", ".webmanifest": "application/manifest+json" };

// Serves the folder site (on port, or on one the system picks); resolves to the server
// and the page's address.
export async function serve(site, port = 0) {
  const server = http.createServer((request, response) => {
    const file = path.join(site, decodeURIComponent(new URL(request.url, "http://x").pathname));
    if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((ready) => server.listen(port, "127.0.0.1", ready));
  return { server, base: `http://127.0.0.1:${server.address().port}/index.html` };
}
