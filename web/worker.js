// The Web Worker that runs one evolution: the program compiled to WebAssembly, with this file as
// its link to the page. The program asks for keys, requests and turns of the event loop through
// `codonHost`; the page's messages land here between those turns.
'use strict';

importScripts('codon-garden.js');

const bits = {breakRun: 1, frame: 2, blinkLit: 4, paused: 8, step: 16, mute: 32, insight: 64, lineage: 128, captions: 256};
// {key, repeat}: the key as UTF-8 text (a control key as its byte), and whether the keyboard
// repeated it.
const keys = [];
// The panel's lineage requests, as the program reads them: "show I", "branch I" (a new future),
// "replay I", "save I NAME".
const lineageCommands = [];
let paused = false;
let muted = false;
// Whether the page shows the English captions: the program sends them with the frames then.
let captionsShown = false;
let stepPending = false;
let breakPending = false;
let frameWanted = false;
let insightWanted = false;
let blinkLit = true;
let wake = null;
let module = null;
let finishedMessage = null;
// Frame buffers the page has drawn and sent back, to be filled again.
const spareFrameBuffers = [];

// A turn of the event loop without the 4 ms floor that nested timers get.
const turnChannel = new MessageChannel();
let turnDone = null;
turnChannel.port1.onmessage = () => {
  const done = turnDone;
  turnDone = null;
  if (done) done();
};

function wakeProgram() {
  if (wake) {
    const done = wake;
    wake = null;
    done();
  }
}

function readFile(name) {
  try {
    return module.FS.readFile(name);
  } catch (error) {
    return null;
  }
}

// The record log, written where the program writes it: into a file of the Origin Private File
// System through a synchronous handle, in chunks, so that a log of any length takes no more of
// the worker's memory than one chunk. Without that storage it stays in the program's own files.
const logChunkBytes = 1 << 20;
const recordLog = {
  directory: null,
  fileName: null,   // this run's log in the storage
  handle: null,
  stream: null,     // the program's open log, whose bytes the handle holds
  size: 0,          // bytes in the storage
  chunk: new Uint8Array(logChunkBytes),
  pending: 0,       // bytes in the chunk, not yet in the storage
  opened: false,
  // What navigator.storage.estimate() said last: the quota, the usage, and the log's size then,
  // so that what the log has written since counts as used.
  estimate: null,
  estimating: false,
};

// Asks the browser how much of its quota is left, for the program's next look; one question at
// a time, as the answer comes later.
function estimateStorage() {
  if (recordLog.estimating || !navigator.storage || !navigator.storage.estimate) return Promise.resolve();
  recordLog.estimating = true;
  const logSizeThen = recordLog.opened ? recordLogBytes() : 0;
  return navigator.storage.estimate().then((estimate) => {
    if (estimate && estimate.quota > 0) {
      recordLog.estimate = {quota: estimate.quota, usage: estimate.usage || 0, logSizeThen};
    }
  }, (error) => console.warn('the storage quota could not be read:', error))
    .finally(() => { recordLog.estimating = false; });
}
// errno values as the program's C library numbers them.
const errnoIo = 29;

async function openRecordLog(runId) {
  try {
    recordLog.directory = await navigator.storage.getDirectory();
    recordLog.fileName = `kiroku-${runId}.dat`;
    const file = await recordLog.directory.getFileHandle(recordLog.fileName, {create: true});
    recordLog.handle = await file.createSyncAccessHandle();
    recordLog.handle.truncate(0);
  } catch (error) {
    console.warn('the record log stays in memory: no file storage for it:', error);
    recordLog.handle = null;
  }
  await estimateStorage();
}

function flushRecordLog() {
  if (!recordLog.handle || recordLog.pending === 0) return;
  const written = recordLog.handle.write(recordLog.chunk.subarray(0, recordLog.pending), {at: recordLog.size});
  recordLog.size += written;
  recordLog.pending = 0;
}

function recordLogBytes() {
  return recordLog.handle ? recordLog.size + recordLog.pending : (readFile('KIROKU.DAT')?.length ?? 0);
}

