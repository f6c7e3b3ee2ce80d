// Names a build of the page and writes the two files that carry its name:
//
//   node build-page.js PAGE_SOURCE_DIR OUT_DIR
//
// OUT_DIR holds the page's files (taut.js, taut.wasm, taut.data, the manifest, icons, licences);
// the build's name is a hash of all of them and of the two templates. index.html is written with
// that name in the URLs of the script, wasm and data, so no cache between the host and the player
// can hand out one build's page with another's script; sw.js is written with the name and every
// file's hash, so each build has a worker of its own bytes and a cache of its own name; build.json
// holds the name alone, for a running page to ask whether the host has a newer build.
"use strict";
const crypto = require("crypto");
const fs = require("fs");
const path = require("path");

// Loaded by the script under the build's name (Module.locateFile, index.html).
const VERSIONED = ["taut.js", "taut.wasm", "taut.data"];
// Written here; never hashed into the name (they carry it). build.json tells a running page which
// build the host has now.
const WRITTEN = ["index.html", "sw.js", "build.json"];

const sha256 = (bytes) => crypto.createHash("sha256").update(bytes).digest("hex");

function build(sourceDir, outDir) {
  const indexTemplate = fs.readFileSync(path.join(sourceDir, "index.html"), "utf8");
  const workerTemplate = fs.readFileSync(path.join(sourceDir, "sw.js"), "utf8");
  const names = fs.readdirSync(outDir)
    .filter((f) => !WRITTEN.includes(f) && fs.statSync(path.join(outDir, f)).isFile())
    .sort();
  for (const f of VERSIONED)
    if (!names.includes(f)) throw new Error(`${f} is missing from ${outDir}`);
  const hashes = new Map(names.map((f) => [f, sha256(fs.readFileSync(path.join(outDir, f)))]));

  const all = crypto.createHash("sha256");
  for (const f of names) all.update(`${f}\0${hashes.get(f)}\n`);
  all.update(indexTemplate).update("\0").update(workerTemplate);
  const id = all.digest("hex").slice(0, 16);

  const index = indexTemplate.split("@BUILD@").join(id);
  fs.writeFileSync(path.join(outDir, "index.html"), index);
  const files = [{ url: "./", sha256: sha256(Buffer.from(index)) }].concat(
    names.map((f) => ({ url: VERSIONED.includes(f) ? `${f}?v=${id}` : f, sha256: hashes.get(f) })));
  const list = "[\n" + files.map((f) => `  ${JSON.stringify(f)},`).join("\n") + "\n]";
  if (!workerTemplate.includes("/* @FILES@ */ []")) throw new Error("sw.js has no /* @FILES@ */ [] to fill");
  const worker = workerTemplate.split("@BUILD@").join(id).replace("/* @FILES@ */ []", list);
  fs.writeFileSync(path.join(outDir, "sw.js"), worker);
  fs.writeFileSync(path.join(outDir, "build.json"), JSON.stringify({ build: id }) + "\n");
  return id;
}

module.exports = { build };

if (require.main === module) {
  const [sourceDir, outDir] = process.argv.slice(2);
  if (!sourceDir || !outDir) {
    console.error("usage: node build-page.js PAGE_SOURCE_DIR OUT_DIR");
    process.exit(2);
  }
  try {
    console.log(`page build ${build(sourceDir, outDir)} in ${outDir}`);
  } catch (e) {
    console.error(`build-page.js: ${e.message}`);
    process.exit(1);
  }
}
