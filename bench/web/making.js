// The page making levels over its frames (it has no threads) in headless Chromium at 540x960:
//   web_daily_asked   a Sunday's daily (9x12, the hardest grade) opened from the title menu, made
//                     once it is asked for;
//   web_next_level    level 64 solved band by band as a player drags them, while level 65 is
//                     made over its frames; then the win card's Next, and level 66 made over
//                     the frames of level 65 (its frames and trials are the row's).
// Each row: from the ask (the Daily tap, or the win) to the board made (ask_to_ready_ms; 0 when it
// was made before), from the tap to the board on the screen (tap_to_board_ms), and the longest of
// the page's animation frames while the board is made and from the tap to the board on the screen
// (longest_frame_ms, p99_frame_ms), the time each frame's callback runs, beside the goal of a
// 60 Hz frame.
//
//   node bench/web/making.js WEB_DIR NATIVE_BUILD_DIR   (scripts/bench.sh builds both and runs it)
// The native build's taut-levels gives level 64 and its answer.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const testDir = path.join(__dirname, "..", "..", "tests", "web");
const { chromium } = require(path.join(testDir, "node_modules", "playwright-core"));
const { serve } = require(path.join(testDir, "serve.js"));
const { launchOptions } = require(path.join(testDir, "chromium.js"));

const GOAL_FRAME_MS = 1000 / 60;
// Level 64 is a 9x9 board of grade 3, quick to drag; level 65 a 9x12 board and level 66 a 9x9
// board of the hardest grade.
const LEVEL = 64;
// The Sunday of the year's first half whose daily takes the most trials to make.
const SUNDAY = "2027-04-04T12:00:00";

// The bands of the level's answer as rectangles of cells, from `taut-levels solve`'s letter grid.
function answer(tool, level) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "taut-making-"));
  const file = path.join(dir, `level${level}.level`);
  fs.writeFileSync(file, execFileSync(tool, ["level", String(level)]));
  const out = execFileSync(tool, ["solve", file]).toString().split("\n");
  fs.rmSync(dir, { recursive: true, force: true });
  const rows = out.slice(1).filter((l) => /^[A-Za-z0-9](?: [A-Za-z0-9])*$/.test(l)).map((l) => l.split(" "));
  const boxes = new Map();
  rows.forEach((cells, r) => cells.forEach((ch, c) => {
    const b = boxes.get(ch) || { c0: c, r0: r, c1: c, r1: r };
    b.c0 = Math.min(b.c0, c); b.r0 = Math.min(b.r0, r); b.c1 = Math.max(b.c1, c); b.r1 = Math.max(b.r1, r);
    boxes.set(ch, b);
  }));
  if (!boxes.size) throw new Error(`no answer read for level ${level}`);
  return [...boxes.values()];
}

// Before the page's own scripts: every log line with the time it was written, and the time each
// animation frame's callback takes.
// The date is fixed to a Sunday; the page's clocks for time (performance.now) are left as they are.
function instrument(day) {
  const fixed = new Date(day).getTime();
  const RealDate = Date;
  class FixedDate extends RealDate {
    constructor(...a) {
      if (a.length) super(...a);
      else super(fixed);
    }
    static now() {
      return fixed;
    }
  }
  window.Date = FixedDate;
  window.benchLines = [];
  window.benchFrames = [];
  const log = console.log.bind(console);
  console.log = (...a) => {
    window.benchLines.push({ t: performance.now(), text: a.join(" ") });
    log(...a);
  };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((ts) => {
    const start = performance.now(), first = window.benchLines.length;
    try {
      cb(ts);
    } finally {
      window.benchFrames.push({ t: start, ms: performance.now() - start,
                                lines: window.benchLines.slice(first).map((l) => l.text) });
    }
  });
}

// The saved values the game reads at start: one IndexedDB record per key, as its tabs share them.
async function seed(page, url, values) {
  await page.goto(`${url}no-such-file`);
  await page.evaluate((v) => new Promise((done, fail) => {
    const req = indexedDB.open("taut-saves", 1);
    req.onupgradeneeded = () => req.result.createObjectStore("prefs");
    req.onerror = () => fail(req.error);
    req.onsuccess = () => {
      const tx = req.result.transaction("prefs", "readwrite");
      for (const [k, value] of Object.entries(v)) tx.objectStore("prefs").put({ v: value, t: Date.now(), tab: "bench" }, k);
      tx.oncomplete = () => { req.result.close(); done(); };
      tx.onerror = () => fail(tx.error);
    };
  }), values);
}

const lineTime = (page, text) =>
  page.evaluate((t) => { const l = window.benchLines.find((x) => x.text.includes(t)); return l ? l.t : null; }, text);
const waitForLine = (page, text, timeout = 60000) =>
  page.waitForFunction((t) => window.benchLines.some((x) => x.text.includes(t)), text, { timeout, polling: 20 });

async function buttonPoint(page, name) {
  await page.waitForFunction((n) => window.taut.buttonPoint(n), name, { timeout: 30000 });
  return page.evaluate((n) => window.taut.buttonPoint(n), name);
}

