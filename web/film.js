// The lineage as a film on the page: Play shows the individuals one after another in the
// lineage section's picture, from individual 0 (or the one picked) to the latest, at a chosen
// pace; Download film records the same play with the browser's MediaRecorder as a WebM file,
// up to the individual that was the latest when it was pressed.
'use strict';

const filmScale = 2;
const filmCaptionHeight = 28;
// A frame the worker has not answered within this long means the run has gone (it answers
// while paused, breeding or in a dialog too).
const filmAnswerTimeoutMs = 5000;
// The last frame is held this long, as the window's films hold theirs.
const filmLastFrameMs = 1000;

// {next, end, waiting, timer, watchdog} while playing; recorder while a film is being made.
const player = {playing: false, next: 0, end: Infinity, waiting: null, timer: null, watchdog: null, recorder: null, lastShown: null};

// The film's own canvas: the creature at twice its size over a line of its birth generation
// and life value. Kept off the page; only its stream is recorded.
const filmCanvas = document.createElement('canvas');

function drawFilmFrame(individual) {
  const creature = $('lineage-creature');
  const width = creature.width * filmScale;
  const height = creature.height * filmScale + filmCaptionHeight;
  if (filmCanvas.width !== width || filmCanvas.height !== height) {
    filmCanvas.width = width;
    filmCanvas.height = height;
  }
  const draw = filmCanvas.getContext('2d', {alpha: false});
  draw.imageSmoothingEnabled = false;
  draw.fillStyle = '#000';
  draw.fillRect(0, 0, width, height);
  draw.drawImage(creature, 0, 0, width, creature.height * filmScale);
  draw.fillStyle = '#fff';
  draw.font = '16px monospace';
  draw.textBaseline = 'middle';
  draw.fillText(`generation ${individual.generation}  life value ${individual.lifeValue}`, 8,
                creature.height * filmScale + filmCaptionHeight / 2);
  if (player.recorder) player.recorder.track.requestFrame();
}

function filmSpeed() {
  return Number($('lineage-play-speed').value) || 10;
}

function showPlayerState() {
  $('lineage-play').textContent = player.playing && !player.recorder ? 'Stop' : 'Play';
  $('lineage-film').textContent = player.recorder ? 'Stop and download film' : 'Download film (WebM)';
  $('lineage-play').disabled = !!player.recorder;
  $('lineage-film').disabled = player.playing && !player.recorder;
}

// Called for every individual the lineage section shows.
function lineageIndividualShown(individual) {
  player.lastShown = individual;
  if (!player.playing || individual.index !== player.waiting) return;
  clearTimeout(player.watchdog);
  player.waiting = null;
  drawFilmFrame(individual);
  player.next = individual.index + 1;
  player.timer = setTimeout(playNext, 1000 / filmSpeed());
}

function playNext() {
  player.timer = null;
  if (!player.playing) return;
  if (!worker || !run || run.ended || player.next >= lineage.size || player.next > player.end) {
    stopPlaying(true);
    return;
  }
  player.waiting = player.next;
  player.watchdog = setTimeout(() => {
    $('lineage-note').textContent = 'The run no longer answers: the film stops here.';
    stopPlaying(true);
  }, filmAnswerTimeoutMs);
  pickIndividual(player.next);
  // The one asked for may be on show already (a play that starts at the picked individual).
  if (player.waiting !== null && lineage.shown === player.next && lineage.asked === null && player.lastShown) {
    lineageIndividualShown(player.lastShown);
  }
}

function startPlaying(record) {
  if (player.playing || !worker || !run || run.ended || !lineage.size) return;
  const last = lineage.size - 1;
  // From the picked individual, unless the latest is followed or the pick is the latest itself.
  const followed = $('lineage-follow').checked || lineage.picked === null;
  player.next = followed || lineage.picked >= last ? 0 : lineage.picked;
  // A film ends at the latest individual of the moment it was asked for, however fast the run
  // goes on; a play follows the lineage as it grows.
  player.end = record ? last : Infinity;
  player.playing = true;
  if (record && !startRecorder()) {
    player.playing = false;
    return;
  }
  $('lineage-note').textContent = record ? 'Recording the film…' : '';
  showPlayerState();
  playNext();
}

// At the end of the lineage (finished) the last frame is held before a film is closed; a stop
// by hand closes it at once.
function stopPlaying(finished = false) {
  clearTimeout(player.timer);
  clearTimeout(player.watchdog);
  player.timer = player.watchdog = null;
  player.playing = false;
  player.waiting = null;
  const recorder = player.recorder;
  if (recorder && !recorder.stopping) {
    recorder.stopping = true;
    // The held frame's end is marked by drawing it once more (a canvas left as it was gives the
    // recorder no frame), and the recorder is given a moment to take it before it stops.
    setTimeout(() => {
      if (player.lastShown) drawFilmFrame(player.lastShown);
      setTimeout(() => recorder.media.stop(), 100);
    }, finished ? filmLastFrameMs : 0);
  }
  showPlayerState();
}

function startRecorder() {
  if (!window.MediaRecorder || !filmCanvas.captureStream) {
    $('lineage-note').textContent = 'This browser cannot record a film.';
    return false;
  }
  // The first frame decides the film's size: it is drawn from the picture before recording.
  drawFilmFrame(player.lastShown || {generation: '', lifeValue: ''});
  // Frames are handed over one by one as the play draws them.
  const stream = filmCanvas.captureStream(0);
  const type = ['video/webm;codecs=vp9', 'video/webm;codecs=vp8', 'video/webm']
    .find((candidate) => MediaRecorder.isTypeSupported(candidate));
  if (!type) {
    $('lineage-note').textContent = 'This browser cannot record WebM.';
    return false;
  }
  const media = new MediaRecorder(stream, {mimeType: type});
  const chunks = [];
  const fileName = `${run.fileName.replace(/\..*$/, '').replace(/[a-z]+/g, (l) => l.toUpperCase())}.webm`;
  media.ondataavailable = (event) => { if (event.data.size) chunks.push(event.data); };
  media.onstop = () => {
    stream.getTracks().forEach((track) => track.stop());
    if (player.recorder && player.recorder.media === media) player.recorder = null;
    showPlayerState();
    const film = new Blob(chunks, {type: 'video/webm'});
    if (!film.size) {
      $('lineage-note').textContent = 'The film came out empty.';
      return;
    }
    download(fileName, film);
    $('lineage-note').textContent = `Film ${fileName} (${sizeText(film.size)}).`;
  };
  player.recorder = {media, track: stream.getVideoTracks()[0]};
  media.start();
  return true;
}

$('lineage-play').addEventListener('click', () => (player.playing ? stopPlaying() : startPlaying(false)));
$('lineage-film').addEventListener('click', () => (player.recorder ? stopPlaying() : startPlaying(true)));
// A pick by hand takes over from the play.
for (const id of ['lineage-index', 'lineage-number', 'lineage-follow']) {
  $(id).addEventListener(id === 'lineage-index' ? 'input' : 'change', () => { if (player.playing) stopPlaying(); });
}
