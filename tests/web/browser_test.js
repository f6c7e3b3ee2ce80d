// The browser test: the built page in headless Chromium, played as a player would. Level 1 is
// solved once with the mouse and once with a finger, the win is read from the page's log, the
// picture is checked where the board and a band are, saved progress survives a reload, a second tab
// and a browser closed straight after a win, sound runs after the first gesture (through an audio
// worklet), the page follows a resize and loads again offline, and the first visit fetches each file
// once. A host swapping in a new build (behind a long max-age) offers it with "New version - tap to
// update", and the tap reloads into that build with the progress kept. A screen-reader player solves
// levels 1 and 2 with the keyboard alone from the accessibility tree. A new player shares the
// daily's line by touch, through a share sheet and through the clipboard, and a board's link gives
// its code back from the win card, copied by touch. Prints the page's file sizes
// and its time to first frame, and keeps screenshots of play at two window sizes.
//
//   node browser_test.js WEB_DIR SHOT_DIR [URL]   (chromium from PATH, or $CHROMIUM)
// Without URL it serves WEB_DIR itself; with one (scripts/web.sh --serve) it plays that page.
"use strict";
const assert = require("assert");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const { execFileSync } = require("child_process");
const { chromium } = require("playwright-core");
const os = require("os");
const { serve } = require("./serve.js");
const { launchOptions } = require("./chromium.js");
const { build: buildPage } = require("../../src/app/web/page/build-page.js");

const webDir = path.resolve(process.argv[2] || "build/web");
const shotDir = path.resolve(process.argv[3] || "build/web-test");

// Level 1 of the shipped pack is one 9 on a 3x3 board: a band from corner to corner wins it.
// Level 2 has a 3 on its top row; a band over that row alone is placed but does not win.
const LEVEL1_FROM = [0.08, -0.08], LEVEL1_TO = [2.92, -2.92];
const ROW_FROM = [0.08, -0.08], ROW_TO = [2.92, -0.92];
const TILE = [0x34, 0x42, 0x5c];  // the board's tile colour
// The band palette but its white, which posts' heads and sparks share.
const BAND_COLOURS = [0xf9d83c, 0xff4f8a, 0x66bec4, 0x7e57c2, 0xbe9520, 0xba163e, 0x128c72].map(
  (h) => [h >> 16, (h >> 8) & 255, h & 255]);

// A PNG as Chromium writes it (8-bit RGB or RGBA, not interlaced) to rows of RGBA.
function decodePng(buf) {
  let at = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (at < buf.length) {
    const len = buf.readUInt32BE(at), kind = buf.toString("ascii", at + 4, at + 8);
    const body = buf.subarray(at + 8, at + 8 + len);
    if (kind === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.strictEqual(body[8], 8, "8-bit PNG expected");
      type = body[9];
      assert.strictEqual(body[12], 0, "non-interlaced PNG expected");
    } else if (kind === "IDAT") idat.push(body);
    at += 12 + len;
  }
  const channels = type === 6 ? 4 : type === 2 ? 3 : 0;
  assert.ok(channels, `PNG colour type ${type} not handled`);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride), p = 0;
  for (let y = 0; y < height; y++) {
    const filter = raw[p++], row = Buffer.from(raw.subarray(p, p + stride));
    p += stride;
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? row[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let v = 0;
      if (filter === 1) v = a;
      else if (filter === 2) v = b;
      else if (filter === 3) v = (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        v = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[i] = (row[i] + v) & 255;
    }
    for (let x = 0; x < width; x++) {
      for (let k = 0; k < 3; k++) out[(y * width + x) * 4 + k] = row[x * channels + k];
      out[(y * width + x) * 4 + 3] = channels === 4 ? row[x * channels + 3] : 255;
    }
    prev = row;
  }
  return { width, height, pixel: (x, y) => Array.from(out.subarray((y * width + x) * 4, (y * width + x) * 4 + 3)),
           alpha: (x, y) => out[(y * width + x) * 4 + 3] };
}

const distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
const hex = (c) => "#" + c.map((v) => v.toString(16).padStart(2, "0")).join("");

const launch = () => chromium.launch(launchOptions());

const state = (page) => page.evaluate(() => window.taut.state());
const wonCount = (s) => s.log.filter((l) => l.includes("level 1 won")).length;

async function open(page, url) {
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  // Chromium warns on every load of a page that still makes sound with a ScriptProcessorNode.
  page.on("console", (m) => { if (m.text().includes("ScriptProcessorNode")) errors.push(m.text()); });
  await page.goto(url);
  await page.waitForFunction(() => window.taut && window.taut.state().frames > 0, null, { timeout: 30000 })
    .catch(async (e) => { throw new Error(`no first frame: ${e.message}; page errors: ${errors.join("; ")}; ` +
                                          JSON.stringify(await page.evaluate(() => window.taut && window.taut.state()))); });
  await page.waitForFunction(() => !document.getElementById("loading"), null, { timeout: 5000 });
  return errors;
}

async function point(page, fn, ...args) {
  const p = await page.evaluate(([f, a]) => window.taut[f](...a), [fn, args]);
  assert.ok(p, `${fn}(${args.join(", ")}) is not on the canvas`);
  return p;
}

async function mouseDrag(page, from, to) {
  const a = await point(page, "boardPoint", ...from), b = await point(page, "boardPoint", ...to);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  for (let i = 1; i <= 12; i++) await page.mouse.move(a.x + (b.x - a.x) * i / 12, a.y + (b.y - a.y) * i / 12);
  await page.waitForTimeout(100);
  await page.mouse.up();
}

// Real touch events through the browser's input pipeline, as a phone's screen sends them.
async function touchDrag(page, cdp, from, to) {
  const a = await point(page, "boardPoint", ...from), b = await point(page, "boardPoint", ...to);
  const touch = (type, p) => cdp.send("Input.dispatchTouchEvent",
    { type, touchPoints: type === "touchEnd" ? [] : [{ x: p.x, y: p.y, id: 1 }] });
  await touch("touchStart", a);
  for (let i = 1; i <= 12; i++) {
    await touch("touchMove", { x: a.x + (b.x - a.x) * i / 12, y: a.y + (b.y - a.y) * i / 12 });
    await page.waitForTimeout(16);
  }
  await page.waitForTimeout(100);
  await touch("touchEnd", b);
}

