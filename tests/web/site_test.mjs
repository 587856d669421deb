// Drives the served page (build-web/site) in Debian's headless chromium
// through the DevTools protocol: a copy of the folder served by Python's
// HTTP server on 127.0.0.1. The manifest as chromium parses it, its icons
// as they load, nothing that keeps the browser from offering to install
// it; the brotli and gzip copies beside the files; the WebAssembly loaded as
// a file of its own; a first visit that fetches each file once and nothing
// but what the first screen needs; the service worker installed,
// controlling the page and keeping the first screen's files, then the icons
// once they are asked for; a damaged copy in the cache fetched again; a new
// build taking over from the old one; then, with the server stopped and the
// browser offline, the page again (and with ?mono), played to the set-up;
// and offline with a damaged copy, the line that says so, healed once the
// server is back. And the single page from disk: its icon, description and
// theme colour, no manifest, no console errors, and without JavaScript the
// line that says it needs it.
//
//   node site_test.mjs SITE_DIR ICON.svg
import { spawn } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

import puppeteer from 'puppeteer-core';

const [siteDir, iconPath] = process.argv.slice(2);
if (!siteDir || !iconPath) {
  console.error('usage: node site_test.mjs SITE_DIR ICON.svg');
  process.exit(2);
}

let passed = 0;
let failed = 0;
async function check(name, body) {
  try {
    await body();
    passed++;
    console.log(`ok - ${name}`);
  } catch (e) {
    failed++;
    console.log(`not ok - ${name}\n  ${String(e && e.stack || e).replace(/\n/g, '\n  ')}`);
  }
}
function assert(condition, message) {
  if (!condition) throw new Error(message);
}
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

async function until(what, test, seconds = 10) {
  const deadline = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < deadline) {
    last = await test();
    if (last) return last;
    await pause(50);
  }
  throw new Error(`did not see ${what}`);
}
const screenOf = (page) => page.evaluate(() => window.mkTest && window.mkTest.screen());
async function waitForText(page, text, seconds = 10) {
  let screen = null;
  try {
    return await until(`"${text}"`, async () => {
      screen = await screenOf(page);
      return screen && screen.rows.some((row) => row.includes(text)) && screen;
    }, seconds);
  } catch (e) {
    throw new Error(`${e.message}; the screen:\n${screen ? screen.rows.join('\n') : '(none)'}`);
  }
}

// ---- the server: a copy of the folder, so that a new build can be made in it ----

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'mk-site-test-'));
const served = path.join(work, 'site');
fs.cpSync(siteDir, served, { recursive: true });

let server = null;
// The paths asked of the server, in order, from its log.
let requested = [];
async function startServer(port = 0) {
  // Port 0: the system picks a free one, which the server prints.
  server = spawn(process.env.PYTHON || 'python3',
                 ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', served, String(port)],
                 { stdio: ['ignore', 'pipe', 'pipe'] });
  let said = '', log = '';
  return new Promise((resolve, reject) => {
    server.stdout.on('data', (data) => {
      said += data;
      const port = /port (\d+)/.exec(said);
      if (port) resolve(Number(port[1]));
    });
    server.stderr.on('data', (data) => {  // the server's log of requests
      log += data;
      let end;
      while ((end = log.indexOf('\n')) >= 0) {
        const got = /"GET (\S+) HTTP/.exec(log.slice(0, end));
        if (got) requested.push(got[1]);
        log = log.slice(end + 1);
      }
    });
    server.on('exit', (code) => reject(new Error(`the HTTP server ended (${code}): ${said}`)));
  });
}
function stopServer() {
  if (!server) return Promise.resolve();
  const s = server;
  server = null;
  if (s.exitCode !== null) return Promise.resolve();
  return new Promise((resolve) => { s.on('exit', resolve); s.kill(); });
}

// ---- the browser ----

const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'mk-chromium-'));
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
              '--disable-background-networking', '--disable-component-update', '--disable-sync',
              `--user-data-dir=${userDataDir}`];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                         headless: true, args });

async function openPage(url) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error' || m.type() === 'warn') errors.push(m.text()); });
  await page.setViewport({ width: 1440, height: 800 });
  if (url) await page.goto(url);
  return { page, errors };
}

