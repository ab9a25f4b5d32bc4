// The page for everyone who uses it: by keyboard alone, with a screen reader (axe-core finds
// nothing serious), on a phone with a finger, and in a wide window without scrolling; a gene that
// is not there, a run that is recording, Insight in English.
import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {spawnSync} from 'node:child_process';
import {mkdirSync} from 'node:fs';
import {launchBrowser, nativeBinary, openPage, readPng, root, scratch, startServer} from './harness.mjs';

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

const desktop = {width: 1280, height: 800, deviceScaleFactor: 1};
const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

async function runningPage(viewport, gene = 'SPROUT') {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  await page.goto(`${site.origin}/?gene=${gene}`);
  await page.waitForFunction(() => typeof run === 'object' && run && /trial \d+/.test(document.getElementById('status').textContent),
                             {timeout: 60000});
  return {page, errors};
}

// A run slowed to 20 trials a second before it records: at full speed a log grows by about a
// gigabyte a second.
async function slowDown(page) {
  await page.select('#speed', '20');
  await page.waitForFunction(() => document.getElementById('speed').value === '20');
}

// Insight opened and its lineage filled, so that every control of the page is on show.
async function openInsight(page) {
  await page.evaluate(() => { document.getElementById('insight').open = true; });
  await page.waitForFunction(() => document.getElementById('lineage-dna').textContent.length > 0 &&
                                   document.querySelector('#insight-kinds tbody tr'), {timeout: 30000});
}

const active = (page) => page.evaluate(() => document.activeElement?.id || document.activeElement?.tagName);

