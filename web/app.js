// The page: starts the program's worker on a gene, shows its frames on the canvas, passes keys,
// pace and mute to it, sounds its bell, and keeps saved genes, a recovery copy per run and the
// record log in the browser's storage.
'use strict';

const screenWidth = 640;
const screenHeight = 400;
const speeds = [1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 0];  // trials a second; 0: unlimited
const keyBytes = {
  Enter: '\r', Escape: '\x1b', Backspace: '\b',
  ArrowRight: '\x1c', ArrowLeft: '\x1d', ArrowUp: '\x1e', ArrowDown: '\x1f',
};

const params = new URLSearchParams(location.search);
// The test hook: a key script and a trial limit, with the results put on the page.
const hookMode = params.has('keys') || params.has('trials');

const $ = (id) => document.getElementById(id);
const canvas = $('screen');
const context = canvas.getContext('2d', {alpha: false});
const keyInput = $('key-input');
const statusLine = $('status');

// ------------------------------------------------------------------ storage

const storage = (() => {
  let opened = null;
  function open() {
    if (!opened) {
      opened = new Promise((resolve, reject) => {
        const request = indexedDB.open('codon-garden', 2);
        request.onupgradeneeded = (event) => {
          const db = request.result;
          if (event.oldVersion < 1) db.createObjectStore('saved', {keyPath: 'fileName'});
          // Version 1 kept one recovery slot for every run; each run has a copy of its own now.
          if (db.objectStoreNames.contains('recovery')) db.deleteObjectStore('recovery');
          db.createObjectStore('recovery', {keyPath: 'runId'});
        };
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
    }
    return opened;
  }
  async function run(store, mode, work) {
    const db = await open();
    return new Promise((resolve, reject) => {
      const transaction = db.transaction(store, mode);
      const request = work(transaction.objectStore(store));
      transaction.oncomplete = () => resolve(request ? request.result : undefined);
      transaction.onerror = () => reject(transaction.error);
    });
  }
  return {
    putSaved: (fileName, bytes) => run('saved', 'readwrite', (s) => s.put({fileName, bytes, time: Date.now()})),
    allSaved: () => run('saved', 'readonly', (s) => s.getAll()),
    deleteSaved: (fileName) => run('saved', 'readwrite', (s) => s.delete(fileName)),
    putRecovery: (copy) => run('recovery', 'readwrite', (s) => s.put(copy)),
    allRecovery: () => run('recovery', 'readonly', (s) => s.getAll()),
    deleteRecovery: (runId) => run('recovery', 'readwrite', (s) => s.delete(runId)),
  };
})();

// The bytes, or a Blob or File (a File from the file storage is read from the disk as the
// download goes, never whole into memory).
function download(fileName, bytes) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(bytes instanceof Blob ? bytes : new Blob([bytes], {type: 'application/octet-stream'}));
  link.download = fileName;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

async function showSaved() {
  let entries = [];
  try {
    entries = await storage.allSaved();
  } catch (error) {
    console.warn('saved genes unavailable:', error);
  }
  const list = $('saved');
  list.replaceChildren();
  entries.sort((a, b) => a.fileName.localeCompare(b.fileName));
  document.querySelector('#saved-genes summary').textContent = `Saved genes (${entries.length})`;
  for (const entry of entries) {
    const item = document.createElement('li');
    item.dataset.fileName = entry.fileName;
    item.append(entry.fileName);
    const evolve = document.createElement('button');
    evolve.textContent = 'Evolve';
    evolve.onclick = () => startRun(entry.fileName, entry.bytes);
    const save = document.createElement('button');
    save.textContent = 'Download';
    save.onclick = () => download(entry.fileName, entry.bytes);
    const remove = document.createElement('button');
    remove.textContent = 'Forget';
    remove.onclick = async () => { await storage.deleteSaved(entry.fileName); showSaved(); };
    item.append(evolve, save, remove);
    list.append(item);
  }
}

// ------------------------------------------------------------------ sound

const bell = (() => {
  let audio = null;
  return {
    // Browsers let sound start only after the visitor has done something on the page.
    unlock() {
      if (!audio && window.AudioContext) audio = new AudioContext();
      if (audio && audio.state === 'suspended') audio.resume();
    },
    ring() {
      if ($('mute').checked || !audio || audio.state !== 'running') return;
      // The window's beep: a 2 kHz square wave for a tenth of a second.
      const oscillator = audio.createOscillator();
      const gain = audio.createGain();
      oscillator.type = 'square';
      oscillator.frequency.value = 2000;
      gain.gain.value = 0.08;
      oscillator.connect(gain).connect(audio.destination);
      oscillator.start();
      oscillator.stop(audio.currentTime + 0.1);
    },
  };
})();

// ------------------------------------------------------------------ the run

// Each run's own name: its start time and a random part, so that no two runs, in this tab or
// another, share a recovery copy or a record log.
function newRunId() {
  const random = crypto.getRandomValues(new Uint32Array(2));
  return `${Date.now().toString(36)}-${random[0].toString(36)}${random[1].toString(36)}`;
}

// A run holds a lock of its name while its tab lives, so that another tab tidying the storage
// leaves its files alone.
const runLockPrefix = 'codon-garden-run-';
function holdRunLock(runId) {
  if (!navigator.locks) return;
  navigator.locks.request(runLockPrefix + runId, () => new Promise(() => {})).catch(() => {});
}
async function heldRunIds() {
  if (!navigator.locks) return null;
  const state = await navigator.locks.query();
  return new Set([...state.held, ...state.pending].map((lock) => lock.name)
    .filter((name) => name.startsWith(runLockPrefix)).map((name) => name.slice(runLockPrefix.length)));
}

// Record logs of runs whose tabs are gone, left in the file storage: a run's log stays as long
// as its recovery copy does (a reload in the middle of recording loses nothing), and the copies
// made for downloads go.
async function removeOldRecordLogs() {
  try {
    const held = await heldRunIds();
    if (!held || !navigator.storage?.getDirectory) return;
    const recovered = new Set((await storage.allRecovery()).map((copy) => copy.runId));
    const directory = await navigator.storage.getDirectory();
    for await (const name of directory.keys()) {
      const match = /^kiroku-(.+?)(-copy)?\.dat$/.exec(name);
      if (match && !held.has(match[1]) && !(run && run.runId === match[1]) && (match[2] || !recovered.has(match[1]))) {
        await directory.removeEntry(name).catch(() => {});
      }
    }
  } catch (error) {
    console.warn('old record logs not removed:', error);
  }
}

async function recordLogFile(fileName) {
  const directory = await navigator.storage.getDirectory();
  return (await directory.getFileHandle(fileName)).getFile();
}

function sizeText(bytes) {
  if (bytes < 1024) return `${bytes} bytes`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`;
  if (bytes < 1024 * 1024 * 1024) return `${(bytes / 1024 / 1024).toFixed(1)} MB`;
  return `${(bytes / 1024 / 1024 / 1024).toFixed(2)} GB`;
}

// The log's size, and while it records how fast it grows, measured over half a second or more.
let logSeen = null;     // {bytes, time, rate}
function showLogSize(bytes) {
  if (bytes === null || bytes === undefined) {
    logSeen = null;
    $('log-size').textContent = '';
    return;
  }
  const now = performance.now();
  if (!logSeen || bytes < logSeen.bytes) {
    logSeen = {bytes, time: now, rate: 0};
  } else if (now - logSeen.time >= 500) {
    logSeen = {bytes, time: now, rate: (bytes - logSeen.bytes) * 1000 / (now - logSeen.time)};
  }
  const rate = run && run.recording && logSeen.rate > 0 ? `, ${sizeText(Math.round(logSeen.rate))}/s` : '';
  $('log-size').textContent = `(${sizeText(bytes)}${rate})`;
}

let worker = null;
let run = null;         // {runId, startTime, fileName, bytes, ended, recording, started}
let pendingFrame = null;
let frameAsked = false;
let lastLog = null;     // the record log of the last run that ended: {file} or {bytes}
let trialsSeen = {trial: 0, time: performance.now(), rate: 0};

function paceMessage(step) {
  return {type: 'pace', paused: $('pause').dataset.paused === '1', trialsPerSecond: Number($('speed').value), step};
}

function stopRun() {
  return new Promise((resolve) => {
    if (!worker || run.ended) {
      if (worker) worker.terminate();
      worker = null;
      resolve();
      return;
    }
    const ending = worker;
    run.stopping = true;
    const timer = setTimeout(() => { ending.terminate(); resolve(); }, 2000);
    run.onEnded = () => { clearTimeout(timer); ending.terminate(); resolve(); };
    ending.postMessage({type: 'break'});
  });
}

async function startRun(fileName, bytes, extra = {}) {
  await stopRun();
  const runId = newRunId();
  holdRunLock(runId);
  run = {runId, startTime: Date.now(), fileName, bytes: new Uint8Array(bytes), ended: false, recording: false, started: false};
  showLogSize(null);
  $('failure').hidden = true;
  // The gene's name as the program gives it: the file name before its first ".", its ASCII
  // letters upper-cased.
  document.title = 'Codon Garden \u2014 ' + fileName.replace(/\..*$/, '').replace(/[a-z]+/g, (l) => l.toUpperCase());
  pendingFrame = null;
  frameAsked = false;
  resetLineage();
  if (typeof showCaptions === 'function') showCaptions([]);
  trialsSeen = {trial: 0, time: performance.now(), rate: 0};
  worker = new Worker('worker.js');
  worker.onmessage = (event) => onWorkerMessage(event.data);
  const thisRun = run;
  worker.onerror = (event) => {
    // Only a worker that never got going failed to start; a later error stopped a run.
    const started = thisRun.started;
    console.error(started ? 'the program stopped:' : 'the program failed to start:', event.message);
    showFailure(started ? `The program stopped while evolving ${thisRun.fileName}: ${event.message}`
                        : `The program failed to start on ${thisRun.fileName}: ${event.message}`);
  };
  const pace = paceMessage(false);
  // From the start message to the end, for measurements of the page's speed.
  run.postedAt = performance.now();
  worker.postMessage({
    type: 'start', runId, fileName, bytes: run.bytes.slice(), muted: $('mute').checked,
    paused: pace.paused, trialsPerSecond: pace.trialsPerSecond, keepRecovery: !hookMode,
    captions: $('captions-toggle').checked, ...extra,
  });
  keyInput.focus({preventScroll: true});
}

function onWorkerMessage(message) {
  switch (message.type) {
    case 'frame':
      pendingFrame = message;
      frameAsked = false;
      run.started = true;
      if (message.recordLogBytes !== null) showLogSize(message.recordLogBytes);
      if (message.trial !== trialsSeen.trial) noteTrial(message.trial);
      break;
    case 'insight':
      showInsight(message.insight);
      break;
    case 'individual':
      showIndividual(message);
      break;
    case 'explanation':
      showExplanation(message);
      break;
    case 'captions':
      showCaptions(message.captions);
      break;
    case 'brood':
      showBrood(message);
      break;
    case 'frame-unchanged':
      frameAsked = false;
      break;
    case 'bell':
      bell.ring();
      break;
    case 'title':
      // The program's title: the gene's name as it follows a save, and "saved NAME.DNA" for a while.
      if (!hookMode || document.title !== 'done') document.title = message.title;
      break;
    case 'failure': {
      console.warn('Codon Garden:', message.message);
      // The program's own message is Japanese, as on its screen; the page says it in English too.
      const english = message.english
        ? `${run.started ? '' : 'Cannot start: '}${run.fileName}: ${message.english} (${message.message.trim()})`
        : message.message;
      showFailure(english);
      if (run) run.failure = english;
      break;
    }
    case 'warning':
      showFailure(message.message);
      break;
    case 'recovery':
      keepRecovery(message);
      break;
    case 'saved':
      storage.putSaved(message.fileName, message.bytes).then(showSaved, (error) => console.warn(error));
      if (!hookMode) {
        download(message.fileName, message.bytes);
        statusLine.textContent = `Saved ${message.fileName} in this browser.`;
      }
      // The worker names its run's recovery copy after the gene as Save renames it.
      break;
    case 'recording':
      run.recording = message.recording;
      break;
    case 'record-log':
      if (message.fileName) {
        recordLogFile(message.fileName).then((file) => download('KIROKU.DAT', file),
                                             (error) => showFailure(`The record log could not be read: ${error}`));
      } else if (message.bytes) {
        download('KIROKU.DAT', message.bytes);
      } else {
        statusLine.textContent = 'This run has not recorded.';
      }
      break;
    case 'finished':
      finishRun(message);
      break;
  }
}

// Failures and warnings in words, on the page itself, until the next run starts.
function showFailure(text) {
  const line = $('failure');
  line.textContent = line.hidden || !line.textContent ? text : `${line.textContent}\n${text}`;
  line.hidden = false;
}

function noteTrial(trial) {
  const now = performance.now();
  if (now - trialsSeen.time >= 1000) {
    trialsSeen.rate = (trial - trialsSeen.trial) * 1000 / (now - trialsSeen.time);
    trialsSeen.trial = trial;
    trialsSeen.time = now;
  }
  statusLine.textContent = `trial ${trial}` + (trialsSeen.rate ? ` \u00b7 ${Math.round(trialsSeen.rate)} trials/s` : '');
}

// Each run's copy under its own id: the program posts it at most every ten seconds after an
// acceptance and at the end, so each arrival is written at once. Another run or tab never
// replaces it; the oldest copies beyond a few per gene are let go.
const recoveryCopiesPerGene = 20;
function keepRecovery(message) {
  if (hookMode || !run) return;
  const copy = {
    runId: run.runId, startTime: run.startTime, time: Date.now(), fileName: message.fileName,
    bytes: message.bytes, lifeValue: message.lifeValue, trial: message.trial,
  };
  storage.putRecovery(copy).then(pruneRecovery).catch((error) => console.warn('recovery copy not kept:', error));
}
async function pruneRecovery() {
  const copies = await storage.allRecovery();
  const held = (await heldRunIds()) || new Set();
  const byGene = new Map();
  for (const copy of copies.sort((a, b) => b.time - a.time)) {
    const list = byGene.get(copy.fileName) || [];
    list.push(copy);
    byGene.set(copy.fileName, list);
  }
  for (const list of byGene.values()) {
    for (const copy of list.slice(recoveryCopiesPerGene)) {
      // A run still going (in this tab or another) keeps its copy whatever its age.
      if (!held.has(copy.runId)) await storage.deleteRecovery(copy.runId);
    }
  }
}

// The test hook's record log, and a piece of it as Latin-1 text (one character a byte).
let hookLog = null;
async function recordLogPiece(offset, length) {
  const bytes = new Uint8Array(await hookLog.slice(offset, offset + length).arrayBuffer());
  let text = '';
  for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
  return text;
}

async function finishRun(message) {
  run.ended = true;
  run.endedAt = performance.now();
  lastLog = message.recordLogFile ? {fileName: message.recordLogFile, size: message.recordLogBytes}
    : message.recordLog ? {bytes: message.recordLog, size: message.recordLog.length} : lastLog;
  if (message.recordLogFile || message.recordLog) showLogSize(message.recordLogBytes);
  if (pendingFrame) drawFrame(pendingFrame);
  const ending = message.status === 0 ? 'The run has ended.' : `The run has ended (status ${message.status}).`;
  // A failure that ended the run stays in view beside it; a run ended for the next says nothing.
  if (!run.stopping) statusLine.textContent = run.failure ? `${run.failure} \u2014 ${ending}` : ending;
  if (hookMode) {
    const output = $('test-output');
    const dump = document.createElement('pre');
    dump.id = 'text-dump';
    dump.textContent = message.textDump;
    const log = document.createElement('pre');
    log.id = 'record-log';
    log.dataset.size = String(message.recordLogBytes || 0);
    output.replaceChildren(dump, log);
    // The log is handed over in pieces (recordLogPiece), so that a log of any size can be compared.
    hookLog = message.recordLogFile ? await recordLogFile(message.recordLogFile)
      : new Blob(message.recordLog ? [message.recordLog] : []);
    document.title = 'done';
  }
  if (run.onEnded) run.onEnded();
}

// The worker sends a colour code a pixel and the palette; the canvas takes four bytes a pixel,
// looked up here into one image kept from frame to frame. The drawn frame's buffer goes back to
// the worker with the next request, to be filled again.
let frameImage = null;
let framePixels = null;
let spareFrame = null;
const framePalette = new Uint32Array(8);
function drawFrame(frame) {
  if (!frameImage || frameImage.width !== frame.width || frameImage.height !== frame.height) {
    frameImage = new ImageData(frame.width, frame.height);
    framePixels = new Uint32Array(frameImage.data.buffer);
  }
  // Through a byte view, so that the canvas's byte order holds whatever the machine's.
  const paletteBytes = new Uint8Array(framePalette.buffer);
  for (let code = 0; code < 8; ++code) {
    paletteBytes.set(frame.palette.subarray(code * 3, code * 3 + 3), code * 4);
    paletteBytes[code * 4 + 3] = 255;
  }
  const codes = frame.codes;
  for (let i = 0; i < codes.length; ++i) framePixels[i] = framePalette[codes[i]];
  context.putImageData(frameImage, 0, 0);
  spareFrame = codes.buffer;
}

// Whether the screen can be seen: frames are composed only for a canvas that shows them, not
// for a tab in the background nor a screen scrolled out of view.
let screenInView = true;
if (window.IntersectionObserver) {
  new IntersectionObserver((entries) => {
    screenInView = entries[entries.length - 1].isIntersecting;
  }).observe(canvas);
}

// At most one frame a display refresh: the next is asked for only once this one is shown.
function animate(now) {
  if (pendingFrame) {
    drawFrame(pendingFrame);
    if (pendingFrame.final) run.ended = true;
    pendingFrame = null;
  }
  if (worker && run && !run.ended && !frameAsked && screenInView && document.visibilityState === 'visible') {
    frameAsked = true;
    const spare = spareFrame;
    spareFrame = null;
    worker.postMessage({type: 'frame', blinkLit: now % 1000 < 500, spare}, spare ? [spare] : []);
  }
  requestAnimationFrame(animate);
}

// ------------------------------------------------------------------ the insight panel

// Asked for a few times a second, and only while the panel or the explaining picture is open
// (the insight names the reference).
setInterval(() => {
  if (($('insight').open || explaining()) && worker && run && !run.ended) worker.postMessage({type: 'insight'});
}, 250);

// ------------------------------------------------------------------ the explaining picture

// F2 or Explain lays the picture that explains the reference's life value over the screen, as
// render --explain draws it; it follows the reference as the run goes.
const explanation = {shown: null, asked: null};
function explaining() {
  return $('explain').getAttribute('aria-pressed') === 'true';
}
function setExplaining(on) {
  $('explain').setAttribute('aria-pressed', String(on));
  $('explanation').hidden = !on;
  explanation.shown = explanation.asked = null;
  if (on && worker) worker.postMessage({type: 'insight'});
}
function askExplanation(reference) {
  if (!explaining() || !worker || !run || run.ended) return;
  if (explanation.asked !== null || reference === explanation.shown) return;
  explanation.asked = reference;
  worker.postMessage({type: 'lineage', command: `explain ${reference}`});
}
function showExplanation(message) {
  explanation.asked = null;
  if (!explaining()) return;
  explanation.shown = message.index;
  const picture = $('explanation');
  picture.width = message.width;
  picture.height = message.height;
  picture.getContext('2d').putImageData(
    new ImageData(new Uint8ClampedArray(message.bytes.buffer), message.width, message.height), 0, 0);
  picture.dataset.individual = String(message.index);
  askExplanation(lineage.current);
}
$('explain').addEventListener('click', () => setExplaining(!explaining()));

function showInsight(insight) {
  const reference = insight.reference;
  $('insight-summary').textContent =
    `${insight.gene}: ${insight.trials} trials, ${insight.acceptances} kept · reference of generation ` +
    `${reference.generation}, life value ${reference.lifeValue}, ${reference.length} letters` +
    (insight.recording ? ' · recording' : '');
  // The kinds come in their order of MutationKind, as the brood's tiles name them (brood.js).
  const english = $('captions-toggle').checked;
  const rows = insight.kinds.map((kind, index) => {
    const row = document.createElement('tr');
    const share = kind.tried ? (100 * kind.accepted / kind.tried).toFixed(1) : '\u2013';
    const label = english ? kindLabels[index] : kind.label;
    for (const text of [label, kind.tried, kind.accepted, share]) {
      const cell = document.createElement('td');
      cell.textContent = String(text);
      row.append(cell);
    }
    return row;
  });
  document.querySelector('#insight-kinds tbody').replaceChildren(...rows);
  plotSeries(insight.series);
  showTerms(insight);
  showLineage(insight.lineage);
}

// The life value of the reference and of the latest mutant, taken apart.
function showTerms(insight) {
  for (const cell of document.querySelectorAll('#insight-terms td[data-of]')) {
    const individual = insight[cell.dataset.of];
    const terms = individual && individual.terms;
    if (!terms) {
      cell.textContent = '';
    } else if (cell.dataset.term === 'border') {
      cell.textContent = terms.border ? 'reached: 0' : 'clear';
    } else {
      cell.textContent = String(terms[cell.dataset.term]);
    }
  }
}

// ------------------------------------------------------------------ the lineage

// The individual picked and the one on show; the worker is asked for one at a time.
const lineage = {size: 0, current: 0, picked: null, shown: null, asked: null};

function resetLineage() {
  if (typeof clearBrood === 'function') clearBrood();
  if (typeof stopPlaying === 'function' && player.playing) stopPlaying();
  Object.assign(lineage, {size: 0, current: 0, picked: null, shown: null, asked: null});
  $('lineage-size').textContent = '';
  $('lineage-figures').replaceChildren();
  $('lineage-dna').textContent = '';
  $('lineage-note').textContent = '';
  $('lineage-branch').disabled = true;
  $('lineage-replay').disabled = true;
  $('lineage-save').disabled = true;
  $('lineage-share').disabled = true;
  $('lineage-link').hidden = true;
  $('lineage-creature').getContext('2d').clearRect(0, 0, 201, 201);
}

function askIndividual() {
  if (!worker || !run || run.ended || lineage.picked === null) return;
  if (lineage.asked !== null || lineage.picked === lineage.shown) return;
  lineage.asked = lineage.picked;
  worker.postMessage({type: 'lineage', command: `show ${lineage.picked}`});
}

function showLineage(summary) {
  lineage.size = summary.size;
  lineage.current = summary.current;
  if (summary.size) askExplanation(summary.current);
  $('lineage-size').textContent = summary.size ? `(${summary.size} individuals, the reference is ${summary.current})` : '';
  const last = Math.max(0, summary.size - 1);
  for (const id of ['lineage-index', 'lineage-number']) $(id).max = String(last);
  if (!summary.size) return;
  if ($('lineage-follow').checked || lineage.picked === null || lineage.picked > last) {
    lineage.picked = $('lineage-follow').checked || lineage.picked === null ? summary.current : last;
    $('lineage-index').value = $('lineage-number').value = String(lineage.picked);
  }
  askIndividual();
}

function pickIndividual(value) {
  const index = Math.trunc(Number(value));
  if (!Number.isFinite(index) || index < 0 || index >= lineage.size) return;
  $('lineage-follow').checked = false;
  lineage.picked = index;
  $('lineage-index').value = $('lineage-number').value = String(index);
  askIndividual();
}
$('lineage-index').addEventListener('input', (event) => pickIndividual(event.target.value));
$('lineage-number').addEventListener('change', (event) => pickIndividual(event.target.value));
$('lineage-follow').addEventListener('change', () => showLineage({size: lineage.size, current: lineage.current}));

function showIndividual(message) {
  const individual = message.individual;
  lineage.asked = null;
  lineage.shown = individual.index;
  const creature = $('lineage-creature');
  creature.width = message.width;
  creature.height = message.height;
  creature.getContext('2d').putImageData(
    new ImageData(new Uint8ClampedArray(message.bytes.buffer), message.width, message.height), 0, 0);
  const figures = [
    ['individual', individual.index],
    ['born in generation', individual.generation],
    ['life value', individual.lifeValue],
    ['block term', individual.terms.block],
    ['symmetry term', individual.terms.symmetry],
    ['border', individual.terms.border ? 'reached' : 'clear'],
    ['length', individual.length],
  ];
  if (individual.index > 0) figures.push(['parent', `individual ${individual.parent}`]);
  // What `evolve --random-state` takes to repeat the run after this individual.
  figures.push(['generator state', individual.randomState]);
  if (individual.picked) figures.push(['picked', 'by hand, from a brood']);
  $('lineage-figures').replaceChildren(...figures.flatMap(([label, value]) => {
    const term = document.createElement('dt');
    term.textContent = label;
    const description = document.createElement('dd');
    description.textContent = String(value);
    description.dataset.figure = label;
    return [term, description];
  }));
  $('lineage-dna').textContent = individual.dna;
  $('lineage-branch').disabled = false;
  $('lineage-replay').disabled = false;
  $('lineage-save').disabled = false;
  $('lineage-share').disabled = false;
  // Play and the film go on from here (film.js).
  if (typeof lineageIndividualShown === 'function') lineageIndividualShown(individual);
  // The pick may have moved on while this one was on its way.
  askIndividual();
}

// Branch opens a new future from the individual; Replay runs its trials again as they first ran.
function branchFromShown(verb, note) {
  if (!worker || !run || run.ended || lineage.shown === null) return;
  worker.postMessage({type: 'lineage', command: `${verb} ${lineage.shown}`});
  $('lineage-note').textContent = `${note} individual ${lineage.shown}.`;
  // The reference is the individual branched to until the next acceptance.
  $('lineage-follow').checked = true;
}
$('lineage-branch').addEventListener('click', () => branchFromShown('branch', 'Branched from'));
$('lineage-replay').addEventListener('click', () => branchFromShown('replay', 'Replaying from'));

$('lineage-save').addEventListener('click', () => {
  if (!worker || !run || run.ended || lineage.shown === null) return;
  const name = $('lineage-name').value.trim();
  // Saved genes are kept side by side in the page's storage: a name is one file name.
  if (!name || name.includes('/')) {
    $('lineage-note').textContent = 'Give a file name without "/".';
    return;
  }
  worker.postMessage({type: 'lineage', command: `save ${lineage.shown} ${name}`});
  $('lineage-note').textContent = `Saving individual ${lineage.shown} as ${/\.[^/]*$/.test(name) ? name : name + '.DNA'}.`;
});

// Life value and DNA length over generations, each scaled to its own range: the life value's
// axis on the left, the length's on the right, the generations along the foot, each with its
// least and greatest number.
const plotMargin = {left: 52, right: 52, top: 8, bottom: 20};
function plotSeries(series) {
  const plot = $('insight-plot');
  const draw = plot.getContext('2d');
  draw.fillStyle = '#000';
  draw.fillRect(0, 0, plot.width, plot.height);
  const inner = {left: plotMargin.left, right: plot.width - plotMargin.right,
                 top: plotMargin.top, bottom: plot.height - plotMargin.bottom};
  draw.strokeStyle = '#666';
  draw.beginPath();
  draw.moveTo(inner.left, inner.top);
  draw.lineTo(inner.left, inner.bottom);
  draw.lineTo(inner.right, inner.bottom);
  draw.lineTo(inner.right, inner.top);
  draw.stroke();
  draw.font = '11px system-ui, sans-serif';
  if (series.length < 2) return;
  const first = series[0][0];
  const lastGeneration = series[series.length - 1][0];
  const span = Math.max(1, lastGeneration - first);
  draw.fillStyle = '#aaa';
  draw.textBaseline = 'top';
  draw.textAlign = 'left';
  draw.fillText(String(first), inner.left, inner.bottom + 4);
  draw.textAlign = 'right';
  draw.fillText(String(lastGeneration), inner.right, inner.bottom + 4);
  draw.textAlign = 'center';
  draw.fillText('generation', (inner.left + inner.right) / 2, inner.bottom + 4);
  for (const [index, colour, axisX, align] of [[1, '#ff0', inner.left - 4, 'right'], [2, '#0ff', inner.right + 4, 'left']]) {
    let low = Infinity;
    let high = -Infinity;
    for (const point of series) {
      low = Math.min(low, point[index]);
      high = Math.max(high, point[index]);
    }
    const range = high > low ? high - low : 1;
    draw.fillStyle = colour;
    draw.textAlign = align;
    draw.textBaseline = 'top';
    draw.fillText(String(high), axisX, inner.top);
    draw.textBaseline = 'bottom';
    draw.fillText(String(low), axisX, inner.bottom);
    draw.strokeStyle = colour;
    draw.beginPath();
    series.forEach((point, i) => {
      const x = inner.left + (inner.right - inner.left) * (point[0] - first) / span;
      const y = inner.bottom - (inner.bottom - inner.top) * (point[index] - low) / range;
      if (i === 0) draw.moveTo(x, y); else draw.lineTo(x, y);
    });
    draw.stroke();
  }
}

// ------------------------------------------------------------------ the screen's size

// The largest whole scale in device pixels that fits, so that every emulated pixel is a
// square of whole device pixels. Where even twice the screen does not fit (a phone: 640 device
// pixels would be a third of its width), the screen takes the page's width instead, at a whole
// number of device pixels, each emulated pixel one or two of them, drawn without blurring.
function fitScreen() {
  const ratio = window.devicePixelRatio || 1;
  let width = screenWidth;
  if (!hookMode) {
    const style = getComputedStyle(document.querySelector('main'));
    // Beside the side column when the page lays them out side by side (style.css).
    const side = $('side');
    const beside = getComputedStyle(side).gridColumnStart === '2';
    const sideRoom = beside ? parseFloat(getComputedStyle(side).minWidth) + parseFloat(style.columnGap) : 0;
    const room = document.documentElement.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) - sideRoom;
    const height = window.innerHeight - canvas.getBoundingClientRect().top - window.scrollY - 12;
    // The most device pixels across that fit the page's width and the window's height.
    const fit = Math.max(1, Math.floor(Math.min(room, height * screenWidth / screenHeight) * ratio));
    const scale = Math.floor(fit / screenWidth);
    if (scale >= 2) width = screenWidth * scale;
    else if (scale === 1 && ratio < 2) width = screenWidth;
    else width = fit;
  } else {
    width = screenWidth * Math.max(1, Math.round(ratio));
  }
  canvas.style.width = `${width / ratio}px`;
  canvas.style.height = `${width * screenHeight / screenWidth / ratio}px`;
}
addEventListener('resize', fitScreen);

// ------------------------------------------------------------------ keys

// Each key with whether the keyboard repeated it: the program lets a held key act once at the
// top level and type again only in its dialogs, as the window does.
function sendKeys(list, repeat = false) {
  if (worker && run && !run.ended && list.length) {
    worker.postMessage({type: 'keys', keys: list.map((key) => ({key, repeat}))});
  }
}

// The keys a phone's keyboard has not got, as buttons beside the screen. Save opens the menu
// and takes Save, and leaves the keys with the screen for the name, however it was pressed.
for (const button of document.querySelectorAll('#screen-keys button')) {
  button.addEventListener('click', () => {
    bell.unlock();
    sendKeys(button.dataset.keys.split(' ').map((name) => keyBytes[name] || (name === 'Space' ? ' ' : name)));
    if (button.id === 'save-key') keyInput.focus({preventScroll: true});
  });
}

keyInput.addEventListener('keydown', (event) => {
  bell.unlock();
  if (event.isComposing || event.keyCode === 229) return;
  if (event.ctrlKey && (event.key === 'c' || event.key === 'C')) {
    event.preventDefault();
    if (worker && run && !run.ended) worker.postMessage({type: 'break'});
    return;
  }
  // While a brood is on show, 1 to 9 pick its tiles, as a tap does (brood.js).
  if (!event.ctrlKey && !event.altKey && !event.metaKey && typeof broodKey === 'function' && broodKey(event.key, event.repeat)) {
    event.preventDefault();
    return;
  }
  // The window's own keys, as in the native window: they never reach the program.
  if (windowKey(event.key, event.repeat)) {
    event.preventDefault();
    return;
  }
  if (event.ctrlKey || event.altKey || event.metaKey) return;
  const control = keyBytes[event.key];
  if (control) {
    event.preventDefault();
    sendKeys([control], event.repeat);
    return;
  }
  // The text a printable key types comes in the input event after this.
  lastKeyRepeated = event.repeat;
});

// Typed text, including what the input method has composed, reaches the program character by
// character once composition ends; the worker converts it to code page 932.
let composing = false;
let lastKeyRepeated = false;
function flushTyped() {
  if (composing || !keyInput.value) return;
  const text = keyInput.value;
  keyInput.value = '';
  // What an input method composes is typed once, never repeated.
  sendKeys(Array.from(text), lastKeyRepeated);
  lastKeyRepeated = false;
}
keyInput.addEventListener('compositionstart', () => { composing = true; lastKeyRepeated = false; });
keyInput.addEventListener('compositionend', () => { composing = false; flushTyped(); });
keyInput.addEventListener('input', (event) => { if (!event.isComposing) flushTyped(); });
keyInput.addEventListener('focus', () => $('stage').classList.add('focused'));
keyInput.addEventListener('blur', () => $('stage').classList.remove('focused'));
canvas.addEventListener('mousedown', (event) => {
  event.preventDefault();
  bell.unlock();
  keyInput.focus({preventScroll: true});
});
canvas.addEventListener('focus', () => keyInput.focus({preventScroll: true}));

// Once the screen has been clicked, keys go to the program: a button or box clicked since
// (Mute, Pause, Step) hands the keys back to the screen, so that Space after clicking Mute hides
// the mutants rather than pressing Mute again. Clicking into a field to type in it ends that.
let screenHasKeys = false;
canvas.addEventListener('mousedown', () => { screenHasKeys = true; });
keyInput.addEventListener('focus', () => { screenHasKeys = true; });
function isTextField(element) {
  return element instanceof HTMLTextAreaElement && element !== keyInput ||
    element instanceof HTMLInputElement && !['checkbox', 'button', 'range', 'radio'].includes(element.type);
}
document.addEventListener('focusin', (event) => {
  if (isTextField(event.target)) screenHasKeys = false;
});
// Only a control pressed with the pointer hands the keys back: one reached by Tab and worked
// by Space, Enter or the arrows keeps the focus, so that a keyboard user can go on from it (a
// slider takes its next step, Tab goes to the next control).
const controlSelector = 'button, input[type=checkbox], input[type=range], select, summary';
let pointedControl = null;
// A label pressed counts as its box pressed.
document.addEventListener('pointerdown', (event) => {
  pointedControl = event.target.closest?.(controlSelector) || event.target.closest?.('label')?.control || null;
}, true);
document.addEventListener('keydown', () => { pointedControl = null; }, true);
function keysBackToScreen(event) {
  const control = event.target.closest?.(controlSelector);
  if (!control || !screenHasKeys || !pointedControl || !(pointedControl === control || pointedControl.contains(control))) return;
  // The control has acted on this click or change by now (the document hears it last).
  keyInput.focus({preventScroll: true});
}
document.addEventListener('click', keysBackToScreen);
document.addEventListener('change', keysBackToScreen);

// ------------------------------------------------------------------ files

async function fetchBytes(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  return new Uint8Array(await response.arrayBuffer());
}

// NAME.DNA beside the page, or NAME itself when it holds a ".".
function geneFileName(name) {
  return name.includes('.') ? name : name + '.DNA';
}

// The name upper-cased in its ASCII letters, as the program takes its command text; the name
// as given is tried next, for a server that holds it in lower case.
async function startGeneByName(name, extra) {
  const fileName = geneFileName(name);
  const candidates = [...new Set([fileName.replace(/[a-z]+/g, (letters) => letters.toUpperCase()), fileName])];
  for (const candidate of candidates) {
    let bytes;
    try {
      bytes = await fetchBytes(new URL(encodeURI(candidate), location.href));
    } catch (error) {
      continue;
    }
    await startRun(candidate.split('/').pop(), bytes, extra);
    return;
  }
  console.warn('cannot load the gene', fileName);
  statusLine.textContent = `Cannot load ${fileName}.`;
  showFailure(`Cannot load the gene ${fileName}: the page has no such file. Choose a bundled sample, ` +
              'open a gene from the disk, or drop one on the page.');
}

// The bytes with a CR put before every LF that does not follow one, or null when there is none:
// a gene typed with LF line ends would be read as one line (usually an empty DNA).
function withCarriageReturnLineEnds(bytes) {
  const stray = (i) => bytes[i] === 0x0a && (i === 0 || bytes[i - 1] !== 0x0d);
  let count = 0;
  for (let i = 0; i < bytes.length; ++i) if (stray(i)) ++count;
  if (count === 0) return null;
  const mended = new Uint8Array(bytes.length + count);
  let j = 0;
  for (let i = 0; i < bytes.length; ++i) {
    if (stray(i)) mended[j++] = 0x0d;
    mended[j++] = bytes[i];
  }
  return mended;
}

// A gene from the disk comes in with CR LF line ends, as a gene file has them, and the page says
// so when it had to give them; the file on the disk is only read.
async function openLocalFile(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const mended = withCarriageReturnLineEnds(bytes);
  await startRun(file.name, mended || bytes);
  if (mended) {
    showFailure(`${file.name}: its lines end in LF alone; it was opened with CR LF line ends, as a gene file has them`);
  }
}

$('open-file').onclick = () => $('file-input').click();
$('file-input').onchange = () => {
  const file = $('file-input').files[0];
  if (file) openLocalFile(file);
  $('file-input').value = '';
};
addEventListener('dragover', (event) => {
  event.preventDefault();
  document.body.classList.add('dragging');
});
addEventListener('dragleave', () => document.body.classList.remove('dragging'));
addEventListener('drop', (event) => {
  event.preventDefault();
  document.body.classList.remove('dragging');
  const file = event.dataTransfer.files[0];
  if (file) openLocalFile(file);
});

$('sample').onchange = () => startGeneByName($('sample').value);
$('restart').onclick = () => { if (run) startRun(run.fileName, run.bytes); };
$('download-log').onclick = async () => {
  if (worker && run && !run.ended) {
    worker.postMessage({type: 'record-log'});
  } else if (lastLog && lastLog.fileName) {
    try {
      download('KIROKU.DAT', await recordLogFile(lastLog.fileName));
    } catch (error) {
      showFailure(`The record log could not be read: ${error}`);
    }
  } else if (lastLog) {
    download('KIROKU.DAT', lastLog.bytes);
  } else {
    statusLine.textContent = 'No run has recorded yet.';
  }
};

// ------------------------------------------------------------------ pace and sound controls

for (const speed of speeds) {
  const option = document.createElement('option');
  option.value = String(speed);
  option.textContent = speed ? `${speed} trials/s` : 'unlimited';
  $('speed').append(option);
}
$('speed').value = hookMode ? '0' : localStorage.getItem('codon-garden.speed') || '0';
$('speed').onchange = () => {
  localStorage.setItem('codon-garden.speed', $('speed').value);
  if (worker) worker.postMessage(paceMessage(false));
};
$('pause').onclick = () => {
  const paused = $('pause').dataset.paused !== '1';
  $('pause').dataset.paused = paused ? '1' : '0';
  $('pause').textContent = paused ? 'Resume' : 'Pause';
  $('step').disabled = !paused;
  if (worker) worker.postMessage(paceMessage(false));
};
$('step').onclick = () => { if (worker) worker.postMessage(paceMessage(true)); };

// F1 opens or closes Insight, F2 lays the explaining picture over the screen, F3 breeds by eye or stops, F9 mutes or unmutes, F4 shows or hides
// the English captions, F5 and Pause pause or resume, F6 runs one trial (pausing a running
// evolution first), F7 and F8 step the pace down and up. True when the key
// was one of them. As in the window, holding the pause key toggles once; stepping and the pace
// keys repeat.
function windowKey(key, repeat = false) {
  const paused = $('pause').dataset.paused === '1';
  if (key === 'F4') {
    if (!repeat) setCaptions(!captionsWanted());
  } else if (key === 'Pause' || key === 'F5') {
    if (!repeat) $('pause').click();
  } else if (key === 'F6') {
    if (paused) $('step').click(); else $('pause').click();
  } else if (key === 'F1') {
    if (!repeat) $('insight').open = !$('insight').open;
  } else if (key === 'F2') {
    if (!repeat) $('explain').click();
  } else if (key === 'F3') {
    if (!repeat) $('breed').click();
  } else if (key === 'F9') {
    if (!repeat) $('mute').click();
  } else if (key === 'F7' || key === 'F8') {
    const select = $('speed');
    const next = select.selectedIndex + (key === 'F8' ? 1 : -1);
    if (next < 0 || next >= select.options.length) return true;
    select.selectedIndex = next;
    select.onchange();
  } else {
    return false;
  }
  return true;
}
// Muted until the visitor turns the sound on: the bell rings at every acceptance, and sound
// also holds the run to the bell's pace.
$('mute').checked = hookMode ? params.get('mute') !== '0' : localStorage.getItem('codon-garden.mute') !== '0';
$('mute').onchange = () => {
  if (!hookMode) localStorage.setItem('codon-garden.mute', $('mute').checked ? '1' : '0');
  if (worker) worker.postMessage({type: 'mute', muted: $('mute').checked});
};
for (const control of document.querySelectorAll('button, select, input')) {
  control.addEventListener('click', () => bell.unlock());
}

// ------------------------------------------------------------------ start-up

// The newest few recovery copies of earlier runs, each with its gene, time and life value. Read
// before this page's own run starts, so that the run that starts by itself is never among them.
const recoveryOffered = 5;
// Runs of other tabs waited for, and those whose tabs have gone since.
const recoveryWaited = new Set();
const recoveryFreed = new Set();
async function offerRecovery() {
  let copies = [];
  try {
    copies = await storage.allRecovery();
  } catch (error) {
    console.warn('recovery copies unavailable:', error);
  }
  // A run still going in another tab holds its lock: it is that tab's, not one to recover. It is
  // offered once that tab has gone (a page being reloaded lets go of its lock a moment late).
  const live = (await heldRunIds().catch(() => null)) || new Set();
  for (const copy of copies) {
    if (!live.has(copy.runId) || recoveryWaited.has(copy.runId)) continue;
    recoveryWaited.add(copy.runId);
    navigator.locks.request(runLockPrefix + copy.runId, () => {
      recoveryFreed.add(copy.runId);
    }).then(offerRecovery, () => {});
  }
  copies = copies.filter((copy) => !live.has(copy.runId) || recoveryFreed.has(copy.runId));
  copies.sort((a, b) => b.time - a.time);
  const list = $('recovery-list');
  list.replaceChildren();
  for (const copy of copies.slice(0, recoveryOffered)) {
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.runId = copy.runId;
    const trials = copy.trial ? `, ${copy.trial.toLocaleString('en')} trials` : '';
    button.textContent = `Resume ${copy.fileName} (life ${copy.lifeValue}${trials}, ${new Date(copy.time).toLocaleString()})`;
    button.onclick = () => startRun(copy.fileName, copy.bytes);
    item.append(button);
    const log = await recordLogFile(`kiroku-${copy.runId}.dat`).catch(() => null);
    if (log) {
      const save = document.createElement('button');
      save.type = 'button';
      save.className = 'recovered-log';
      save.textContent = `Its record log KIROKU.DAT (${sizeText(log.size)})`;
      save.onclick = async () => download('KIROKU.DAT', await recordLogFile(`kiroku-${copy.runId}.dat`));
      item.append(' ', save);
    }
    list.append(item);
  }
  $('recovery').hidden = copies.length === 0;
}

// Leaving a page whose run is recording would end the record log halfway: the browser asks
// first. A log left behind is kept beside its run's recovery copy all the same.
addEventListener('beforeunload', (event) => {
  if (hookMode || !run || run.ended || !run.recording) return;
  event.preventDefault();
  event.returnValue = '';
});

async function main() {
  fitScreen();
  context.fillStyle = '#000';
  context.fillRect(0, 0, screenWidth, screenHeight);
  requestAnimationFrame(animate);
  let samples = [];
  try {
    samples = await (await fetch('samples.json')).json();
  } catch (error) {
    console.warn('no sample list:', error);
  }
  for (const name of samples) {
    const option = document.createElement('option');
    option.value = name;
    option.textContent = name;
    $('sample').append(option);
  }
  const gene = params.get('gene') || 'NUKL';
  if (samples.includes(geneFileName(gene))) $('sample').value = geneFileName(gene);
  const extra = {};
  if (hookMode) {
    if (params.has('trials')) extra.trials = Number(params.get('trials'));
    if (params.has('record-limit')) extra.recordLimit = params.get('record-limit');
    if (params.has('record-reserve')) extra.recordReserve = params.get('record-reserve');
    if (params.has('keys')) extra.keyScript = new TextDecoder().decode(await fetchBytes(new URL(params.get('keys'), location.href)));
  } else {
    showSaved();
    await offerRecovery();
    removeOldRecordLogs();
  }
  // A shared creature in the address is evolved in place of the named gene.
  // A link whose gene is broken evolves nothing else in its place: it says so.
  if (!hookMode && typeof sharedGene === 'function') {
    let shared = null;
    try {
      shared = await sharedGene(location.hash);
    } catch (error) {
      showFailure(`The link's gene cannot be read: ${error.message}.`);
      return;
    }
    if (shared) {
      await startRun(shared.fileName, shared.bytes);
      return;
    }
  }
  await startGeneByName(gene, extra);
}

main();
