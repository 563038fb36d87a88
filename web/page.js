// The page around the game: fits the canvas to the window, passes the mouse
// and keys to the game, plays its sound through Web Audio once the player
// has clicked or pressed a key, keeps the game's files (best score, settings)
// in the browser's storage, and offers the game's state to tests.
'use strict';

const GAME_WIDTH = 640;
const GAME_HEIGHT = 480;
const STORAGE_PREFIX = 'glyphfall:file:';

// Key codes the game reads are the Windows virtual-key codes, which a
// browser's keyCode already is, except for left and right modifier keys.
const SIDED_KEYS = {
  ShiftLeft: 160,
  ShiftRight: 161,
  ControlLeft: 162,
  ControlRight: 163,
  AltLeft: 164,
  AltRight: 165
};

function pageParams() {
  const query = new URLSearchParams(location.search);
  return {seed: query.get('seed'), stepped: query.has('stepped')};
}

// ---- The canvas: letterboxed, and sharp (a whole number of screen pixels
// per game pixel whenever the window is large enough).
function fitCanvas(canvas) {
  const ratio = window.devicePixelRatio || 1;
  const width = window.innerWidth * ratio, height = window.innerHeight * ratio;
  let scale = Math.min(width / GAME_WIDTH, height / GAME_HEIGHT);
  if (scale >= 1) scale = Math.floor(scale);
  canvas.style.width = (GAME_WIDTH * scale / ratio) + 'px';
  canvas.style.height = (GAME_HEIGHT * scale / ratio) + 'px';
}

function toggleFullScreen(canvas) {
  if (document.fullscreenElement) document.exitFullscreen();
  else document.documentElement.requestFullscreen().catch(() => {});
  canvas.focus();
}

// ---- Storage: every file the game writes is kept in localStorage and put
// back into the game's file system before it starts.
function restoreFiles(FS) {
  for (let i = 0; i < localStorage.length; ++i) {
    const key = localStorage.key(i);
    if (!key.startsWith(STORAGE_PREFIX)) continue;
    const path = key.slice(STORAGE_PREFIX.length);
    const bytes = Uint8Array.from(atob(localStorage.getItem(key)), (c) => c.charCodeAt(0));
    FS.mkdirTree(path.slice(0, path.lastIndexOf('/')) || '/');
    FS.writeFile(path, bytes);
  }
}