async function tap(page, cdp, p) {
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: p.x, y: p.y, id: 1 }] });
  await page.waitForTimeout(50);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

// The band over the top row runs along the board's top edge; its outline is found on a short
// line of pixels across that edge (the outline stands a little above the board's surface).
async function bandOutline(page, shot) {
  const edge = await point(page, "boardPoint", 1.5, 0);
  const x = Math.round(edge.x * 2), y0 = Math.round(edge.y * 2);
  let best = null;
  for (let y = y0 - 40; y <= y0 + 40; y++) {
    const c = shot.pixel(x, y);
    for (const b of BAND_COLOURS)
      if (!best || distance(c, b) < best.distance) best = { colour: c, nearest: b, distance: distance(c, b) };
  }
  return best;
}

// Level 1 played with the mouse from the title menu, up to the log line of its win.
async function winLevel1(page) {
  await page.mouse.click(...Object.values(await point(page, "buttonPoint", "PlayButton")));
  await page.waitForFunction(() => !window.taut.buttonPoint("PlayButton"), null, { timeout: 5000 });
  await mouseDrag(page, LEVEL1_FROM, LEVEL1_TO);
  await waitForLog(page, "level 1 won");
}

const saved = (page) => page.evaluate(() => window.taut.saved());

// Two tabs of one profile share one save: what one wins, the other takes in, and what the other
// then changes (a switch, or only being hidden, which writes its folder back) never puts back the
// level from before the win. A tab opened after both starts on the level won.
async function twoTabs(browser, url) {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
  const a = await context.newPage(), b = await context.newPage();
  const errors = [...await open(a, url), ...await open(b, url)];
  // Two pages drawing in software share the machine, so the game's clock runs slower in each.
  await a.bringToFront();
  await winLevel1(a);
  await a.waitForFunction(() => window.taut.buttonPoint("NextButton"), null, { timeout: 20000 });
  await a.mouse.click(...Object.values(await point(a, "buttonPoint", "NextButton")));
  await waitForLog(a, "level template: LevelData/Level2");
  await b.waitForFunction(() => window.taut.saved().SceneSaved === 2, null, { timeout: 5000 })
    .catch(async () => { throw new Error(`the other tab holds ${JSON.stringify(await saved(b))} after the win`); });
  // The tab opened before the win plays on, switches its sound off, and is hidden and shown again.
  await b.bringToFront();
  await b.mouse.click(...Object.values(await point(b, "buttonPoint", "PlayButton")));
  await b.waitForFunction(() => window.taut.buttonPoint("SoundButton"), null, { timeout: 5000 });
  const soundBefore = (await saved(b)).sound || 0;
  await b.mouse.click(...Object.values(await point(b, "buttonPoint", "SoundButton")));
  await b.waitForFunction((was) => (window.taut.saved().sound || 0) !== was, soundBefore, { timeout: 5000 });
  await b.evaluate(() => {
    const flip = (state) => {
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => state });
      document.dispatchEvent(new Event("visibilitychange"));
    };
    flip("hidden");
    flip("visible");
    delete document.visibilityState;
  });
  await a.waitForFunction((was) => (window.taut.saved().sound || 0) !== was, soundBefore, { timeout: 5000 })
    .catch(async () => { throw new Error(`the winning tab holds ${JSON.stringify(await saved(a))} after the switch`); });
  for (const p of [a, b]) await p.waitForFunction(() => !window.taut.state().savePending, null, { timeout: 5000 });
  const c = await context.newPage();
  errors.push(...await open(c, url));
  await waitForLog(c, "level template: LevelData/Level2");
  const third = await saved(c);
  assert.strictEqual(third.SceneSaved, 2, `a new tab starts with ${JSON.stringify(third)}`);
  assert.notStrictEqual(third.sound || 0, soundBefore, "the switch made in the other tab is kept too");
  assert.deepStrictEqual(errors, [], "no page errors");
  console.log("two tabs: the win of one and the switch of the other are both kept");
  await context.close();
}

// A browser closed (or killed) soon after the win, or soon after Next, opens again on level 2.
async function closedSoonAfter(url, after, ms, how) {
  const dir = fs.mkdtempSync(path.join(require("os").tmpdir(), "taut-profile-"));
  const options = { ...launchOptions(), viewport: { width: 540, height: 960 } };
  let context = null;
  try {
    context = await chromium.launchPersistentContext(dir, options);
    let page = context.pages()[0] || await context.newPage();
    await open(page, url);
    await winLevel1(page);
    if (after === "Next") {
      await page.waitForFunction(() => window.taut.buttonPoint("NextButton"), null, { timeout: 20000 });
      await page.mouse.click(...Object.values(await point(page, "buttonPoint", "NextButton")));
    }
    await page.waitForTimeout(ms);
    if (how === "killed") {
      // The browser's own process, the one without a --type of its own.
      const ps = execFileSync("ps", ["-eo", "pid=,args="]).toString().split("\n");
      const main = ps.find((l) => l.includes(`--user-data-dir=${dir}`) && !l.includes("--type="));
      assert.ok(main, "the browser's process is found");
      process.kill(parseInt(main, 10), "SIGKILL");
      await Promise.race([context.close().catch(() => {}), new Promise((r) => setTimeout(r, 5000))]);
    } else {
      await context.close();
    }
    context = null;
    context = await chromium.launchPersistentContext(dir, options);
    page = context.pages()[0] || await context.newPage();
    await open(page, url);
    await waitForLog(page, "level template: ");
    const level = (await state(page)).log.find((l) => l.includes("level template: "));
    assert.ok(level && level.includes("LevelData/Level2"),
              `${how} ${ms} ms after ${after === "Next" ? "Next" : "the win"}, the page opens on ${level}`);
  } finally {
    if (context) await context.close().catch(() => {});
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

async function waitForLog(page, text, timeout = 10000) {
  await page.waitForFunction((t) => window.taut.state().log.some((l) => l.includes(t)), text, { timeout })
    .catch(async () => { throw new Error(`the log never said "${text}"; it has:\n  ` + (await state(page)).log.slice(0,40).join("\n  ")); });
}

// Build B: build A with one byte more at the end of taut.js, named again.
function makeBuildB() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "taut-page-b-"));
  for (const f of fs.readdirSync(webDir)) fs.copyFileSync(path.join(webDir, f), path.join(dir, f));
  fs.appendFileSync(path.join(dir, "taut.js"), "\n");
  return { dir, build: buildPage(path.join(__dirname, "../../src/app/web/page"), dir) };
}