// A copy of the log so far, made in chunks, for a download while the run goes on; its file name.
function copyRecordLog() {
  flushRecordLog();
  recordLog.handle.flush();
  const copyName = recordLog.fileName.replace(/\.dat$/, '-copy.dat');
  return recordLog.directory.getFileHandle(copyName, {create: true})
    .then((file) => file.createSyncAccessHandle())
    .then((copy) => {
      copy.truncate(0);
      // The run may have written more meanwhile; the copy ends at a whole record either way,
      // since every write is a whole record.
      flushRecordLog();
      const piece = new Uint8Array(4 << 20);
      for (let at = 0; at < recordLog.size;) {
        const read = recordLog.handle.read(piece.subarray(0, Math.min(piece.length, recordLog.size - at)), {at});
        if (read <= 0) break;
        copy.write(piece.subarray(0, read), {at});
        at += read;
      }
      const size = copy.getSize();
      copy.flush();
      copy.close();
      return {fileName: copyName, size};
    });
}

function closeRecordLog() {
  if (!recordLog.handle) return;
  flushRecordLog();
  recordLog.handle.flush();
  recordLog.handle.close();
  recordLog.handle = null;
}

function transferOf(message) {
  return message.bytes ? [message.bytes.buffer] : [];
}

self.codonHost = {
  trialsPerSecond: 0,
  yieldFor(ms) {
    return new Promise((resolve) => {
      if (ms <= 0) {
        turnDone = resolve;
        turnChannel.port2.postMessage(0);
        return;
      }
      const timer = setTimeout(() => { wake = null; resolve(); }, ms);
      wake = () => { clearTimeout(timer); resolve(); };
    });
  },
  takeRequests() {
    let value = (paused ? bits.paused : 0) | (muted ? bits.mute : 0) | (captionsShown ? bits.captions : 0);
    if (breakPending) value |= bits.breakRun;
    if (stepPending) value |= bits.step;
    if (frameWanted) value |= bits.frame | (blinkLit ? bits.blinkLit : 0);
    if (insightWanted) value |= bits.insight;
    if (lineageCommands.length) value |= bits.lineage;
    stepPending = false;
    frameWanted = false;
    insightWanted = false;
    return value;
  },
  takeKey() {
    return keys.length ? keys.shift() : null;
  },
  takeLineageCommand() {
    return lineageCommands.length ? lineageCommands.shift() : null;
  },
  // codes is a view of the program's memory: copied into a buffer the page has handed back
  // when there is one, so that a running screen allocates nothing frame after frame.
  postFrame(codes, width, height, palette, trial, final) {
    let buffer = spareFrameBuffers.pop();
    if (!buffer || buffer.byteLength !== codes.length) buffer = new ArrayBuffer(codes.length);
    const copy = new Uint8Array(buffer);
    copy.set(codes);
    self.postMessage({type: 'frame', codes: copy, palette, width, height, trial, final,
                      recordLogBytes: recordLog.opened ? recordLogBytes() : null},
                     [buffer]);
  },
  // The program's write call for its record log: the bytes are a view of its memory, valid only
  // during the call. Returns the bytes taken, or a negative errno.
  writeRecordLog(descriptor, bytes) {
    const stream = module.FS.getStream(descriptor);
    recordLog.opened = true;
    if (!recordLog.handle) return module.FS.write(stream, bytes, 0, bytes.length);
    try {
      // A log opened again (K after K) starts over, as the program's open empties the file.
      if (stream !== recordLog.stream) {
        recordLog.stream = stream;
        recordLog.pending = 0;
        recordLog.size = 0;
        recordLog.handle.truncate(0);
      }
      if (recordLog.pending + bytes.length > recordLog.chunk.length) flushRecordLog();
      if (bytes.length > recordLog.chunk.length) {
        recordLog.size += recordLog.handle.write(bytes, {at: recordLog.size});
      } else {
        recordLog.chunk.set(bytes, recordLog.pending);
        recordLog.pending += bytes.length;
      }
      return bytes.length;
    } catch (error) {
      console.warn('the record log could not be written:', error);
      return -errnoIo;
    }
  },
  // The log's bytes so far, or -1 while none is open.
  recordLogSize() {
    return recordLog.opened ? recordLogBytes() : -1;
  },
  // The quota the log stops short of (0 before the browser has said), and what is left of it.
  recordLogQuota() {
    estimateStorage();
    return recordLog.estimate ? recordLog.estimate.quota : 0;
  },
  recordLogAvailable() {
    const estimate = recordLog.estimate;
    if (!estimate) return 0;
    // A log opened again starts from nothing: what it had is free again.
    const grown = Math.max(0, (recordLog.opened ? recordLogBytes() : 0) - estimate.logSizeThen);
    return Math.max(0, estimate.quota - estimate.usage - grown);
  },
  post(message) {
    self.postMessage(message, transferOf(message));
  },
  finished(status, textDump) {
    const inStorage = !!recordLog.handle;
    closeRecordLog();
    // The log is in the storage under its file name, or (without that storage) its bytes come along.
    finishedMessage = {
      type: 'finished', status, textDump,
      recordLogFile: inStorage && recordLog.opened ? recordLog.fileName : null,
      recordLog: inStorage ? null : readFile('KIROKU.DAT'),
      recordLogBytes: recordLog.opened ? recordLog.size : 0,
    };
    self.postMessage(finishedMessage);
  },
};