// The service worker's caches as the page sees them: name and kept paths.
const cachesOf = (page) => page.evaluate(async () => {
  const out = {};
  for (const name of await caches.keys()) {
    out[name] = (await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname).sort();
  }
  return out;
});

const svgText = fs.readFileSync(iconPath, 'utf8');
const packed = (f) => /\.(br|gz)$/.test(f);
const siteFiles = fs.readdirSync(siteDir).filter((f) => !packed(f)).sort();
const first = ['/', '/molvelderskampioentje.js', '/molvelderskampioentje.wasm'];
const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

// The kept copy of `file` in the page's cache `name`, made to be `bytes`.
const damage = (page, name, file, bytes) => page.evaluate(async (name, file, bytes) => {
  const cache = await caches.open(name);
  const kept = await cache.match(file);
  await cache.put(file, new Response(new Uint8Array(bytes), { headers: kept.headers }));
}, name, file, [...bytes]);
const keptSum = (page, name, file) => page.evaluate(async (name, file) => {
  const kept = await (await caches.open(name)).match(file);
  if (!kept) return null;
  const sum = new Uint8Array(await crypto.subtle.digest('SHA-256', await kept.arrayBuffer()));
  return Array.from(sum, (b) => b.toString(16).padStart(2, '0')).join('');
}, name, file);

function packedCopies() {
  return check('beside every text file and the WebAssembly, brotli and gzip copies that unpack to it', async () => {
    for (const file of siteFiles) {
      const text = /\.(html|js|wasm|webmanifest|svg|txt)$/.test(file);
      for (const [suffix, unpack] of [['.br', zlib.brotliDecompressSync], ['.gz', zlib.gunzipSync]]) {
        const copy = path.join(siteDir, file + suffix);
        assert(fs.existsSync(copy) === text, `${file + suffix} ${text ? 'is missing' : 'should not be there'}`);
        if (!text) continue;
        const bytes = fs.readFileSync(copy);
        assert(bytes.length < fs.statSync(path.join(siteDir, file)).size, `${file + suffix} is not smaller`);
        assert(Buffer.compare(unpack(bytes), fs.readFileSync(path.join(siteDir, file))) === 0,
               `${file + suffix} does not unpack to ${file}`);
      }
    }
    for (const f of fs.readdirSync(siteDir).filter(packed)) {
      assert(siteFiles.includes(f.replace(/\.(br|gz)$/, '')), `${f} is beside no file`);
    }
  });
}