const buildOf = (dir) => fs.readFileSync(path.join(dir, "index.html"), "utf8").match(/var BUILD = "([0-9a-f]+)"/)[1];

// The build named by every versioned file the page loaded (all must agree).
async function loadedBuilds(page) {
  const urls = await page.evaluate(() => performance.getEntriesByType("resource").map((e) => e.name)
    .concat(Array.from(document.scripts, (s) => s.src)));
  const builds = new Set();
  for (const u of urls) {
    const m = /\/taut\.(js|wasm|data)\?v=([0-9a-f]+)$/.exec(u);
    if (m) builds.add(m[2]);
  }
  return Array.from(builds);
}

function printSizes() {
  const files = fs.readdirSync(webDir).filter((f) => fs.statSync(path.join(webDir, f)).isFile()).sort();
  let raw = 0, packed = 0;
  console.log("page files (bytes, gzipped):");
  for (const f of files) {
    const body = fs.readFileSync(path.join(webDir, f));
    const gz = zlib.gzipSync(body, { level: 9 }).length;
    raw += body.length;
    packed += gz;
    console.log(`  ${f.padEnd(22)} ${String(body.length).padStart(9)} ${String(gz).padStart(9)}`);
  }
  console.log(`  ${"total".padEnd(22)} ${String(raw).padStart(9)} ${String(packed).padStart(9)}`);
  return packed;
}

// A host that sends a year's max-age for every file serves build A; the player wins level 1. Then
// the host holds build B. The next visit starts A from the worker's cache and offers B; the tap
// reloads into B, with every script, wasm and data file B's, and the saved progress kept.
async function updateCase(browser) {
  const b = makeBuildB();
  const a = buildOf(webDir);
  assert.notStrictEqual(a, b.build, "one byte more makes another build");
  const host = await serve(webDir, 0, { cacheControl: "public, max-age=31536000" });
  const url = `http://127.0.0.1:${host.address().port}/`;
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 2 });
  try {
    const page = await context.newPage();
    const errors = await open(page, url);
    const play = await point(page, "buttonPoint", "PlayButton");
    await page.mouse.click(play.x, play.y);
    await page.waitForFunction(() => !window.taut.buttonPoint("PlayButton"), null, { timeout: 5000 });
    await mouseDrag(page, LEVEL1_FROM, LEVEL1_TO);
    await waitForLog(page, "level 1 won");
    await page.waitForFunction(() => window.taut.buttonPoint("NextButton"), null, { timeout: 5000 });
    const next = await point(page, "buttonPoint", "NextButton");
    await page.mouse.click(next.x, next.y);
    await waitForLog(page, "level template: LevelData/Level2");
    await page.waitForFunction(() => { const s = window.taut.state(); return s.saves > 0 && !s.savePending; }, null, { timeout: 5000 });
    await page.waitForFunction(() => navigator.serviceWorker.controller, null, { timeout: 10000 });
    assert.deepStrictEqual(await loadedBuilds(page), [a], "build A's files");
    assert.ok(!(await page.isVisible("#update")), "no update offered while the host has no new build");

    host.setRoot(b.dir);
    await page.reload();
    await page.waitForFunction(() => window.taut && window.taut.state().frames > 0, null, { timeout: 30000 });
    assert.strictEqual(await page.evaluate(() => window.tautBuild), a, "the visit after the swap starts from the kept build A");
    await page.waitForSelector("#update.shown", { timeout: 20000 })
      .catch(async () => {
        const workers = await page.evaluate(async () => {
          const r = await navigator.serviceWorker.getRegistration();
          const w = (x) => x && `${x.state} ${x.scriptURL}`;
          return r ? { installing: w(r.installing), waiting: w(r.waiting), active: w(r.active) } : null;
        });
        throw new Error(`build B was never offered; workers ${JSON.stringify(workers)}; host sent ` +
                        JSON.stringify(host.served.slice(-12)));
      });
    assert.strictEqual(await page.textContent("#update"), "New version - tap to update");
    const offerShot = path.join(shotDir, "update-offer.png");
    await page.screenshot({ path: offerShot });
    console.log(`build ${b.build} is offered while ${a} plays (${offerShot})`);
    await Promise.all([page.waitForNavigation({ timeout: 20000 }), page.click("#update")]);
    await page.waitForFunction(() => window.taut && window.taut.state().frames > 0, null, { timeout: 30000 });
    assert.strictEqual(await page.evaluate(() => window.tautBuild), b.build, "the tap reloads into build B");
    assert.deepStrictEqual(await loadedBuilds(page), [b.build], "script, wasm and data are all build B's");
    await waitForLog(page, "level template: LevelData/Level2");
    assert.ok(!(await page.isVisible("#update")), "no offer once B runs");
    const caches = await page.evaluate(() => caches.keys());
    assert.deepStrictEqual(caches, [`taut-${b.build}`], "only build B's cache is left");
    assert.deepStrictEqual(errors, [], "no page errors");
    console.log(`the tap reloaded into build ${b.build}, still on level 2`);
  } finally {
    await context.close();
    host.close();
    fs.rmSync(b.dir, { recursive: true, force: true });
  }
}

// Screen readers: a fresh player who never sees the canvas plays levels 1 and 2 with the keyboard
// alone, from what the accessibility tree says. Tab reaches each control as a button by its
// caption; the board is a grid whose cells name their number and whether it is happy, the
// cursor's cell is the active one, and each band laid or taken back, a hint's reason and the win
// are read out by the live region.
function solveCells(cols, rows, clues) {
  const used = new Array(cols * rows).fill(false), bands = [];
  const at = new Map(clues.map((c) => [c.row * cols + c.col, c]));
  function place(k) {
    if (k === clues.length) return true;
    const { col, row, value } = clues[k];
    for (let w = 1; w <= value; w++) {
      if (value % w) continue;
      const h = value / w;
      for (let c0 = col - w + 1; c0 <= col; c0++)
        for (let r0 = row - h + 1; r0 <= row; r0++) {
          if (c0 < 0 || r0 < 0 || c0 + w > cols || r0 + h > rows) continue;
          const cells = [];
          let ok = true;
          for (let r = r0; r < r0 + h && ok; r++)
            for (let c = c0; c < c0 + w && ok; c++) {
              const i = r * cols + c, other = at.get(i);
              if (used[i] || (other && other !== clues[k])) ok = false;
              cells.push(i);
            }
          if (!ok) continue;
          cells.forEach((i) => (used[i] = true));
          bands.push({ col: c0, row: r0, w, h });
          if (place(k + 1)) return true;
          bands.pop();
          cells.forEach((i) => (used[i] = false));
        }
    }
    return false;
  }
  return place(0) ? bands : null;
}

