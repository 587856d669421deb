// Drives the web page in Debian's headless chromium through the DevTools
// protocol, or in Firefox ESR through WebDriver BiDi (puppeteer-core, no
// browser of its own).
//
// In chromium: the main menu over the title screen cell by cell and pixel
// by pixel, the keys the page keeps from the browser, two tones asked 50 ms
// apart one after the other, clicks with a mouse (no soft keys on a
// desktop), a set-up of two persons with the name field's text box holding
// the field's text and cursor and a dead key composing, a move, B reading
// the board, the document left alone while the frame blinks, the abort
// dialog opened and cancelled and then confirmed, the end after 9 and
// "Opnieuw spelen"; the same first screen on ?mono; the screen's text and
// the live region in the accessibility tree; the fit of the screen and the
// soft keys on a phone upright and on its side, a tablet both ways and a
// laptop; every soft key on short screens and with a phone's keyboard up;
// a name composed by a phone's keyboard and ended by the soft "Enter"; the
// canvas drawn smaller than 720x400 by the line-keeping reduction; a whole
// match on a phone by taps, its name typed as a phone's keyboard commits
// text, "Bord", the end and a tap to start again.
// In Firefox: the main menu, the tones, clicks, a set-up of two persons by
// keys, and the match on a phone by taps.
// In both: a match kept through reloads (at the set-up's first question,
// in the name field, on the board, in the abort dialog, at "Druk op een
// toets", at the results), a kept record of another version, damaged or of
// the other display dropped, and nothing kept at the main menu, after an
// abandon, a match's end or 9. Each page has a browser context of its own.
//
//   node page_test.mjs PAGE.html WEB_SCREEN_TOOL FIXTURE_DIR [chromium|firefox]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

import puppeteer from 'puppeteer-core';

const [pagePath, screenTool, fixtureDir, browserName = 'chromium'] = process.argv.slice(2);
const firefox = browserName === 'firefox';
if (!pagePath || !screenTool || !fixtureDir) {
  console.error('usage: node page_test.mjs PAGE.html WEB_SCREEN_TOOL FIXTURE_DIR');
  process.exit(2);
}
const pageUrl = pathToFileURL(path.resolve(pagePath)).href;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'mk-page-test-'));

let passed = 0;
let failed = 0;
async function check(name, body) {
  try {
    await body();
    passed++;
    console.log(`ok - ${browserName}: ${name}`);
  } catch (e) {
    failed++;
    console.log(`not ok - ${browserName}: ${name}\n  ${String(e && e.stack || e).replace(/\n/g, '\n  ')}`);
  }
}
function assert(condition, message) {
  if (!condition) throw new Error(message);
}

// ---- the screen as the page last drew it ----

const screenOf = (page) => page.evaluate(() => window.mkTest && window.mkTest.screen());

async function waitFor(page, what, test, seconds = 10) {
  const deadline = Date.now() + seconds * 1000;
  let screen = null;
  while (Date.now() < deadline) {
    screen = await screenOf(page);
    if (screen && test(screen)) return screen;
    await new Promise((r) => setTimeout(r, 25));
  }
  throw new Error(`did not see ${what}; the screen:\n${screen ? screen.rows.join('\n') : '(none)'}`);
}
const shows = (text) => (s) => s.rows.some((row) => row.includes(text));
const waitForText = (page, text, seconds) => waitFor(page, `"${text}"`, shows(text), seconds);
const waitForGone = (page, text) => waitFor(page, `"${text}" go away`, (s) => !shows(text)(s));

// Two animation frames: whatever changed is on the canvas.
const settle = (page) =>
  page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

function screenFile(screen, name) {
  const bytes = Buffer.alloc(4005);
  Buffer.from(screen.cells).copy(bytes);
  bytes[4000] = screen.width;
  bytes[4001] = screen.monochrome ? 1 : 0;
  bytes[4002] = screen.cursor.visible ? 1 : 0;
  bytes[4003] = screen.cursor.row;
  bytes[4004] = screen.cursor.column;
  const file = path.join(work, `${name}.screen`);
  fs.writeFileSync(file, bytes);
  return file;
}

function expectFixture(screen, fixture) {
  const actual = execFileSync(screenTool, ['fixture', screenFile(screen, fixture)], { encoding: 'utf8' });
  const expected = fs.readFileSync(path.join(fixtureDir, `${fixture}.txt`), 'utf8');
  if (actual !== expected) {
    const a = actual.split('\n'), e = expected.split('\n');
    const line = e.findIndex((l, i) => l !== a[i]);
    throw new Error(`the page's screen differs from ${fixture} at line ${line + 1}:\n` +
                    `expected: ${e[line]}\nactual:   ${a[line]}`);
  }
}

// ---- the screenshot against the renderer's own drawing ----

// PNG as chromium writes it: 8-bit RGB or RGBA, not interlaced.
function decodePng(png) {
  let offset = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < png.length) {
    const length = png.readUInt32BE(offset);
    const type = png.toString('ascii', offset + 4, offset + 8);
    const body = png.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert(body[8] === 8 && body[12] === 0, 'unexpected PNG depth or interlace');
      channels = { 2: 3, 6: 4 }[body[9]];
      assert(channels, `unexpected PNG colour type ${body[9]}`);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const left = i >= channels ? line[i - channels] : 0;
      const up = previous[i];
      const upLeft = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = left;
      else if (filter === 2) add = up;
      else if (filter === 3) add = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft, pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        add = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      line[i] = (line[i] + add) & 0xff;
    }
    for (let x = 0; x < width; x++) {
      for (let c = 0; c < 3; c++) out[(y * width + x) * 4 + c] = line[x * channels + c];
      out[(y * width + x) * 4 + 3] = 255;
    }
    previous = line;
  }
  return { width, height, pixels: out };
}

// Every cell of the canvas as the page shows it, scaled by a whole factor,
// against the renderer's drawing of the same cells in one of the blink
// phases (a blink may fall between the read-back and the screenshot).
async function expectDrawnAsRendered(page, screen, name) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  const shot = decodePng(Buffer.from(await page.screenshot({ clip: box, type: 'png' })));
  const factor = shot.width / 720;
  assert(Number.isInteger(factor) && shot.height === 400 * factor,
         `the canvas is shown ${shot.width}x${shot.height}, not a whole multiple of 720x400`);
  const out = path.join(work, `${name}.rgba`);
  execFileSync(screenTool, ['render', screenFile(screen, name), out]);
  const rendered = fs.readFileSync(out);
  const image = 720 * 400 * 4;
  const cellWidth = screen.width === 40 ? 18 : 9;
  const wrong = [];
  for (let row = 0; row < 25; row++) {
    for (let column = 0; column < 720 / cellWidth; column++) {
      let matches = false;
      for (let variant = 0; variant < 4 && !matches; variant++) {
        matches = true;
        for (let y = row * 16; y < row * 16 + 16 && matches; y++) {
          for (let x = column * cellWidth; x < (column + 1) * cellWidth && matches; x++) {
            const r = variant * image + (y * 720 + x) * 4;
            for (let dy = 0; dy < factor && matches; dy++) {
              for (let dx = 0; dx < factor && matches; dx++) {
                const s = ((y * factor + dy) * shot.width + x * factor + dx) * 4;
                matches = shot.pixels[s] === rendered[r] && shot.pixels[s + 1] === rendered[r + 1] &&
                          shot.pixels[s + 2] === rendered[r + 2];
              }
            }
          }
        }
      }
      if (!matches) wrong.push(`${row + 1},${column + 1}`);
    }
  }
  assert(wrong.length === 0, `${wrong.length} cells differ from the renderer's drawing, first at row,column ${wrong.slice(0, 5).join(' ')}`);
}

// ---- keys ----

async function press(page, ...keys) {
  for (const key of keys) await page.keyboard.press(key);
}
// A key that types a character outside the US layout, as a keyboard with
// that character sends it: a keydown whose `key` is the character.
async function typeCharacter(cdp, character) {
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: character, text: character });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: character });
}

// ---- presses ----

