// The served page's costs as ratios to a floor page that does the same
// work in the least way, in Debian's headless chromium; scripts/ratios_web.sh
// runs this.
//
//   start, first visit   navigation to the main menu drawn, each in a fresh
//                        browser profile; the floor fetches the menu's
//                        pixels (recorded from the game at the start of the
//                        run) as raw RGBA and draws them with one
//                        putImageData.
//   start, reloaded      the same, reloaded in one tab (the game then comes
//                        from its service worker's cache).
//   blinking             processor time of all of a browser's processes
//                        while a person's cell frame blinks; the floor, in
//                        a browser of its own running at the same time,
//                        replays the game's screen updates, recorded just
//                        before (the rectangles and their pixels), with one
//                        putImageData each in an animation frame at the
//                        same moments. Counted in nanoseconds per thread
//                        from Linux's /proc (chromium_cpu.mjs; chromium's
//                        own metrics, in 10 ms ticks, elsewhere), over
//                        windows of both browsers at once after a few
//                        seconds of blinking (the first seconds compile
//                        what the blink runs): the ratio of the sums, the
//                        windows' own ratios, and the figures of the
//                        renderer's main thread, its other threads, the
//                        GPU process and the rest apart.
// Game and floor are served by Python's HTTP server on the loopback, each
// from its own port (so the game's service worker never sees the floor).
// Starts run in turns (game, floor, game, ...), each pair giving a ratio;
// the table shows the median ratio and the medians of the figures.
//
//   node page_ratios.mjs SITE_DIR [--quick] [--blink]
// --quick: one or two pairs and 1 s windows; fails unless every ratio came
// out as a number. --blink: the blinking only.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import puppeteer from 'puppeteer-core';

import * as threads from './chromium_cpu.mjs';

const siteDir = process.argv[2];
const quick = process.argv.includes('--quick');
const blinkOnly = process.argv.includes('--blink');
if (!siteDir) {
  console.error('usage: node page_ratios.mjs SITE_DIR [--quick] [--blink]');
  process.exit(2);
}
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (v) => { const s = [...v].sort((a, b) => a - b); const n = s.length; return n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2; };

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'mk-page-ratios-'));
const floorDir = path.join(work, 'floor');
fs.mkdirSync(floorDir);
// The floor page: the menu's pixels fetched and drawn at once, and the
// replay of recorded updates, each one putImageData in an animation frame.
fs.writeFileSync(path.join(floorDir, 'index.html'), `<!doctype html>
<html lang="nl"><head><meta charset="utf-8"><title>floor</title>
<style>html,body{margin:0;height:100%;background:#000;overflow:hidden}
canvas{display:block;width:1440px;height:800px;image-rendering:pixelated}</style></head>
<body><canvas id="c" width="720" height="400"></canvas><script>
var context = document.getElementById('c').getContext('2d', { alpha: false });
fetch('menu.rgba').then(function (r) { return r.arrayBuffer(); }).then(function (b) {
  context.putImageData(new ImageData(new Uint8ClampedArray(b), 720, 400), 0, 0);
  requestAnimationFrame(function () { window.mkDrawn = performance.now(); });
});
window.mkReplay = function (updates, period) {
  var images = updates.map(function (u) {
    var bytes = Uint8Array.from(atob(u.pixels), function (c) { return c.charCodeAt(0); });
    return new ImageData(new Uint8ClampedArray(bytes.buffer), u.w, u.h);
  });
  var start = performance.now(), k = 0, round = 0;
  function next() {
    var u = updates[k];
    var at = start + round * period + u.t;
    setTimeout(function () {
      requestAnimationFrame(function () { context.putImageData(images[k], u.x, u.y); k++; if (k === updates.length) { k = 0; round++; } next(); });
    }, Math.max(0, at - performance.now()));
  }
  next();
};
</script></body></html>
`);

function serve(dir) {
  const server = spawn(process.env.PYTHON || 'python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', dir, '0'],
                       { stdio: ['ignore', 'pipe', 'ignore'] });
  let said = '';
  const port = new Promise((resolve, reject) => {
    server.stdout.on('data', (d) => { said += d; const m = /port (\d+)/.exec(said); if (m) resolve(Number(m[1])); });
    server.on('exit', (code) => reject(new Error(`the HTTP server ended (${code})`)));
  });
  return { server, port };
}

