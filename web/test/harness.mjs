// What the browser tests share: a static server for the built site and the cases' files, a
// headless Debian Chromium, runs of the native headless program, and PNG reading.
import {spawnSync} from 'node:child_process';
import {createServer} from 'node:http';
import {mkdtempSync, mkdirSync, readFileSync, readdirSync, statSync, copyFileSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {inflateSync} from 'node:zlib';
import puppeteer from 'puppeteer-core';

const here = path.dirname(new URL(import.meta.url).pathname);
export const root = path.resolve(here, '../..');
export const site = path.resolve(process.env.CODON_WEB_SITE || path.join(root, 'build-web/site'));
export const nativeBinary = path.resolve(process.env.CODON_BINARY || path.join(root, 'build/codon-garden'));

// Every file a test writes goes under one scratch folder, and so do the browser's profile and
// the native program's home.
export const scratch = mkdtempSync(path.join(process.env.CODON_SCRATCH || tmpdir(), 'codon-web-'));
const home = path.join(scratch, 'home');
mkdirSync(path.join(home, 'state'), {recursive: true});
const scratchEnvironment = {...process.env, HOME: home, XDG_STATE_HOME: path.join(home, 'state')};

const contentTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.json': 'application/json', '.txt': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};

// The site at / (the built one unless another folder is given), the scratch folder's cases at
// /cases/.
export function startServer(siteFolder = site) {
  const casesRoot = path.join(scratch, 'cases');
  mkdirSync(casesRoot, {recursive: true});
  const server = createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    const name = decodeURIComponent(url.pathname);
    const file = name.startsWith('/cases/')
      ? path.join(casesRoot, name.slice('/cases/'.length))
      : path.join(siteFolder, name === '/' ? 'index.html' : name);
    const base = name.startsWith('/cases/') ? casesRoot : siteFolder;
    if (!file.startsWith(base) || !statSync(file, {throwIfNoEntry: false})?.isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': contentTypes[path.extname(file)] || 'application/octet-stream',
                             'Cache-Control': 'no-store'});
    response.end(readFileSync(file));
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({
      server, casesRoot, origin: `http://127.0.0.1:${server.address().port}`,
    }));
  });
}

export async function launchBrowser() {
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const profile = mkdtempSync(path.join(scratch, 'profile-'));
  return puppeteer.launch({
    executablePath: process.env.CODON_CHROMIUM || '/usr/bin/chromium',
    headless: true, args, userDataDir: profile, env: scratchEnvironment,
  });
}

// Lets the browser's downloads land in a fresh scratch folder, whose path is returned.
export async function catchDownloads(browser) {
  const folder = mkdtempSync(path.join(scratch, 'downloads-'));
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: folder});
  return folder;
}

// The file once it has been downloaded whole into the folder.
export async function downloaded(folder, name, timeoutMs = 20000) {
  const file = path.join(folder, name);
  for (let waited = 0; waited < timeoutMs; waited += 100) {
    if (statSync(file, {throwIfNoEntry: false})?.isFile()) return readFileSync(file);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`${name} was not downloaded`);
}

// A page whose console errors and uncaught exceptions are gathered.
export async function openPage(browser, url) {
  const page = await browser.newPage();
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`${message.text()} ${message.location()?.url ?? ''}`);
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('requestfailed', (request) => errors.push(`request failed: ${request.url()}`));
  await page.goto(url);
  return {page, errors};
}

// The native headless program on a copy of the gene in its own folder; returns what it left.
export function runNative(caseFolder, geneFile, script, trials) {
  mkdirSync(caseFolder, {recursive: true});
  copyFileSync(path.join(root, 'samples', geneFile), path.join(caseFolder, geneFile));
  writeFileSync(path.join(caseFolder, 'keys.txt'), script);
  const result = spawnSync(nativeBinary, [
    '--headless', '--keys', 'keys.txt', '--trials', String(trials),
    '--text-dump', 'native-dump.txt', '--screenshot', 'native-screen.png', geneFile,
  ], {cwd: caseFolder, env: scratchEnvironment, encoding: 'utf8'});
  if (result.status !== 0) throw new Error(`native run failed (${result.status}): ${result.stderr}`);
  const read = (name) => readFileSync(path.join(caseFolder, name));
  return {
    textDump: read('native-dump.txt').toString('utf8'),
    recordLog: statSync(path.join(caseFolder, 'KIROKU.DAT'), {throwIfNoEntry: false}) ? read('KIROKU.DAT') : Buffer.alloc(0),
    screen: readPng(path.join(caseFolder, 'native-screen.png')),
    file: (name) => read(name),
  };
}

