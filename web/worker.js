// The Web Worker that runs one evolution: the program compiled to WebAssembly, with this file as
// its link to the page. The program asks for keys, requests and turns of the event loop through
// `codonHost`; the page's messages land here between those turns.
'use strict';

importScripts('codon-garden.js');

const bits = {breakRun: 1, frame: 2, blinkLit: 4, paused: 8, step: 16, mute: 32, insight: 64, lineage: 128};
// {key, repeat}: the key as UTF-8 text (a control key as its byte), and whether the keyboard
// repeated it.
const keys = [];
// The panel's lineage requests, as the program reads them: "show I", "branch I", "save I NAME".
const lineageCommands = [];
let paused = false;
let muted = false;
let stepPending = false;
let breakPending = false;
let frameWanted = false;
let insightWanted = false;
let blinkLit = true;
let wake = null;
let module = null;
let finishedMessage = null;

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
    let value = (paused ? bits.paused : 0) | (muted ? bits.mute : 0);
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
  postFrame(rgba, width, height, trial, final) {
    self.postMessage({type: 'frame', rgba, width, height, trial, final}, [rgba.buffer]);
  },
  post(message) {
    self.postMessage(message, transferOf(message));
  },
  finished(status, textDump) {
    finishedMessage = {type: 'finished', status, textDump, recordLog: readFile('KIROKU.DAT')};
    self.postMessage(finishedMessage);
  },
};

function start(message) {
  const args = [];
  if (message.trials !== undefined && message.trials !== null) args.push('--trials', String(message.trials));
  if (message.keyScript !== undefined && message.keyScript !== null) args.push('--keys', '/keys.txt');
  args.push(message.fileName);
  const options = {
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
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
      self.codonHost.trialsPerSecond = message.trialsPerSecond || 0;
      start(message);
      break;
    case 'keys':
      keys.push(...message.keys);
      break;
    case 'frame':
      frameWanted = true;
      blinkLit = message.blinkLit;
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
    case 'break':
      breakPending = true;
      break;
    case 'record-log': {
      const bytes = finishedMessage ? finishedMessage.recordLog : readFile('KIROKU.DAT');
      self.postMessage({type: 'record-log', bytes: bytes ? bytes.slice() : null, id: message.id});
      break;
    }
  }
  wakeProgram();
};