// The CSS pixel at the middle of the text cell (row, column) of the screen
// shown, from the canvas's box on the page.
async function cellPoint(page, row, column) {
  return page.evaluate(async (row, column) => {
    // The page fits its canvas in the animation frame that first draws: a
    // press is aimed once the frames asked for so far have run, as a
    // player aims at what has been shown.
    await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    const box = document.getElementById('screen').getBoundingClientRect();
    const width = window.mkTest.screen().width;
    return { x: box.left + (column - 0.5) * box.width / width, y: box.top + (row - 0.5) * box.height / 25 };
  }, row, column);
}
// Where `text` stands on the screen: its row and first column, 1-based.
function findText(screen, text) {
  for (let r = 0; r < 25; r++) {
    const c = screen.rows[r].indexOf(text);
    if (c >= 0) return { row: r + 1, column: c + 1 };
  }
  throw new Error(`"${text}" is not on the screen:\n${screen.rows.join('\n')}`);
}
async function clickCell(page, row, column) {
  const p = await cellPoint(page, row, column);
  await page.mouse.click(p.x, p.y);
}
async function tapCell(page, row, column) {
  const p = await cellPoint(page, row, column);
  await page.touchscreen.tap(p.x, p.y);
}
// A tap on the `offset`th character of `text` on the screen.
async function tapText(page, text, offset = 0) {
  const at = findText(await screenOf(page), text);
  await tapCell(page, at.row, at.column + offset);
}
// The declaration the page was last told: generation, spoken text, zones.
const declarationOf = (page) => page.evaluate(() => window.mkTest.declaration());
async function waitForSpoken(page, text, seconds = 10) {
  const deadline = Date.now() + seconds * 1000;
  let d = null;
  while (Date.now() < deadline) {
    d = await declarationOf(page);
    if (d && d.spoken.includes(text)) return d;
    await new Promise((r) => setTimeout(r, 25));
  }
  throw new Error(`the page was not told "${text}"; last: ${JSON.stringify(d)}`);
}
const softKeys = (page) => page.$$eval('#keys button', (bs) => bs.map((b) => b.textContent));
async function tapSoftKey(page, label) {
  const box = await page.evaluate((label) => {
    const b = [...document.querySelectorAll('#keys button')].find((b) => b.textContent === label);
    if (!b || b.offsetParent === null) return null;
    const r = b.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }, label);
  assert(box, `no soft key "${label}" shown; the soft keys: ${JSON.stringify(await softKeys(page))}`);
  await page.touchscreen.tap(box.x, box.y);
}
const liveText = (page) => page.$eval('#live', (e) => e.textContent);
async function waitForLive(page, text, seconds = 10) {
  const deadline = Date.now() + seconds * 1000;
  let now = '';
  while (Date.now() < deadline) {
    now = await liveText(page);
    if (now.includes(text)) return now;
    await new Promise((r) => setTimeout(r, 25));
  }
  throw new Error(`the live region did not say "${text}"; it says "${now}"`);
}
// Whether the text on `row` blinks on the canvas, as a player sees it:
// within 1.5 s it is seen lit (a bright pixel on the row) and seen dark.
async function blinksOnCanvas(page, row) {
  return page.evaluate(async (row) => {
    const canvas = document.getElementById('screen');
    const context = canvas.getContext('2d', { alpha: false });
    const height = canvas.height / 25;
    let lit = false, dark = false;
    const end = performance.now() + 1500;
    while (performance.now() < end && !(lit && dark)) {
      await new Promise((done) => requestAnimationFrame(done));
      const d = context.getImageData(0, Math.floor((row - 1) * height), canvas.width, Math.ceil(height)).data;
      let on = false;
      for (let i = 0; i < d.length && !on; i += 4) on = d[i] + d[i + 1] + d[i + 2] > 300;
      if (on) lit = true;
      else dark = true;
    }
    return { lit, dark };
  }, row);
}
// Counts the changes to the page's document from now on.
const countMutations = (page) => page.evaluate(() => {
  window.mkMutations = 0;
  if (window.mkObserver) window.mkObserver.disconnect();
  window.mkObserver = new MutationObserver((list) => { window.mkMutations += list.length; });
  window.mkObserver.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
});
const mutations = (page) => page.evaluate(() => window.mkMutations);

// ---- the browser ----

const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'mk-chromium-'));
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
              '--disable-background-networking', '--disable-component-update', '--disable-sync',
              '--force-color-profile=srgb', `--user-data-dir=${userDataDir}`];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = firefox
  ? await puppeteer.launch({ browser: 'firefox', executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr', headless: true })
  : await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args });

// A phone, a tablet: a touch screen of that size (chromium emulates the
// device; Firefox gets the size, and touches through WebDriver).
async function emulateTouch(page, width, height) {
  if (firefox) await page.setViewport({ width, height });
  else await page.emulate({ viewport: { width, height, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: width > height },
                            userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel) Mobile' });
}
// Each page in a browser context of its own: a match that one page keeps
// in the page's storage is not found by the next.
async function openPage(query = '', viewport = { width: 1440, height: 800 }) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  if (viewport.touch) await emulateTouch(page, viewport.width, viewport.height);
  else await page.setViewport({ width: viewport.width, height: viewport.height });
  await page.goto(pageUrl + query);
  return { page, errors };
}

// ---- clicks with a mouse on a desktop ----

// Waits until no more sound is handed over (the beeps so far have gone).
async function soundSettled(page) {
  let blocks = -1;
  for (;;) {
    const now = (await page.evaluate(() => window.mkTest.audio())).blocks;
    if (now === blocks) return now;
    blocks = now;
    await new Promise((r) => setTimeout(r, 400));
  }
}

async function clickChecks(page) {
  await check('on a desktop with a mouse no soft keys are shown', async () => {
    assert(await page.$eval('#keys', (e) => e.hidden), 'the soft keys are shown');
  });

  await check('a click outside every zone, or a press and a release on two lines, does nothing', async () => {
    const before = await screenOf(page);
    const generation = (await declarationOf(page)).generation;
    const blocks = await soundSettled(page);
    await clickCell(page, 1, 1);
    await clickCell(page, 21, 40);
    const one = await cellPoint(page, 15, 30), two = await cellPoint(page, 16, 30);
    await page.mouse.move(one.x, one.y);
    await page.mouse.down();
    await page.mouse.move(two.x, two.y);
    await page.mouse.up();
    await new Promise((r) => setTimeout(r, 500));
    const after = await screenOf(page);
    assert(JSON.stringify(after.cells) === JSON.stringify(before.cells), 'the screen changed');
    assert((await declarationOf(page)).generation === generation, 'the declaration changed');
    // Not even the beep of a refused key.
    assert((await page.evaluate(() => window.mkTest.audio())).blocks === blocks, 'a sound was played');
  });

  await check('a click on "2. Instrukties" opens the instructions, one on "[Esc] Hoofdmenu" goes back', async () => {
    const at = findText(await screenOf(page), '2. Instrukties');
    await clickCell(page, at.row, at.column + 5);
    const shown = await waitForText(page, '[PgDn] Volgende pagina');
    const esc = findText(shown, '[Esc] Hoofdmenu');
    await clickCell(page, esc.row, esc.column + 2);
    await waitForText(page, 'Kies een mogelijkheid');
  });
}

// ---- what a screen reader finds ----

function nodes(tree, out = []) {
  if (!tree) return out;
  out.push(tree);
  for (const child of tree.children || []) nodes(child, out);
  return out;
}

async function accessibility() {
  const { page, errors } = await openPage();
  await check('the game takes the keys as a focused application; the canvas is hidden from screen readers', async () => {
    await waitForText(page, 'Kies een mogelijkheid');
    const game = await page.evaluate(() => {
      const g = document.getElementById('game');
      return { focused: document.activeElement === g, role: g.getAttribute('role'), label: g.getAttribute('aria-label'),
               tabindex: g.getAttribute('tabindex'), describedby: g.getAttribute('aria-describedby'),
               canvasHidden: document.getElementById('screen').getAttribute('aria-hidden') };
    });
    assert(game.focused && game.role === 'application' && game.label === 'Molvelderskampioentje, spel' &&
           game.tabindex === '0' && game.describedby === null && game.canvasHidden === 'true',
           JSON.stringify(game));
  });

  await check('the main menu is announced once the page has loaded, and its text is in the accessibility tree', async () => {
    const live = await page.evaluate(() => {
      const l = document.getElementById('live');
      return { role: l.getAttribute('role'), live: l.getAttribute('aria-live'), atomic: l.getAttribute('aria-atomic'),
               inGame: document.getElementById('game').contains(l) };
    });
    assert(live.role === 'status' && live.live === 'polite' && live.atomic === 'true' && !live.inGame, JSON.stringify(live));
    await waitForLive(page, 'Kies een mogelijkheid: 1. Molvelderskampioentje spelen. 2. Instrukties. 9. Einde programma.');
    const all = nodes(await page.accessibility.snapshot());
    const names = all.map((n) => n.name || '');
    assert(all.some((n) => n.role === 'application' && n.name === 'Molvelderskampioentje, spel'), 'no application node');
    assert(!all.some((n) => /canvas|img|image/.test(n.role)), 'the canvas is in the tree');
    // From the copy of the rows: the menu and the line below the frame,
    // without the frame's and the shades' characters.
    for (const text of ['1. Molvelderskampioentje spelen', 'Kies een mogelijkheid', 'Molvelder Software, 2026'])
      assert(names.some((n) => n.includes(text)), `"${text}" is not in the accessibility tree:\n${names.join('\n')}`);
    assert(!names.some((n) => /[░▒▓║═╔╗╚╝]/.test(n)), 'frame or shade characters in the tree');
    const rows = await page.$$eval('#rows > *', (rs) => rs.map((r) => r.textContent));
    assert(rows.length === 25 && rows[19] === '                             Kies een mogelijkheid' &&
           rows[23] === ' '.repeat(27) + 'Molvelder Software, 2026' && rows[4] === '', JSON.stringify(rows));
  });

  await check('after a click the live region announces the next question once, and the rows follow', async () => {
    const at = findText(await screenOf(page), '1. Molvelderskampioentje spelen');
    await countMutations(page);
    await clickCell(page, at.row, at.column + 3);
    await waitForLive(page, 'Speler 1: computer? J of N.');
    const all = nodes(await page.accessibility.snapshot());
    assert(all.some((n) => n.role === 'status' && nodes(n).some((c) => (c.name || '').includes('Speler 1: computer? J of N.'))),
           'the status is not in the tree');
    const rows = await page.$$eval('#rows > *', (rs) => rs.map((r) => r.textContent));
    assert(rows[13].includes('Speler 1: ............... COMPUTER? (J/N)'), JSON.stringify(rows));
    // One change of the live region's text, and a few changed rows.
    const liveChanges = await page.evaluate(() => window.mkMutations);
    assert(liveChanges > 0 && liveChanges < 30, `${liveChanges} changes to the document for one question`);
    assert(errors.length === 0, errors.join('\n'));
  });

  await check('between two computers each move is announced as its mark appears, and the round with its result', async () => {
    await press(page, 'j');
    await waitForLive(page, 'Speler 2: computer? J of N.');
    await press(page, 'j');
    await waitForLive(page, 'Kies het spelniveau');
    await press(page, '3');
    await waitForLive(page, 'Kies het aantal spelronden');
    await press(page, '1');
    await waitForLive(page, 'Ronde 1 van 1. COMPUTER speelt X, COMPUTER speelt O. COMPUTER begint. COMPUTER (X) zette op rij');
    await waitForLive(page, 'COMPUTER (O) zette op rij');
    // Experts never lose: a draw.
    await waitForLive(page, 'Gelijkspel! Stand: COMPUTER (X) 0.5, COMPUTER (O) 0.5.', 30);
    await waitForLive(page, 'Uitslag na 1 ronde', 10);
    assert(errors.length === 0, errors.join('\n'));
  });
  await page.close();
}

