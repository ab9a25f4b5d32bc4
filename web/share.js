// A creature shared as a link: the lineage's individual on show, as a gene file compressed
// (deflate, CompressionStream) into the page's address after "#", so that the gene never goes
// to the server; the page opened on such a link evolves that gene. The page is installable and
// works offline through its manifest and service worker (sw.js).
'use strict';

const shareKey = 'gene';

function base64Url(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
  return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error('the link holds letters a gene link has not');
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(binary, (character) => character.charCodeAt(0));
}

async function throughStream(bytes, stream) {
  return new Uint8Array(await new Response(new Blob([bytes]).stream().pipeThrough(stream)).arrayBuffer());
}

// The individual as a gene file as Save writes one, its number in the program's printed form.
// The parent's name is written only when it is ASCII (the file is code page 932, and the page
// has no encoder of its own): a Japanese name is left out, and the parent reads as GOD.
function individualGeneFile(individual, geneName) {
  const lines = [`AGE= ${individual.generation} `];
  if (/^[\x20-\x7e]*$/.test(geneName)) lines.push(`MOM=${geneName}`);
  lines.push(`DNA=${individual.dna}`);
  return new TextEncoder().encode(lines.map((line) => line + '\r\n').join(''));
}

async function shareLink(fileName, bytes) {
  const packed = await throughStream(bytes, new CompressionStream('deflate-raw'));
  const address = new URL(location.href);
  address.search = '';
  address.hash = new URLSearchParams({name: fileName, [shareKey]: base64Url(packed)}).toString();
  return address.href;
}

// {fileName, bytes} of the address's shared gene, null when it holds none; a broken one throws.
async function sharedGene(hash) {
  const fields = new URLSearchParams(hash.replace(/^#/, ''));
  if (!fields.has(shareKey)) return null;
  let bytes;
  try {
    bytes = await throughStream(fromBase64Url(fields.get(shareKey)), new DecompressionStream('deflate-raw'));
  } catch (error) {
    throw new Error('it is cut short or damaged; ask for the link again');
  }
  const name = (fields.get('name') || 'SHARED.DNA').split('/').pop();
  return {fileName: /\./.test(name) ? name : `${name}.DNA`, bytes};
}

$('lineage-share').addEventListener('click', async () => {
  const individual = player.lastShown;
  if (!run || !individual) return;
  const geneName = run.fileName.replace(/\..*$/, '').replace(/[a-z]+/g, (l) => l.toUpperCase());
  const fileName = `${geneName}-${individual.index}.DNA`;
  const link = await shareLink(fileName, individualGeneFile(individual, geneName));
  const field = $('lineage-link');
  field.value = link;
  field.hidden = false;
  field.select();
  try {
    await navigator.clipboard.writeText(link);
    $('lineage-note').textContent = `The link to individual ${individual.index} is copied.`;
  } catch (error) {
    $('lineage-note').textContent = `The link to individual ${individual.index} is in the field: copy it from there.`;
  }
});

// Offline use: the service worker keeps the page's files. Only over http(s), never for the
// scripted test runs, whose files must come fresh.
if ('serviceWorker' in navigator && !hookMode && location.protocol.startsWith('http')) {
  navigator.serviceWorker.register('sw.js').catch((error) => console.warn('no offline copy:', error));
}
