// The headless Chromium the page's scripts drive (the browser test and the page's benchmarks):
// where it is, and how it is started, so every script sees the page through the same browser.
"use strict";
const { execFileSync } = require("child_process");

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error("no chromium on PATH (set CHROMIUM to its path)");
}

function launchOptions() {
  // Chromium refuses to start as root with its sandbox on; a player's account keeps it.
  const root = process.getuid && process.getuid() === 0;
  return {
    executablePath: findChromium(),
    chromiumSandbox: !root,
    args: ["--disable-gpu", "--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--disable-quic",
           "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  };
}

module.exports = { launchOptions };