// ---- the screen's fit, and the soft keys, on five screens ----

const viewports = [
  { name: 'a phone upright', width: 390, height: 844, touch: true },
  { name: 'a phone on its side', width: 844, height: 390, touch: true },
  { name: 'a tablet upright', width: 820, height: 1180, touch: true },
  { name: 'a tablet on its side', width: 1180, height: 820, touch: true },
  { name: 'a laptop', width: 1366, height: 650, touch: false },
];

async function measureFit(page) {
  return page.evaluate(() => {
    const box = (e) => { const r = e.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height }; };
    const screen = box(document.getElementById('screen'));
    const keys = [...document.querySelectorAll('#keys button')].filter((b) => b.offsetParent !== null).map(box);
    const root = document.scrollingElement;
    window.scrollTo(0, 200);
    const scrolled = window.scrollY !== 0 || window.scrollX !== 0;
    const game = getComputedStyle(document.getElementById('game'));
    return { screen, keys, width: innerWidth, height: innerHeight, scrolled,
             overflow: root.scrollWidth > innerWidth || root.scrollHeight > innerHeight,
             touchAction: game.touchAction, userSelect: game.userSelect,
             overscroll: getComputedStyle(document.documentElement).overscrollBehaviorY,
             rendering: getComputedStyle(document.getElementById('screen')).imageRendering };
  });
}

function expectFit(fit, touch) {
  const largest = Math.min(fit.width, fit.height * 9 / 5);
  const ratio = fit.screen.width / largest;
  assert(ratio >= 0.75, `the screen is ${fit.screen.width.toFixed(1)} px wide, ${ratio.toFixed(2)} of the largest 9:5 box`);
  assert(Math.abs(fit.screen.width / fit.screen.height - 1.8) < 0.01, `the screen is ${fit.screen.width}x${fit.screen.height}`);
  assert(fit.screen.left >= 0 && fit.screen.top >= 0 && fit.screen.right <= fit.width + 0.5 && fit.screen.bottom <= fit.height + 0.5,
         `the screen ${JSON.stringify(fit.screen)} is not inside ${fit.width}x${fit.height}`);
  assert(!fit.scrolled && !fit.overflow, 'the page scrolls');
  assert(['manipulation', 'none'].includes(fit.touchAction) && fit.userSelect === 'none' && fit.overscroll === 'none' &&
         fit.rendering === 'pixelated', `styles ${JSON.stringify(fit)}`);
  if (!touch) {
    assert(fit.keys.length === 0, `${fit.keys.length} soft keys on a desktop`);
    return;
  }
  // The menu's three lines; Escape does nothing there and is not offered.
  assert(fit.keys.length === 3, `${fit.keys.length} soft keys at the main menu`);
  const landscape = fit.width > fit.height;
  for (const k of fit.keys) {
    assert(k.height >= 44, `a soft key ${k.height} px tall`);
    assert(k.left >= 0 && k.top >= 0 && k.right <= fit.width + 0.5 && k.bottom <= fit.height + 0.5, `a soft key outside: ${JSON.stringify(k)}`);
    if (landscape) assert(k.left >= fit.screen.right, `a soft key ${JSON.stringify(k)} not beside the screen ${JSON.stringify(fit.screen)}`);
    else assert(k.top >= fit.screen.bottom, `a soft key ${JSON.stringify(k)} not below the screen ${JSON.stringify(fit.screen)}`);
  }
}

async function fitting() {
  for (const v of viewports) {
    const { page, errors } = await openPage('', v);
    await check(`on ${v.name} (${v.width}x${v.height}) the screen fits, nothing scrolls, the soft keys ${v.touch ? 'beside or below' : 'are not shown'}`, async () => {
      await waitForSpoken(page, 'Kies een mogelijkheid');
      await settle(page);
      expectFit(await measureFit(page), v.touch);
      const prevented = await page.evaluate(() => {
        const e = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
        document.getElementById('screen').dispatchEvent(e);
        return e.defaultPrevented;
      });
      assert(prevented, 'a long press would open the context menu');
      assert(errors.length === 0, errors.join('\n'));
    });
    if (v.touch && v.width < v.height && v.width < 500) {
      await check('turned on its side, the phone\'s screen fits again', async () => {
        await emulateTouch(page, v.height, v.width);
        await settle(page);
        await settle(page);
        expectFit(await measureFit(page), true);
      });
    }
    await page.close();
  }
}

// ---- every soft key on screen, on short screens and with a phone's keyboard up ----

// A phone's keyboard, as the browser shows it: while the text box has the
// focus, the visual viewport is `height` CSS px shorter than the layout
// viewport, which keeps its size.
const keyboardShim = (height) => {
  const real = window.visualViewport;
  let up = 0;
  const view = new EventTarget();
  for (const name of ['width', 'offsetLeft', 'offsetTop', 'pageLeft', 'pageTop', 'scale'])
    Object.defineProperty(view, name, { get: () => real[name] });
  Object.defineProperty(view, 'height', { get: () => real.height - up });
  Object.defineProperty(window, 'visualViewport', { get: () => view });
  const set = (h) => { if (up !== h) { up = h; view.dispatchEvent(new Event('resize')); } };
  document.addEventListener('focusin', (e) => set(e.target.id === 'name' ? height : 0));
  document.addEventListener('focusout', () => set(0));
};

async function softKeyLayout(page) {
  return page.evaluate(() => {
    const box = (e) => { const r = e.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height }; };
    const view = window.visualViewport;
    const keys = [...document.querySelectorAll('#keys button')].map((b) => ({
      label: b.textContent, shown: b.offsetParent !== null, ...box(b),
      clipped: b.scrollHeight > b.clientHeight + 1 || b.scrollWidth > b.clientWidth + 1 }));
    const screen = box(document.getElementById('screen'));
    const game = box(document.getElementById('game'));
    const shown = window.mkTest.screen();
    return { keys, screen, game, width: view.width, height: view.height, cursor: shown.cursor, columns: shown.width,
             side: document.getElementById('layout').classList.contains('side') };
  });
}

function expectKeysInside(layout, what) {
  assert(layout.keys.length > 0, `no soft keys ${what}`);
  for (const k of layout.keys) {
    assert(k.shown && k.left >= -0.5 && k.top >= -0.5 && k.right <= layout.width + 0.5 && k.bottom <= layout.height + 0.5,
           `${what}: the soft key "${k.label}" ${JSON.stringify(k)} is not inside ${layout.width}x${layout.height}`);
    assert(k.height >= 36 && k.width >= 44, `${what}: the soft key "${k.label}" is ${k.width.toFixed(0)}x${k.height.toFixed(0)} px`);
    assert(!k.clipped, `${what}: the label of the soft key "${k.label}" does not fit it`);
  }
}