// The day fixed to Monday 2027-01-04 (its 5x5 board, solved with the screenshot script's drags).
const DAILY_DAY = "2027-01-04";
const DAILY_BANDS = [[[0.08, -0.08], [1.92, -2.92]], [[2.08, -0.08], [4.92, -0.92]], [[2.08, -1.08], [3.92, -2.92]],
                     [[0.08, -3.08], [3.92, -3.92]], [[0.08, -4.08], [3.92, -4.92]], [[4.08, -1.08], [4.92, -4.92]]];

// A new player opens the daily by touch from the title menu (the walkthrough's highlight on Play
// lets it through), solves it and taps Share: on a phone with a share sheet the sheet gets the
// line; without one the line goes to the clipboard and the control says "Copied".
async function shareCase(browser, url) {
  for (const sheet of [true, false]) {
    const context = await browser.newContext({
      viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
      permissions: sheet ? [] : ["clipboard-read", "clipboard-write"] });
    const page = await context.newPage();
    await page.clock.setFixedTime(new Date(2027, 0, 4, 12, 0, 0));
    if (sheet) {
      await page.addInitScript(() => {
        navigator.share = (data) => { window.tautSheet = data; return Promise.resolve(); };
      });
    } else {
      await page.addInitScript(() => { delete Navigator.prototype.share; delete navigator.share; });
    }
    const cdp = await context.newCDPSession(page);
    const errors = await open(page, url);
    await tap(page, cdp, await point(page, "buttonPoint", "DailyButton"));
    await waitForLog(page, `level template: Daily/${DAILY_DAY}`, 30000);
    await page.waitForTimeout(800);
    for (const [from, to] of DAILY_BANDS) {
      await touchDrag(page, cdp, from, to);
      await page.waitForTimeout(500);
    }
    await waitForLog(page, `[game] daily ${DAILY_DAY} solved`);
    await page.waitForFunction(() => window.taut.buttonPoint("ShareButton"), null, { timeout: 5000 });
    await tap(page, cdp, await point(page, "buttonPoint", "ShareButton"));
    await waitForLog(page, "[game] share: Taut daily");
    const line = (await state(page)).log.find((l) => l.includes("[game] share: Taut daily"))
      .replace(/^.*\[game\] share: /, "");
    assert.ok(line.startsWith(`Taut daily ${DAILY_DAY} - `) && line.endsWith(" - no hints"), line);
    if (sheet) {
      await waitForLog(page, "[game] share: shared");
      const data = await page.evaluate(() => window.tautSheet);
      assert.deepStrictEqual(data, { text: line }, "the share sheet gets the line on the card");
      console.log(`Share handed "${line}" to the page's share sheet`);
    } else {
      await waitForLog(page, "[game] share: copied");
      const copied = await page.evaluate(() => navigator.clipboard.readText());
      assert.strictEqual(copied, line, "the clipboard holds the line on the card");
      // The control says so, on screen and to a screen reader.
      await page.getByRole("button", { name: "Copied", exact: true }).waitFor({ state: "attached", timeout: 5000 });
      const shot = path.join(shotDir, "daily-copied-390x844.png");
      await page.screenshot({ path: shot });
      console.log(`Share copied "${line}" to the clipboard and says Copied (${shot})`);
    }
    assert.deepStrictEqual(errors, [], "no page errors");
    await context.close();
  }
}

// The win card's board code by touch: its own card shows the code, which a screen reader hears
// as it opens and on the Copy control; Copy puts it on the clipboard and says so. Its controls are
// a finger wide and apart upright and on its side, and Close brings back the win card.
async function boardCodeByTouch(page, cdp, code) {
  await page.waitForFunction(() => window.taut.buttonPoint("BoardCodeButton"), null, { timeout: 10000 });
  await tap(page, cdp, await point(page, "buttonPoint", "BoardCodeButton"));
  await waitForLog(page, `[game] board code: ${code}`);
  await page.waitForFunction((c) => [...document.querySelectorAll("[role=status] p")].some((p) => p.textContent === `Board code: ${c}`),
                             code, { timeout: 5000 });
  await page.getByRole("button", { name: `Copy board code ${code}`, exact: true }).waitFor({ state: "attached", timeout: 5000 });
  const fingerWide = async (width, height) => {
    const on = (await page.evaluate(() => window.taut.buttons())).filter((b) => ["CopyCodeButton", "CodeCloseButton"].includes(b.name));
    assert.strictEqual(on.length, 2, `Copy and Close are shown: ${JSON.stringify(on)}`);
    for (const b of on) {
      assert.ok(b.width >= 47.99 && b.height >= 47.99, `${b.name} is ${b.width}x${b.height} CSS px at ${width}x${height}`);
      assert.ok(b.x >= 0 && b.y >= 0 && b.x + b.width <= width + 0.5 && b.y + b.height <= height + 0.5, `${b.name} is off the screen`);
    }
    const [a, b] = on;
    const gap = Math.max(b.x - (a.x + a.width), a.x - (b.x + b.width), b.y - (a.y + a.height), a.y - (b.y + b.height));
    assert.ok(gap >= 7.99, `Copy and Close are ${gap.toFixed(1)} CSS px apart at ${width}x${height}`);
  };
  await fingerWide(390, 844);
  const upright = path.join(shotDir, "board-code-390x844.png");
  await page.screenshot({ path: upright });
  await tap(page, cdp, await point(page, "buttonPoint", "CopyCodeButton"));
  await waitForLog(page, "[game] board code: copied");
  assert.strictEqual(await page.evaluate(() => navigator.clipboard.readText()), code, "the clipboard holds the code");
  await page.getByRole("button", { name: "Copied", exact: true }).waitFor({ state: "attached", timeout: 5000 });
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForFunction(() => document.getElementById("canvas").width === 844 * 3, null, { timeout: 5000 });
  await page.waitForFunction(() => window.taut.buttons().every((r) => r.x + r.width <= 844.5 && r.y + r.height <= 390.5),
                             null, { timeout: 5000 });
  await fingerWide(844, 390);
  const sideways = path.join(shotDir, "board-code-844x390.png");
  await page.screenshot({ path: sideways });
  await tap(page, cdp, await point(page, "buttonPoint", "CodeCloseButton"));
  await page.waitForFunction(() => !window.taut.buttonPoint("CodeCloseButton") && window.taut.buttonPoint("NextButton"), null,
                             { timeout: 5000 });
  console.log(`the win card's board code ${code} shown, heard and copied by touch (${upright}, ${sideways})`);
}

