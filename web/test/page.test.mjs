// The page in headless Chromium: it loads cleanly, a scripted run gives what the native
// headless program gives for the same gene and keys, keys typed on the canvas reach the
// program (Japanese text included), and a save survives a reload.
import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {readFileSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {
  canvasRgb, catchDownloads, downloaded, firstDifference, launchBrowser, openPage, recordLogOf, root, runNative,
  startServer, storedGenes,
} from './harness.mjs';

// One row per run compared with the native program: the gene (and how the address names it),
// the key script ("TRIAL KEY" lines as --keys takes them) and the trial limit.
const cases = [
  {
    name: 'record, hide and show, save and quit',
    gene: 'NUKL.DNA', address: 'NUKL', trials: 400, saved: 'kid.DNA',
    script: ['2 K', '5 SPACE', '15 SPACE', '30 ESC', '30 ENTER', '30 "kid"', '30 ENTER', '60 ESC', '60 RIGHT', '60 ENTER'],
  },
  {
    name: 'a Japanese name, the menu cancelled, recording stopped, the trial limit',
    gene: 'ROBOT.DNA', address: 'robot', trials: 90, saved: 'ジーン.DNA',
    script: ['1 K', '20 ESC', '20 ENTER', '20 "ジーン"', '20 ENTER', '40 K', '45 ESC', '45 LEFT', '45 ESC', '50 SPACE'],
  },
  {
    // K before BREED on one trial records the pick; a branch into a new future after a key on
    // one trial, then a replay, each printing a shorter generation over a longer one.
    name: 'keys and run changes on one trial in order, both kinds of branch',
    gene: 'NUKL.DNA', address: 'NUKL', trials: 400,
    script: ['1 K', '1 BREED', '1 PICK 1', '1 BREED', '150 SPACE', '150 BRANCH-NEW 3', '250 BRANCH 2', '300 SPACE'],
  },
  {
    name: 'mutants hidden throughout, quit while recording',
    gene: 'QUILT.DNA', address: 'QUILT.DNA', trials: 300,
    script: ['1 SPACE', '3 K', '70 ESC', '70 RIGHT', '70 ENTER'],
  },
];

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

async function waitForDone(page) {
  await page.waitForFunction(() => document.title === 'done', {timeout: 120000});
}

describe('a scripted run matches the native headless program', () => {
  cases.forEach((row, index) => {
    test(row.name, async () => {
      const folder = path.join(site.casesRoot, String(index));
      const native = runNative(folder, row.gene, row.script.join('\n') + '\n', row.trials);
      const {page, errors} = await openPage(browser,
        `${site.origin}/?gene=${row.address}&keys=/cases/${index}/keys.txt&trials=${row.trials}`);
      await waitForDone(page);
      const textDump = await page.$eval('#text-dump', (element) => element.textContent);
      const recordLog = await recordLogOf(page);
      assert.equal(textDump, native.textDump);
      assert.ok(native.recordLog.length > 0, 'the script records');
      assert.ok(recordLog.equals(native.recordLog), `record logs differ: ${recordLog.length} vs ${native.recordLog.length} bytes`);
      const screen = await canvasRgb(page);
      assert.equal(firstDifference(screen, native.screen), null);
      if (row.saved) {
        const stored = await storedGenes(page);
        assert.ok(stored.has(row.saved), `the page kept ${row.saved}: ${[...stored.keys()]}`);
        assert.ok(stored.get(row.saved).equals(native.file(row.saved)), 'saved gene files differ');
      }
      assert.deepEqual(errors, []);
      await page.close();
    });
  });
});

describe('recording on the page stops before its storage is used up', () => {
  // The same run as the native program's, unbounded there; on the page bounded by a limit, or by
  // a reserve that the storage's quota can never leave free.
  const rows = [
    {bound: 'record-limit=4K', said: 'KIROKU.DAT: recording stopped, it reached its limit of 4096 bytes', most: 4096, lines: true},
    {bound: 'record-reserve=100%', said: 'KIROKU.DAT: recording stopped, less than ', most: null, lines: false},
  ];
  rows.forEach((row, index) => {
    test(row.bound, async () => {
      const folder = path.join(site.casesRoot, `bounded-${index}`);
      const native = runNative(folder, 'NUKL.DNA', '1 K\n', 400);
      const {page, errors} = await openPage(browser,
        `${site.origin}/?gene=NUKL&keys=/cases/bounded-${index}/keys.txt&trials=400&${row.bound}`);
      await waitForDone(page);
      const recordLog = await recordLogOf(page);
      // Whole lines, the beginning of what recording would have written.
      assert.ok(recordLog.length > 0 && recordLog.length < native.recordLog.length, `${recordLog.length} bytes`);
      if (row.most !== null) assert.ok(recordLog.length <= row.most, `${recordLog.length} bytes`);
      assert.ok(recordLog.equals(native.recordLog.subarray(0, recordLog.length)), 'the log is not the run\'s beginning');
      assert.equal(recordLog.subarray(recordLog.length - 2).toString('latin1'), '\r\n');
      const lines = recordLog.toString('latin1').split('\r\n').length - 1;
      assert.equal(lines > 2, row.lines, `${lines} lines`);
      // Said on the page, where its failures are.
      const failure = await page.$eval('#failure', (element) => element.textContent);
      assert.ok(failure.includes(row.said), failure);
      assert.deepEqual(errors, []);
      await page.close();
    });
  });
});

describe('the page as a visitor uses it', () => {
  test('keys typed on the canvas reach the program, Japanese text included, and the save survives a reload', async () => {
    const downloads = await catchDownloads(browser);
    const {page, errors} = await openPage(browser, `${site.origin}/?gene=SPROUT`);
    await page.waitForFunction(() => typeof run === 'object' && run && /trial \d+/.test(document.getElementById('status').textContent),
                               {timeout: 60000});
    // Slowed, so that the log stays small: it is kept after the reload.
    await page.select('#speed', '20');
    await page.click('#screen');
    await page.keyboard.press('k');
    await page.waitForFunction(() => run.recording === true, {timeout: 30000});
    // The log so far can be taken while the run records.
    await page.click('#download-log');
    const log = await downloaded(downloads, 'KIROKU.DAT');
    assert.ok(log.includes(Buffer.from('SPROUT')), `the log names its gene: ${log.toString('latin1').slice(0, 80)}`);
    await page.click('#screen');
    // The save dialog, with its name typed as an input method commits it.
    await page.keyboard.press('Escape');
    await page.keyboard.press('Enter');
    await page.keyboard.sendCharacter('芽');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelector('#saved li[data-file-name="芽.DNA"]'), {timeout: 30000});
    const saved = (await storedGenes(page)).get('芽.DNA');
    // CP932 bytes of the name and of the file's parent line.
    assert.ok(saved.includes(Buffer.from('MOM=SPROUT')), saved.toString('latin1'));
    // The saved file is offered as a download too.
    assert.ok((await downloaded(downloads, '芽.DNA')).equals(saved));
    // The run records: the browser asks before the page is left, and the visitor says yes.
    const asked = [];
    page.on('dialog', (dialog) => { asked.push(dialog.type()); dialog.accept(); });
    await page.reload();
    assert.deepEqual(asked, ['beforeunload']);
    await page.waitForFunction(() => document.querySelector('#saved li[data-file-name="芽.DNA"]'), {timeout: 30000});
    assert.ok((await storedGenes(page)).get('芽.DNA').equals(saved));
    // The recovery copy of the run before the reload is offered.
    await page.waitForFunction(() => !document.getElementById('recovery').hidden, {timeout: 30000});
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('a gene opened from the disk or dropped on the page is evolved under its own name', async () => {
    const {page, errors} = await openPage(browser, `${site.origin}/`);
    await page.waitForFunction(() => document.title.endsWith('NUKL'), {timeout: 30000});
    const picked = path.join(site.casesRoot, 'mine.dna');
    writeFileSync(picked, readFileSync(path.join(root, 'samples', 'TOTEM.DNA')));
    await (await page.$('#file-input')).uploadFile(picked);
    await page.waitForFunction(() => document.title.endsWith('MINE') && /trial \d+/.test(document.getElementById('status').textContent),
                               {timeout: 30000});
    // And one dropped on the page.
    const bytes = Array.from(readFileSync(path.join(root, 'samples', 'SPROUT.DNA')));
    await page.evaluate((content) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(content)], 'dropped.DNA'));
      document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
    }, bytes);
    await page.waitForFunction(() => document.title.endsWith('DROPPED'), {timeout: 30000});
    // A gene typed with LF line ends is opened with CR LF ones, and the page says so: it is
    // evolved as it shows, not as one line.
    const typed = path.join(site.casesRoot, 'TYPED.DNA');
    writeFileSync(typed, readFileSync(path.join(root, 'samples', 'TOTEM.DNA'), 'latin1').replace(/\r\n/g, '\n'), 'latin1');
    await (await page.$('#file-input')).uploadFile(typed);
    await page.waitForFunction(() => document.title.endsWith('TYPED') && /trial \d+/.test(document.getElementById('status').textContent),
                               {timeout: 30000});
    const said = await page.$eval('#failure', (element) => (element.hidden ? '' : element.textContent));
    assert.match(said, /TYPED\.DNA: its lines end in LF alone; it was opened with CR LF line ends/);
    assert.doesNotMatch(said, /read as one line/);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('a gene with LF line ends fetched by its address is read as one line and the title says so', async () => {
    writeFileSync(path.join(site.casesRoot, 'LINES.DNA'),
                  readFileSync(path.join(root, 'samples', 'QUILT.DNA'), 'latin1').replace(/\r\n/g, '\n'), 'latin1');
    const {page, errors} = await openPage(browser, `${site.origin}/?gene=/cases/LINES.DNA`);
    await page.waitForFunction(() => document.title.includes('LINES.DNA: its lines end in LF alone'), {timeout: 30000});
    assert.match(await page.title(), /^Codon Garden \u2014 LINES \u2014 LINES\.DNA: its lines end in LF alone, so it was read as one line/);
    // The address's name is tried upper-cased first, as the program takes names; that one is not served.
    assert.deepEqual(errors.filter((error) => !error.includes('/CASES/LINES.DNA')), []);
    await page.close();
  });
});