const shortScreens = [
  { name: 'the shortest screen the soft keys are made for', width: 560, height: 260 },
  { name: 'a small phone on its side', width: 653, height: 280 },
  { name: 'a phone on its side', width: 667, height: 320 },
  { name: 'a small phone upright with its keyboard up', width: 360, height: 640, keyboard: 300 },
  { name: 'a phone upright with its keyboard up', width: 390, height: 844, keyboard: 336 },
  { name: 'a phone on its side with its keyboard up', width: 844, height: 390, keyboard: 200 },
];

async function softKeysOnScreen() {
  for (const v of shortScreens) {
    // A context of its own: the match left on the board must not be taken
    // up by the next page.
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    if (v.keyboard) await page.evaluateOnNewDocument(keyboardShim, v.keyboard);
    await emulateTouch(page, v.width, v.height);
    await page.goto(pageUrl);
    await check(`on ${v.name} (${v.width}x${v.height}) every soft key is on the screen, the screen stays put, the arrows are laid out as on a keyboard`, async () => {
      await waitForSpoken(page, 'Kies een mogelijkheid');
      await settle(page);
      const menu = await softKeyLayout(page);
      expectKeysInside(menu, 'at the main menu');
      assert(!menu.keys.some((k) => k.label === 'Escape'), 'Escape offered at the main menu');
      assert(menu.side === (v.width > v.height), `the soft keys ${menu.side ? 'beside' : 'below'} the screen`);
      const steps = [
        ['1. Molvelderskampioentje spelen', 'Speler 1: computer? J of N.'],
        ['Nee', 'Speler 1: Wat is Uw naam?'],
        ['Enter', 'Speler 2: computer? J of N.'],
        ['Ja', 'Kies het spelniveau'],
        ['1. Beginners', 'Kies het aantal spelronden'],
        ['1. 1 ronde', 'Geef Uw zet'],
      ];
      for (const [label, next] of steps) {
        await tapSoftKey(page, label);
        await waitForSpoken(page, next);
        await settle(page);
        await settle(page);
        const layout = await softKeyLayout(page);
        expectKeysInside(layout, `at "${next}"`);
        assert(layout.keys.some((k) => k.label === 'Escape'), `no Escape at "${next}"`);
        const typing = next.includes('naam');
        if (typing && v.keyboard) {
          // The keyboard up: the layout stays upright or on its side as the
          // phone is held, and the name is typed at least 12 px tall, in view.
          assert(layout.side === (v.width > v.height), 'the keyboard turned the layout over');
          const row = layout.screen.height / 25;
          assert(row >= 12 - 1e-6, `the name field's rows are ${row.toFixed(1)} px tall`);
          const x = layout.screen.left + (layout.cursor.column - 0.5) * layout.screen.width / layout.columns;
          const y = layout.screen.top + (layout.cursor.row - 0.5) * row;
          assert(x >= layout.game.left && x <= layout.game.right && y >= layout.game.top && y <= layout.game.bottom,
                 `the field's cursor at ${x.toFixed(0)},${y.toFixed(0)} is outside the screen's box ${JSON.stringify(layout.game)}`);
        } else {
          assert(JSON.stringify(layout.screen) === JSON.stringify(menu.screen),
                 `at "${next}" the screen moved: ${JSON.stringify(layout.screen)}, at the main menu ${JSON.stringify(menu.screen)}`);
        }
        if (next === 'Geef Uw zet') {
          const key = (label) => layout.keys.find((k) => k.label === label);
          const [up, left, right, down] = ['Omhoog', 'Links', 'Rechts', 'Omlaag'].map(key);
          assert(up.bottom <= left.top + 0.5 && up.bottom <= right.top + 0.5 && left.right <= right.left + 0.5 &&
                 Math.abs(left.top - right.top) < 0.5 && down.top >= left.bottom - 0.5 &&
                 up.left < right.left && up.right > left.right && down.left < right.left && down.right > left.right,
                 `the arrows: ${JSON.stringify({ up, left, right, down })}`);
          assert(key('Bord') && key('Zetten'), 'no "Bord" or "Zetten"');
        }
      }
      assert(errors.length === 0, errors.join('\n'));
    });
    await context.close();
  }
}

// ---- a phone's keyboard that composes words ----

async function composedName() {
  const { page, errors } = await openPage('', { width: 390, height: 844, touch: true });
  const cdp = await page.createCDPSession();
  await check('a name composed by the phone\'s keyboard shows letter by letter; the soft key "Enter" commits it', async () => {
    await waitForSpoken(page, 'Kies een mogelijkheid');
    await tapSoftKey(page, '1. Molvelderskampioentje spelen');
    await waitForSpoken(page, 'Speler 1: computer? J of N.');
    await tapSoftKey(page, 'Nee');
    const field = await waitFor(page, 'the name field', (s) => shows('Speler 1: Wat is Uw naam?')(s) && s.cursor.visible);
    await waitForSpoken(page, 'Speler 1: Wat is Uw naam?');
    assert(await page.evaluate(() => document.activeElement.id === 'name'), 'the text box does not have the focus');
    const at = field.cursor.column - 1, row = field.cursor.row - 1;
    for (const word of ['A', 'An', 'Ann', 'Anna']) {
      await cdp.send('Input.imeSetComposition', { text: word, selectionStart: word.length, selectionEnd: word.length });
      await waitFor(page, `"${word}" in the field while composed`, (s) => s.rows[row].slice(at, at + word.length + 1) === word + ' ');
    }
    // Corrected while composed, as a keyboard's suggestion does.
    await cdp.send('Input.imeSetComposition', { text: 'Anne', selectionStart: 4, selectionEnd: 4 });
    await waitFor(page, '"Anne" in the field', (s) => s.rows[row].slice(at, at + 5) === 'Anne ');
    await tapSoftKey(page, 'Enter');
    const next = await waitForText(page, 'Speler 2: ............... COMPUTER? (J/N)');
    assert(next.rows[row].includes('Anne') && !next.rows[row].includes('Speler 1: Speler 1'), `the name row: ${next.rows[row]}`);
    assert(await page.evaluate(() => document.activeElement.id !== 'name'), 'the text box still has the focus');
    // Nothing of the composition reaches the next question.
    await new Promise((r) => setTimeout(r, 300));
    assert(shows('Speler 2: ............... COMPUTER? (J/N)')(await screenOf(page)), 'the question went');
    assert(errors.length === 0, errors.join('\n'));
  });
  await page.close();
}

// ---- drawn smaller than its native size ----

async function reduced() {
  const { page, errors } = await openPage('', { width: 675, height: 375 });
  await check('drawn smaller than 720x400, the canvas holds the line-keeping reduction at its own size', async () => {
    const menu = await waitForText(page, 'Kies een mogelijkheid');
    await settle(page);
    const box = await page.evaluate(() => {
      const c = document.getElementById('screen'), r = c.getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height, pixels: [c.width, c.height] };
    });
    assert(box.width < 720 && box.pixels[0] === Math.round(box.width) && box.pixels[1] === Math.round(box.height),
           `the canvas is ${JSON.stringify(box)}`);
    const [w, h] = box.pixels;
    const shot = decodePng(Buffer.from(await page.screenshot({ clip: { x: box.x, y: box.y, width: w, height: h }, type: 'png' })));
    const out = path.join(work, 'reduced.rgba');
    execFileSync(screenTool, ['render', screenFile(menu, 'reduced'), out, String(w), String(h)]);
    const rendered = fs.readFileSync(out);
    const size = w * h * 4;
    let best = Infinity;
    for (let variant = 0; variant < 4; variant++) {
      let wrong = 0;
      for (let i = 0; i < w * h; i++)
        for (let c = 0; c < 3; c++) if (shot.pixels[i * 4 + c] !== rendered[variant * size + i * 4 + c]) { wrong++; break; }
      best = Math.min(best, wrong);
    }
    assert(best === 0, `${best} pixels differ from the reduction`);
    assert(errors.length === 0, errors.join('\n'));
  });
  await page.close();
}

// ---- a whole match on a phone, by taps ----

// The cells of the board on the 40-column screen: (row, column) of cell
// r, c's middle.
const boardCell = (r, c) => ({ row: (r - 1) * 4 + 8, column: (c - 1) * 6 + 14 });
const boardMark = (screen, r, c) => { const at = boardCell(r, c); return screen.rows[at.row - 1][at.column - 1]; };

