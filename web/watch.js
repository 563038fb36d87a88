// Watching a recorded game: where the recording comes from (?replay=URL on
// this page's own site, a .rec file chosen or dropped, one of the games the
// page keeps), the checks it passes before the game reads it, and the bar
// that pauses it, sets its speed and shows how far it has come.
'use strict';

const WATCH_LIMIT = 2 * 1024 * 1024;  // bytes of a recording to watch
const WATCHED_RECORDING = '/tmp/watch.rec';
const WATCH_HANDOVER = 'glyphfall:watch';  // a chosen file, kept for the page that shows it

// Why a text cannot be a recording to watch, or ''. The game checks the rest.
function recordingProblem(text) {
  if (text.length > WATCH_LIMIT) return `The recording is over ${WATCH_LIMIT / 1024 / 1024} MB: not watched.`;
  if (!text.startsWith('glyphfall-recording ')) return 'This is not a Glyphfall recording: not watched.';
  return '';
}

// The frames the recording runs to (its "N end" line, or its last line's frame).
function recordingFrames(text) {
  const lines = text.trimEnd().split('\n');
  const last = /^(\d+) /.exec(lines[lines.length - 1] || '');
  return last ? Number(last[1]) + 1 : 0;
}

// Reads a recording from a response or file, refusing one over the limit
// before reading it all.
async function fetchRecording(address) {
  let url;
  try {
    url = new URL(address, location.href);
  } catch (e) {
    throw new Error('The recording\'s address is not one: not watched.');
  }
  if (url.origin !== location.origin) throw new Error('Only recordings from this site can be watched.');
  let response;
  try {
    response = await fetch(url, {credentials: 'same-origin'});
  } catch (e) {
    throw new Error('The recording could not be fetched: not watched.');
  }
  if (!response.ok) throw new Error(`The recording could not be fetched (${response.status}): not watched.`);
  if (Number(response.headers.get('content-length')) > WATCH_LIMIT)
    throw new Error(`The recording is over ${WATCH_LIMIT / 1024 / 1024} MB: not watched.`);
  const bytes = await response.arrayBuffer();
  if (bytes.byteLength > WATCH_LIMIT)
    throw new Error(`The recording is over ${WATCH_LIMIT / 1024 / 1024} MB: not watched.`);
  return new TextDecoder().decode(bytes);
}

// The recording the address asks to watch, or null; throws the line to show.
async function recordingToWatch(query, store) {
  let text = null;
  if (query.has('replay')) text = await fetchRecording(query.get('replay').slice(0, 2048));
  else if (query.get('watch') === 'file') text = sessionStorage.getItem(WATCH_HANDOVER);
  else if (query.has('watch')) text = keptGameText(store, query.get('watch').slice(0, 20));
  if (text === null) {
    if (query.has('watch')) throw new Error('That game is no longer kept: not watched.');
    return null;
  }
  const why = recordingProblem(text);
  if (why) throw new Error(why);
  return text;
}

// A file chosen or dropped: checked, then watched in a fresh page.
async function watchFile(file) {
  if (file.size > WATCH_LIMIT) {
    tell(`The recording is over ${WATCH_LIMIT / 1024 / 1024} MB: not watched.`);
    return;
  }
  const text = new TextDecoder().decode(await file.arrayBuffer());
  const why = recordingProblem(text);
  if (why) {
    tell(why);
    return;
  }
  try {
    sessionStorage.setItem(WATCH_HANDOVER, text);
  } catch (e) {
    tell('The browser has no room to open this recording.');
    return;
  }
  location.search = '?watch=file';
}

// The watch bar: pause, 1x/2x/4x, and how far the game has come.
function watchBar(total) {
  const bar = document.getElementById('watching');
  bar.hidden = false;
  const control = {held: false, speed: 1};
  const pause = document.getElementById('watch-pause');
  pause.addEventListener('click', () => {
    control.held = !control.held;
    pause.textContent = control.held ? 'Play' : 'Pause';
  });
  for (const speed of [1, 2, 4]) {
    const button = document.getElementById(`watch-${speed}x`);
    button.addEventListener('click', () => {
      control.speed = speed;
      for (const s of [1, 2, 4]) document.getElementById(`watch-${s}x`).classList.toggle('on', s === speed);
    });
  }
  const progress = document.getElementById('watch-progress');
  control.showFrame = (frame) => {
    progress.style.width = `${Math.min(100, (100 * frame) / Math.max(1, total))}%`;
  };
  return control;
}

// The page's kept games, newest first, each a link to watch it.
function listKeptGames(store) {
  const list = document.getElementById('kept-list');
  list.textContent = '';
  for (const g of keptGames(store).reverse()) {
    const item = document.createElement('a');
    item.href = `?watch=${g.id}`;
    const when = new Date(g.when).toISOString().slice(0, 16).replace('T', ' ');
    item.textContent =
        `${g.daily ? 'Daily ' + g.daily : when}: ${g.score.toLocaleString('en')} \u2014 round ${g.round}`;
    list.appendChild(item);
  }
  return list.children.length;
}
