// Drives the web page in Debian's headless chromium through the DevTools
// protocol (puppeteer-core, no browser of its own): the main menu over the
// title screen cell by cell and pixel by pixel, the keys the page keeps
// from the browser, a set-up of two persons, a move, the abort dialog
// opened and cancelled and then confirmed, and the end after 9; then the
// same first screen on ?mono.
//
//   node page_test.mjs PAGE.html WEB_SCREEN_TOOL FIXTURE_DIR
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

import puppeteer from 'puppeteer-core';

const [pagePath, screenTool, fixtureDir] = process.argv.slice(2);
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
    console.log(`ok - ${name}`);
  } catch (e) {
    failed++;
    console.log(`not ok - ${name}\n  ${String(e && e.stack || e).replace(/\n/g, '\n  ')}`);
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

// ---- the browser ----

const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'mk-chromium-'));
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
              '--disable-background-networking', '--disable-component-update', '--disable-sync',
              '--force-color-profile=srgb', `--user-data-dir=${userDataDir}`];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args,
});

async function openPage(query = '') {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.setViewport({ width: 1440, height: 800 });
  await page.goto(pageUrl + query);
  return { page, errors };
}

try {
  const { page, errors } = await openPage();
  const cdp = await page.createCDPSession();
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
    await press(page, 'F1', 'Backspace', 'ArrowDown', 'PageDown', 'Space', 'F12', 'Shift');
    const seen = await page.evaluate(() => window.seenKeys);
    assert(JSON.stringify(seen) === JSON.stringify([
      ['F1', true], ['Backspace', true], ['ArrowDown', true], ['PageDown', true], [' ', true],
      ['F12', false], ['Shift', false]]), `seen ${JSON.stringify(seen)}`);
    // The refused keys were answered and the menu is still there.
    await waitForText(page, 'Kies een mogelijkheid');
  });

  await check('the first key press starts the sound: the error beeps reach WebAudio', async () => {
    const deadline = Date.now() + 5000;
    let audio;
    do {
      audio = await page.evaluate(() => window.mkTest.audio());
    } while (!(audio.ran && audio.blocks > 0) && Date.now() < deadline);
    assert(audio.ran && audio.blocks > 0, `audio ${JSON.stringify(audio)}`);
  });

  await check('a set-up of two persons, one name with é', async () => {
    await press(page, '1');
    await waitForText(page, 'Speler 1: ............... COMPUTER? (J/N)');
    await press(page, 'n');
    await waitForText(page, 'Speler 1: Wat is Uw naam?');
    await page.keyboard.type('Ren');
    await typeCharacter(cdp, 'é');
    await press(page, 'Enter');
    await waitForText(page, 'Speler 2: ............... COMPUTER? (J/N)');
    await press(page, 'n');
    await waitForText(page, 'Speler 2: Wat is Uw naam?');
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

  await check('Escape opens the abort dialog on the 40-column screen, drawn as the renderer draws it', async () => {
    await press(page, 'Escape');
    await waitForText(page, 'Spel afbreken? (J/N)');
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

  await check('no script errors on the page', async () => {
    assert(errors.length === 0, errors.join('\n'));
  });
  await page.close();

  const mono = await openPage('?mono');
  await check('?mono: the monochrome main menu, drawn as the renderer draws it', async () => {
    const screen = await waitForText(mono.page, 'Kies een mogelijkheid');
    assert(screen.monochrome, 'not the monochrome display');
    expectFixture(screen, 'menu_mono');
    await settle(mono.page);
    await expectDrawnAsRendered(mono.page, await screenOf(mono.page), 'menu_mono');
    assert(mono.errors.length === 0, mono.errors.join('\n'));
  });
} finally {
  await browser.close();
  fs.rmSync(userDataDir, { recursive: true, force: true });
  fs.rmSync(work, { recursive: true, force: true });
}

console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