async function clickButton(page, name) {
  const p = await buttonPoint(page, name);
  const t = await page.evaluate(() => performance.now());
  await page.mouse.click(p.x, p.y);
  return t;
}

async function drag(page, b) {
  const inset = 0.08;
  const from = await page.evaluate(([x, z]) => window.taut.boardPoint(x, z), [b.c0 + inset, -(b.r0 + inset)]);
  const to = await page.evaluate(([x, z]) => window.taut.boardPoint(x, z), [b.c1 + 1 - inset, -(b.r1 + 1 - inset)]);
  if (!from || !to) throw new Error("the board is not on the canvas");
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let i = 1; i <= 8; i++) await page.mouse.move(from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8);
  await page.waitForTimeout(60);
  await page.mouse.up();
  await page.waitForTimeout(350);
}

function percentile(v, p) {
  if (!v.length) return 0;
  const s = [...v].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.max(0, Math.ceil(p * s.length) - 1))];
}

// spans: when a board was being made, and the wait from the tap to the board on the screen;
// ask: when the player asked for the board; made: when it was made (`what` ... made over). A frame
// that loads the game scene (the board asked for, or the one that waits for it) builds the scene
// whole, made level or not, and the frame after it starts every component of it: these are
// counted apart (load_frame_ms, the longest).
async function report(page, name, what, spans, ask, made, tapped, shown) {
  const over = await page.evaluate((w) => {
    const l = window.benchLines.find((x) => x.text.includes(w) && x.text.includes(" made over "));
    return l ? l.text.match(/made over (\d+) frames \((\d+) trials\)/).slice(1).map(Number) : [0, 0];
  }, what);
  const frames = await page.evaluate((s) => window.benchFrames.filter((f) => s.some(([a, b]) => f.t >= a && f.t <= b)), spans);
  const loaded = (f) => f && f.lines.some((l) => l.includes("[engine] scene loaded"));
  const load = (f, i) => loaded(f) || loaded(frames[i - 1]);
  const making = frames.filter((f, i) => !load(f, i)).map((f) => f.ms);
  const loads = frames.filter(load).map((f) => f.ms);
  console.log(`${name.padEnd(16)} made_over_frames=${over[0]} trials=${over[1]} ask_to_ready_ms=${Math.max(0, made - ask).toFixed(1)} ` +
              `tap_to_board_ms=${(shown - tapped).toFixed(1)} frames=${making.length} ` +
              `p99_frame_ms=${percentile(making, 0.99).toFixed(2)} longest_frame_ms=${percentile(making, 1).toFixed(2)} ` +
              `goal_frame_ms=${GOAL_FRAME_MS.toFixed(1)} load_frame_ms=${percentile(loads, 1).toFixed(2)}`);
}

async function page540(browser) {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  await page.addInitScript(instrument, SUNDAY);
  return { context, page };
}

async function started(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.taut && window.taut.state().frames > 0, null, { timeout: 30000 });
}

async function dailyAsked(browser, url) {
  const { context, page } = await page540(browser);
  await seed(page, url, { tutorials_completed: 1, SceneSaved: 3 });
  await started(page, url);
  await page.waitForTimeout(1500);
  const tapped = await clickButton(page, "DailyButton");
  await waitForLine(page, "level template: Daily/");
  const made = await lineTime(page, "made over");
  const shown = await lineTime(page, "level template: Daily/");
  await page.waitForTimeout(300);
  await report(page, "web_daily_asked", "daily", [[tapped, shown + 50]], tapped, made, tapped, shown);
  await context.close();
}

async function nextLevel(browser, url, bands) {
  const { context, page } = await page540(browser);
  await seed(page, url, { tutorials_completed: 1, SceneSaved: LEVEL });
  // The run's first board is made before the first frame, the next one from the frame after.
  await started(page, url);
  await clickButton(page, "PlayButton");
  await waitForLine(page, `level template: Generated/Level${LEVEL}`);
  await page.waitForTimeout(300);
  for (const b of bands) await drag(page, b);
  await waitForLine(page, `level ${LEVEL} won`, 10000);
  const won = await lineTime(page, `level ${LEVEL} won`);
  const tapped = await clickButton(page, "NextButton");
  const next = `level template: Generated/Level${LEVEL + 1}`;
  await waitForLine(page, next);
  const made = await lineTime(page, `level ${LEVEL + 1} made over`);
  const shown = await lineTime(page, next);
  // And while that one is played, the one after it is made over its frames.
  await waitForLine(page, `level ${LEVEL + 2} made over`);
  const after = await lineTime(page, `level ${LEVEL + 2} made over`);
  await page.waitForTimeout(300);
  await report(page, "web_next_level", `level ${LEVEL + 2}`, [[tapped, shown + 50], [shown, after + 50]], won, made, tapped,
               shown);
  await context.close();
}

async function main() {
  const webDir = path.resolve(process.argv[2] || "build/web");
  const nativeDir = path.resolve(process.argv[3] || "build/bench");
  const bands = answer(path.join(nativeDir, "src", "puzzle", "taut-levels"), LEVEL);
  const server = await serve(webDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch(launchOptions());
  try {
    await dailyAsked(browser, url);
    await nextLevel(browser, url, bands);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