async function phoneMatch() {
  const { page, errors } = await openPage('', { width: 390, height: 844, touch: true });
  await check('on a phone, a tap on the main menu\'s first line starts a set-up, and the sound', async () => {
    await waitForSpoken(page, 'Kies een mogelijkheid');
    await tapText(page, '1. Molvelderskampioentje spelen', 3);
    await waitForText(page, 'Speler 1: ............... COMPUTER? (J/N)');
    await waitForSpoken(page, 'Speler 1: computer? J of N.');
    const keys = await softKeys(page);
    assert(JSON.stringify(keys) === JSON.stringify(['Ja', 'Nee', 'Escape']), `soft keys ${JSON.stringify(keys)}`);
    // A soft key of a declaration that has gone is dropped.
    const d = await declarationOf(page);
    const stale = await page.evaluate((g) => Module._mk_soft_key(0, g - 1), d.generation);
    await new Promise((r) => setTimeout(r, 300));
    assert(stale === 0 && (await declarationOf(page)).generation === d.generation && shows('COMPUTER? (J/N)')(await screenOf(page)),
           'a soft key of an earlier declaration was taken');
    const audio = await page.evaluate(() => window.mkTest.audio());
    assert(audio.state !== 'none', `no audio context after the first tap: ${JSON.stringify(audio)}`);
    if (!firefox) {
      const deadline = Date.now() + 5000;
      let running = audio;
      while (!running.ran && Date.now() < deadline) running = await page.evaluate(() => window.mkTest.audio());
      assert(running.ran, `the audio context did not run after the first tap: ${JSON.stringify(running)}`);
    }
  });

  await check('a tap on "N", then on the name field: a text box takes the phone\'s keyboard; committed text is the name', async () => {
    await tapText(page, '(J/N)', 3);
    await waitForText(page, 'Speler 1: Wat is Uw naam?');
    const field = (await waitForSpoken(page, 'Speler 1: Wat is Uw naam?')).zones;
    assert(field.some((z) => z.typing), 'no text field declared');
    assert(JSON.stringify(await softKeys(page)) === JSON.stringify(['Naam typen', 'Enter', 'Escape']),
           `soft keys ${JSON.stringify(await softKeys(page))}`);
    const screen = await screenOf(page);
    await tapCell(page, screen.cursor.row, screen.cursor.column);
    const focused = await page.evaluate(() => {
      const e = document.activeElement;
      return { id: e.id, label: e.getAttribute('aria-label'), size: parseFloat(getComputedStyle(e).fontSize),
               spellcheck: e.spellcheck, auto: [e.getAttribute('autocomplete'), e.getAttribute('autocorrect'), e.getAttribute('autocapitalize')] };
    });
    assert(focused.id === 'name' && focused.label === 'Naam' && focused.size >= 16 && !focused.spellcheck &&
           focused.auto.every((a) => a === 'off'), `focused ${JSON.stringify(focused)}`);
    // A phone's keyboard: a composition, then letters one by one, a
    // deletion, a letter outside ASCII and a paste of a character outside
    // code page 437; no key events.
    await page.evaluate(() => {
      const box = document.activeElement;
      // As a browser's text box: text goes in at the cursor, a deletion
      // takes the character before it.
      const input = (type, data, composing = false) => {
        const event = new InputEvent('beforeinput', { inputType: type, data, isComposing: composing, bubbles: true, cancelable: true });
        box.dispatchEvent(event);
        if (event.defaultPrevented) return;
        const at = box.selectionStart;
        if (type.startsWith('insert')) box.setRangeText(data, at, box.selectionEnd, 'end');
        else if (at > 0) box.setRangeText('', at - 1, at, 'end');
        box.dispatchEvent(new InputEvent('input', { inputType: type, data, isComposing: composing, bubbles: true }));
      };
      box.dispatchEvent(new CompositionEvent('compositionstart', { data: '', bubbles: true }));
      box.value = 'A';
      box.dispatchEvent(new InputEvent('input', { inputType: 'insertCompositionText', data: 'A', isComposing: true, bubbles: true }));
      box.value = 'An';
      box.dispatchEvent(new InputEvent('input', { inputType: 'insertCompositionText', data: 'An', isComposing: true, bubbles: true }));
      box.dispatchEvent(new CompositionEvent('compositionend', { data: 'An', bubbles: true }));
      box.setSelectionRange(2, 2);
      input('insertText', 'n');
      input('insertText', 'e');
      input('deleteContentBackward', null);
      input('insertText', 'é');
      input('insertFromPaste', '€');
    });
    const named = await waitFor(page, 'the name "Anné" in the field', (s) => {
      const row = s.cells.filter((_, i) => i % 2 === 0).slice((screen.cursor.row - 1) * 80, screen.cursor.row * 80);
      const at = screen.cursor.column - 1;
      return [0x41, 0x6e, 0x6e, 0x82, 0x20].every((c, k) => row[at + k] === c);
    });
    assert(named.cursor.column === screen.cursor.column + 4, `the cursor is at column ${named.cursor.column}`);
    // The box holds the field's text and cursor, without the "€" the
    // field cannot hold.
    const box = await page.$eval('#name', (e) => [e.value, e.selectionStart, e.selectionEnd]);
    assert(JSON.stringify(box) === JSON.stringify(['Anné', 4, 4]), `the text box holds ${JSON.stringify(box)}`);
  });

  await check('the soft key "Enter" ends the name and the text box lets go of the keyboard', async () => {
    await tapSoftKey(page, 'Enter');
    await waitForText(page, 'Speler 2: ............... COMPUTER? (J/N)');
    await waitForSpoken(page, 'Speler 2: computer? J of N.');
    assert(await page.evaluate(() => document.activeElement.id !== 'name'), 'the text box still has the focus');
  });

  await check('"J" tapped for a computer, then the level and one round', async () => {
    await tapText(page, '(J/N)', 1);
    await waitForText(page, 'Kies het spelniveau');
    await tapText(page, '1. Beginners', 4);
    await waitForText(page, 'Kies het aantal spelronden');
    await tapText(page, '1. 1 ronde', 2);
    const board = await waitForText(page, 'Geef Uw zet');
    assert(board.width === 40, `the match is on ${board.width} columns`);
  });

  await check('the round played to its end by soft keys and taps on the board\'s cells', async () => {
    let viaKeys = false;
    for (let move = 0; move < 6; move++) {
      const next = await waitFor(page, 'a move to make or the end of the round', (s) =>
        shows('Druk op een toets')(s) || shows('Geef Uw zet')(s), 20);
      if (shows('Druk op een toets')(next)) break;
      const d = await waitForSpoken(page, 'Geef Uw zet');
      assert(JSON.stringify(await softKeys(page)) === JSON.stringify(['Omhoog', 'Links', 'Rechts', 'Omlaag', 'Zetten', 'Bord', 'Escape']),
             `soft keys on the board ${JSON.stringify(await softKeys(page))}`);
      if (move === 0) {
        // "Bord" reads the board's summary, the game sees nothing of it.
        await tapSoftKey(page, 'Bord');
        await waitForLive(page, d.overview);
        assert(d.overview.includes('rij 1:') && d.overview.includes('rij 3:'), `overview: ${d.overview}`);
        assert((await declarationOf(page)).generation === d.generation, 'the soft key "Bord" reached the game');
      }
      const empty = [];
      for (let r = 1; r <= 3; r++) for (let c = 1; c <= 3; c++) if (boardMark(next, r, c) === ' ') empty.push([r, c]);
      const [r, c] = empty[empty.length - 1];
      if (!viaKeys && boardMark(next, 2, 1) === ' ' && d.spoken.includes('rij 1, kolom 1')) {
        // The frame moved down by its soft key, then the move made.
        viaKeys = true;
        await tapSoftKey(page, 'Omlaag');
        await waitForSpoken(page, 'rij 2, kolom 1');
        await tapSoftKey(page, 'Zetten');
        await waitFor(page, 'X in row 2, column 1', (s) => boardMark(s, 2, 1) === 'X');
      } else {
        const at = boardCell(r, c);
        await tapCell(page, at.row - 1, at.column + 1);  // a corner of the cell's frame
        await waitFor(page, `X in row ${r}, column ${c}`, (s) => boardMark(s, r, c) === 'X');
      }
    }
    await waitForText(page, 'Druk op een toets', 20);
    assert(viaKeys, 'no move was made by the soft keys');
    // The prompt, drawn as the page yields, blinks from its first phase on,
    // whichever phase it was drawn in.
    const prompt = await blinksOnCanvas(page, 25);
    assert(prompt.lit && prompt.dark, `the prompt on the canvas: ${JSON.stringify(prompt)}`);
  });

  await check('"Verder" at the end of the round, the results, a tap, and the main menu again', async () => {
    await waitForSpoken(page, 'Druk op een toets');
    await tapSoftKey(page, 'Verder');
    await waitForText(page, 'Uitslag na');
    await waitForSpoken(page, 'Uitslag na');
    await tapCell(page, 3, 3);
    const menu = await waitForText(page, 'Kies een mogelijkheid');
    assert(menu.width === 80, 'the main menu is not on 80 columns');
    await waitForLive(page, 'Kies een mogelijkheid');
    assert(errors.length === 0, errors.join('\n'));
  });

  await check('"9. Einde programma" by its soft key, then a tap anywhere starts again', async () => {
    await tapSoftKey(page, '9. Einde programma');
    await waitFor(page, 'the end of the game', (s) => s.ended);
    assert(JSON.stringify(await softKeys(page)) === '[]', 'soft keys after the end');
    await page.touchscreen.tap(20, 20);
    await waitFor(page, 'the main menu again', (s) => !s.ended && shows('Kies een mogelijkheid')(s));
    await waitForSpoken(page, 'Kies een mogelijkheid');
    assert(JSON.stringify(await softKeys(page)) === JSON.stringify(['1. Molvelderskampioentje spelen', '2. Instrukties', '9. Einde programma']),
           `soft keys ${JSON.stringify(await softKeys(page))}`);
    assert(errors.length === 0, errors.join('\n'));
  });
  await page.close();
}