describe('the page by keyboard alone', () => {
  test('Tab and Shift+Tab leave the screen both ways, and a control worked by keys keeps the focus', async () => {
    const {page, errors} = await runningPage(desktop);
    await page.click('#screen');
    assert.equal(await active(page), 'key-input');
    // Shift+Tab from the screen goes to the control before it, and Tab comes back.
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    const before = await active(page);
    assert.ok(!['key-input', 'screen'].includes(before), `Shift+Tab stayed on the screen (${before})`);
    await page.keyboard.press('Tab');
    assert.equal(await active(page), 'key-input');
    await page.keyboard.press('Tab');
    assert.ok(!['key-input', 'screen'].includes(await active(page)), 'Tab stayed on the screen');

    // Each way of working a control by keys, after the screen has had the keys.
    for (const [id, key] of [['pause', 'Enter'], ['pause', 'Space'], ['mute', 'Space'], ['captions-toggle', 'Space']]) {
      await page.click('#screen');
      await page.focus(`#${id}`);
      await page.keyboard.press(key);
      assert.equal(await active(page), id, `${key} on #${id} sent the focus away`);
    }
    // The lineage slider takes one arrow step after another.
    await openInsight(page);
    await page.evaluate(() => { document.getElementById('pause').click(); });
    await page.waitForFunction(() => lineage.size >= 4, {timeout: 60000});
    await page.click('#screen');
    await page.focus('#lineage-index');
    await page.keyboard.press('Home');
    for (let i = 0; i < 3; ++i) await page.keyboard.press('ArrowRight');
    assert.equal(await active(page), 'lineage-index');
    assert.equal(await page.$eval('#lineage-index', (slider) => slider.value), '3');

    // A control pressed with the pointer still hands the keys back to the screen.
    await page.click('#screen');
    await page.click('#mute');
    assert.equal(await active(page), 'key-input');
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('F1, F3 and F9 on the screen open Insight, breed by eye and mute, as the window\'s keys do', async () => {
    const {page, errors} = await runningPage(desktop);
    await page.click('#screen');
    const state = () => page.evaluate(() => ({
      insight: document.getElementById('insight').open, muted: document.getElementById('mute').checked,
      breeding: document.getElementById('breed').getAttribute('aria-pressed'),
    }));
    assert.deepEqual(await state(), {insight: false, muted: true, breeding: 'false'});
    await page.keyboard.press('F1');
    await page.keyboard.press('F9');
    await page.keyboard.press('F3');
    await page.waitForFunction(() => document.getElementById('breed').getAttribute('aria-pressed') === 'true', {timeout: 30000});
    assert.deepEqual(await state(), {insight: true, muted: false, breeding: 'true'});
    assert.equal(await active(page), 'key-input');
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('the explaining picture on the page', () => {
  test('F2 lays it over the screen for the reference, drawn as render --explain draws it, and F2 again takes it away', async () => {
    const {page, errors} = await runningPage(desktop, 'NUKL');
    await page.evaluate(() => {
      window.explanations = [];
      const passOn = onWorkerMessage;
      onWorkerMessage = (message) => {
        if (message.type === 'explanation') {
          window.explanations.push({index: message.index, width: message.width, height: message.height,
                                    rgba: Array.from(message.bytes)});
        }
        passOn(message);
      };
    });
    await page.click('#screen');
    await page.keyboard.press('F2');
    await page.waitForFunction(() => !document.getElementById('explanation').hidden &&
                                     document.getElementById('explanation').dataset.individual === String(lineage.current),
                               {timeout: 30000});
    assert.equal(await page.$eval('#explain', (button) => button.getAttribute('aria-pressed')), 'true');
    assert.equal(await active(page), 'key-input');
    // Individual 0 is the loaded gene: its picture is the native program's for the gene file.
    await page.evaluate(() => worker.postMessage({type: 'lineage', command: 'explain 0'}));
    await page.waitForFunction(() => window.explanations.some((picture) => picture.index === 0), {timeout: 30000});
    const picture = await page.evaluate(() => window.explanations.find((entry) => entry.index === 0));
    const folder = path.join(scratch, 'explain');
    mkdirSync(path.join(folder, 'home'), {recursive: true});
    const result = spawnSync(nativeBinary, ['render', '--explain', path.join(root, 'samples/NUKL.DNA'), '-o', path.join(folder, 'NUKL.png')],
                             {env: {...process.env, HOME: path.join(folder, 'home'), XDG_STATE_HOME: path.join(folder, 'home')}, encoding: 'utf8'});
    assert.equal(result.status, 0, result.stderr);
    const native = readPng(path.join(folder, 'NUKL.png'));
    assert.deepEqual([picture.width, picture.height], [native.width, native.height]);
    let differing = 0;
    for (let i = 0; i < native.width * native.height; ++i) {
      for (let c = 0; c < 3; ++c) if (picture.rgba[i * 4 + c] !== native.rgb[i * 3 + c]) ++differing;
    }
    assert.equal(differing, 0, 'the pictures differ');
    await page.keyboard.press('F2');
    assert.equal(await page.$eval('#explanation', (layer) => layer.hidden), true);
    assert.deepEqual(errors, []);
    await page.close();
  });
});

// axe-core run in the page, its serious and critical findings, each with the elements it names.
async function seriousFindings(page) {
  await page.addScriptTag({content: readFileSync(path.join(root, 'web/node_modules/axe-core/axe.min.js'), 'utf8')});
  const results = await page.evaluate(() => window.axe.run(document));
  return results.violations.filter((finding) => ['serious', 'critical'].includes(finding.impact))
    .map((finding) => `${finding.id}: ${finding.nodes.map((node) => node.target.join(' ')).join(', ')}`);
}

describe('the page for a screen reader', () => {
  test('axe-core finds nothing serious with Insight open, while running and while breeding', async () => {
    const {page, errors} = await runningPage(desktop);
    await openInsight(page);
    assert.deepEqual(await seriousFindings(page), []);
    await page.click('#breed');
    await page.waitForSelector('#brood-grid .brood-tile', {timeout: 30000});
    assert.deepEqual(await seriousFindings(page), []);
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('the page on a phone with a finger', () => {
  test('every control on show is at least 44 px each way, and the keys a phone has not got are buttons', async () => {
    const {page, errors} = await runningPage(phone);
    await openInsight(page);
    await page.evaluate(() => { document.getElementById('help').open = true; });
    const small = await page.evaluate(() => {
      const controls = document.querySelectorAll('button, select, input, summary, textarea, a[href], [tabindex="0"]');
      const found = [];
      for (const control of controls) {
        // The keys' field is the screen's: its target is the screen itself.
        const target = control.id === 'key-input' ? document.getElementById('screen')
          : control.type === 'checkbox' && control.closest('label') || control;
        const box = target.getBoundingClientRect();
        if (control.type === 'file' || box.width === 0 && box.height === 0) continue;
        if (control.id === 'lineage-dna') continue;
        if (box.width < 44 || box.height < 44) found.push(`${control.id || control.tagName} ${box.width.toFixed(0)}x${box.height.toFixed(0)}`);
      }
      return {found, count: controls.length};
    });
    assert.ok(small.count > 20, `only ${small.count} controls were found`);
    assert.deepEqual(small.found, []);
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth) <= 390);

    // Record starts the record log; Save opens the menu and asks for a name; Esc cancels it.
    await page.evaluate(() => {
      window.seen = [];
      const passOn = onWorkerMessage;
      onWorkerMessage = (message) => {
        if (message.type === 'recording' || message.type === 'saved') window.seen.push(message.type);
        passOn(message);
      };
    });
    const tapKey = async (text) => {
      const [button] = await page.$$(`xpath/.//div[@id="screen-keys"]/button[normalize-space()="${text}"]`);
      assert.ok(button, `no ${text} button`);
      await button.tap();
    };
    await slowDown(page);
    await tapKey('Record');
    await page.waitForFunction(() => run.recording === true, {timeout: 30000});
    await tapKey('Save…');
    await page.keyboard.type('tap');
    await tapKey('Enter');
    await page.waitForFunction(() => document.querySelector('#saved li[data-file-name="TAP.DNA"], #saved li[data-file-name="tap.DNA"]'),
                               {timeout: 30000});
    await tapKey('Esc');
    await tapKey('Esc');
    await tapKey('Record');
    await page.waitForFunction(() => run.recording === false, {timeout: 30000});
    assert.equal(await page.evaluate(() => run.ended), false, 'the run goes on');
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('the page in a wide window', () => {
  test('at 1280 x 800 the screen is 640 x 400 with Insight beside it, all in one screenful, and the plot is labelled', async () => {
    const {page, errors} = await runningPage(desktop);
    await openInsight(page);
    const layout = await page.evaluate(() => {
      const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
      return {screen: box('screen'), insight: box('insight'), plot: box('insight-plot'),
              pageHeight: document.documentElement.scrollHeight, pageWidth: document.documentElement.scrollWidth};
    });
    assert.equal(layout.screen.width, 640);
    assert.equal(layout.screen.height, 400);
    assert.ok(layout.insight.left >= layout.screen.right, 'Insight sits beside the screen');
    assert.ok(layout.insight.top < layout.screen.bottom, 'Insight starts beside the screen, not under it');
    assert.ok(layout.plot.bottom <= 800, `the plot ends at ${layout.plot.bottom}`);
    assert.ok(layout.pageWidth <= 1280);
    // The plot's numbers: its text is drawn in grey, yellow or cyan beyond the lines' area.
    const labelled = await page.evaluate(() => {
      const plot = document.getElementById('insight-plot');
      const pixels = plot.getContext('2d').getImageData(0, 0, 40, plot.height).data;
      let lit = 0;
      for (let i = 0; i < pixels.length; i += 4) if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 200) ++lit;
      return lit;
    });
    assert.ok(labelled > 20, 'the life value axis has no numbers');
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('the page when something is wrong', () => {
  test('a gene the page has not got is said on the page, not only in the status line', async () => {
    const {page} = await openPage(browser, `${site.origin}/?gene=NOSUCH`);
    await page.waitForFunction(() => !document.getElementById('failure').hidden, {timeout: 30000});
    assert.match(await page.$eval('#failure', (line) => line.textContent), /NOSUCH\.DNA/);
    await page.close();
  });

  test('leaving a page whose run records asks first, and one that does not record leaves at once', async () => {
    const {page, errors} = await runningPage(desktop);
    const asks = () => page.evaluate(() => {
      const event = new Event('beforeunload', {cancelable: true});
      dispatchEvent(event);
      return event.defaultPrevented;
    });
    assert.equal(await asks(), false);
    await slowDown(page);
    await page.click('#screen');
    await page.keyboard.press('k');
    await page.waitForFunction(() => run.recording === true, {timeout: 30000});
    assert.equal(await asks(), true);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('a reload while recording keeps the record log, offered beside the run\'s recovery copy', async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(`${site.origin}/?gene=TOTEM`);
    await page.waitForFunction(() => typeof run === 'object' && run && run.started, {timeout: 60000});
    await slowDown(page);
    await page.click('#screen');
    await page.keyboard.press('k');
    await page.waitForFunction(() => run.recording === true && Number(/\d+/.exec(document.getElementById('log-size').textContent)?.[0]) > 0,
                               {timeout: 30000});
    const runId = await page.evaluate(() => run.runId);
    // The browser's question is answered yes.
    page.on('dialog', (dialog) => dialog.accept());
    await page.reload();
    await page.waitForFunction((id) => document.querySelector(`#recovery-list button[data-run-id="${id}"]`) &&
                                       document.querySelector('#recovery-list .recovered-log'), {timeout: 30000}, runId);
    const offered = await page.$eval('#recovery-list .recovered-log', (button) => button.textContent);
    assert.match(offered, /KIROKU\.DAT \(\d+(\.\d)? (bytes|KB|MB)\)/);
    await context.close();
  });
});

describe('Insight with English captions on', () => {
  test('names the kinds of mutation in English, and in Japanese with them off', async () => {
    const {page, errors} = await runningPage(desktop);
    await openInsight(page);
    const kinds = () => page.$$eval('#insight-kinds tbody tr td:first-child', (cells) => cells.map((cell) => cell.textContent));
    // An earlier test may have left the captions on in this browser's storage.
    if (await page.$eval('#captions-toggle', (box) => box.checked)) {
      await page.click('#captions-toggle');
      await page.waitForFunction(() => document.querySelector('#insight-kinds tbody td').textContent !== 'insertion', {timeout: 10000});
    }
    const japanese = await kinds();
    assert.ok(japanese.every((text) => !/^[a-z]+$/.test(text)), JSON.stringify(japanese));
    await page.click('#captions-toggle');
    await page.waitForFunction(() => document.querySelector('#insight-kinds tbody td').textContent === 'insertion', {timeout: 10000});
    assert.deepEqual(await kinds(), ['insertion', 'substitution', 'deletion', 'duplication', 'loss']);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
