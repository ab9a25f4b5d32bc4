// A creature shared as a link and the page installed: the link carries the lineage's individual
// compressed in the address and opens it; a broken link says so; the page has a manifest with
// its icons and, once visited, starts and evolves without a network.
import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {launchBrowser, openPage, startServer} from './harness.mjs';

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

const started = (page) => page.waitForFunction(() => typeof run === 'object' && run && run.started, {timeout: 60000});
const dnaOf = (text) => /DNA=(\w*)/.exec(text)?.[1];

describe('a creature shared as a link', () => {
  test('the link holds the individual on show, compressed, and the page opened on it evolves that gene', async () => {
    const {page, errors} = await openPage(browser, `${site.origin}/?gene=TOTEM`);
    await started(page);
    await page.click('#insight summary');
    await page.waitForFunction(() => lineage.size >= 5 && lineage.shown !== null, {timeout: 60000});
    await page.click('#pause');
    await page.waitForFunction(() => lineage.asked === null && lineage.shown === lineage.picked, {timeout: 10000});
    // Read and clicked in one turn of the page: the share takes the individual on show at the
    // click, and a lineage update between two steps of the test could change it.
    const individual = await page.evaluate(() => {
      const shown = {index: player.lastShown.index, dna: player.lastShown.dna, generation: player.lastShown.generation};
      document.getElementById('lineage-share').click();
      return shown;
    });
    await page.waitForFunction(() => document.getElementById('lineage-link').value.length > 0, {timeout: 10000});
    const link = await page.$eval('#lineage-link', (field) => field.value);
    const address = new URL(link);
    assert.equal(address.search, '');
    assert.equal(new URLSearchParams(address.hash.slice(1)).get('name'), `TOTEM-${individual.index}.DNA`);
    assert.ok(link.length < individual.dna.length, `the link (${link.length}) is no shorter than the DNA (${individual.dna.length})`);

    const opened = await openPage(browser, link);
    await started(opened.page);
    const gene = await opened.page.evaluate(() => ({fileName: run.fileName, text: new TextDecoder().decode(run.bytes)}));
    assert.equal(gene.fileName, `TOTEM-${individual.index}.DNA`);
    assert.equal(dnaOf(gene.text), individual.dna);
    assert.match(gene.text, new RegExp(`^AGE= ${individual.generation} \\r\\nMOM=TOTEM\\r\\nDNA=`));
    assert.equal(await opened.page.title(), `Codon Garden \u2014 TOTEM-${individual.index}`);
    assert.deepEqual([...errors, ...opened.errors], []);
    await opened.page.close();
    await page.close();
  });

  test('a link cut short or altered is said on the page, and no other gene is evolved in its place', async () => {
    for (const hash of ['#name=X.DNA&gene=AAAA', '#gene=not!base64']) {
      const {page} = await openPage(browser, `${site.origin}/${hash}`);
      await page.waitForFunction(() => !document.getElementById('failure').hidden, {timeout: 30000});
      assert.match(await page.$eval('#failure', (line) => line.textContent), /The link's gene cannot be read/);
      assert.equal(await page.evaluate(() => run), null, hash);
      await page.close();
    }
  });
});

describe('the page installed', () => {
  test('its manifest names icons that are there, and once visited it starts and evolves offline', async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(`${site.origin}/?gene=QUILT`);
    await started(page);
    const manifest = await page.evaluate(async () => {
      const response = await fetch(document.querySelector('link[rel=manifest]').href);
      const body = await response.json();
      const icons = [];
      for (const icon of body.icons) {
        const image = new Image();
        image.src = icon.src;
        await image.decode();
        icons.push([icon.sizes, `${image.naturalWidth}x${image.naturalHeight}`]);
      }
      return {display: body.display, startUrl: body.start_url, icons};
    });
    assert.equal(manifest.display, 'standalone');
    assert.deepEqual(manifest.icons, [['192x192', '192x192'], ['512x512', '512x512']]);
    const ready = await page.evaluate(() => Promise.race([
      navigator.serviceWorker.ready.then(() => true), new Promise((resolve) => setTimeout(() => resolve(false), 20000))]));
    assert.ok(ready, 'no service worker took the page');
    await page.setOfflineMode(true);
    await page.goto(`${site.origin}/?gene=SPROUT`);
    await page.waitForFunction(() => typeof run === 'object' && run && /trial \d+/.test(document.getElementById('status').textContent),
                               {timeout: 60000});
    assert.equal(await page.evaluate(() => run.fileName), 'SPROUT.DNA');
    await page.setOfflineMode(false);
    await context.close();
  });
});
