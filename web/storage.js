// The game's files (best score, settings) kept in the browser's storage and
// put back into the game's file system before it starts. Where the browser
// refuses storage the files live in memory only, for as long as the page.
'use strict';

const STORAGE_PREFIX = 'glyphfall:file:';
const STORED_FILE_LIMIT = 64 * 1024;  // characters of one stored value

// localStorage, or a Map with the same few methods where it throws.
function openFileStore() {
  try {
    const storage = window.localStorage;
    const probe = STORAGE_PREFIX + 'probe';
    storage.setItem(probe, '1');
    storage.removeItem(probe);
    return {
      kept: true,
      get: (k) => storage.getItem(k),
      set: (k, v) => storage.setItem(k, v),
      remove: (k) => storage.removeItem(k),
      keys: () => Object.keys(storage)
    };
  } catch (e) {
    const memory = new Map();
    return {
      kept: false,
      get: (k) => (memory.has(k) ? memory.get(k) : null),
      set: (k, v) => memory.set(k, v),
      remove: (k) => memory.delete(k),
      keys: () => [...memory.keys()]
    };
  }
}

function decodeStored(text) {
  if (typeof text !== 'string' || text.length > STORED_FILE_LIMIT) throw new Error('too long');
  return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
}

// Writes every stored file into FS; a value that cannot be decoded or a path
// that cannot be a file (a folder, a file's child) is dropped, so the game
// sees the file as missing and the next save replaces it.
function restoreFiles(FS, store) {
  const paths =
      store.keys().filter((k) => k.startsWith(STORAGE_PREFIX)).map((k) => k.slice(STORAGE_PREFIX.length));
  // Deeper paths first: a folder a deeper file needs wins over a file of its name.
  paths.sort((a, b) => b.split('/').length - a.split('/').length);
  const dropped = [];
  for (const path of paths) {
    try {
      if (!path.startsWith('/') || path.endsWith('/')) throw new Error('not a file path');
      const bytes = decodeStored(store.get(STORAGE_PREFIX + path));
      const found = FS.analyzePath(path);
      if (found.exists && FS.isDir(found.object.mode)) throw new Error('a folder');
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')) || '/');
      FS.writeFile(path, bytes);
    } catch (e) {
      store.remove(STORAGE_PREFIX + path);
      dropped.push(path);
    }
  }
  if (dropped.length)
    console.warn(`glyphfall: dropped stored files that could not be read: ${dropped.join(', ')}`);
}

// Saves each file the game writes, renames or deletes, as it happens.
function keepFiles(FS, store) {
  const kept = (path) => path && path.startsWith('/') && !/^\/(dev|proc|tmp)\//.test(path);
  // The C library hands rename and unlink the paths as the game wrote them.
  const absolute = (path) => (path.startsWith('/') ? path : FS.cwd().replace(/\/$/, '') + '/' + path);
  const save = (path) => {
    try {
      const bytes = FS.readFile(path);
      let text = '';
      for (const b of bytes) text += String.fromCharCode(b);
      store.set(STORAGE_PREFIX + path, btoa(text));
    } catch (e) { /* a file that went away before we could read it, or storage that is full */
    }
  };
  const close = FS.close;
  FS.close = function(stream) {
    const written = (stream.flags & 3) !== 0;  // opened for writing
    const result = close.apply(this, arguments);
    if (written && kept(stream.path)) save(stream.path);
    return result;
  };
  const rename = FS.rename;
  FS.rename = function(from, to) {
    const result = rename.apply(this, arguments);
    store.remove(STORAGE_PREFIX + absolute(from));
    if (kept(absolute(to))) save(absolute(to));
    return result;
  };
  const unlink = FS.unlink;
  FS.unlink = function(path) {
    const result = unlink.apply(this, arguments);
    store.remove(STORAGE_PREFIX + absolute(path));
    return result;
  };
}
