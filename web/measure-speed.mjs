// Measures the page's time per trial in headless Chromium against the native headless program's
// on the same genes, side by side in one run, both muted and keeping no recovery copy (usage:
// node measure-speed.mjs [ROUNDS] [SITE...], after make web; SITE folders of other builds of the
// page are measured beside the built one, or in its place). Each side's start-up is measured
// warm by a run of no trials and taken off; the rounds are interleaved, so that a busy machine
// slows every side alike, and the median is printed. Not a test: it prints figures and fails
// only when a run does.
import {spawnSync} from 'node:child_process';
import {copyFileSync, mkdirSync} from 'node:fs';
import path from 'node:path';
import {launchBrowser, nativeBinary, openPage, root, scratch, site, startServer} from './test/harness.mjs';

// Enough trials that each run takes a second or more natively, well above the start-up.
const runs = [['NUKL', 60000], ['ROBOT', 300000], ['TOTEM', 80000]];
const rounds = Number(process.argv[2] || 5);
const siteFolders = process.argv.length > 3 ? process.argv.slice(3).map((folder) => path.resolve(folder)) : [site];
const servers = await Promise.all(siteFolders.map((folder) => startServer(folder)));
const browser = await launchBrowser();
const folder = path.join(scratch, 'native');
mkdirSync(folder, {recursive: true});

// Seconds from the page's start message to the run's end, as the page itself times them.
async function browserSeconds(origin, gene, trials) {
  const {page} = await openPage(browser, `${origin}/?gene=${gene}&trials=${trials}`);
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

// Once, cold, so that the browser has compiled and cached each build before anything is timed.
for (const server of servers) await browserSeconds(server.origin, 'NUKL', 0);
for (const [gene, trials] of runs) {
  const pages = servers.map(() => ({totals: [], startUps: []}));
  // The native runs made right after each site's, in the same order.
  const natives = servers.map(() => ({totals: [], startUps: []}));
  for (let round = 0; round < rounds; ++round) {
    for (const [i, server] of servers.entries()) {
      pages[i].startUps.push(await browserSeconds(server.origin, gene, 0));
      pages[i].totals.push(await browserSeconds(server.origin, gene, trials));
      natives[i].startUps.push(nativeSeconds(gene, 0));
      natives[i].totals.push(nativeSeconds(gene, trials));
    }
  }
  const native = {totals: natives.flatMap((n) => n.totals), startUps: natives.flatMap((n) => n.startUps)};
  const natively = trialSeconds(native.totals, native.startUps, `${gene} natively`);
  const perTrial = (seconds) => `${(seconds / trials * 1e6).toFixed(2)} us/trial (${Math.round(trials / seconds)} trials/s)`;
  console.log(`${gene}, ${trials} trials, median of ${rounds}: native ${perTrial(natively.seconds)} ` +
              `[start-up ${natively.startUp.toFixed(3)} s]`);
  for (const [i, folderOfSite] of siteFolders.entries()) {
    const inPage = trialSeconds(pages[i].totals, pages[i].startUps, `${gene} on the page ${folderOfSite}`);
    // Each round's page run against the native run made right after it: on a shared machine
    // whose speed drifts, the median of these pairs is steadier than the ratio of the medians.
    const pairs = pages[i].totals.map((total, round) =>
      (total - inPage.startUp) / (natives[i].totals[round] - natively.startUp));
    console.log(`  page ${folderOfSite}: ${perTrial(inPage.seconds)} [start-up ${inPage.startUp.toFixed(2)} s]: ` +
                `the page takes ${(inPage.seconds / natively.seconds).toFixed(2)}x ` +
                `(pair by pair: median ${median(pairs).toFixed(2)}x, ${Math.min(...pairs).toFixed(2)} to ${Math.max(...pairs).toFixed(2)})`);
  }
}
await browser.close();
for (const server of servers) server.server.close();
