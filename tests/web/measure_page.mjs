// Measures the web page in Debian's headless chromium: its size, the time
// from navigation to the main menu over the title screen, and the processor
// time of chromium's processes (from chromium's own process metrics) over
// 10 s idle at the main menu, while a person's cell frame blinks, and idle
// at the main menu again once the sound has been started; in each period
// also the game's sleeps, its screen updates and the changes to the page's
// document (a MutationObserver's records: the soft keys, the screen's text
// for a screen reader, the live region).
//
//   node measure_page.mjs PAGE.html [SECONDS]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import puppeteer from 'puppeteer-core';

const pagePath = process.argv[2];
const seconds = Number(process.argv[3] || 10);
// A file, or the served copy's address (http://...).
const served = /^https?:/.test(pagePath);
const pageUrl = served ? pagePath : pathToFileURL(path.resolve(pagePath)).href;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'mk-chromium-'));
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
              '--disable-background-networking', '--disable-component-update', '--disable-sync',
              `--user-data-dir=${userDataDir}`];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args });
const system = await browser.target().createCDPSession();

// Seconds of processor time per kind of chromium process.
async function cpuByType() {
  const { processInfo } = await system.send('SystemInfo.getProcessInfo');
  const byType = {};
  for (const p of processInfo) byType[p.type] = (byType[p.type] || 0) + p.cpuTime;
  return byType;
}
// The processor time of each kind of process over the period, and how
// often the game slept (each sleep ends in one wake-up) and drew.
async function cpuOver(page, what) {
  await page.evaluate(() => {
    window.mkCounts = { sleeps: 0, draws: 0, mutations: 0 };
    if (window.mkCounting) return;
    new MutationObserver((list) => { window.mkCounts.mutations += list.length; })
      .observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
    window.mkCounting = true;
    const sleep = mkPage.sleep, damage = mkPage.damage;
    mkPage.sleep = function (...args) { window.mkCounts.sleeps++; return sleep(...args); };
    mkPage.damage = function (p, x, y, w, h) { window.mkCounts.draws++; return damage(p, x, y, w, h); };
  });
  const before = await cpuByType();
  await sleep(seconds * 1000);
  const after = await cpuByType();
  const counts = await page.evaluate(() => window.mkCounts);
  const line = Object.keys(after).sort()
    .map((type) => `${type} ${((after[type] - (before[type] || 0)) * 1000).toFixed(0)} ms`).join(', ');
  console.log(`over ${seconds} s ${what}: ${counts.sleeps} sleeps of the game, ${counts.draws} screen updates, ` +
              `${counts.mutations} changes to the document; ` +
              `processor time: ${line}`);
}

const menuShown = () => {
  const s = window.mkTest && window.mkTest.screen();
  return !!s && s.rows[19].includes('Kies een mogelijkheid');
};
const textShown = (text) => {
  const s = window.mkTest && window.mkTest.screen();
  return !!s && s.rows.some((row) => row.includes(text));
};

try {
  if (!served) console.log(`page size: ${fs.statSync(pagePath).size} bytes`);
  for (const p of await browser.pages()) await p.close();
  const page = await browser.newPage();
  await page.setViewport({ width: 1440, height: 800 });

  const loads = [];
  for (let i = 0; i < 5; i++) {
    await page.goto(pageUrl);
    await page.waitForFunction(menuShown, { polling: 2 });
    // Since the start of the navigation, by the page's own clock.
    loads.push(await page.evaluate(() => performance.now()));
  }
  loads.sort((a, b) => a - b);
  console.log(`load to main menu: median ${loads[2].toFixed(0)} ms (of ${loads.map((t) => t.toFixed(0)).join(', ')})`);

  await sleep(1000);
  await cpuOver(page, 'idle at the main menu');

  for (const [key, wait] of [['1', 'COMPUTER? (J/N)'], ['n', 'Wat is Uw naam?']]) {
    await page.keyboard.press(key);
    await page.waitForFunction(textShown, { polling: 20 }, wait);
  }
  await page.keyboard.type('Anna');
  await page.keyboard.press('Enter');
  await page.waitForFunction(textShown, { polling: 20 }, 'Speler 2: ............... COMPUTER? (J/N)');
  await page.keyboard.press('n');
  await page.waitForFunction(textShown, { polling: 20 }, 'Speler 2: Wat is Uw naam?');
  await page.keyboard.type('Bob');
  await page.keyboard.press('Enter');
  await page.waitForFunction(textShown, { polling: 20 }, 'Kies het aantal spelronden');
  await page.keyboard.press('1');
  await page.waitForFunction(textShown, { polling: 20 }, 'Geef Uw zet');
  await sleep(1000);
  await cpuOver(page, 'while the cell frame blinks');

  await page.keyboard.press('Escape');
  await page.waitForFunction(textShown, { polling: 20 }, 'Spel afbreken? (J/N)');
  await page.keyboard.press('j');
  await page.waitForFunction(menuShown, { polling: 20 });
  await sleep(1000);
  await cpuOver(page, 'idle at the main menu after a match (sound started)');
} finally {
  await browser.close();
  fs.rmSync(userDataDir, { recursive: true, force: true });
}