const browsers = [];
// The game's wakes over `ms` on `page` and the script and WebAssembly
// each ran (from the wake to the end of the task that ran them, timed by
// the page's clock, coarse but fair on average); apart, the picture's
// changes that the page shows while the game sleeps on.
function wakesOver(page, ms) {
  return page.evaluate((ms) => new Promise((resolve) => {
    const sleep = mkPage.sleep, show = Module._mk_show_picture;
    let wakes = 0, spent = 0, shows = 0, showing = 0;
    mkPage.sleep = function (...args) {
      const wakeUp = args.pop();
      return sleep(...args, function () {
        const t = performance.now();
        wakeUp();
        spent += performance.now() - t;
        wakes++;
      });
    };
    if (show) {
      Module._mk_show_picture = function (console) {
        const t = performance.now();
        const next = show(console);
        showing += performance.now() - t;
        shows++;
        return next;
      };
    }
    setTimeout(() => {
      mkPage.sleep = sleep;
      if (show) Module._mk_show_picture = show;
      resolve({ wakes, spent, shows, showing });
    }, ms);
  }), ms);
}
function wakesLine(w, seconds) {
  const each = (time, count) => (count > 0 ? (time / count * 1000).toFixed(0) : '-');
  return `the game's wakes ${(w.wakes / seconds).toFixed(1)} a second, ` +
    `${each(w.spent, w.wakes)} µs of script and WebAssembly each; ` +
    `the picture shown while it sleeps ${(w.shows / seconds).toFixed(1)} a second, ${each(w.showing, w.shows)} µs each`;
}

async function launch() {
  const userDataDir = fs.mkdtempSync(path.join(work, 'profile-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${userDataDir}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args });
  browsers.push(browser);
  const page = (await browser.pages())[0] || await browser.newPage();
  await page.setViewport({ width: 1440, height: 800 });
  await page.evaluateOnNewDocument(noteMenuDrawn, menuDrawn.toString());
  return { browser, page, userDataDir };
}
async function close(b) {
  await b.browser.close();
  browsers.splice(browsers.indexOf(b.browser), 1);
  fs.rmSync(b.userDataDir, { recursive: true, force: true });
}
async function cpuOf(browser) {
  const session = await browser.target().createCDPSession();
  const { processInfo } = await session.send('SystemInfo.getProcessInfo');
  await session.detach();
  return processInfo.reduce((sum, p) => sum + p.cpuTime, 0);
}

const menuDrawn = () => {
  const s = window.mkTest && window.mkTest.screen();
  return !!s && s.rows[19].includes('Kies een mogelijkheid');
};
// The moment the game's menu is drawn, taken by the page itself as the
// floor takes its own: the start of the animation frame that shows the
// pixels of the putImageData that put the menu on the canvas (the frame
// the game draws in, or the next one when it was put outside a frame, as
// the floor puts its pixels). Asked for from here instead, the moment
// would come only after the browser has told this script of the document
// and the script's poll has been set up in the page: 10-20 ms later on a
// busy machine, which the floor, timing itself, does not pay.
function noteMenuDrawn(shows) {
  const menu = new Function(`return (${shows})();`);
  const frame = window.requestAnimationFrame.bind(window);
  let frameStart = null;  // inside an animation frame's callbacks: when it began
  window.requestAnimationFrame = (callback) => frame((t) => {
    frameStart = performance.now();
    try { callback(t); } finally { frameStart = null; }
  });
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    if (window.mkDrawnSeen || !menu()) return;
    window.mkDrawnSeen = true;
    if (frameStart !== null) window.mkDrawn = frameStart;
    else frame(() => { window.mkDrawn = performance.now(); });
  };
}
async function gameStart(page, url) {
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => window.mkDrawn, { polling: 'raf', timeout: 30000 });
  return page.evaluate(() => window.mkDrawn);
}
async function floorStart(page, url) {
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => window.mkDrawn, { polling: 'raf', timeout: 30000 });
  return page.evaluate(() => window.mkDrawn);
}

const rows = [];
const details = [];
function row(what, ratios, game, floor, unit, aim) {
  const ok = ratios.length > 0 && ratios.every(Number.isFinite);
  rows.push({ what, ratio: ok ? median(ratios) : NaN, game: median(game), floor: median(floor), unit, aim });
}

