// Breeding by eye on the page in headless Chromium: the Breed control shows a brood as a grid,
// a tap on a tile or its key makes it the reference, and the record log is the one the native headless
// program writes for the same choices given as key-script lines.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {mkdirSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {launchBrowser, openPage, recordLogOf, runNative, startServer} from './harness.mjs';

let browser;
let site;

before(async () => {
  site = await startServer();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  site?.server.close();
});

// The record lines up to and with this generation.
function linesUpTo(log, generation) {
  return log.toString('latin1').split('\r\n').filter((line, index) =>
    index < 2 || (line !== '' && Number(line.split(',')[0]) <= generation));
}

// Each way a person picks the third tile: a tap on it, or the key 3 on the screen.
const ways = [
  {name: 'a tap on a tile of the brood picks it', folder: 'brood', pick: (page) => page.tap('.brood-tile[data-tile="2"]')},
  {
    name: 'the key 3 on the screen picks the third tile', folder: 'brood-key',
    pick: async (page) => {
      await page.focus('#key-input');
      await page.keyboard.press('3');
    },
  },
];

for (const way of ways) test(`${way.name}, as PICK does in a key script`, async () => {
  const folder = path.join(site.casesRoot, way.folder);
  mkdirSync(folder, {recursive: true});
  writeFileSync(path.join(folder, 'keys.txt'), '1 K\n');
  // A long limit: the run is ended by the break key once the choices are made.
  const {page, errors} = await openPage(browser, `${site.origin}/?gene=NUKL&keys=/cases/${way.folder}/keys.txt&trials=100000000`);
  // A phone's screen: the grid is tapped, not clicked.
  await page.setViewport({width: 420, height: 900, hasTouch: true, isMobile: true});
  await page.waitForFunction(() => /trial \d+/.test(document.getElementById('status').textContent), {timeout: 60000});
  await page.click('#breed');
  await page.waitForFunction(() => !document.getElementById('brood').hidden, {timeout: 30000});
  const first = await page.evaluate(() => breeding.brood.firstTrial);
  const tiles = await page.$$eval('.brood-tile', (buttons) => buttons.length);
  assert.equal(tiles, 9);
  const lit = await page.$eval('.brood-tile canvas', (canvas) => {
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let count = 0;
    for (let i = 0; i < pixels.length; i += 4) if (pixels[i] || pixels[i + 1] || pixels[i + 2]) count += 1;
    return count;
  });
  assert.ok(lit > 0, 'the first tile shows a creature');
  const picked = await page.evaluate(() => breeding.brood.tiles[2]);
  await way.pick(page);
  // A new brood follows, from the trial after the pick.
  await page.waitForFunction((next) => breeding.brood && breeding.brood.firstTrial === next, {timeout: 30000}, first + 3);
  await page.click('#breed');
  await page.waitForFunction(() => document.getElementById('brood').hidden, {timeout: 30000});
  await page.evaluate(() => worker.postMessage({type: 'break'}));
  await page.waitForFunction(() => document.title === 'done', {timeout: 60000});
  const recordLog = await recordLogOf(page);

  const native = runNative(path.join(site.casesRoot, `${way.folder}-native`), 'NUKL.DNA',
    `1 K\n${first} BREED\n${first} PICK 3\n${first} BREED\n`, first + 2);
  const expected = linesUpTo(native.recordLog, first + 2);
  assert.ok(expected.some((line) => line.startsWith(` ${picked.generation} ,`)), 'the native run recorded the pick');
  assert.deepEqual(linesUpTo(recordLog, first + 2), expected);
  assert.deepEqual(errors, []);
  await page.close();
});
