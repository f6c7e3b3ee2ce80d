// A static file server for the built page, on 127.0.0.1 only. Used by scripts/web.sh --serve and
// by the browser test; `node serve.js DIR [PORT]` prints the address it listens on. It answers as
// a plain static host does: the types the page needs, an ETag and 304 for an unchanged file, and
// the query string ignored. The browser test swaps the folder it serves (setRoot), sets the
// cache headers it sends, and reads what was sent (served: one entry per full answer).
"use strict";
const crypto = require("crypto");
const http = require("http");
const fs = require("fs");
const path = require("path");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".webmanifest": "application/manifest+json",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".txt": "text/plain; charset=utf-8",
  ".json": "application/json",
};

function serve(root, port, options = {}) {
  let folder = path.resolve(root);
  const cacheControl = options.cacheControl || "no-cache";
  const served = [];
  const server = http.createServer((req, res) => {
    let name;
    const url = new URL(req.url, "http://x");
    try {
      name = decodeURIComponent(url.pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith("/")) name += "index.html";
    const file = path.join(folder, path.normalize(name));
    if (file !== folder && !file.startsWith(folder + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
        return;
      }
      const etag = '"' + crypto.createHash("sha1").update(body).digest("hex") + '"';
      const headers = {
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Cache-Control": typeof cacheControl === "function" ? cacheControl(url) : cacheControl,
        ETag: etag,
      };
      if (req.headers["if-none-match"] === etag) {
        res.writeHead(304, headers).end();
        return;
      }
      served.push({ url: url.pathname + url.search, bytes: body.length });
      res.writeHead(200, headers);
      res.end(body);
    });
  });
  server.served = served;
  server.setRoot = (dir) => { folder = path.resolve(dir); };
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const root = process.argv[2] || ".";
  const port = Number(process.argv[3] || 8080);
  serve(root, port).then(
    (server) => console.log(`Taut is served at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`),
    (err) => {
      console.error(`serve.js: ${err.message}`);
      process.exit(1);
    },
  );
}