const game = serve(siteDir);
const floor = serve(floorDir);
let failed = false;
try {
  const gameUrl = `http://127.0.0.1:${await game.port}/`;
  const floorUrl = `http://127.0.0.1:${await floor.port}/`;

  // The menu's pixels as the game draws them, for the floor.
  {
    const b = await launch();
    await gameStart(b.page, gameUrl);
    await pause(300);
    const pixels = await b.page.evaluate(() => {
      const c = document.getElementById('screen');
      const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let s = '';
      for (let i = 0; i < data.length; i += 0x8000) s += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
      return btoa(s);
    });
    fs.writeFileSync(path.join(floorDir, 'menu.rgba'), Buffer.from(pixels, 'base64'));
    await close(b);
  }

  // First visits, each in a fresh profile, in turns.
  const pairs = blinkOnly ? 0 : quick ? 1 : 9;
  const first = { game: [], floor: [], ratios: [] };
  for (let i = 0; i < pairs; i++) {
    const g = await launch();
    const tg = await gameStart(g.page, gameUrl);
    await close(g);
    const f = await launch();
    const tf = await floorStart(f.page, floorUrl);
    await close(f);
    first.game.push(tg); first.floor.push(tf); first.ratios.push(tg / tf);
  }
  if (!blinkOnly) row('start, first visit (fresh profile)', first.ratios, first.game, first.floor, 'ms', '≤ 1.3x');

  // Reloads in one tab each, in turns, after a first visit that installs
  // the game's worker.
  const reloads = { game: [], floor: [], ratios: [] };
  {
    const g = await launch();
    const f = await launch();
    await gameStart(g.page, gameUrl);
    await g.page.evaluate(async () => { await navigator.serviceWorker.ready; });
    await floorStart(f.page, floorUrl);
    const n = blinkOnly ? 0 : quick ? 2 : 15;
    for (let i = 0; i < n; i++) {
      const tg = await gameStart(g.page, gameUrl);
      const tf = await floorStart(f.page, floorUrl);
      reloads.game.push(tg); reloads.floor.push(tf); reloads.ratios.push(tg / tf);
    }
    if (!blinkOnly) row('start, reloaded in one tab', reloads.ratios, reloads.game, reloads.floor, 'ms', '≤ 1.3x');

    // Into a match of two persons, the first to move: the frame blinks.
    const page = g.page;
    const shows = (text) => page.waitForFunction((t) => {
      const s = window.mkTest && window.mkTest.screen();
      return !!s && s.rows.some((r) => r.includes(t));
    }, { polling: 20 }, text);
    await page.keyboard.press('1'); await shows('COMPUTER? (J/N)');
    await page.keyboard.press('n'); await shows('Wat is Uw naam?');
    // The cursor blinks while the game waits for the name's first key.
    await pause(500);
    const cursorSeconds = quick ? 1 : 3;
    const cursor = await wakesOver(page, cursorSeconds * 1000);
    await page.keyboard.type('Anna'); await page.keyboard.press('Enter');
    await shows('Speler 2: ............... COMPUTER? (J/N)');
    await page.keyboard.press('n'); await shows('Speler 2: Wat is Uw naam?');
    await page.keyboard.type('Bob'); await page.keyboard.press('Enter');
    await shows('Kies het aantal spelronden');
    await page.keyboard.press('1'); await shows('Geef Uw zet');
    await pause(1000);
    // The game's updates over a few seconds: moment, rectangle, pixels.
    const recordMs = quick ? 2000 : 4000;
    const updates = await page.evaluate((ms) => new Promise((resolve) => {
      const got = [], start = performance.now(), damage = mkPage.damage;
      mkPage.damage = function (ptr, x, y, w, h) {
        const bytes = new Uint8Array(w * h * 4);
        for (let r = 0; r < h; r++) bytes.set(HEAPU8.subarray(ptr + ((y + r) * 720 + x) * 4, ptr + ((y + r) * 720 + x + w) * 4), r * w * 4);
        let s = '';
        for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        got.push({ t: performance.now() - start, x, y, w, h, pixels: btoa(s) });
        return damage(ptr, x, y, w, h);
      };
      setTimeout(() => { mkPage.damage = damage; resolve(got); }, ms);
    }), recordMs);
    if (updates.length === 0) throw new Error('the game drew nothing while the frame blinked');
    await f.page.evaluate((u, period) => window.mkReplay(u, period), updates, recordMs);
    // What the first seconds compile (the blink's code, optimised as it
    // runs) is not the blink's cost.
    await pause(quick ? 500 : 4000);
    const windows = quick ? 2 : 10, seconds = quick ? 1 : 5;
    const exact = threads.available() && g.browser.process() && f.browser.process();
    const sampleOf = (b) => threads.sample(b.browser.process().pid);
    const blink = { game: [], floor: [], ratios: [] };
    const parts = { game: {}, floor: {} };
    const mainWakes = { game: 0, floor: 0 };
    const partOf = (thread) => thread === 'renderer chromium' ? 'renderer, main thread'
      : thread.startsWith('renderer ') ? 'renderer, other threads'
      : thread.startsWith('gpu-process ') ? 'GPU process' : 'browser and services';
    for (let w = 0; w < windows; w++) {
      if (exact) {
        const [g0, f0] = [sampleOf(g), sampleOf(f)];
        await pause(seconds * 1000);
        const [g1, f1] = [sampleOf(g), sampleOf(f)];
        const dg = threads.difference(g0, g1), df = threads.difference(f0, f1);
        blink.game.push(dg.total); blink.floor.push(df.total); blink.ratios.push(dg.total / df.total);
        for (const [side, d] of [['game', dg], ['floor', df]]) {
          mainWakes[side] += d.slices['renderer chromium'] || 0;
          for (const [thread, ms] of Object.entries(d.byThread)) {
            const part = partOf(thread);
            parts[side][part] = (parts[side][part] || 0) + ms;
          }
        }
      } else {
        const [g0, f0] = await Promise.all([cpuOf(g.browser), cpuOf(f.browser)]);
        await pause(seconds * 1000);
        const [g1, f1] = await Promise.all([cpuOf(g.browser), cpuOf(f.browser)]);
        blink.game.push((g1 - g0) * 1000); blink.floor.push((f1 - f0) * 1000);
        blink.ratios.push((g1 - g0) / (f1 - f0));
      }
    }
    const sum = (v) => v.reduce((x, y) => x + y, 0);
    const what = `processor time, frame blinking (all processes; ${updates.length} updates in ${recordMs / 1000} s)`;
    row(what, blink.ratios, blink.game, blink.floor, `ms in ${seconds} s`, '≤ 1.1x');
    // The sums over all windows, and where they went.
    const sorted = [...blink.ratios].sort((x, y) => x - y);
    details.push(`blinking, ${windows} windows of ${seconds} s, ${exact ? 'run time per thread from /proc' : "chromium's process metrics"}: ` +
                 `${sum(blink.game).toFixed(0)} / ${sum(blink.floor).toFixed(0)} ms, ` +
                 `ratio of the sums ${(sum(blink.game) / sum(blink.floor)).toFixed(3)}x, ` +
                 `windows ${sorted[0].toFixed(2)}-${sorted[sorted.length - 1].toFixed(2)}x`);
    // The page's own script and WebAssembly per wake, in a window of its own.
    const perWake = await wakesOver(page, seconds * 1000);
    details.push(`  the frame's blink: ${wakesLine(perWake, seconds)}`);
    details.push(`  the name's cursor: ${wakesLine(cursor, cursorSeconds)}`);
    for (const part of ['renderer, main thread', 'renderer, other threads', 'GPU process', 'browser and services']) {
      if (!(part in parts.game) && !(part in parts.floor)) continue;
      const a = parts.game[part] || 0, b = parts.floor[part] || 0;
      const given = part === 'renderer, main thread' && mainWakes.game > 0
        ? `, given the processor ${(mainWakes.game / windows / seconds).toFixed(0)} / ` +
          `${(mainWakes.floor / windows / seconds).toFixed(0)} times a second` : '';
      details.push(`  ${part}: ${(a / windows / seconds).toFixed(2)} / ${(b / windows / seconds).toFixed(2)} ms a second` +
                   ` (${(a / b).toFixed(2)}x${given})`);
    }
    await close(g);
    await close(f);
  }

  // The bytes of a first visit: what the first screen needs, as brotli
  // sends it.
  const firstFiles = ['index.html', 'molvelderskampioentje.js', 'molvelderskampioentje.wasm'];
  const sizes = firstFiles.map((f) => {
    const packed = path.join(siteDir, `${f}.br`);
    return fs.existsSync(packed) ? fs.statSync(packed).size : NaN;
  });
  console.log('figure | ratio | game | floor | aim');
  for (const r of rows) {
    console.log(`${r.what} | ${r.ratio.toFixed(2)}x | ${r.game.toFixed(1)} ${r.unit} | ${r.floor.toFixed(1)} ${r.unit} | ${r.aim}`);
    if (!Number.isFinite(r.ratio)) failed = true;
  }
  for (const line of details) console.log(line);
  if (sizes.every(Number.isFinite)) {
    const total = sizes.reduce((x, y) => x + y, 0);
    console.log(`first visit, brotli: ${(total / 1000).toFixed(1)} KB (page ${sizes[0]}, script ${sizes[1]}, ` +
                `WebAssembly ${sizes[2]} bytes) | aim ≤ 80 KB`);
  } else {
    console.log('first visit, brotli: no brotli copies in the folder');
    if (quick) failed = true;
  }
} catch (e) {
  console.error(`page_ratios: ${e.stack || e}`);
  failed = true;
} finally {
  for (const b of [...browsers]) await b.close().catch(() => {});
  game.server.kill();
  floor.server.kill();
  fs.rmSync(work, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