// An 8-bit RGB, non-interlaced PNG, as the program writes them, as {width, height, rgb}.
export function readPng(file) {
  const bytes = readFileSync(file);
  let offset = 8;
  let width = 0;
  let height = 0;
  const data = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('latin1', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 2 || body[12] !== 0) throw new Error(`${file}: not 8-bit RGB`);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * 3;
  const rgb = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= 3 ? rgb[y * stride + x - 3] : 0;
      const up = y > 0 ? rgb[(y - 1) * stride + x] : 0;
      const upLeft = x >= 3 && y > 0 ? rgb[(y - 1) * stride + x - 3] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left);
        const pb = Math.abs(p - up);
        const pc = Math.abs(p - upLeft);
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      rgb[y * stride + x] = (line[x] + predicted) & 0xFF;
    }
  }
  return {width, height, rgb};
}

// The canvas's pixels as RGB, the alpha dropped.
export async function canvasRgb(page) {
  const rgba = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    return {width: image.width, height: image.height, data: Array.from(image.data)};
  });
  const rgb = Buffer.alloc(rgba.width * rgba.height * 3);
  for (let i = 0; i < rgba.width * rgba.height; ++i) {
    rgb[i * 3] = rgba.data[i * 4];
    rgb[i * 3 + 1] = rgba.data[i * 4 + 1];
    rgb[i * 3 + 2] = rgba.data[i * 4 + 2];
  }
  return {width: rgba.width, height: rgba.height, rgb};
}

// The record log a scripted run left, handed over in pieces, so that a log of any size comes
// across (one text of hundreds of megabytes would not).
export async function recordLogOf(page, pieceBytes = 16 << 20) {
  const size = Number(await page.$eval('#record-log', (element) => element.dataset.size));
  const pieces = [];
  for (let offset = 0; offset < size; offset += pieceBytes) {
    const text = await page.evaluate((at, length) => recordLogPiece(at, length), offset, pieceBytes);
    pieces.push(Buffer.from(text, 'latin1'));
  }
  return Buffer.concat(pieces);
}

// The memory of the browser's renderer processes (the pages and their workers), in bytes: each
// process's proportional share (Pss), so that libraries they share are counted once.
export function rendererMemoryBytes(browser) {
  const browserPid = browser.process().pid;
  let total = 0;
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const command = readFileSync(`/proc/${entry}/cmdline`, 'latin1');
      if (!command.includes('--type=renderer')) continue;
      const status = readFileSync(`/proc/${entry}/status`, 'latin1');
      const parent = Number(/^PPid:\s*(\d+)/m.exec(status)[1]);
      const grandparent = Number(/^PPid:\s*(\d+)/m.exec(readFileSync(`/proc/${parent}/status`, 'latin1'))[1]);
      if (parent !== browserPid && grandparent !== browserPid) continue;
      total += Number(/^Pss:\s*(\d+) kB/m.exec(readFileSync(`/proc/${entry}/smaps_rollup`, 'latin1'))[1]) * 1024;
    } catch (error) {
      // The process ended while being read.
    }
  }
  return total;
}

// The genes the page keeps in its storage, by file name, as bytes.
export async function storedGenes(page) {
  const entries = await page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('codon-garden');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const all = request.result.transaction('saved', 'readonly').objectStore('saved').getAll();
      all.onsuccess = () => resolve(all.result.map((e) => [e.fileName, Array.from(e.bytes)]));
      all.onerror = () => reject(all.error);
    };
  }));
  return new Map(entries.map(([name, bytes]) => [name, Buffer.from(bytes)]));
}

// Where the two pictures first differ, for a failure message.
export function firstDifference(a, b) {
  if (a.width !== b.width || a.height !== b.height) return `size ${a.width}x${a.height} vs ${b.width}x${b.height}`;
  for (let i = 0; i < a.rgb.length; ++i) {
    if (a.rgb[i] !== b.rgb[i]) {
      const pixel = Math.floor(i / 3);
      return `pixel (${pixel % a.width}, ${Math.floor(pixel / a.width)})`;
    }
  }
  return null;
}