describe('the insight panel', () => {
  test('shows the run\'s tallies and plots its course while it is open', async () => {
    const {page, errors} = await openPage(browser, `${site.origin}/?gene=TOTEM`);
    await page.click('#insight summary');
    // The tallies and the summary are read together, from one insight message: each message
    // replaces both, so two reads could pair one message's tallies with a later one's count.
    // The first message may come before the first trial; the one looked at has trials behind it.
    const shown = await (await page.waitForFunction(() => {
      const rows = Array.from(document.querySelectorAll('#insight-kinds tbody tr'),
                              (row) => Array.from(row.cells, (cell) => cell.textContent));
      const trials = Number(/TOTEM: (\d+) trials/.exec(document.getElementById('insight-summary').textContent)?.[1]);
      return rows.length === 5 && trials > 0 && {tallies: rows, trials};
    }, {timeout: 30000})).jsonValue();
    const {tallies, trials} = shown;
    // Each trial tries exactly one kind of mutation; no kind keeps more than it tried.
    const tried = tallies.reduce((sum, row) => sum + Number(row[1]), 0);
    assert.equal(tried, trials, `${tried} tried in ${trials} trials`);
    for (const row of tallies) assert.ok(Number(row[2]) <= Number(row[1]), row.join(' '));
    const labels = tallies.map((row) => row[0]);
    assert.equal(new Set(labels).size, 5, `five kinds, each named: ${labels}`);
    assert.ok(labels.every((label) => /^[\u3000-\u9fff]{2}$/.test(label)), `the screen's two-character labels: ${labels}`);
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('the lineage in the insight panel', () => {
  test('individual 0 is the loaded gene: it is shown, saved as a gene file, replayed and branched from', async () => {
    // TOTEM's first trial keeps nothing, so the trial replayed right after a replay of the
    // loaded gene leaves the reference as it is.
    const geneFile = readFileSync(path.join(root, 'samples', 'TOTEM.DNA'), 'latin1');
    const loadedDna = /^DNA=(.*)$/m.exec(geneFile)[1].trim();
    const loadedAge = Number(/^AGE=\s*(-?\d+)/m.exec(geneFile)[1]);
    const downloads = await catchDownloads(browser);
    const {page, errors} = await openPage(browser, `${site.origin}/?gene=TOTEM`);
    await page.click('#insight summary');
    const referenceGeneration = () => page.$eval('#insight-summary', (element) =>
      Number(/reference of generation (-?\d+)/.exec(element.textContent)?.[1]));
    // Some acceptances first, so that individual 0 is not the reference any more.
    await page.waitForFunction(() => Number(/\((\d+) individuals/.exec(document.getElementById('lineage-size').textContent)?.[1]) >= 4,
                               {timeout: 60000});
    await page.click('#pause');
    // The latest is followed until one is picked.
    const latest = await page.$eval('#lineage-number', (input) => Number(input.value));
    assert.ok(latest >= 3, `following the latest individual: ${latest}`);
    await page.$eval('#lineage-number', (input) => {
      input.value = '0';
      input.dispatchEvent(new Event('change'));
    });
    await page.waitForFunction((dna) => document.getElementById('lineage-dna').textContent === dna, {timeout: 10000}, loadedDna);
    const figures = await page.$$eval('#lineage-figures dd', (cells) =>
      Object.fromEntries(cells.map((cell) => [cell.dataset.figure, cell.textContent])));
    assert.equal(Number(figures['born in generation']), loadedAge);
    assert.equal(Number(figures.length), loadedDna.length);
    // The terms of an individual that does not reach the border sum to its life value.
    if (figures.border === 'clear') {
      assert.equal(Number(figures['block term']) + Number(figures['symmetry term']), Number(figures['life value']));
    }
    const creatureLit = await page.$eval('#lineage-creature', (canvas) => {
      const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let lit = 0;
      for (let i = 0; i < pixels.length; i += 4) if (pixels[i] || pixels[i + 1] || pixels[i + 2]) lit += 1;
      return lit;
    });
    assert.ok(creatureLit > 0, 'the creature is drawn');
    assert.notEqual(await referenceGeneration(), loadedAge, 'the run has moved on from the loaded gene');

    await page.type('#lineage-name', 'root');
    await page.click('#lineage-save');
    await page.click('#lineage-replay');
    // Paused, the requests are made as the next trial starts.
    await page.click('#step');
    await page.waitForFunction(() => document.querySelector('#saved li[data-file-name="root.DNA"]'), {timeout: 30000});
    const saved = (await storedGenes(page)).get('root.DNA').toString('latin1');
    assert.equal(/^DNA=(.*)$/m.exec(saved)[1].trim(), loadedDna);
    assert.equal(Number(/^AGE=\s*(-?\d+)/m.exec(saved)[1]), loadedAge);
    assert.match(saved, /^MOM=TOTEM\r?$/m);
    assert.equal((await downloaded(downloads, 'root.DNA')).toString('latin1'), saved);
    await page.waitForFunction((age) => new RegExp(`reference of generation ${age},`).test(
      document.getElementById('insight-summary').textContent), {timeout: 10000}, loadedAge);
    assert.match(await page.$eval('#lineage-size', (element) => element.textContent), /the reference is 0\)/);

    // Moved on again, a branch into a new future from individual 0 also takes the counter back:
    // one trial later the reference is born at the loaded gene's generation or the one after.
    const size = await page.$eval('#lineage-size', (element) => Number(/\((\d+) individuals/.exec(element.textContent)[1]));
    await page.click('#pause');
    await page.waitForFunction((before) => Number(/\((\d+) individuals/.exec(document.getElementById('lineage-size').textContent)?.[1]) >= before + 2,
                               {timeout: 60000}, size);
    await page.click('#pause');
    assert.ok(await referenceGeneration() > loadedAge + 1, 'the run has moved on again');
    await page.$eval('#lineage-number', (input) => {
      input.value = '0';
      input.dispatchEvent(new Event('change'));
    });
    await page.waitForFunction((dna) => document.getElementById('lineage-dna').textContent === dna, {timeout: 10000}, loadedDna);
    await page.click('#lineage-branch');
    await page.click('#step');
    await page.waitForFunction((age) => new RegExp(`reference of generation (${age}|${age + 1}),`).test(
      document.getElementById('insight-summary').textContent), {timeout: 10000}, loadedAge);
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('the lineage as a film', () => {
  test('Play shows the individuals in turn from 0, or from the one picked to the latest, and the film downloads as WebM', async () => {
    const downloads = await catchDownloads(browser);
    const {page, errors} = await openPage(browser, `${site.origin}/?gene=TOTEM`);
    await page.click('#insight summary');
    await page.waitForFunction(() => Number(/\((\d+) individuals/.exec(document.getElementById('lineage-size').textContent)?.[1]) >= 8,
                               {timeout: 60000});
    // Paused, the lineage holds still while it plays: once the insight (asked for four times a
    // second) has twice told the same size, and the latest it names is on show.
    await page.click('#pause');
    const lineageState = () => page.evaluate(() => JSON.stringify([lineage.size, lineage.current, lineage.shown, lineage.asked]));
    for (let last = null; ;) {
      await new Promise((resolve) => setTimeout(resolve, 600));
      const state = await lineageState();
      const [size, current, shown, asked] = JSON.parse(state);
      if (state === last && shown === current && asked === null && size > 0) break;
      last = state;
    }
    const size = await page.evaluate(() => lineage.size);
    // The panel's figures change their height as the run goes, so its buttons are pressed where
    // they are rather than at a place on the page taken a moment before.
    const press = (selector) => page.$eval(selector, (button) => button.click());
    // Every individual the picture shows, in order.
    const played = () => page.evaluate(() => window.playedIndividuals.splice(0));
    await page.evaluate(() => {
      window.playedIndividuals = [];
      new MutationObserver(() => {
        const shown = document.querySelector('#lineage-figures dd[data-figure="individual"]');
        if (shown) window.playedIndividuals.push(Number(shown.textContent));
      }).observe(document.getElementById('lineage-figures'), {childList: true});
    });
    await page.select('#lineage-play-speed', '50');
    // Following the latest, Play starts from individual 0; Stop ends it where it is.
    await press('#lineage-play');
    await page.waitForFunction(() => window.playedIndividuals.length >= 4, {timeout: 30000});
    await press('#lineage-play');
    assert.equal(await page.$eval('#lineage-play', (button) => button.textContent), 'Play');
    // The one asked for as it stopped may still come.
    await page.waitForFunction(() => lineage.asked === null, {timeout: 10000});
    const fromZero = await played();
    assert.deepEqual(fromZero, Array.from({length: fromZero.length}, (_, index) => index));
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.deepEqual(await played(), [], 'nothing more is shown once stopped');

    // From a picked individual to the latest, recorded as a film.
    const first = size - 4;
    await page.$eval('#lineage-number', (input, value) => {
      input.value = String(value);
      input.dispatchEvent(new Event('change'));
    }, first);
    await page.waitForFunction((index) => lineage.shown === index, {timeout: 10000}, first);
    await played();
    await press('#lineage-film');
    const film = await downloaded(downloads, 'TOTEM.webm', 30000);
    assert.deepEqual(await played(), [first + 1, first + 2, first + 3]);
    // A WebM file is an EBML document: its first element's ID, then its document type.
    assert.ok(film.length > 1000, `the film holds ${film.length} bytes`);
    assert.deepEqual([...film.subarray(0, 4)], [0x1a, 0x45, 0xdf, 0xa3]);
    assert.ok(film.subarray(0, 64).includes(Buffer.from('webm')), 'the document type is webm');
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('a film of a running evolution ends at the latest individual of the moment Download was pressed', async () => {
    const downloads = await catchDownloads(browser);
    const {page, errors} = await openPage(browser, `${site.origin}/?gene=NUKL`);
    // The lineage grows faster than the film plays, so that a film chasing it would never end.
    await page.select('#speed', '500');
    await page.select('#lineage-play-speed', '50');
    await page.click('#insight summary');
    await page.waitForFunction(() => lineage.size >= 30, {timeout: 60000});
    const latest = await page.evaluate(() => {
      window.filmed = [];
      const shown = lineageIndividualShown;
      lineageIndividualShown = (individual) => {
        if (player.recorder) window.filmed.push(individual.index);
        shown(individual);
      };
      document.getElementById('lineage-film').click();
      return lineage.size - 1;
    });
    await downloaded(downloads, 'NUKL.webm', 60000);
    const filmed = await page.evaluate(() => window.filmed);
    assert.deepEqual(filmed, Array.from({length: latest + 1}, (_, index) => index));
    assert.ok(await page.evaluate((at) => lineage.size > at + 1, latest), 'the run went on meanwhile');
    assert.equal(await page.evaluate(() => run.ended), false);
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('the English captions', () => {
  // Every caption inside the screen, none over the creature's viewport (text columns 28 to 53,
  // rows 2 to 15) nor over another, with its text size in CSS pixels.
  const captionLayout = (page) => page.evaluate(() => {
    const screen = document.getElementById('screen').getBoundingClientRect();
    const viewport = {left: screen.left + screen.width * 27 / 80, right: screen.left + screen.width * 53 / 80,
                      top: screen.top + screen.height / 25, bottom: screen.top + screen.height * 15 / 25};
    const boxes = Array.from(document.querySelectorAll('#captions .caption'), (element) => {
      const box = element.getBoundingClientRect();
      return {text: element.textContent, left: box.left, right: box.right, top: box.top, bottom: box.bottom,
              size: parseFloat(getComputedStyle(element).fontSize)};
    });
    const meet = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
    const faults = [];
    for (const box of boxes) {
      if (box.left < screen.left - 0.5 || box.right > screen.right + 0.5 || box.top < screen.top - 0.5 ||
          box.bottom > screen.bottom + 0.5) faults.push(`${box.text} leaves the screen`);
      if (meet(box, viewport)) faults.push(`${box.text} covers the creature`);
      for (const other of boxes) if (other !== box && meet(box, other)) faults.push(`${box.text} covers ${other.text}`);
    }
    return {texts: boxes.map((box) => box.text), smallest: Math.min(...boxes.map((box) => box.size)), faults};
  });

  test('the toggle shows them over the screen, clear of the creature, on a desktop and a phone, and leaves the canvas as it was', async () => {
    const {page, errors} = await openPage(browser, `${site.origin}/?gene=ROBOT`);
    await page.waitForFunction(() => /trial \d+/.test(document.getElementById('status').textContent), {timeout: 60000});
    await page.click('#pause');
    await new Promise((resolve) => setTimeout(resolve, 500));
    const before = await canvasRgb(page);
    await page.click('#captions-toggle');
    await page.waitForFunction(() => {
      const texts = Array.from(document.querySelectorAll('#captions .caption'), (element) => element.textContent);
      return ['reference individual', 'gene name', 'life value'].every((text) => texts.includes(text)) &&
        texts.some((text) => /^mutation: /.test(text));
    }, {timeout: 10000});
    assert.equal(firstDifference(await canvasRgb(page), before), null, 'the canvas keeps its pixels');
    const desktop = await captionLayout(page);
    assert.deepEqual(desktop.faults, []);
    assert.ok(desktop.smallest >= 10, `text of ${desktop.smallest} px`);
    // Off again, the layer is gone.
    await page.click('#captions-toggle');
    assert.equal(await page.$eval('#captions', (layer) => layer.hidden), true);
    await page.click('#captions-toggle');
    assert.deepEqual(errors, []);
    await page.close();

    // On a phone the screen takes the page's width, and the captions (remembered as on) shrink
    // with it, legibly.
    const phonePage = await browser.newPage();
    await phonePage.setViewport({width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
    await phonePage.goto(`${site.origin}/?gene=ROBOT`);
    await phonePage.waitForFunction(() => document.querySelector('#captions .caption') &&
      Array.from(document.querySelectorAll('#captions .caption')).some((element) => element.textContent === 'reference individual'),
                                    {timeout: 60000});
    await phonePage.click('#pause');
    await new Promise((resolve) => setTimeout(resolve, 300));
    const phone = await captionLayout(phonePage);
    assert.ok(await phonePage.$eval('#screen', (screen) => screen.getBoundingClientRect().width < 400));
    assert.deepEqual(phone.faults, []);
    assert.ok(phone.smallest >= 8, `text of ${phone.smallest} px`);
    await phonePage.close();
  });
});

describe('the pace controls', () => {
  test('Pause holds the run at a trial and Step lets exactly one more through', async () => {
    const {page, errors} = await openPage(browser, `${site.origin}/?gene=ROBOT`);
    const shownTrial = () => page.$eval('#status', (element) => {
      const match = /trial (\d+)/.exec(element.textContent);
      return match ? Number(match[1]) : 0;
    });
    await page.waitForFunction(() => /trial \d+/.test(document.getElementById('status').textContent), {timeout: 60000});
    await page.click('#pause');
    // Frames keep coming while paused; they must all show the trial the run is held at.
    await new Promise((resolve) => setTimeout(resolve, 300));
    const held = await shownTrial();
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(await shownTrial(), held);
    await page.click('#step');
    await page.waitForFunction((trial) => document.getElementById('status').textContent.includes(`trial ${trial}`),
                               {timeout: 10000}, held + 1);
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(await shownTrial(), held + 1);
    await page.click('#pause');
    await page.waitForFunction((trial) => !document.getElementById('status').textContent.includes(`trial ${trial}`),
                               {timeout: 10000}, held + 1);
    assert.deepEqual(errors, []);
    await page.close();
  });
  test("F5 and F6 on the screen pause and step as the window's keys do", async () => {
    const {page, errors} = await openPage(browser, `${site.origin}/?gene=ROBOT`);
    const shownTrial = () => page.$eval('#status', (element) => {
      const match = /trial (\d+)/.exec(element.textContent);
      return match ? Number(match[1]) : 0;
    });
    await page.waitForFunction(() => /trial \d+/.test(document.getElementById('status').textContent), {timeout: 60000});
    await page.click('#screen');
    await page.keyboard.press('F5');
    assert.equal(await page.$eval('#pause', (button) => button.textContent), 'Resume');
    await new Promise((resolve) => setTimeout(resolve, 300));
    const held = await shownTrial();
    await page.keyboard.press('F6');
    await page.waitForFunction((trial) => document.getElementById('status').textContent.includes(`trial ${trial}`),
                               {timeout: 10000}, held + 1);
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(await shownTrial(), held + 1);
    await page.keyboard.press('F5');
    assert.equal(await page.$eval('#pause', (button) => button.textContent), 'Pause');
    await page.waitForFunction((trial) => !document.getElementById('status').textContent.includes(`trial ${trial}`),
                               {timeout: 10000}, held + 1);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
