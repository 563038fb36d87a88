// The games the page keeps: each run's recording (written by the game into
// its own files at GAME_RECORDING) goes into the browser's storage, which
// holds the last few runs and the best daily game of each of the last days.
'use strict';

const GAME_RECORDING = '/tmp/game.rec';
const GAMES_INDEX = 'glyphfall:games';
const GAME_TEXT_PREFIX = 'glyphfall:game:';
const RECENT_GAMES_KEPT = 5;
const DAILY_DAYS_KEPT = 7;
const KEPT_RECORDING_LIMIT = 1 << 20;  // characters of one kept recording
const GAMES_INDEX_LIMIT = 16 * 1024;   // characters of the list of kept games
const DAY_MS = 24 * 60 * 60 * 1000;

// The list of kept games, newest last: {id, when, daily, score, round}. A
// list that cannot be read is an empty one.
function keptGames(store) {
  try {
    const text = store.get(GAMES_INDEX);
    if (typeof text !== 'string' || text.length > GAMES_INDEX_LIMIT) return [];
    const list = JSON.parse(text);
    if (!Array.isArray(list)) return [];
    return list.filter(
        (g) => g && typeof g.id === 'string' && /^[0-9a-z]{1,20}$/.test(g.id) && Number.isFinite(g.when) &&
            Number.isFinite(g.score) && Number.isFinite(g.round) &&
            (g.daily === null || (typeof g.daily === 'string' && /^\d{4}-\d{2}-\d{2}$/.test(g.daily))));
  } catch (e) {
    return [];
  }
}

function keptGameText(store, id) { return store.get(GAME_TEXT_PREFIX + id); }

// Which of the games stay: the newest RECENT_GAMES_KEPT, and for each day of
// the last DAILY_DAYS_KEPT (by UTC date, today's included) its best daily game.
function gamesToKeep(games, now) {
  const keep = new Set(games.slice(-RECENT_GAMES_KEPT).map((g) => g.id));
  const oldestDay = new Date(now - (DAILY_DAYS_KEPT - 1) * DAY_MS).toISOString().slice(0, 10);
  const best = new Map();
  for (const g of games) {
    if (!g.daily || g.daily < oldestDay) continue;
    const other = best.get(g.daily);
    if (!other || g.score > other.score) best.set(g.daily, g);
  }
  for (const g of best.values()) keep.add(g.id);
  return games.filter((g) => keep.has(g.id));
}

// Keeps (or updates) a game and its recording; drops the games no longer
// kept. Returns why it could not, or ''.
function keepGame(store, game, text, now = Date.now()) {
  if (text.length > KEPT_RECORDING_LIMIT) return `the recording is over ${KEPT_RECORDING_LIMIT} characters`;
  const before = keptGames(store);
  const games = gamesToKeep([...before.filter((g) => g.id !== game.id), game], now);
  try {
    if (games.some((g) => g.id === game.id)) store.set(GAME_TEXT_PREFIX + game.id, text);
    store.set(GAMES_INDEX, JSON.stringify(games));
  } catch (e) {
    return 'the browser has no room for it';
  }
  for (const g of before)
    if (!games.some((k) => k.id === g.id)) store.remove(GAME_TEXT_PREFIX + g.id);
  return '';
}
