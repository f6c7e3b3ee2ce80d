// The page left alone in headless Chromium at 540x960: the CPU its main thread spends per second
// on the title menu and on a board nobody touches, as Chromium counts it (the DevTools protocol's
// TaskDuration: every task the page's thread ran, the game's frames, timers and the browser's own
// work for the page). Each is measured over ten seconds after two to settle, on a fresh profile.
// The board is level 2's, reached by winning level 1: the walkthrough's hand is over, and its
// closing word waits for the first band.
//
//   node bench/web/idle_cpu.js WEB_DIR      (scripts/bench.sh builds the page and runs this)
"use strict";
const path = require("path");
const testDir = path.join(__dirname, "..", "..", "tests", "web");
const { chromium } = require(path.join(testDir, "node_modules", "playwright-core"));
const { serve } = require(path.join(testDir, "serve.js"));
const { launchOptions } = require(path.join(testDir, "chromium.js"));

const SETTLE_MS = 2000, MEASURE_MS = 10000, GOAL_MS_PER_S = 5;
const LEVEL1_FROM = [0.08, -0.08], LEVEL1_TO = [2.92, -2.92];  // level 1 is one 9 on a 3x3 board

async function point(page, fn, ...args) {
  const p = await page.evaluate(([f, a]) => window.taut[f](...a), [fn, args]);
  if (!p) throw new Error(`${fn}(${args.join(", ")}) is not on the canvas`);
  return p;
}

async function click(page, name) {
  await page.waitForFunction((n) => window.taut.buttonPoint(n), name, { timeout: 10000 });
  const p = await point(page, "buttonPoint", name);
  await page.mouse.click(p.x, p.y);
  await page.waitForFunction((n) => !window.taut.buttonPoint(n), name, { timeout: 10000 });
}

const waitForLog = (page, text) =>
  page.waitForFunction((t) => window.taut.state().log.some((l) => l.includes(t)), text, { timeout: 10000 });

async function toBoard(page) {
  await click(page, "PlayButton");
  const a = await point(page, "boardPoint", ...LEVEL1_FROM), b = await point(page, "boardPoint", ...LEVEL1_TO);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  for (let i = 1; i <= 12; i++) await page.mouse.move(a.x + (b.x - a.x) * i / 12, a.y + (b.y - a.y) * i / 12);
  await page.waitForTimeout(100);
  await page.mouse.up();
  await waitForLog(page, "level 1 won");
  await click(page, "NextButton");
  await waitForLog(page, "level template: LevelData/Level2");
  // The pointer leaves the canvas, as a player's hand would.
  await page.mouse.move(0, 0);
}

async function measure(browser, url, name, setUp) {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.taut && window.taut.state().frames > 0, null, { timeout: 30000 });
  await setUp(page);
  await page.waitForTimeout(SETTLE_MS);
  const cdp = await context.newCDPSession(page);
  await cdp.send("Performance.enable");
  const read = async () => {
    const { metrics } = await cdp.send("Performance.getMetrics");
    return metrics.find((m) => m.name === "TaskDuration").value;  // seconds
  };
  const framesBefore = (await page.evaluate(() => window.taut.state())).frames;
  const before = await read();
  await page.waitForTimeout(MEASURE_MS);
  const after = await read();
  const frames = (await page.evaluate(() => window.taut.state())).frames - framesBefore;
  await context.close();
  const perSecond = ((after - before) * 1000) / (MEASURE_MS / 1000);
  console.log(`${name.padEnd(20)} cpu_ms_per_s=${perSecond.toFixed(3)} goal_ms_per_s=${GOAL_MS_PER_S} ` +
              `drawn_per_s=${(frames / (MEASURE_MS / 1000)).toFixed(1)}`);
}

async function main() {
  const webDir = path.resolve(process.argv[2] || "build/web");
  const server = await serve(webDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch(launchOptions());
  try {
    await measure(browser, url, "web_idle_menu", async () => {});
    await measure(browser, url, "web_idle_board", toBoard);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