// ---- on a desktop: keys, and clicks with a mouse ----

async function desktop() {
  const { page, errors } = await openPage();
  const cdp = firefox ? null : await page.createCDPSession();
  let menu;

  await check('the page is titled MOLVELDERSKAMPIOENTJE and shows the main menu over the title screen', async () => {
    assert((await page.title()) === 'MOLVELDERSKAMPIOENTJE', `title ${await page.title()}`);
    menu = await waitForText(page, 'Kies een mogelijkheid');
    expectFixture(menu, 'menu_colour');
  });

  await check('the canvas shows the cells as the renderer draws them, at twice the size', async () => {
    await settle(page);
    await expectDrawnAsRendered(page, await screenOf(page), 'menu_colour');
  });

  await check('no sound before the first key press', async () => {
    const audio = await page.evaluate(() => window.mkTest.audio());
    assert(audio.state === 'none' && !audio.ran && audio.blocks === 0, `audio ${JSON.stringify(audio)}`);
  });

  await check('the keys of the game are kept from the browser, the others are not', async () => {
    await page.evaluate(() => {
      window.seenKeys = [];
      window.addEventListener('keydown', (e) => window.seenKeys.push([e.key, e.defaultPrevented]));
    });
    // WebDriver BiDi knows the space bar by its character only.
    await press(page, 'F1', 'Backspace', 'ArrowDown', 'PageDown', firefox ? ' ' : 'Space', 'F12', 'Shift');
    const seen = await page.evaluate(() => window.seenKeys);
    assert(JSON.stringify(seen) === JSON.stringify([
      ['F1', true], ['Backspace', true], ['ArrowDown', true], ['PageDown', true], [' ', true],
      ['F12', false], ['Shift', false]]), `seen ${JSON.stringify(seen)}`);
    // The refused keys were answered and the menu is still there.
    await waitForText(page, 'Kies een mogelijkheid');
  });

  await check('the first key press starts the sound: the error beeps reach WebAudio', async () => {
    const deadline = Date.now() + 5000;
    // Headless Firefox has no sound device here: its audio context is made
    // and handed the sound, but never runs.
    const started = (audio) => (firefox ? audio.state !== 'none' : audio.ran) && audio.blocks > 0;
    let audio;
    do {
      audio = await page.evaluate(() => window.mkTest.audio());
    } while (!started(audio) && Date.now() < deadline);
    assert(started(audio), `audio ${JSON.stringify(audio)}`);
  });

  await check('two tones asked 50 ms apart play one after the other', async () => {
    await soundSettled(page);
    const before = (await page.evaluate(() => window.mkTest.audio())).schedule.length;
    await press(page, 'x');
    await new Promise((r) => setTimeout(r, 50));
    await press(page, 'y');
    await soundSettled(page);
    const audio = await page.evaluate(() => window.mkTest.audio());
    // Headless Firefox's audio context never runs: its clock stands still,
    // and only the first beeps (the refused keys above, asked at once) were
    // handed over; they too must follow one another.
    const blocks = audio.ran ? audio.schedule.slice(before) : audio.schedule;
    assert(blocks.length >= 2, `${blocks.length} blocks for two beeps`);
    for (let i = 1; i < blocks.length; i++) {
      const [start, seconds] = blocks[i - 1];
      assert(blocks[i][0] >= start + seconds - 1e-6,
             `a block at ${blocks[i][0].toFixed(4)} s starts before the one at ${start.toFixed(4)} s ends (${(start + seconds).toFixed(4)} s)`);
    }
    // Both beeps whole, where the clock runs: the error beep's length twice
    // at least.
    const total = blocks.reduce((sum, b) => sum + b[1], 0);
    assert(!audio.ran || total > 0.1, `${total.toFixed(3)} s of sound for two beeps`);
  });

  await clickChecks(page);

  await check('a set-up: the name field\'s text box takes the keys and holds the field\'s text and cursor; a dead key composes', async () => {
    await press(page, '1');
    await waitForText(page, 'Speler 1: ............... COMPUTER? (J/N)');
    await press(page, 'n');
    await waitForText(page, 'Speler 1: Wat is Uw naam?');
    await waitForSpoken(page, 'Speler 1: Wat is Uw naam?');
    assert(await page.evaluate(() => document.activeElement.id === 'name'), 'the text box does not have the focus');
    const question = await waitForLive(page, 'Wat is Uw naam?');
    const box = () => page.$eval('#name', (e) => [e.value, e.selectionStart, e.selectionEnd]);
    const expectBox = async (value, caret, what) => {
      const deadline = Date.now() + 5000;
      let now;
      do {
        now = await box();
        if (now[0] === value && now[1] === caret && now[2] === caret) return;
        await new Promise((r) => setTimeout(r, 25));
      } while (Date.now() < deadline);
      throw new Error(`after ${what} the text box holds ${JSON.stringify(now)}, not "${value}" with the cursor at ${caret}`);
    };
    await page.keyboard.type('Rxn');
    await expectBox('Rxn', 3, 'typing');
    // B in the name field is a letter.
    await page.keyboard.type('B');
    await expectBox('RxnB', 4, 'B');
    for (const [keys, value, caret] of [[['Backspace'], 'Rxn', 3], [['ArrowLeft'], 'Rxn', 2], [['Home'], 'Rxn', 0],
                                        [['ArrowRight', 'Delete'], 'Rn', 1], [['End'], 'Rn', 2],
                                        [['ArrowLeft'], 'Rn', 1]]) {
      await press(page, ...keys);
      await expectBox(value, caret, keys.join(' '));
    }
    // Typed into the middle, as a text box does: "e" goes in before "n".
    await page.keyboard.type('e');
    await expectBox('Ren', 2, 'e in the middle');
    await press(page, 'End');
    await expectBox('Ren', 3, 'End');
    // The game read the field back after each edit; the text box said it,
    // the live region did not say it again.
    assert((await liveText(page)) === question, `the live region says "${await liveText(page)}"`);
    if (cdp) {
      // A dead key (US-International's ´) and then e: the browser composes
      // é in the text box, as any text field does.
      await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'Dead', code: 'Quote', windowsVirtualKeyCode: 222 });
      await cdp.send('Input.imeSetComposition', { text: '´', selectionStart: 1, selectionEnd: 1 });
      await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Dead', code: 'Quote', windowsVirtualKeyCode: 222 });
      await cdp.send('Input.insertText', { text: 'é' });
    } else {
      await page.keyboard.type('é');
    }
    await expectBox('René', 4, 'a dead key and e');
    await press(page, 'Enter');
    await waitForText(page, 'Speler 2: ............... COMPUTER? (J/N)');
    await press(page, 'n');
    const field = await waitForText(page, 'Speler 2: Wat is Uw naam?');
    // A click on the name field gives the keys to its text box: a key that
    // types there reaches the game once, as text.
    await clickCell(page, field.cursor.row, field.cursor.column);
    assert(await page.evaluate(() => document.activeElement.id === 'name'), 'the text box has no focus');
    await page.keyboard.type('Bob');
    await press(page, 'Enter');
    await waitForText(page, 'Kies het aantal spelronden');
    await press(page, '1');
    const board = await waitForText(page, 'Geef Uw zet');
    assert(board.width === 40, `the match is on ${board.width} columns`);
    const name = board.cells.filter((_, i) => i % 2 === 0);
    const rene = [0x52, 0x65, 0x6e, 0x82];  // "René" in code page 437
    assert(name.some((_, i) => rene.every((c, k) => name[i + k] === c)), 'no "René" on the board');
  });

  let beforeAbort;
  await check('a move: Enter puts X in the top left cell', async () => {
    await press(page, 'Enter');
    beforeAbort = await waitFor(page, 'an X in the top left cell and Bob to move',
      (s) => s.rows[7][13] === 'X' && shows('Bob (O)')(s) && shows('Geef Uw zet')(s));
  });

  await check('B on the board reads its summary in the live region; the game never sees it', async () => {
    const d = await waitForSpoken(page, 'Bob (O): Geef Uw zet');
    assert(d.overview.includes('rij 1: X, leeg, leeg') && d.overview.includes('rij 3:'), `overview: ${d.overview}`);
    const blocks = await soundSettled(page);
    await press(page, 'b');
    const said = await waitForLive(page, d.overview);
    // Asked again, it is said again: the live region changes.
    await countMutations(page);
    await press(page, 'B');
    const deadline = Date.now() + 3000;
    while ((await mutations(page)) === 0 && Date.now() < deadline) await new Promise((r) => setTimeout(r, 25));
    assert((await mutations(page)) > 0 && (await liveText(page)).startsWith(d.overview), 'B a second time said nothing');
    await new Promise((r) => setTimeout(r, 400));
    assert((await page.evaluate(() => window.mkTest.audio())).blocks === blocks, 'B was answered by a beep');
    assert((await declarationOf(page)).generation === d.generation, 'B reached the game');
    assert(said.includes('Bob (O)'), `said: ${said}`);
  });

  await check('while the frame blinks, the document and the soft keys stay as they are', async () => {
    const before = await declarationOf(page);
    await countMutations(page);
    // The frame blinks about four times a second.
    await new Promise((r) => setTimeout(r, 1500));
    assert((await mutations(page)) === 0, `${await mutations(page)} changes to the document while the frame blinks`);
    const after = await declarationOf(page);
    assert(after.generation === before.generation, 'the declaration changed while the frame blinked');
    assert(after.spoken.includes('Bob (O): Geef Uw zet') && after.spoken.includes('rij 1, kolom 1'),
           `spoken: ${after.spoken}`);
  });

  await check('Escape opens the abort dialog on the 40-column screen, drawn as the renderer draws it', async () => {
    await press(page, 'Escape');
    await waitForText(page, 'Spel afbreken? (J/N)');
    // Only J and N answer it: no soft key Escape would be offered.
    const question = await waitForSpoken(page, 'Spel afbreken?');
    assert(question.escapeActs === false && (await waitForSpoken(page, 'Spel afbreken?')).overview === '',
           `the abort dialog's declaration: ${JSON.stringify(question)}`);
    // The dialog waits for its answer: nothing moves on the screen.
    await settle(page);
    await expectDrawnAsRendered(page, await screenOf(page), 'abort_dialog');
  });

  await check('N closes the abort dialog and the board is as it was', async () => {
    await press(page, 'n');
    const after = await waitForGone(page, 'Spel afbreken? (J/N)');
    // While a person chooses a cell the program flashes the mover's symbol
    // on row 9 (columns 4 and 36); every other character is back.
    const masked = (rows) => rows.map((row, r) => (r === 8 ? row.slice(0, 3) + ' ' + row.slice(4, 35) + ' ' + row.slice(36) : row));
    assert(JSON.stringify(masked(after.rows)) === JSON.stringify(masked(beforeAbort.rows)),
           `the screen is not restored:\n${after.rows.join('\n')}`);
    assert(after.rows[7][13] === 'X', 'the move is gone');
  });

  await check('Escape and J abandon the match for the main menu', async () => {
    await press(page, 'Escape');
    await waitForText(page, 'Spel afbreken? (J/N)');
    await press(page, 'j');
    const back = await waitForText(page, 'Kies een mogelijkheid');
    assert(back.width === 80, 'the main menu is not on 80 columns');
  });

  await check('9 ends the game: a cleared screen and the line on how to start again', async () => {
    await press(page, '9');
    const end = await waitFor(page, 'the end of the game', (s) => s.ended);
    assert(end.cells.every((b, i) => (i % 2 === 0 ? b === 0x20 : b === 0x07)), 'the screen is not cleared to 7 on 0');
    const line = await page.$eval('#end', (e) => (e.hidden ? '' : e.textContent));
    assert(/afgelopen/.test(line) && /opnieuw/.test(line), `end line: "${line}"`);
    // The keys are the browser's again.
    await page.evaluate(() => { window.seenKeys = []; });
    await press(page, 'F1');
    const seen = await page.evaluate(() => window.seenKeys);
    assert(seen.length === 1 && seen[0][1] === false, `after the end: ${JSON.stringify(seen)}`);
  });

  await check('"Opnieuw spelen": Enter, then the button, start the program again from its title screen', async () => {
    const again = await page.$eval('#again', (b) => ({ text: b.textContent, focused: document.activeElement === b, shown: b.offsetParent !== null }));
    assert(again.text === 'Opnieuw spelen' && again.focused && again.shown, JSON.stringify(again));
    await waitForLive(page, 'afgelopen');
    await page.evaluate(() => { document.activeElement.blur(); });
    await press(page, 'Enter');
    let menu = await waitFor(page, 'the main menu again', (s) => !s.ended && shows('Kies een mogelijkheid')(s));
    expectFixture(menu, 'menu_colour');
    assert(await page.$eval('#end', (e) => e.hidden), 'the end is still shown');
    await waitForLive(page, 'Kies een mogelijkheid');
    await press(page, '9');
    await waitFor(page, 'the end of the game', (s) => s.ended);
    await page.click('#again');
    menu = await waitFor(page, 'the main menu again', (s) => !s.ended && shows('Kies een mogelijkheid')(s));
    // The program plays as before: a set-up begins.
    await press(page, '1');
    await waitForText(page, 'Speler 1: ............... COMPUTER? (J/N)');
    await press(page, 'Escape');
    await waitForText(page, 'Kies een mogelijkheid');
  });

  await check('no script errors on the page', async () => {
    assert(errors.length === 0, errors.join('\n'));
  });
  await page.close();
}

