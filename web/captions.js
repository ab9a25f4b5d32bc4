// English captions over the Japanese screen, in the page's own layer above the canvas (never in
// its pixels): the program finds which of the shared table's captions the screen shows and sends
// them with its frames while the toggle (or F4) has them on; here each is put on its text cell.
'use strict';

const captionGrid = {columns: 80, rows: 25};
// The creature's viewport in text cells; a caption beside it ends before it.
const creatureViewport = {firstColumn: 28, lastColumn: 53, firstRow: 2, lastRow: 15};
let captionsOnScreen = [];

function captionsWanted() {
  return $('captions-toggle').checked;
}

// The captions the program sent, [{row, column, english}], for the screen as it is now.
function showCaptions(list) {
  captionsOnScreen = list;
  layOutCaptions();
}

function layOutCaptions() {
  const layer = $('captions');
  layer.hidden = !captionsWanted();
  if (layer.hidden) return;
  layer.replaceChildren(...captionsOnScreen.map((caption) => {
    const box = document.createElement('span');
    box.className = 'caption';
    box.textContent = caption.english;
    box.dataset.row = String(caption.row);
    box.dataset.column = String(caption.column);
    box.style.left = `${100 * (caption.column - 1) / captionGrid.columns}%`;
    box.style.top = `${100 * (caption.row - 0.5) / captionGrid.rows}%`;
    return box;
  }));
  fitCaptions();
}

// Each caption at the row's size where it fits; one that would reach into the creature's
// viewport or past the screen's edge (a narrow screen, whose text keeps a legible least size)
// is made smaller until it fits.
function fitCaptions() {
  const layer = $('captions');
  const width = layer.clientWidth;
  if (layer.hidden || !width) return;
  const cell = width / captionGrid.columns;
  for (const box of layer.children) {
    box.style.fontSize = '';
    const row = Number(box.dataset.row);
    const column = Number(box.dataset.column);
    const besideViewport = row >= creatureViewport.firstRow && row <= creatureViewport.lastRow &&
                           column < creatureViewport.firstColumn;
    const room = (besideViewport ? (creatureViewport.firstColumn - 1) * cell : width) - (column - 1) * cell;
    const natural = box.getBoundingClientRect().width;
    if (natural > room) {
      const size = parseFloat(getComputedStyle(box).fontSize);
      box.style.fontSize = `${Math.floor(10 * size * (room - 1) / natural) / 10}px`;
    }
  }
}

function setCaptions(shown) {
  $('captions-toggle').checked = shown;
  if (!hookMode) localStorage.setItem('codon-garden.captions', shown ? '1' : '0');
  if (!shown) captionsOnScreen = [];
  layOutCaptions();
  if (worker) worker.postMessage({type: 'captions', shown});
}

// The page's run may have started before this script came: the worker is told as well.
if (!hookMode && localStorage.getItem('codon-garden.captions') === '1') setCaptions(true);
$('captions-toggle').addEventListener('change', () => setCaptions(captionsWanted()));
if (window.ResizeObserver) new ResizeObserver(fitCaptions).observe($('captions'));
