// Measures how long the page takes to come back to a kept match: the
// record of a 100-round match against the computer (made by the native
// replay test, web_tests, under the page's own stamp) put into the page's
// storage, then the time from a reload to the results' screen, against
// the time from a reload to the main menu with nothing kept. Medians of
// 7 in Debian's headless chromium.
//
//   node measure_resume.mjs PAGE.html WEB_TESTS
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import puppeteer from 'puppeteer-core';

const [pagePath, webTests] = process.argv.slice(2);
const pageUrl = pathToFileURL(path.resolve(pagePath)).href;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'mk-measure-resume-'));
const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
              `--user-data-dir=${work}/profile`];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args });
const page = await browser.newPage();
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// The screen's text; nothing while the page is being loaded again.
const rows = () => page.evaluate(() => { const s = window.mkTest && window.mkTest.screen(); return s ? s.rows.join('\n') : ''; })
  .catch(() => '');
async function until(text) {
  const deadline = Date.now() + 20000;
  let now = '';
  while (!(now = await rows()).includes(text)) {
    if (Date.now() > deadline) throw new Error(`did not see "${text}":\n${now}`);
    await sleep(2);
  }
}
const median = (xs) => xs.slice().sort((a, b) => a - b)[xs.length >> 1];

try {
  await page.goto(pageUrl);
  await until('Kies een mogelijkheid');
  await page.keyboard.press('1');
  let kept = null;
  while (!kept) { kept = await page.evaluate(() => localStorage.getItem(mkSavedMatch.key)); await sleep(10); }
  const stamp = kept.split('\n')[0].split(' ')[1];
  // Back at the main menu nothing is kept, and a reload stores nothing.
  await page.keyboard.press('Escape');
  await until('Kies een mogelijkheid');
  const file = path.join(work, 'record.txt');
  execFileSync(webTests, ['--gtest_filter=MatchReplay.AHundred*'], {
    env: { ...process.env, MK_SAVED_MATCH_OUT: file, MK_SAVED_MATCH_STAMP: stamp }, stdio: 'ignore' });
  const record = fs.readFileSync(file, 'utf8');

  const resumed = [], fresh = [];
  for (let i = 0; i < 7; i++) {
    await page.evaluate((t) => localStorage.setItem(mkSavedMatch.key, t), record);
    let t = Date.now();
    await page.reload();
    await until('Uitslag na');
    resumed.push(Date.now() - t);
    // A key at the results ends the match: nothing is kept.
    await page.keyboard.press('Enter');
    await until('Kies een mogelijkheid');
    t = Date.now();
    await page.reload();
    await until('Kies een mogelijkheid');
    fresh.push(Date.now() - t);
  }
  console.log(`the kept record of a 100-round match: ${record.length} bytes`);
  console.log(`reload to the results of the kept match: median ${median(resumed)} ms (${resumed.join(' ')})`);
  console.log(`reload to the main menu, nothing kept: median ${median(fresh)} ms (${fresh.join(' ')})`);
} finally {
  await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
}
