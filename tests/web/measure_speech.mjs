// Measures what a blind player needs on the page, in Debian's headless
// chromium: how many keys it takes to hear every cell of the board (the
// frame walked over all nine cells, against B), and the time from a key's
// event to the live region's new text (what a screen reader then says):
// for B (the page answers it), an arrow on the board (the game moves the
// frame and declares its cell) and a menu's digit (the game draws the next
// question). The time is the page's clock from the keydown event's time
// stamp to the live region's change; a screen reader adds its own.
//
//   node measure_speech.mjs PAGE.html [TIMES]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import puppeteer from 'puppeteer-core';

const pageUrl = pathToFileURL(path.resolve(process.argv[2])).href;
const times = Number(process.argv[3] || 20);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'mk-chromium-'));
const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
              '--disable-component-update', '--disable-sync', `--user-data-dir=${userDataDir}`];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args });
const page = await browser.newPage();
await page.setViewport({ width: 1280, height: 800 });
await page.goto(pageUrl);

const declaration = () => page.evaluate(() => window.mkTest.declaration());
async function waitSpoken(text) {
  for (let i = 0; i < 400; i++) {
    const d = await declaration();
    if (d && d.spoken.includes(text)) return d;
    await sleep(25);
  }
  throw new Error(`no "${text}"`);
}
// The live region's changes and the keys' time stamps, on the page's clock.
await page.evaluate(() => {
  window.mkLive = [];
  window.mkKeys = [];
  window.addEventListener('keydown', (e) => window.mkKeys.push(e.timeStamp), true);
  new MutationObserver(() => window.mkLive.push(performance.now()))
    .observe(document.getElementById('live'), { childList: true, characterData: true, subtree: true });
});
// Milliseconds from a key to the live region's next change.
async function latency(key) {
  await page.evaluate(() => { window.mkLive = []; window.mkKeys = []; });
  await page.keyboard.press(key);
  for (let i = 0; i < 200; i++) {
    const [keys, live] = await page.evaluate(() => [window.mkKeys, window.mkLive]);
    if (keys.length && live.length) return live[0] - keys[0];
    await sleep(5);
  }
  throw new Error(`nothing said after ${key}`);
}
const summary = (list) => {
  const sorted = [...list].sort((a, b) => a - b);
  return `median ${sorted[Math.floor(sorted.length / 2)].toFixed(1)} ms, max ${sorted[sorted.length - 1].toFixed(1)} ms (${list.length} keys)`;
};

try {
  await waitSpoken('Kies een mogelijkheid');
  await sleep(500);
  const menu = [];
  for (let i = 0; i < times; i++) {
    menu.push(await latency('1'));
    await waitSpoken('Speler 1: computer?');
    await page.keyboard.press('Escape');
    await waitSpoken('Kies een mogelijkheid');
    await sleep(100);
  }
  await page.keyboard.press('1');
  await waitSpoken('Speler 1: computer?');
  await page.keyboard.press('n');
  await waitSpoken('Wat is Uw naam?');
  await page.keyboard.type('Anna');
  await page.keyboard.press('Enter');
  await waitSpoken('Speler 2: computer?');
  await page.keyboard.press('j');
  await waitSpoken('Kies het spelniveau');
  await page.keyboard.press('1');
  await waitSpoken('Kies het aantal spelronden');
  await page.keyboard.press('1');
  const board = await waitSpoken('Geef Uw zet');

  // Every cell heard: the frame walked over the nine cells says one cell
  // a key; B says all nine.
  const walk = ['ArrowRight', 'ArrowRight', 'ArrowDown', 'ArrowLeft', 'ArrowLeft', 'ArrowDown', 'ArrowRight', 'ArrowRight'];
  const heard = new Set([board.spoken.match(/rij \d, kolom \d/)[0]]);
  for (const key of walk) {
    await page.keyboard.press(key);
    for (let i = 0; i < 200; i++) {
      const d = await declaration();
      const cell = d.spoken.match(/rij \d, kolom \d/);
      if (cell && !heard.has(cell[0])) { heard.add(cell[0]); break; }
      await sleep(10);
    }
  }
  const overview = (await declaration()).overview;
  const cells = (overview.match(/rij \d: [^.]*/g) || []).map((row) => row.split(':')[1].split(',').length)
    .reduce((a, b) => a + b, 0);
  console.log(`keys to hear all nine cells: ${walk.length} by walking the frame (${heard.size} cells heard), ` +
              `1 with B (${cells} cells in its summary)`);

  const b = [], arrow = [];
  for (let i = 0; i < times; i++) {
    b.push(await latency('b'));
    arrow.push(await latency(i % 2 ? 'ArrowRight' : 'ArrowLeft'));
  }
  console.log(`from a key to its spoken text (the live region changed): B ${summary(b)}`);
  console.log(`  an arrow on the board: ${summary(arrow)}`);
  console.log(`  a digit at the main menu: ${summary(menu)}`);
} finally {
  await browser.close();
  fs.rmSync(userDataDir, { recursive: true, force: true });
}