// ---- a match survives a reload ----

const savedMatch = (page) => page.evaluate(() => localStorage.getItem(mkSavedMatch.key));
const setSavedMatch = (page, text) => page.evaluate((t) => localStorage.setItem(mkSavedMatch.key, t), text);
// The rows with what blinks left out: the frame around the board's cell,
// the other cells' lines (both drawn in characters outside ASCII), and the
// mover's symbol flashing on row 9.
const steadyRows = (screen) => screen.rows.map((row, r) => {
  const plain = row.replace(/\u00b7/g, ' ');
  return r === 8 ? plain.slice(0, 3) + ' ' + plain.slice(4, 35) + ' ' + plain.slice(36) : plain;
});
async function reloaded(page, expected) {
  await page.reload();
  return waitForText(page, expected, 15);
}
function expectSameScreen(before, after, what, exact) {
  const a = exact ? before.rows : steadyRows(before), b = exact ? after.rows : steadyRows(after);
  assert(before.width === after.width, `${what}: ${before.width} columns before, ${after.width} after`);
  assert(JSON.stringify(a) === JSON.stringify(b), `${what}: the screen is not the same after the reload:\n` +
         `${before.rows.join('\n')}\n----\n${after.rows.join('\n')}`);
  if (exact) {
    assert(JSON.stringify(before.cells) === JSON.stringify(after.cells), `${what}: the colours differ`);
    assert(JSON.stringify(before.cursor) === JSON.stringify(after.cursor),
           `${what}: the cursor ${JSON.stringify(before.cursor)} became ${JSON.stringify(after.cursor)}`);
  }
}
// Waits for the board's declaration once the frame has moved to `cell`:
// then only the cell is told.
async function waitForFrame(page, cell) {
  const deadline = Date.now() + 10000;
  let d = null;
  while (Date.now() < deadline) {
    d = await declarationOf(page);
    if (d && d.spoken.startsWith(cell + ', ')) return d;
    await new Promise((r) => setTimeout(r, 25));
  }
  throw new Error(`the frame was not told at ${cell}; last: ${JSON.stringify(d)}`);
}
// Waits for a person's turn ("Geef Uw zet", the declaration told) or the
// end of the round.
async function nextTurn(page) {
  const screen = await waitFor(page, 'a move to make or the end of the round', (s) =>
    shows('Druk op een toets')(s) || shows('Geef Uw zet')(s), 20);
  if (shows('Druk op een toets')(screen)) return screen;
  const deadline = Date.now() + 10000;
  let d = null;
  while (Date.now() < deadline) {
    d = await declarationOf(page);
    if (d && d.zones.some((z) => z.label === 'Zetten')) return screenOf(page);
    await new Promise((r) => setTimeout(r, 25));
  }
  throw new Error(`the board's presses were not told; last: ${JSON.stringify(d)}`);
}

