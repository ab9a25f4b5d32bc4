// What the page keeps for a visitor: a record log far larger than the tab's memory, written to
// the browser's file storage and downloaded whole; a recovery copy per run that another run, a
// second tab or a reload never replaces; a held key acting once; a phone's screen that fits.
import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {createHash} from 'node:crypto';
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {
  catchDownloads, downloaded, launchBrowser, openPage, recordLogOf, rendererMemoryBytes, runNative, startServer,
} from './harness.mjs';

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

const sha = (bytes) => createHash('sha256').update(bytes).digest('hex');

// The recovery copies in the page's storage, oldest first.
function recoveryCopies(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('codon-garden');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains('recovery')) return resolve([]);
      const all = db.transaction('recovery', 'readonly').objectStore('recovery').getAll();
      all.onsuccess = () => resolve(all.result.sort((a, b) => a.time - b.time)
        .map((copy) => ({runId: copy.runId, fileName: copy.fileName, lifeValue: copy.lifeValue, dna: /DNA=(\w*)/.exec(new TextDecoder().decode(copy.bytes))?.[1]})));
      all.onerror = () => reject(all.error);
    };
  }));
}

describe('recording on the page', () => {
  test('a record log of 200 MB and more is written in bounded memory, compared in pieces and downloaded whole', async () => {
    const trials = 27000;
    const folder = path.join(site.casesRoot, 'large-log');
    const native = runNative(folder, 'NUKL.DNA', '1 K\n', trials);
    assert.ok(native.recordLog.length >= 200e6, `the native log is ${native.recordLog.length} bytes`);
    const downloads = await catchDownloads(browser);
    const {page, errors} = await openPage(browser, `${site.origin}/?gene=NUKL&keys=/cases/large-log/keys.txt&trials=${trials}`);
    let peak = 0;
    const sampler = setInterval(() => { peak = Math.max(peak, rendererMemoryBytes(browser)); }, 200);
    try {
      await page.waitForFunction(() => document.title === 'done', {timeout: 300000, polling: 500});
    } finally {
      clearInterval(sampler);
    }
    assert.ok(peak > 0, 'the renderer was found');
    assert.ok(peak < 500e6, `the tab's memory reached ${Math.round(peak / 1e6)} MB`);
    // The size, and the rate the log grew at while it was written.
    assert.match(await page.$eval('#log-size', (element) => element.textContent), /^\(2\d\d\.\d MB(, [\d.]+ [KMG]?B\/s)?\)$/);
    const handedOver = await recordLogOf(page);
    assert.equal(handedOver.length, native.recordLog.length);
    assert.equal(sha(handedOver), sha(native.recordLog));
    await page.click('#download-log');
    const file = await downloaded(downloads, 'KIROKU.DAT', 120000);
    assert.equal(file.length, native.recordLog.length);
    assert.equal(sha(file), sha(native.recordLog));
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('keys on the page', () => {
  test('a held K toggles recording once, a held letter types again in the save dialog, and a clicked button leaves the keys with the screen', async () => {
    const {page, errors} = await openPage(browser, `${site.origin}/?gene=SPROUT`);
    await page.waitForFunction(() => typeof run === 'object' && run && /trial \d+/.test(document.getElementById('status').textContent),
                               {timeout: 60000});
    await page.evaluate(() => {
      window.recordingChanges = 0;
      const passOn = onWorkerMessage;
      onWorkerMessage = (message) => {
        if (message.type === 'recording') window.recordingChanges += 1;
        passOn(message);
      };
    });
    await page.click('#screen');
    // The keyboard's auto-repeat: three more presses while K is held.
    for (let i = 0; i < 4; ++i) await page.keyboard.down('k');
    await page.keyboard.up('k');
    await page.waitForFunction(() => window.recordingChanges > 0, {timeout: 30000});
    await new Promise((resolve) => setTimeout(resolve, 1000));
    assert.equal(await page.evaluate(() => window.recordingChanges), 1);
    assert.equal(await page.evaluate(() => run.recording), true);
    // While it records the title shows the log's growth; muted, it grows by up to 1 GB a second,
    // so K stops it again before the rest.
    await page.waitForFunction(() => / \u2014 recording \d/.test(document.title), {timeout: 10000})
      .catch(async (error) => { throw new Error(`${error.message}: the title is ${await page.title()}`); });
    await page.keyboard.press('k');
    await page.waitForFunction(() => run.recording === false, {timeout: 30000});

    // Space after clicking Mute goes to the program, not to Mute.
    assert.equal(await page.$eval('#mute', (box) => box.checked), true, 'the page starts muted');
    await page.click('#mute');
    await page.keyboard.press('Space');
    await page.click('#mute');
    await page.keyboard.press('Space');
    assert.equal(await page.$eval('#mute', (box) => box.checked), true);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'key-input');

    // In the name entry a held key types again; held Enter does not answer for the visitor.
    await page.keyboard.press('Escape');
    await page.keyboard.press('Enter');
    for (let i = 0; i < 4; ++i) await page.keyboard.down('a');
    await page.keyboard.up('a');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelector('#saved li[data-file-name="aaaa.DNA"]'), {timeout: 30000});
    // The title follows the gene's new name and confirms the save for a few seconds.
    await page.waitForFunction(() => document.title === 'Codon Garden \u2014 aaaa \u2014 saved aaaa.DNA', {timeout: 10000})
      .catch(async (error) => { throw new Error(`${error.message}: the title is ${await page.title()}`); });
    await page.waitForFunction(() => document.title === 'Codon Garden \u2014 aaaa', {timeout: 10000});
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('recovery copies on the page', () => {
  test('each run keeps its own copy through another tab and a reload, and a scripted run keeps none', async () => {
    const context = await browser.createBrowserContext();
    const scripted = await context.newPage();
    await scripted.goto(`${site.origin}/?gene=NUKL&trials=50`);
    await scripted.waitForFunction(() => document.title === 'done', {timeout: 60000});
    assert.deepEqual(await recoveryCopies(scripted), []);
    await scripted.close();

    const first = await context.newPage();
    await first.goto(`${site.origin}/?gene=TOTEM`);
    await first.waitForFunction(() => typeof run === 'object' && run && run.started, {timeout: 60000});
    // The loaded gene is kept at once.
    for (let copies = []; copies.length < 1; copies = await recoveryCopies(first)) await new Promise((r) => setTimeout(r, 200));
    const firstRun = await first.evaluate(() => run.runId);
    const second = await context.newPage();
    await second.goto(`${site.origin}/?gene=TOTEM`);
    await second.waitForFunction(() => typeof run === 'object' && run && run.started, {timeout: 60000});
    const secondRun = await second.evaluate(() => run.runId);
    for (let copies = []; copies.length < 2; copies = await recoveryCopies(first)) await new Promise((r) => setTimeout(r, 200));

    // The second tab's run is still going: it is that tab's, and the reloaded first offers only
    // its own earlier run. Once the second tab has gone, its run is offered too.
    // The first tab lies hidden behind the second, and a hidden tab runs no animation frames, so
    // the wait looks again at each change of the page rather than at each frame (the default):
    // a list built a moment after the wait began would otherwise never be seen.
    const offeredRuns = async (page, wanted) => {
      await page.waitForFunction((ids) => ids.every((id) => document.querySelector(`#recovery-list button[data-run-id="${id}"]`)),
                                 {timeout: 30000, polling: 'mutation'}, wanted);
      const offered = await page.$$eval('#recovery-list button[data-run-id]', (buttons) => buttons.map((b) => [b.dataset.runId, b.textContent]));
      for (const [, text] of offered) assert.match(text, /^Resume TOTEM\.DNA \(life \d+(\.\d+)?, .*\d.*\)$/);
      return offered.map(([runId]) => runId);
    };
    await first.reload();
    const whileLive = await offeredRuns(first, [firstRun]);
    assert.ok(whileLive.includes(firstRun), JSON.stringify(whileLive));
    assert.ok(!whileLive.includes(secondRun), 'a run live in another tab is not offered');
    // The run that starts by itself after the reload keeps a third copy beside them.
    const reloadedRun = await first.evaluate(() => run.runId);
    for (let copies = []; copies.length < 3; copies = await recoveryCopies(first)) await new Promise((r) => setTimeout(r, 200));
    const runs = (await recoveryCopies(first)).map((copy) => copy.runId);
    assert.deepEqual(new Set(runs), new Set([firstRun, secondRun, reloadedRun]));
    await second.close();
    await first.reload();
    const afterClose = await offeredRuns(first, [secondRun, reloadedRun]);
    assert.ok(afterClose.includes(secondRun) && afterClose.includes(reloadedRun), JSON.stringify(afterClose));
    await context.close();
  });
});

describe('the page on a phone', () => {
  test('at 390 x 844 and 3 device pixels per CSS pixel the screen takes the width, sharply, and nothing is wider', async () => {
    const page = await browser.newPage();
    await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
    await page.goto(`${site.origin}/?gene=TOTEM`);
    await page.waitForFunction(() => typeof run === 'object' && run && run.started, {timeout: 60000});
    await page.click('#insight summary');
    await page.waitForFunction(() => /TOTEM: \d+ trials/.test(document.getElementById('insight-summary').textContent) &&
                                     document.getElementById('lineage-dna').textContent.length > 0, {timeout: 30000});
    const layout = await page.evaluate(() => {
      const screen = document.getElementById('screen').getBoundingClientRect();
      const sound = document.getElementById('mute').getBoundingClientRect();
      return {
        pageWidth: document.documentElement.scrollWidth, screenWidth: screen.width, screenHeight: screen.height,
        screenRight: screen.right, soundTop: sound.top, muted: document.getElementById('mute').checked,
      };
    });
    assert.ok(layout.pageWidth <= 390, `the page is ${layout.pageWidth} px wide`);
    assert.ok(layout.screenWidth >= 340 && layout.screenRight <= 390, `the screen is ${layout.screenWidth} px wide`);
    // A whole number of device pixels across, and the screen's shape kept.
    // (Layout keeps sizes in 64ths of a CSS pixel.)
    assert.ok(Math.abs(layout.screenWidth * 3 - Math.round(layout.screenWidth * 3)) < 0.05, String(layout.screenWidth));
    assert.ok(Math.abs(layout.screenHeight / layout.screenWidth - 400 / 640) < 0.01);
    // Muted, with the sound control in the first screenful.
    assert.equal(layout.muted, true);
    assert.ok(layout.soundTop >= 0 && layout.soundTop < 100, `the sound control is at ${layout.soundTop}`);
    await page.close();
  });
});