function keepFiles(FS) {
  const kept = (path) => path && path.startsWith('/') && !/^\/(dev|proc|tmp)\//.test(path);
  // The C library hands rename and unlink the paths as the game wrote them.
  const absolute = (path) => (path.startsWith('/') ? path : FS.cwd().replace(/\/$/, '') + '/' + path);
  const save = (path) => {
    try {
      const bytes = FS.readFile(path);
      let text = '';
      for (const b of bytes) text += String.fromCharCode(b);
      localStorage.setItem(STORAGE_PREFIX + path, btoa(text));
    } catch (e) {
      // a file that went away before we could read it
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
    localStorage.removeItem(STORAGE_PREFIX + absolute(from));
    if (kept(absolute(to))) save(absolute(to));
    return result;
  };
  const unlink = FS.unlink;
  FS.unlink = function(path) {
    const result = unlink.apply(this, arguments);
    localStorage.removeItem(STORAGE_PREFIX + absolute(path));
    return result;
  };
}

// ---- Sound: the game's mixer, 16-bit stereo at 44.1 kHz, pulled by Web Audio.
function startAudio(module) {
  const AudioContext = window.AudioContext || window.webkitAudioContext;
  if (!AudioContext) return null;
  const context = new AudioContext({sampleRate: 44100});
  const node = context.createScriptProcessor(2048, 0, 2);
  node.onaudioprocess = (event) => {
    const left = event.outputBuffer.getChannelData(0), right = event.outputBuffer.getChannelData(1);
    const frames = left.length;
    const at = module._web_audio_mix(frames) >> 1;
    const samples = module.HEAP16;
    for (let i = 0; i < frames; ++i) {
      left[i] = samples[at + 2 * i] / 32768;
      right[i] = samples[at + 2 * i + 1] / 32768;
    }
  };
  node.connect(context.destination);
  return context;
}

function startGlyphfall() {
  const params = pageParams();
  const canvas = document.getElementById('game');
  const note = document.getElementById('note');
  const api = (window.glyphfall = {
    frame: 0,
    stepped: params.stepped,
    exited: false,
    audio: null,
    workMs: [],  // main-thread time of each frame, from waking to the next wait
  });
  let module = null;
  let stepsLeft = 0, pendingWake = null, stepDone = null;

  const args = [];
  if (params.seed !== null) args.push('--seed', params.seed);
  if (params.stepped) args.push('--stepped');

  let workStart = null;
  const config = {
    arguments: args,
    canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    preRun: [(m) => {
      restoreFiles(m.FS);
      keepFiles(m.FS);
    }],
    glyphfallOpenCanvas: (width, height) => {
      canvas.width = width;
      canvas.height = height;
      fitCanvas(canvas);
    },
    glyphfallShowFrame: (() => {
      const context = canvas.getContext('2d', {alpha: false});
      let image = null;
      return (rgba, width, height) => {
        if (!image || image.width !== width || image.height !== height)
          image = context.createImageData(width, height);
        image.data.set(rgba);
        context.putImageData(image, 0, 0);
      };
    })(),
    glyphfallPresented: (frame) => {
      api.frame = frame;
      const now = performance.now();
      if (workStart !== null) api.workMs.push(now - workStart);
      workStart = null;
    },
    glyphfallWoken: () => {
      workStart = performance.now();
    },
    glyphfallWaitStep: (wake) => {
      if (stepsLeft > 0) {
        --stepsLeft;
        wake();
        return;
      }
      pendingWake = wake;
      if (stepDone) {
        const done = stepDone;
        stepDone = null;
        done(api.frame);
      }
    },
    onExit: () => {
      api.exited = true;
      note.textContent = 'Thanks for playing. Click to play again.';
      note.style.display = 'flex';
      note.onclick = () => location.reload();
    },
  };

  // Stepped pages: advance n frames; resolves with the frame count once the
  // game waits again.
  api.step = (n) => new Promise((resolve) => {
    stepsLeft += n;
    stepDone = resolve;
    if (pendingWake && stepsLeft > 0) {
      const wake = pendingWake;
      pendingWake = null;
      --stepsLeft;
      wake();
    }
  });
  api.waitingFrame = () => new Promise((resolve) => {
    if (pendingWake) resolve(api.frame);
    else stepDone = resolve;
  });
  api.state = () => JSON.parse(module.UTF8ToString(module._web_state()));
  api.traceLine = () => module.UTF8ToString(module._web_trace_line());
  api.writeFile = (file, bytes) => module.FS.writeFile(file, new Uint8Array(bytes));
  const saveFiles = () => {
    if (module && !api.exited) module._web_save_files();
  };
  window.addEventListener('pagehide', saveFiles);
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) saveFiles();
  });

  // ---- Input
  const send = (kind, a, b) => {
    if (module) module._web_input(kind, a, b);
  };
  const gamePoint = (event) => {
    const box = canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - box.left) * GAME_WIDTH / box.width);
    const y = Math.floor((event.clientY - box.top) * GAME_HEIGHT / box.height);
    return [Math.min(Math.max(x, 0), GAME_WIDTH - 1), Math.min(Math.max(y, 0), GAME_HEIGHT - 1)];
  };
  const firstGesture = () => {
    if (!api.audio && !params.stepped && module) api.audio = startAudio(module);
    if (api.audio && api.audio.state === 'suspended') api.audio.resume();
  };
  canvas.addEventListener('mousemove', (event) => send(0, ...gamePoint(event)));
  canvas.addEventListener('mousedown', (event) => {
    event.preventDefault();
    canvas.focus();
    firstGesture();
    send(0, ...gamePoint(event));
    const button = {0: 1, 2: 2, 1: 3}[event.button];
    if (button) send(1, button, 0);
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  window.addEventListener('keydown', (event) => {
    firstGesture();
    if (event.code === 'F11' || (event.code === 'Enter' && event.altKey)) {
      event.preventDefault();
      toggleFullScreen(canvas);
      return;
    }
    if (event.repeat) return;
    const vk = SIDED_KEYS[event.code] || event.keyCode;
    if (vk > 0 && vk < 256) {
      event.preventDefault();
      send(2, vk, 0);
    }
  });
  document.getElementById('full').addEventListener('click', () => {
    firstGesture();
    toggleFullScreen(canvas);
  });
  window.addEventListener('resize', () => fitCanvas(canvas));
  fitCanvas(canvas);
  canvas.focus();

  Glyphfall(config).then((m) => {
    module = m;
    api.module = m;
  });
}