async function start(message) {
  await openRecordLog(message.runId);
  const args = [];
  if (message.keepRecovery === false) args.push('--no-recovery');
  if (message.recordLimit) args.push('--record-limit', String(message.recordLimit));
  if (message.recordReserve) args.push('--record-reserve', String(message.recordReserve));
  if (message.trials !== undefined && message.trials !== null) args.push('--trials', String(message.trials));
  if (message.keyScript !== undefined && message.keyScript !== null) args.push('--keys', '/keys.txt');
  // After '--' the name is the gene's whatever it looks like.
  args.push('--', message.fileName);
  const options = {
    arguments: args,
    print: (text) => console.log(text),
    // The program's warnings (a gene file whose lines end in LF alone) are shown on the page.
    printErr: (text) => {
      console.warn(text);
      self.postMessage({type: 'warning', message: text.replace(/^codon-garden: (warning: )?/, '')});
    },
    onAbort: (what) => self.postMessage({type: 'failure', message: 'the program stopped: ' + what}),
    preRun: [() => {
      const FS = options.FS;
      FS.mkdir('/garden');
      FS.chdir('/garden');
      FS.writeFile(message.fileName, message.bytes);
      if (message.keyScript !== undefined && message.keyScript !== null) FS.writeFile('/keys.txt', message.keyScript);
    }],
  };
  createCodonGarden(options).then((instance) => { module = instance; });
  module = options;
}

self.onmessage = (event) => {
  const message = event.data;
  switch (message.type) {
    case 'start':
      paused = !!message.paused;
      muted = !!message.muted;
      captionsShown = !!message.captions;
      self.codonHost.trialsPerSecond = message.trialsPerSecond || 0;
      start(message);
      break;
    case 'keys':
      keys.push(...message.keys);
      break;
    case 'frame':
      frameWanted = true;
      blinkLit = message.blinkLit;
      if (message.spare && spareFrameBuffers.length < 2) spareFrameBuffers.push(message.spare);
      break;
    case 'insight':
      insightWanted = true;
      break;
    case 'lineage':
      lineageCommands.push(message.command);
      break;
    case 'pace':
      paused = message.paused;
      self.codonHost.trialsPerSecond = message.trialsPerSecond;
      if (message.step) stepPending = true;
      break;
    case 'mute':
      muted = message.muted;
      break;
    case 'captions':
      captionsShown = message.shown;
      break;
    case 'break':
      breakPending = true;
      break;
    case 'record-log':
      if (recordLog.handle && recordLog.opened) {
        copyRecordLog().then((copy) => self.postMessage({type: 'record-log', ...copy}),
                             (error) => self.postMessage({type: 'failure', message: `the record log could not be copied: ${error}`}));
      } else {
        const bytes = recordLog.opened ? readFile('KIROKU.DAT') : null;
        self.postMessage({type: 'record-log', bytes: bytes ? bytes.slice() : null});
      }
      break;
  }
  wakeProgram();
};