// Every button on screen is at least 48 by 48 CSS pixels and 8 from its neighbours, on the title
// menu and in play, on a phone held upright and then turned on its side.
async function controlSizes(browser, url) {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const errors = await open(page, url);
  const measure = async (where) => {
    const shown = await page.evaluate(() => window.taut.buttons());
    assert.ok(shown.length >= 3, `${where}: ${shown.length} buttons shown`);
    for (const b of shown)
      assert.ok(b.width >= 47.99 && b.height >= 47.99, `${where}: ${b.name} is ${b.width}x${b.height} CSS px`);
    for (let i = 0; i < shown.length; i++)
      for (let j = i + 1; j < shown.length; j++) {
        const a = shown[i], b = shown[j];
        const gap = Math.max(b.x - (a.x + a.width), a.x - (b.x + b.width), b.y - (a.y + a.height), a.y - (b.y + b.height));
        assert.ok(gap >= 7.99, `${where}: ${a.name} and ${b.name} are ${gap.toFixed(1)} CSS px apart`);
      }
    const smallest = Math.min(...shown.map((b) => Math.min(b.width, b.height)));
    console.log(`${where}: ${shown.length} buttons, the smallest side ${smallest.toFixed(1)} CSS px`);
  };
  const turn = async (width, height) => {
    await page.setViewportSize({ width, height });
    await page.waitForFunction((w) => document.getElementById("canvas").width === w, width * 3, { timeout: 5000 });
    await page.waitForFunction(([w, h]) => {
      const b = window.taut.buttons();
      return b.length > 0 && b.every((r) => r.x + r.width <= w + 0.5 && r.y + r.height <= h + 0.5);
    }, [width, height], { timeout: 5000 });
  };
  await page.waitForFunction(() => window.taut.buttonPoint("PlayButton"), null, { timeout: 5000 });
  await measure("menu at 390x844");
  await turn(844, 390);
  await measure("menu at 844x390");
  await tap(page, cdp, await point(page, "buttonPoint", "PlayButton"));
  await page.waitForFunction(() => window.taut.buttonPoint("HintButton"), null, { timeout: 5000 });
  await measure("in play at 844x390");
  const wide = path.join(shotDir, "play-844x390.png");
  await page.screenshot({ path: wide });
  await turn(390, 844);
  await measure("in play at 390x844");
  assert.deepStrictEqual(errors, [], "no page errors");
  await context.close();
}

