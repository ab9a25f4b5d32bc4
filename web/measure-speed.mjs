// Measures trials per second in headless Chromium against the native headless program on the
// same genes, both muted (usage: node measure-speed.mjs, after make web). Not a test: it prints
// figures for the README and fails only when a run does.
import {spawnSync} from 'node:child_process';
import {copyFileSync, mkdirSync} from 'node:fs';
import path from 'node:path';
import {launchBrowser, nativeBinary, openPage, root, scratch, startServer} from './test/harness.mjs';

const runs = [['NUKL', 10000], ['ROBOT', 50000], ['TOTEM', 20000]];
const site = await startServer();
const browser = await launchBrowser();
const folder = path.join(scratch, 'native');
mkdirSync(folder, {recursive: true});

async function browserSeconds(gene, trials) {
  const start = Date.now();
  const {page} = await openPage(browser, `${site.origin}/?gene=${gene}&trials=${trials}`);
  await page.waitForFunction(() => document.title === 'done', {timeout: 600000, polling: 20});
  await page.close();
  return (Date.now() - start) / 1000;
}

function nativeSeconds(gene, trials) {
  copyFileSync(path.join(root, 'samples', `${gene}.DNA`), path.join(folder, `${gene}.DNA`));
  const start = process.hrtime.bigint();
  const result = spawnSync(nativeBinary, ['--headless', '--mute', '--trials', String(trials), `${gene}.DNA`],
                           {cwd: folder, env: {...process.env, HOME: folder, XDG_STATE_HOME: folder}});
  if (result.status !== 0) throw new Error(`native run of ${gene} failed`);
  return Number(process.hrtime.bigint() - start) / 1e9;
}

for (const [gene, trials] of runs) {
  // The page's start-up (worker, WebAssembly, gene) is timed apart by a run of no trials.
  const startUp = await browserSeconds(gene, 0);
  const inBrowser = (await browserSeconds(gene, trials)) - startUp;
  const native = nativeSeconds(gene, trials);
  console.log(`${gene}, ${trials} trials: browser ${Math.round(trials / inBrowser)} trials/s ` +
              `(start-up ${startUp.toFixed(2)} s), native ${Math.round(trials / native)} trials/s`);
}
await browser.close();
site.server.close();
