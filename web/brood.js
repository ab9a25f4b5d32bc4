// Breeding by eye on the page: the Breed control stops the run between trials and the worker
// sends a brood, the mutants of the next trials, shown as a grid the person taps. A tap makes
// that mutant the reference; "Another brood" passes the brood over; Breed again lets the life
// value choose; keys 1 to 9 pick as a tap does. On a phone, whose keyboard has no Esc or
// arrows, this is the way to play.
'use strict';

const kindLabels = ['insertion', 'substitution', 'deletion', 'duplication', 'loss'];
// The brood on show, and whether a choice has been sent for it (one per brood).
const breeding = {brood: null, chosen: false};

function askBreeding(command) {
  if (!worker || !run || run.ended) return;
  worker.postMessage({type: 'lineage', command});
}

function clearBrood() {
  breeding.brood = null;
  breeding.chosen = false;
  $('brood').hidden = true;
  $('brood-grid').replaceChildren();
  $('breed').textContent = 'Breed (F3)';
  $('breed').setAttribute('aria-pressed', 'false');
}

function chooseFromBrood(command) {
  if (!breeding.brood || breeding.chosen) return;
  breeding.chosen = true;
  $('brood').classList.add('waiting');
  askBreeding(command);
}

function showBrood(message) {
  if (!message.brood) {
    clearBrood();
    return;
  }
  const brood = message.brood;
  breeding.brood = brood;
  breeding.chosen = false;
  const side = message.side;
  const columns = Math.round(Math.sqrt(brood.tiles.length));
  const grid = $('brood-grid');
  grid.style.gridTemplateColumns = `repeat(${columns}, 1fr)`;
  grid.replaceChildren(...brood.tiles.map((tile, index) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'brood-tile';
    button.dataset.tile = String(index);
    if (brood.acceptable === index) button.classList.add('acceptable');
    const canvas = document.createElement('canvas');
    canvas.width = canvas.height = side;
    const pixels = side * side * 4;
    canvas.getContext('2d').putImageData(
      new ImageData(new Uint8ClampedArray(message.bytes.buffer, index * pixels, pixels), side, side), 0, 0);
    const caption = document.createElement('span');
    const kind = tile.changed ? kindLabels[tile.kind - 1] : 'unchanged';
    caption.textContent = `${index + 1} · ${tile.lifeValue} · ${kind}`;
    // The name begins with the tile's visible words, so that a person who says what they see to
    // their speech input reaches it; the rest says what the picture shows.
    button.setAttribute('aria-label',
      `${caption.textContent}: tile ${index + 1}, generation ${tile.generation}, life value ${tile.lifeValue}, ${kind}` +
      (brood.acceptable === index ? ', the life value would accept it first' : ''));
    button.append(canvas, caption);
    button.addEventListener('click', () => chooseFromBrood(`pick ${index}`));
    return button;
  }));
  const first = brood.tiles[0].generation;
  const last = brood.tiles[brood.tiles.length - 1].generation;
  $('brood-note').textContent = `Generations ${first} to ${last} from the reference of generation ` +
    `${brood.reference.generation} (life value ${brood.reference.lifeValue}). Tap one to make it the reference.` +
    (brood.acceptable === null ? ' The life value would accept none of them.'
                               : ` The framed one (${brood.acceptable + 1}) is the one the life value would accept first.`);
  $('brood').classList.remove('waiting');
  // A brood that comes into view is brought on screen: on a phone it lies under the screen.
  const appearing = $('brood').hidden;
  $('brood').hidden = false;
  if (appearing) $('brood').scrollIntoView({block: 'nearest'});
  $('breed').textContent = 'Stop breeding (F3)';
  $('breed').setAttribute('aria-pressed', 'true');
}

// 1 to 9 on the screen pick that tile of the brood on show; true when the key was one of them.
// A held key picks once.
function broodKey(key, repeat) {
  if (!breeding.brood || !/^[1-9]$/.test(key)) return false;
  const index = Number(key) - 1;
  if (!repeat && index < breeding.brood.tiles.length) chooseFromBrood(`pick ${index}`);
  return true;
}

$('breed').addEventListener('click', () => askBreeding('breed'));
$('brood-again').addEventListener('click', () => chooseFromBrood('again'));