async function screenReaderCase(browser, url) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 });
  const page = await context.newPage();
  const errors = await open(page, url);
  const live = page.getByRole("status");
  const lastSaid = () => live.locator("p").last().textContent();
  const grid = page.getByRole("grid");
  // Tab until the element the test wants has the focus, as a keyboard user would.
  async function tabTo(locator, what) {
    for (let i = 0; i < 20; i++) {
      if (await locator.evaluate((e) => e === document.activeElement).catch(() => false)) return;
      await page.keyboard.press("Tab");
    }
    throw new Error(`Tab never reached ${what}`);
  }
  async function pressButton(name) {
    const button = page.getByRole("button", { name, exact: true });
    await button.waitFor({ state: "attached", timeout: 10000 });
    await tabTo(button, `the ${name} button`);
    await page.keyboard.press("Enter");
  }
  async function solveLevel(n) {
    await page.waitForFunction(() => {
      const g = document.querySelector("[role=grid]");
      return g && g.getAttribute("aria-label") && g.querySelectorAll("[role=gridcell]").length > 0;
    }, null, { timeout: 10000 });
    const label = await grid.getAttribute("aria-label");
    const [, cols, rows] = label.match(/(\d+) by (\d+)/).map(Number);
    const cells = await grid.getByRole("gridcell").allTextContents();
    assert.strictEqual(cells.length, cols * rows, `level ${n}: the grid holds every cell`);
    const clues = [];
    cells.forEach((text, i) => {
      const m = text.match(/^(\d+), not happy$/);
      if (m) clues.push({ col: i % cols, row: Math.floor(i / cols), value: Number(m[1]) });
      else assert.ok(text === "empty", `level ${n}: cell ${i} reads "${text}" on a fresh board`);
    });
    assert.ok(clues.length > 0, `level ${n}: the grid names its numbers`);
    const bands = solveCells(cols, rows, clues);
    assert.ok(bands, `level ${n}: the numbers the grid reads make a board with an answer`);
    await tabTo(grid, "the board");
    // The first arrow shows the cursor on the first post; the grid makes its cell the active one.
    await page.keyboard.press("ArrowRight");
    await page.waitForFunction(() => document.querySelector("[role=grid]").getAttribute("aria-activedescendant"),
                               null, { timeout: 5000 });
    let ci = 0, cj = 0;
    // The game reads keys once a frame, as a player's keys come: one key, then its frame drawn.
    const press = async (key) => {
      const before = (await state(page)).frames;
      await page.keyboard.press(key);
      await page.waitForFunction((f) => window.taut.state().frames > f, before, { timeout: 5000 });
    };
    const moveTo = async (i, j) => {
      for (; ci < i; ci++) await press("ArrowRight");
      for (; ci > i; ci--) await press("ArrowLeft");
      for (; cj < j; cj++) await press("ArrowDown");
      for (; cj > j; cj--) await press("ArrowUp");
      const want = `taut-cell-${Math.min(cj, rows - 1)}-${Math.min(ci, cols - 1)}`;
      await page.waitForFunction((id) => document.querySelector("[role=grid]").getAttribute("aria-activedescendant") === id,
                                 want, { timeout: 5000 })
        .catch(async () => { throw new Error(`level ${n}: the cursor's cell is not ${want} but ` +
          `${await grid.getAttribute("aria-activedescendant")}; focus on ${await page.evaluate(() => document.activeElement.outerHTML.slice(0, 80))}`); });
      assert.strictEqual(await page.locator(`#${want}`).getAttribute("aria-selected"), "true");
    };
    const lastIs = (t) => page.waitForFunction((want) => {
      const said = document.querySelectorAll("[role=status] p");
      return said.length && said[said.length - 1].textContent.startsWith(want);
    }, t, { timeout: 5000 }).catch(async () => { throw new Error(`level ${n}: expected "${t}...", last read out "${await lastSaid()}"`); });
    if (n === 2) {
      // A hint's reason is read out, and so is a band taken back and put back.
      await press("h");
      await lastIs("Hint: ");
    }
    for (let k = 0; k < bands.length; k++) {
      const b = bands[k];
      await moveTo(b.col, b.row);
      await press(" ");
      await moveTo(b.col + b.w, b.row + b.h);
      await press(" ");
      const said = `Band placed, size ${b.w * b.h}. Happy numbers: ${k + 1} of ${clues.length}`;
      await page.waitForFunction((t) => [...document.querySelectorAll("[role=status] p")].some((p) => p.textContent === t),
                                 said, { timeout: 5000 })
        .catch(async () => { throw new Error(`level ${n}: expected "${said}", last read out "${await lastSaid()}"`); });
      if (n === 2 && k === 0) {
        await press("z");
        await lastIs(`Band removed. Happy numbers: 0 of ${clues.length}`);
        await press("Control+Shift+Z");
        await lastIs(said);
      }
    }
    await page.waitForFunction(() => [...document.querySelectorAll("[role=status] p")].some((p) => p.textContent === "Level complete!"),
                               null, { timeout: 10000 });
    const happy = await page.locator("[role=gridcell][data-satisfied=true]").count();
    assert.strictEqual(happy, clues.length, `level ${n}: every number's cell says it is happy`);
    console.log(`screen reader: level ${n} solved from the grid with ${bands.length} band(s), heard "${await lastSaid()}"`);
    return bands.length;
  }

  // Every control is a button by its caption; the icon ones have names of their own.
  await pressButton("Play");
  await solveLevel(1);
  // The first run's walkthrough closes with OK before the win card's Next level.
  if (await page.getByRole("button", { name: "OK", exact: true }).count()) await pressButton("OK");
  await pressButton("Next level");
  for (const name of ["Hint", "Undo", "Redo", "Sound", "Vibration", "Restart"])
    await page.getByRole("button", { name, exact: true }).waitFor({ state: "attached", timeout: 10000 });
  await solveLevel(2);
  // Under a card only the card's own controls are offered, as only they take a touch: the win
  // card hides the board's, the board code's card over it hides the win card's until it closes.
  const offered = (names) => page.waitForFunction((want) => {
    const got = [...document.querySelectorAll("#taut-controls button")].map((b) => b.getAttribute("data-name")).sort();
    return JSON.stringify(got) === JSON.stringify(want);
  }, names, { timeout: 10000 }).catch(async () => {
    const got = await page.evaluate(() => [...document.querySelectorAll("#taut-controls button")].map((b) => b.getAttribute("data-name")));
    throw new Error(`offered ${JSON.stringify(got)}, not ${JSON.stringify(names)}`);
  });
  await page.getByRole("button", { name: "Next level", exact: true }).waitFor({ state: "attached", timeout: 10000 });
  for (const name of ["Hint", "Undo", "Redo", "Sound", "Vibration", "Restart"])
    assert.strictEqual(await page.getByRole("button", { name, exact: true }).count(), 0, `${name} is offered under the win card`);
  await pressButton("Board code");
  await offered(["CodeCloseButton", "CopyCodeButton"]);
  await pressButton("Close");
  await page.getByRole("button", { name: "Next level", exact: true }).waitFor({ state: "attached", timeout: 10000 });
  assert.strictEqual(await page.getByRole("button", { name: "Close", exact: true }).count(), 0, "the code's card is gone");
  console.log("screen reader: under the win card and the board code's card only their own controls are offered");
  const tree = await page.locator("#taut-a11y").ariaSnapshot();
  assert.ok(/- grid "Board, \d+ by \d+"/.test(tree), `the accessibility tree shows the board as a grid:\n${tree}`);
  assert.deepStrictEqual(errors, [], "no page errors");
  await context.close();
}