async function served_() {
  const port = await startServer();
  const base = `http://127.0.0.1:${port}/`;
  const { page, errors } = await openPage(base);
  const cdp = await page.createCDPSession();

  await check('served: the main menu, its WebAssembly loaded as a file of its own', async () => {
    await waitForText(page, 'Kies een mogelijkheid');
    const loaded = await page.evaluate(() => performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname));
    assert(loaded.includes('/molvelderskampioentje.wasm'), `loaded ${loaded}`);
    assert(!(await page.evaluate(() => document.documentElement.outerHTML.includes('base64,AGFzbQ'))),
           'the WebAssembly is inside the page');
  });

  await check('a first visit fetches each file once, and only what the first screen needs', async () => {
    await until('the worker activated', () => page.evaluate(async () =>
      (await navigator.serviceWorker.ready).active.state === 'activated'));
    // The worker's installation is over: what it kept came from the
    // browser's HTTP cache, not from the server again. Besides the page's
    // own, chromium asks for the manifest and an icon of it by itself.
    await pause(500);
    const asked = requested.join(' ');
    for (const file of [...first, '/sw.js']) {
      assert(requested.filter((r) => r === file).length === 1, `${file} not asked for once: ${asked}`);
    }
    const theBrowsers = ['/manifest.webmanifest', '/icon.svg'];
    for (const file of requested) {
      assert(first.includes(file) || file === '/sw.js' || theBrowsers.includes(file), `${file} asked for: ${asked}`);
      assert(requested.filter((r) => r === file).length === 1, `${file} asked for twice: ${asked}`);
    }
  });

  let manifest = null;
  await check('the manifest is linked and parsed without errors', async () => {
    const got = await cdp.send('Page.getAppManifest');
    assert(got.url === `${base}manifest.webmanifest`, `manifest at ${got.url}`);
    assert(got.errors.length === 0, `manifest errors: ${JSON.stringify(got.errors)}`);
    manifest = JSON.parse(got.data);
    assert(manifest.lang === 'nl' && manifest.display === 'fullscreen' && manifest.start_url === '.' &&
           manifest.scope === '.' && manifest.background_color === '#000000' &&
           manifest.theme_color === '#000000' && manifest.orientation === 'any',
           `manifest: ${got.data}`);
    assert(manifest.name && manifest.short_name && manifest.short_name.length <= 12 && manifest.description,
           'no name, short name of at most 12 characters, or description');
  });

  await check('every icon of the manifest loads at the size it claims, a 192 and a 512 among them', async () => {
    assert(manifest, 'no manifest');
    const loaded = await page.evaluate(async (icons) => Promise.all(icons.map((icon) => new Promise((resolve) => {
      const image = new Image();
      image.onload = () => resolve({ icon, width: image.naturalWidth, height: image.naturalHeight });
      image.onerror = () => resolve({ icon, width: 0, height: 0 });
      image.src = icon.src;
    }))), manifest.icons);
    for (const { icon, width, height } of loaded) {
      assert(width > 0, `the icon ${icon.src} does not load`);
      if (icon.sizes !== 'any') assert(`${width}x${height}` === icon.sizes,
                                       `${icon.src} is ${width}x${height}, not ${icon.sizes}`);
    }
    for (const size of ['192x192', '512x512']) {
      for (const purpose of ['any', 'maskable']) {
        assert(manifest.icons.some((i) => i.sizes === size && i.type === 'image/png' && i.purpose.split(' ').includes(purpose)),
               `no ${size} PNG icon for "${purpose}"`);
      }
    }
  });

  let firstCache = null;
  await check('the service worker is installed, keeps the first screen\'s files, the icons once asked for, and controls the page after a reload', async () => {
    const state = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      return { scope: registration.scope, state: registration.active && registration.active.state };
    });
    assert(state.scope === base, `scope ${state.scope}`);
    await until('the worker activated', () => page.evaluate(async () =>
      (await navigator.serviceWorker.ready).active.state === 'activated'));
    await page.reload();
    await waitForText(page, 'Kies een mogelijkheid');
    assert(await page.evaluate(() => !!navigator.serviceWorker.controller), 'no service worker controls the page');
    const kept = await cachesOf(page);
    const names = Object.keys(kept);
    assert(names.length === 1 && /^molvelderskampioentje-[0-9a-f]{16}$/.test(names[0]), `caches ${names}`);
    firstCache = names[0];
    const firstFiles = ['/index.html', '/molvelderskampioentje.js', '/molvelderskampioentje.wasm'];
    const all = siteFiles.filter((f) => f !== 'sw.js').map((f) => `/${f}`);
    for (const f of firstFiles) assert(kept[firstCache].includes(f), `${f} is not kept: ${kept[firstCache]}`);
    for (const f of kept[firstCache]) assert(all.includes(f), `${f} is kept, but is not the build's`);
    // The icons as the browser asks for them (installing the app), kept
    // from then on.
    const icons = all.filter((f) => /^\/icon/.test(f));
    await page.evaluate(async (icons) => { for (const icon of icons) await (await fetch(icon)).arrayBuffer(); }, icons);
    const after = (await cachesOf(page))[firstCache];
    for (const f of icons) assert(after.includes(f), `${f} is not kept once asked for: ${after}`);
  });

  await check('online, a damaged copy in the cache is fetched again: the page plays, and the copy is the build\'s again', async () => {
    for (const file of ['index.html', 'molvelderskampioentje.wasm', 'molvelderskampioentje.js']) {
      const whole = fs.readFileSync(path.join(served, file));
      await damage(page, firstCache, file, whole.subarray(0, whole.length >> 1));
      const before = requested.length;
      await page.reload();
      await waitForText(page, 'Kies een mogelijkheid');
      assert(await keptSum(page, firstCache, file) === sha256(whole), `the kept ${file} is still damaged`);
      assert(requested.slice(before).includes(`/${file}`), `${file} was not fetched again`);
    }
  });

  await check('chromium finds nothing that keeps it from offering to install the page', async () => {
    const got = await cdp.send('Page.getInstallabilityErrors');
    assert(got.installabilityErrors.length === 0, JSON.stringify(got.installabilityErrors));
  });

  await check('a new build takes over: its page is shown and the old cache is gone', async () => {
    assert(firstCache, 'no first cache');
    const index = path.join(served, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<head>', '<head>\n<meta name="mk-build" content="2">'));
    const sw = path.join(served, 'sw.js');
    const next = 'molvelderskampioentje-0123456789abcdef';
    const before = fs.readFileSync(sw, 'utf8');
    assert(before.includes(firstCache), 'sw.js does not name the cache it made');
    const oldSum = sha256(fs.readFileSync(path.join(siteDir, 'index.html')));
    assert(before.includes(`"index.html": "${oldSum}"`), 'sw.js does not know the page by its SHA-256');
    fs.writeFileSync(sw, before.replace(firstCache, next).replace(oldSum, sha256(fs.readFileSync(index))));
    // A build comes later than the one it replaces: the server's
    // Last-Modified (whole seconds) must say so.
    const later = new Date(Date.now() + 5000);
    for (const file of [index, sw]) fs.utimesSync(file, later, later);
    // The visit is still answered from the old cache; the browser looks for
    // a new sw.js beside it (when it does is its own choice: asked for here),
    // and the new worker takes over once it has kept the new files.
    await page.reload();
    await waitForText(page, 'Kies een mogelijkheid');
    const workers = () => page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      const state = (w) => w && w.state;
      return { installing: state(r.installing), waiting: state(r.waiting), active: state(r.active) };
    });
    let kept = null;
    try {
      await until('the new cache alone', async () => {
        kept = Object.keys(await cachesOf(page));
        if (JSON.stringify(kept) === JSON.stringify([next])) return true;
        // While no new worker is on its way, look again.
        const now = await workers();
        if (!now.installing && !now.waiting) {
          await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update().catch(() => {}));
        }
        return false;
      }, 20);
    } catch (e) {
      throw new Error(`${e.message}; the caches: ${JSON.stringify(kept)}, the workers: ${JSON.stringify(await workers())}`);
    }
    await page.reload();
    await waitForText(page, 'Kies een mogelijkheid');
    assert(await page.$('meta[name="mk-build"]'), 'the new build\'s page is not shown');
  });

  await check('offline, the server stopped: the page and its WebAssembly load from the cache, and it plays', async () => {
    await stopServer();
    await page.setOfflineMode(true);
    await page.reload();
    await waitForText(page, 'Kies een mogelijkheid');
    const loaded = await page.evaluate(() => performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname));
    assert(loaded.includes('/molvelderskampioentje.wasm'), `loaded ${loaded}`);
    await page.keyboard.press('1');
    await waitForText(page, 'Speler 1: ............... COMPUTER? (J/N)');
  });

  await check('offline: index.html?mono, the monochrome display', async () => {
    await page.goto(`${base}index.html?mono`);
    const screen = await waitForText(page, 'Kies een mogelijkheid');
    assert(screen.monochrome, 'not the monochrome display');
  });

  await check('served: no script or console errors (until a copy is damaged offline)', async () => {
    assert(errors.length === 0, errors.join('\n'));
  });
  const damagedLine = () => page.evaluate(() => {
    const p = document.getElementById('damaged');
    return p && p.textContent;
  });
  await check('offline, a damaged copy: one line says so, for the page as for its WebAssembly', async () => {
    for (const file of ['index.html', 'molvelderskampioentje.wasm']) {
      const whole = fs.readFileSync(path.join(served, file));
      await damage(page, 'molvelderskampioentje-0123456789abcdef', file, whole.subarray(0, 1000));
      await page.goto(base);
      const line = await until('the line', damagedLine);
      assert(line === 'De opgeslagen kopie van het spel is beschadigd: open deze pagina opnieuw met internet om haar te herstellen.',
             `"${line}"`);
      await damage(page, 'molvelderskampioentje-0123456789abcdef', file, whole);
    }
    await damage(page, 'molvelderskampioentje-0123456789abcdef', 'molvelderskampioentje.js', Buffer.from('garbage'));
    await page.goto(base);
    await until('the line', damagedLine);
  });

  await check('online again, the damaged copy is healed: the page plays', async () => {
    await startServer(port);
    await page.setOfflineMode(false);
    await page.goto(base);
    await waitForText(page, 'Kies een mogelijkheid');
    const js = sha256(fs.readFileSync(path.join(served, 'molvelderskampioentje.js')));
    assert(await keptSum(page, 'molvelderskampioentje-0123456789abcdef', 'molvelderskampioentje.js') === js,
           'the kept script is still damaged');
  });

  await page.close();
}