async function resumedMatch() {
  const { page, errors } = await openPage();
  let kept = null;

  await check('a reload at the main menu starts afresh: nothing is kept there', async () => {
    await waitForSpoken(page, 'Kies een mogelijkheid');
    assert((await savedMatch(page)) === null, 'a match is kept at the main menu');
    await reloaded(page, 'Kies een mogelijkheid');
  });

  await check('from the set-up\'s first question the match is kept, and a reload comes back to that question', async () => {
    await press(page, '1');
    await waitForSpoken(page, 'Speler 1: computer? J of N.');
    const text = await savedMatch(page);
    assert(text && text.startsWith('MKMATCH '), `kept: ${text}`);
    const before = await screenOf(page);
    const after = await reloaded(page, 'Speler 1: ............... COMPUTER? (J/N)');
    await waitForSpoken(page, 'Speler 1: computer? J of N.');
    expectSameScreen(before, after, 'the first question', true);
  });

  await check('a reload in the name field brings back its text and the cursor; the name goes on from there', async () => {
    await press(page, 'n');
    await waitForText(page, 'Speler 1: Wat is Uw naam?');
    await page.keyboard.type('Anx');
    await press(page, 'Backspace', 'n', 'ArrowLeft');
    // The cursor on the last "n": the field begins 16 columns after "Wat".
    const before = await waitFor(page, '"Ann" in the field, the cursor on its last letter', (s) =>
      shows('Wat is Uw naam? Ann ')(s) && s.cursor.visible && s.cursor.column === findText(s, 'Wat is Uw naam?').column + 18);
    await reloaded(page, 'Wat is Uw naam? Ann');
    const after = await waitFor(page, 'the cursor', (s) => s.cursor.visible);
    expectSameScreen(before, after, 'the name field', true);
    await press(page, 'ArrowRight', 'a', 'Enter');
    const next = await waitForText(page, 'Speler 2: ............... COMPUTER? (J/N)');
    assert(shows('Wat is Uw naam? Anna')(next), `the name is not "Anna":\n${next.rows.join('\n')}`);
  });

  let board;
  await check('a reload in the middle of a match: the names, level, rounds, score, round, board, turn and frame come back', async () => {
    await press(page, 'j');
    await waitForText(page, 'Kies het spelniveau');
    await press(page, '1');
    await waitForText(page, 'Kies het aantal spelronden');
    await press(page, '2');
    await waitForText(page, 'Geef Uw zet');
    await press(page, 'Enter');
    await waitFor(page, 'X in the top left cell', (s) => boardMark(s, 1, 1) === 'X');
    const turn = await nextTurn(page);
    assert(shows('Geef Uw zet')(turn), 'the round ended after one move');
    // The frame moved to an empty cell of the second row.
    await press(page, 'ArrowDown');
    const d = await waitForFrame(page, 'rij 2, kolom 1');
    kept = await savedMatch(page);
    const before = await screenOf(page);
    const after = await reloaded(page, 'Geef Uw zet');
    const told = await waitForFrame(page, 'rij 2, kolom 1');
    expectSameScreen(before, after, 'the board');
    assert(told.spoken === d.spoken, `told "${told.spoken}", not "${d.spoken}"`);
    assert(JSON.stringify(told.zones.map((z) => z.label)) === JSON.stringify(d.zones.map((z) => z.label)), 'other presses');
    board = after;
  });

  await check('a reload in the abort dialog brings the dialog back; N then gives the board back as it was', async () => {
    await press(page, 'Escape');
    const before = await waitForText(page, 'Spel afbreken? (J/N)');
    await waitForSpoken(page, 'Spel afbreken?');
    const after = await reloaded(page, 'Spel afbreken? (J/N)');
    await waitForSpoken(page, 'Spel afbreken?');
    expectSameScreen(before, after, 'the abort dialog', true);
    await press(page, 'n');
    const back = await waitForGone(page, 'Spel afbreken? (J/N)');
    expectSameScreen(board, back, 'the board after the dialog');
  });

  await check('a reload at "Druk op een toets" comes back to the round\'s end; a key then starts round 2', async () => {
    let screen = await screenOf(page);
    for (let move = 0; move < 6 && !shows('Druk op een toets')(screen); move++) {
      screen = await nextTurn(page);
      if (shows('Druk op een toets')(screen)) break;
      // Enter on the frame's cell, or the frame down to an empty one.
      const d = await declarationOf(page);
      const cells = [...d.spoken.matchAll(/rij (\d), kolom (\d)/g)];
      const cell = cells[cells.length - 1];
      const r = Number(cell[1]), c = Number(cell[2]);
      if (boardMark(screen, r, c) === ' ') {
        await press(page, 'Enter');
        await waitFor(page, 'the move', (s) => boardMark(s, r, c) !== ' ');
      } else {
        let target = null;
        for (let rr = 1; rr <= 3 && !target; rr++) for (let cc = 1; cc <= 3 && !target; cc++) if (boardMark(screen, rr, cc) === ' ') target = [rr, cc];
        const keys = [];
        for (let i = r; i < target[0]; i++) keys.push('ArrowDown');
        for (let i = r; i > target[0]; i--) keys.push('ArrowUp');
        for (let i = c; i < target[1]; i++) keys.push('ArrowRight');
        for (let i = c; i > target[1]; i--) keys.push('ArrowLeft');
        await press(page, ...keys, 'Enter');
        await waitFor(page, 'the move', (s) => boardMark(s, target[0], target[1]) !== ' ' || shows('Druk op een toets')(s));
      }
    }
    const before = await waitForText(page, 'Druk op een toets', 20);
    await waitForSpoken(page, 'Druk op een toets');
    const after = await reloaded(page, 'Druk op een toets');
    await waitForSpoken(page, 'Druk op een toets');
    expectSameScreen(before, after, '"Druk op een toets"', true);
    await press(page, 'Enter');
    await waitFor(page, 'round 2', (s) => !shows('Druk op een toets')(s) && shows('Ronde: 2')(s));
  });

  await check('Escape and J: the match is abandoned and no longer kept', async () => {
    await waitForText(page, 'Geef Uw zet', 20);
    await press(page, 'Escape');
    await waitForText(page, 'Spel afbreken? (J/N)');
    await press(page, 'j');
    await waitForText(page, 'Kies een mogelijkheid');
    assert((await savedMatch(page)) === null, 'the abandoned match is still kept');
    await reloaded(page, 'Kies een mogelijkheid');
  });

  await check('a kept match of another version, damaged, or of the other display, is dropped without a word: the page starts as ever', async () => {
    assert(kept && /^MKMATCH \S+ [0-9a-f]{16}\n/.test(kept), `the kept text: ${kept}`);
    const other = kept.replace(/^MKMATCH (\S+)/, 'MKMATCH 0.9-0000000000000000');
    const cut = kept.slice(0, kept.length - 3);
    const flipped = kept.slice(0, -1) + (kept.endsWith('.') ? 'x' : '.');
    for (const [what, text] of [['another version', other], ['cut short', cut], ['one character changed', flipped], ['not a record', '{"round": 3}']]) {
      await setSavedMatch(page, text);
      const screen = await reloaded(page, 'Kies een mogelijkheid');
      assert(!screen.rows.some((row) => row.includes('Geef Uw zet')), `${what}: not the main menu`);
      assert((await savedMatch(page)) === null, `${what}: still kept`);
    }
    // A match of the colour display, on the monochrome one.
    await setSavedMatch(page, kept);
    await page.goto(pageUrl + '?mono');
    const mono = await waitForText(page, 'Kies een mogelijkheid');
    assert(mono.monochrome && (await savedMatch(page)) === null, 'the colour match is kept on ?mono');
    await page.goto(pageUrl);
    await waitForText(page, 'Kies een mogelijkheid');
    // The kept text itself comes back to its match.
    await setSavedMatch(page, kept);
    await reloaded(page, 'Geef Uw zet');
    await waitForFrame(page, 'rij 2, kolom 1');
  });

  await check('the match\'s end, and choice 9, drop what was kept', async () => {
    await press(page, 'Escape');
    await waitForText(page, 'Spel afbreken? (J/N)');
    await press(page, 'j');
    await waitForText(page, 'Kies een mogelijkheid');
    // A match of two computers, one round, to its results.
    await press(page, '1', 'j', 'j', '1', '1');
    await waitForText(page, 'Uitslag na', 30);
    await waitForSpoken(page, 'Uitslag na');
    assert((await savedMatch(page)) !== null, 'the results are not kept');
    const before = await screenOf(page);
    const after = await reloaded(page, 'Uitslag na');
    expectSameScreen(before, after, 'the results', true);
    await press(page, 'Enter');
    await waitForText(page, 'Kies een mogelijkheid');
    assert((await savedMatch(page)) === null, 'kept after the match\'s end');
    // 9 while a match is kept (as another page of the same origin may have left it).
    await setSavedMatch(page, kept);
    await press(page, '9');
    await waitFor(page, 'the end of the game', (s) => s.ended);
    assert((await savedMatch(page)) === null, 'kept after choice 9');
    assert(errors.length === 0, errors.join('\n'));
  });
  await page.close();
}

async function monochrome() {
  const mono = await openPage('?mono');
  await check('?mono: the monochrome main menu, drawn as the renderer draws it', async () => {
    const screen = await waitForText(mono.page, 'Kies een mogelijkheid');
    assert(screen.monochrome, 'not the monochrome display');
    expectFixture(screen, 'menu_mono');
    await settle(mono.page);
    await expectDrawnAsRendered(mono.page, await screenOf(mono.page), 'menu_mono');
    assert(mono.errors.length === 0, mono.errors.join('\n'));
  });
  await mono.page.close();
}

try {
  await desktop();
  if (!firefox) {
    await monochrome();
    await accessibility();
    await fitting();
    await softKeysOnScreen();
    await composedName();
    await reduced();
  }
  await phoneMatch();
  await resumedMatch();
} finally {
  await browser.close();
  fs.rmSync(userDataDir, { recursive: true, force: true });
  fs.rmSync(work, { recursive: true, force: true });
}

console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