async function main() {
  fs.mkdirSync(shotDir, { recursive: true });
  const packed = printSizes();
  const server = process.argv[4] ? null : await serve(webDir, 0);
  const url = process.argv[4] || `http://127.0.0.1:${server.address().port}/`;
  const browser = await launch();
  try {
    // A player with a mouse, on a fresh profile.
    {
      const visitStart = server ? server.served.length : 0;
      const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 2 });
      const page = await context.newPage();
      const errors = await open(page, url);
      const first = await state(page);
      console.log(`time to first frame: ${Math.round(first.firstFrameMs)} ms after the page load began`);
      console.log(`audio before any gesture: ${first.audio}`);
      const canvas = await page.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height]);
      assert.deepStrictEqual(canvas, [1080, 1920], "the drawing buffer is the CSS size at the pixel ratio");
      assert.ok(first.log.some((l) => l.includes("level template: LevelData/Level1")), "a new player starts on level 1");

      const play = await point(page, "buttonPoint", "PlayButton");
      await page.mouse.click(play.x, play.y);
      await page.waitForFunction(() => window.taut.state().audio === "running", null, { timeout: 5000 })
        .catch(async () => { throw new Error(`audio is ${(await state(page)).audio} after the first click`); });
      console.log("audio after the first click: running");
      await page.waitForFunction(() => !window.taut.buttonPoint("PlayButton"), null, { timeout: 5000 });
      await page.waitForFunction(() => Module.tautAudioFeed && Module.tautAudioFeed.played > 0, null, { timeout: 5000 })
        .catch(() => { throw new Error("the audio worklet played nothing of the mixer's output"); });
      const feed = await page.evaluate(() => ({ sent: Module.tautAudioFeed.sent, played: Module.tautAudioFeed.played }));
      assert.ok(feed.played <= feed.sent, "the worklet plays no more than it was sent");
      console.log(`audio worklet: ${feed.played} of ${feed.sent} mixed frames played so far`);
      assert.strictEqual(await page.evaluate(() => window.tautPersist), undefined, "no storage request before a win");
      await mouseDrag(page, LEVEL1_FROM, LEVEL1_TO);
      await waitForLog(page, "level 1 won");
      console.log("level 1 won with the mouse");
      await page.waitForFunction(() => window.tautPersist !== undefined, null, { timeout: 5000 })
        .catch(() => { throw new Error("the first win did not ask for persistent storage"); });
      console.log(`persistent storage after the first win: ${await page.evaluate(() => window.tautPersist)}`);

      // Added to a home screen, the page starts without the network from what its worker kept.
      const manifest = await page.evaluate(async () => (await fetch(document.querySelector("link[rel=manifest]").href)).json());
      assert.strictEqual(manifest.display, "fullscreen");
      assert.ok(manifest.icons.some((i) => i.sizes === "512x512"), "the manifest names a large icon");
      assert.ok(manifest.id && manifest.lang && manifest.categories.includes("games"), "the manifest has id, lang, categories");
      const pageFiles = await page.evaluate(async (names) => Promise.all(names.map(async (n) => (await fetch(n)).status)),
        [...manifest.icons.map((i) => i.src), ...manifest.screenshots.map((i) => i.src), "apple-touch-icon.png"]);
      assert.ok(pageFiles.every((status) => status === 200), `every icon and screenshot is there (${pageFiles})`);
      const maskable = manifest.icons.find((i) => (i.purpose || "").includes("maskable"));
      assert.ok(maskable, "the manifest has a maskable icon");
      for (const [name, size] of [[maskable.src, 512], ["apple-touch-icon.png", 180]]) {
        const icon = decodePng(fs.readFileSync(path.join(webDir, name)));
        assert.strictEqual(icon.width, size, `${name} is ${size} pixels wide`);
        for (const [x, y] of [[0, 0], [size - 1, 0], [0, size - 1], [size - 1, size - 1]])
          assert.strictEqual(icon.alpha(x, y), 255, `${name} is opaque to its corners`);
      }
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(() => navigator.serviceWorker.controller, null, { timeout: 10000 });
      // Everything the page and its worker needed came once; what the worker keeps the page had
      // mostly fetched already.
      const firstVisit = server ? server.served.slice(visitStart) : [];
      const counts = new Map();
      for (const r of firstVisit) counts.set(r.url, (counts.get(r.url) || 0) + 1);
      const twice = [...counts].filter(([, n]) => n > 1).map(([u, n]) => `${u} x${n}`);
      console.log(`first visit: ${firstVisit.length} requests, ${firstVisit.reduce((a, r) => a + r.bytes, 0)} bytes`);
      assert.deepStrictEqual(twice, [], "the first visit fetches each file once");
      await context.setOffline(true);
      await page.reload();
      await page.waitForFunction(() => window.taut && window.taut.state().frames > 0, null, { timeout: 30000 });
      await context.setOffline(false);
      console.log("offline, the page loads again from its service worker");
      assert.deepStrictEqual(errors, [], "no page errors");
      await context.close();
    }

    // A player with a finger on a phone, on a fresh profile: level 1, then a reload.
    {
      const context = await browser.newContext({
        viewport: { width: 540, height: 960 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      const errors = await open(page, url);
      await tap(page, cdp, await point(page, "buttonPoint", "PlayButton"));
      await page.waitForFunction(() => !window.taut.buttonPoint("PlayButton"), null, { timeout: 5000 });
      const savesBefore = (await state(page)).saves;
      await touchDrag(page, cdp, LEVEL1_FROM, LEVEL1_TO);
      await waitForLog(page, "level 1 won");
      assert.strictEqual(wonCount(await state(page)), 1, "one win for one band");
      console.log("level 1 won by touch");
      // The next level is what the game saves as the player's place, at the win; it reaches
      // IndexedDB by itself, without waiting for Next or for the page to be left.
      await page.waitForFunction((n) => { const s = window.taut.state(); return s.saves > n && !s.savePending; },
                                 savesBefore, { timeout: 5000 });
      assert.strictEqual((await saved(page)).SceneSaved, 2, "the win saved the next level");
      await page.waitForFunction(() => window.taut.buttonPoint("NextButton"), null, { timeout: 5000 });
      await tap(page, cdp, await point(page, "buttonPoint", "NextButton"));
      await waitForLog(page, "level template: LevelData/Level2");

      await page.reload();
      await page.waitForFunction(() => window.taut && window.taut.state().frames > 0, null, { timeout: 30000 });
      const reloaded = await state(page);
      assert.ok(!reloaded.log.some((l) => l.includes("LevelData/Level1")), "the reloaded page does not start over");
      await waitForLog(page, "level template: LevelData/Level2");
      console.log("after a reload the saved progress is level 2");

      await tap(page, cdp, await point(page, "buttonPoint", "PlayButton"));
      await page.waitForFunction(() => !window.taut.buttonPoint("PlayButton"), null, { timeout: 5000 });
      await touchDrag(page, cdp, ROW_FROM, ROW_TO);
      await page.waitForTimeout(800);
      const s = await state(page);
      assert.ok(!s.log.some((l) => l.includes("level 2 won")), "one row does not win level 2");

      const tall = path.join(shotDir, "play-540x960.png");
      const shot = decodePng(await page.screenshot({ path: tall }));
      const bare = await point(page, "boardPoint", 1.5, -2.0);
      const tile = shot.pixel(Math.round(bare.x * 2), Math.round(bare.y * 2));
      const band = await bandOutline(page, shot);
      console.log(`screenshot ${tall}: tile ${hex(tile)}, band outline ${hex(band.colour)} (${band.distance.toFixed(0)} from ${hex(band.nearest)})`);
      assert.ok(distance(tile, TILE) < 40, `the board's tile shows its own colour (${hex(tile)})`);
      assert.ok(band.distance < 45, `the band's outline over the top row's edge is a band colour (${hex(band.colour)})`);

      // A phone turned on its side: the canvas follows, and the board is still where the game says.
      await page.setViewportSize({ width: 1000, height: 560 });
      await page.waitForFunction(() => document.getElementById("canvas").width === 2000, null, { timeout: 5000 });
      await page.waitForTimeout(500);
      const wide = path.join(shotDir, "play-1000x560.png");
      const wshot = decodePng(await page.screenshot({ path: wide }));
      const wbare = await point(page, "boardPoint", 1.5, -2.0);
      const wtile = wshot.pixel(Math.round(wbare.x * 2), Math.round(wbare.y * 2));
      const wband = await bandOutline(page, wshot);
      console.log(`screenshot ${wide}: tile ${hex(wtile)}, band outline ${hex(wband.colour)}`);
      assert.ok(distance(wtile, TILE) < 40, `after the resize the tile shows its colour (${hex(wtile)})`);
      assert.ok(wband.distance < 45, `after the resize the band is still drawn along its row (${hex(wband.colour)})`);

      // Past the walkthrough, the title menu's Daily opens the day's puzzle.
      await page.reload();
      await page.waitForFunction(() => window.taut && window.taut.state().frames > 0, null, { timeout: 30000 });
      await page.waitForFunction(() => window.taut.buttonPoint("DailyButton"), null, { timeout: 5000 });
      await tap(page, cdp, await point(page, "buttonPoint", "DailyButton"));
      await waitForLog(page, "level template: Daily/", 30000);
      console.log("the daily puzzle opened by touch from the title menu");

      // The title menu's Levels lists level 1, passed; its tile plays it again by touch, and the
      // counter stays on level 2.
      await page.reload();
      await page.waitForFunction(() => window.taut && window.taut.state().frames > 0, null, { timeout: 30000 });
      await page.waitForFunction(() => window.taut.buttonPoint("LevelsButton"), null, { timeout: 5000 });
      await tap(page, cdp, await point(page, "buttonPoint", "LevelsButton"));
      await page.waitForFunction(() => window.taut.buttonPoint("LevelTile1"), null, { timeout: 5000 });
      assert.ok(!(await page.evaluate(() => window.taut.buttonPoint("LevelTile2"))), "only the level passed is listed");
      const levelsShot = path.join(shotDir, "levels-1000x560.png");
      await page.screenshot({ path: levelsShot });
      console.log(`screenshot ${levelsShot}`);
      await tap(page, cdp, await point(page, "buttonPoint", "LevelTile1"));
      await waitForLog(page, "level 1 played again from the level select");
      await waitForLog(page, "level template: LevelData/Level1");
      await page.waitForFunction(() => !window.taut.buttonPoint("LevelTile1"), null, { timeout: 5000 });
      await page.waitForTimeout(300);
      await touchDrag(page, cdp, LEVEL1_FROM, LEVEL1_TO);
      await waitForLog(page, "level 1 played again in");
      await page.waitForFunction(() => !window.taut.state().savePending, null, { timeout: 5000 });
      assert.strictEqual((await saved(page)).SceneSaved, 2, "a level played again moves no counter");
      assert.ok((await saved(page)).bestTime_Level_1 > 0, "the level keeps its best time");
      console.log("level 1 played again by touch from the level select; the counter stays on level 2");
      assert.deepStrictEqual(errors, [], "no page errors");
      await context.close();
    }
    // By touch: a link to a board plays that board, its win card gives back the same code, and a
    // damaged link plays nothing.
    {
      const context = await browser.newContext({
        viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
        permissions: ["clipboard-read", "clipboard-write"] });
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      // The code of the shipped level 1, as `taut-levels code` writes it.
      const code = fs.readFileSync(path.join(__dirname, "../../fuzz/corpus/boardcode/Level1"), "utf8").trim();
      const errors = await open(page, `${url}#board=${code}`);
      await waitForLog(page, `level template: Board/${code}`);
      await tap(page, cdp, await point(page, "buttonPoint", "PlayButton"));
      await page.waitForFunction(() => !window.taut.buttonPoint("PlayButton"), null, { timeout: 5000 });
      await touchDrag(page, cdp, LEVEL1_FROM, LEVEL1_TO);
      await waitForLog(page, "level 1 won");
      console.log(`the board of #board=${code} played and won by touch`);
      await boardCodeByTouch(page, cdp, code);

      await page.goto("about:blank");
      await page.goto(`${url}#board=${code.slice(0, -1)}`);
      await page.waitForFunction(() => window.taut && window.taut.state().error !== "", null, { timeout: 30000 });
      const refused = await state(page);
      assert.ok(refused.error.includes("this board link cannot be played: the board code is damaged"), refused.error);
      assert.ok(!refused.log.some((l) => l.includes("level template")), "a refused link plays nothing");
      console.log(`a damaged board link is refused: ${refused.error}`);
      assert.deepStrictEqual(errors, [], "no page errors");
      await context.close();
    }
    // A system that asks for less motion: the page tells the game, and level 1 plays to its card.
    {
      const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 });
      const page = await context.newPage();
      await page.emulateMedia({ reducedMotion: "reduce" });
      const errors = await open(page, url);
      await waitForLog(page, "motion reduced");
      await winLevel1(page);
      await page.waitForFunction(() => window.taut.buttonPoint("NextButton"), null, { timeout: 10000 });
      console.log("with reduced motion asked for by the page, level 1 is won and its card shows");
      assert.deepStrictEqual(errors, [], "no page errors");
      await context.close();
    }
    await controlSizes(browser, url);
    await screenReaderCase(browser, url);
    await shareCase(browser, url);
    if (server) await updateCase(browser);
    await twoTabs(browser, url);
    for (const [after, ms, how] of [["win", 0, "closed"], ["win", 100, "closed"], ["win", 0, "killed"],
                                    ["Next", 0, "closed"], ["Next", 50, "closed"], ["Next", 100, "closed"],
                                    ["Next", 250, "closed"]])
      await closedSoonAfter(url, after, ms, how);
    console.log("closed or killed soon after a win or Next, the page opens again on the next level");

    assert.ok(packed <= 1.5 * 1024 * 1024, `the page is ${packed} bytes gzipped, over 1.5 MB`);
    console.log("browser test passed");
  } finally {
    await browser.close();
    if (server) server.close();
  }
}

main().catch((e) => {
  console.error(`browser test FAILED: ${e.stack || e}`);
  process.exit(1);
});