// ---- the single page from disk ----

async function fromDisk() {
  const single = path.resolve(siteDir, '..', 'molvelderskampioentje.html');
  const { page, errors } = await openPage(pathToFileURL(single).href);

  // A service worker cannot exist on file://; the page does not try one (no
  // console errors below).
  await check('from disk: the main menu, without a manifest', async () => {
    await waitForText(page, 'Kies een mogelijkheid');
    assert(!(await page.$('link[rel="manifest"]')), 'the single page links a manifest');
    await page.evaluate(() => new Promise((r) => (document.readyState === 'complete' ? r() : addEventListener('load', r))));
  });

  await check('from disk: the icon is the game\'s SVG inside the page, a description in Dutch and a black theme colour', async () => {
    const head = await page.evaluate(() => ({
      icon: document.querySelector('link[rel="icon"]').href,
      description: document.querySelector('meta[name="description"]').content,
      theme: document.querySelector('meta[name="theme-color"]').content,
    }));
    const prefix = 'data:image/svg+xml,';
    assert(head.icon.startsWith(prefix), `icon ${head.icon.slice(0, 40)}`);
    const squeeze = (s) => s.replace(/\s+/g, ' ').trim();
    assert(decodeURIComponent(head.icon.slice(prefix.length)) === squeeze(svgText), 'the icon is not the game\'s SVG');
    const width = await page.evaluate((src) => new Promise((resolve) => {
      const image = new Image();
      image.onload = () => resolve(image.naturalWidth);
      image.onerror = () => resolve(0);
      image.src = src;
    }), head.icon);
    assert(width === 48, `the icon is drawn ${width} wide`);
    assert(/boter, kaas en eieren/i.test(head.description), `description "${head.description}"`);
    assert(head.theme === '#000000', `theme colour ${head.theme}`);
  });

  await check('from disk: no script or console errors', async () => {
    assert(errors.length === 0, errors.join('\n'));
  });
  await page.close();

  await check('without JavaScript: a light line on the black page says the game needs it', async () => {
    const noScript = await browser.newPage();
    await noScript.setJavaScriptEnabled(false);
    await noScript.goto(pathToFileURL(single).href);
    const line = await noScript.evaluate(() => {
      const p = [...document.querySelectorAll('p')].find((e) => e.textContent.includes('JavaScript'));
      if (!p) return null;
      const box = p.getBoundingClientRect(), style = getComputedStyle(p);
      return { text: p.textContent, width: box.width, height: box.height, colour: style.color,
               background: getComputedStyle(document.body).backgroundColor };
    });
    assert(line, 'no line about JavaScript');
    assert(line.text === 'Dit spel heeft JavaScript nodig.', `"${line.text}"`);
    assert(line.width > 0 && line.height > 0, 'the line is not shown');
    assert(line.background === 'rgb(0, 0, 0)' && line.colour !== line.background, `${line.colour} on ${line.background}`);
    await noScript.close();
  });
}

try {
  await packedCopies();
  await served_();
  await fromDisk();
} finally {
  await stopServer();
  await browser.close();
  fs.rmSync(userDataDir, { recursive: true, force: true });
  fs.rmSync(work, { recursive: true, force: true });
}

console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
