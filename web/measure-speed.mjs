// Measures the page's time per trial in headless Chromium against the native headless program's
// on the same genes, side by side in one run, both muted and keeping no recovery copy (usage:
// node measure-speed.mjs [ROUNDS], after make web). Each side's start-up is measured warm by a
// run of no trials and taken off; the rounds are interleaved, so that a busy machine slows both
// alike, and the median is printed. Not a test: it prints figures and fails only when a run does.
import {spawnSync} from 'node:child_process';
import {copyFileSync, mkdirSync} from 'node:fs';
import path from 'node:path';
import {launchBrowser, nativeBinary, openPage, root, scratch, startServer} from './test/harness.mjs';

const runs = [['NUKL', 20000], ['ROBOT', 100000], ['TOTEM', 40000]];
const rounds = Number(process.argv[2] || 3);
const site = await startServer();
const browser = await launchBrowser();
const folder = path.join(scratch, 'native');
mkdirSync(folder, {recursive: true});

// Seconds from the page's start message to the run's end, as the page itself times them.
async function browserSeconds(gene, trials) {
  const {page} = await openPage(browser, `${site.origin}/?gene=${gene}&trials=${trials}`);
  await page.waitForFunction(() => document.title === 'done', {timeout: 600000, polling: 50});
  const seconds = await page.evaluate(() => (run.endedAt - run.postedAt) / 1000);
  await page.close();
  return seconds;
}

function nativeSeconds(gene, trials) {
  copyFileSync(path.join(root, 'samples', `${gene}.DNA`), path.join(folder, `${gene}.DNA`));
  const start = process.hrtime.bigint();
  const result = spawnSync(nativeBinary, ['--headless', '--mute', '--no-recovery', '--trials', String(trials), `${gene}.DNA`],
                           {cwd: folder, env: {...process.env, HOME: folder, XDG_STATE_HOME: folder}});
  if (result.status !== 0) throw new Error(`native run of ${gene} failed: ${result.stderr}`);
  return Number(process.hrtime.bigint() - start) / 1e9;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The time the trials take: a run's time less the median warm start-up, never below nothing.
function trialSeconds(totals, startUps, what) {
  const startUp = median(startUps);
  const seconds = median(totals) - startUp;
  if (!(seconds > 0)) throw new Error(`${what}: the trials took no measurable time beyond the start-up; give more trials`);
  return {seconds, startUp};
}

// Once, cold, so that the browser has compiled and cached the program before anything is timed.
await browserSeconds('NUKL', 0);
for (const [gene, trials] of runs) {
  const page = {totals: [], startUps: []};
  const native = {totals: [], startUps: []};
  for (let round = 0; round < rounds; ++round) {
    page.startUps.push(await browserSeconds(gene, 0));
    page.totals.push(await browserSeconds(gene, trials));
    native.startUps.push(nativeSeconds(gene, 0));
    native.totals.push(nativeSeconds(gene, trials));
  }
  const inPage = trialSeconds(page.totals, page.startUps, `${gene} on the page`);
  const natively = trialSeconds(native.totals, native.startUps, `${gene} natively`);
  const perTrial = (seconds) => `${(seconds / trials * 1e6).toFixed(2)} us/trial (${Math.round(trials / seconds)} trials/s)`;
  console.log(`${gene}, ${trials} trials, median of ${rounds}: page ${perTrial(inPage.seconds)} ` +
              `[start-up ${inPage.startUp.toFixed(2)} s], native ${perTrial(natively.seconds)} ` +
              `[start-up ${natively.startUp.toFixed(3)} s]: the page takes ${(inPage.seconds / natively.seconds).toFixed(2)}x`);
}
await browser.close();
site.server.close();
