// The page around the game: shows its frames (fit.js), passes the mouse,
// keys, touches (touch.js) and gamepads (gamepad.js) to it, plays its sound
// (audio.js) once the player has touched, clicked or pressed a key, keeps
// its files (storage.js) and its games' recordings (games.js), plays a
// recorded game to watch (watch.js), shows a loading screen until the first frame
// and an end screen after the last, and offers the game's state to tests.
'use strict';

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

// The day of ?daily=YYYY-MM-DD, or with no date today's by the browser's
// clock in UTC, as the desktop's --daily takes it; null for a normal game.
// A date that is not one throws the line the page shows.
function dailyDate(query) {
  if (!query.has('daily')) return null;
  const text = query.get('daily');
  if (text === '') return new Date().toISOString().slice(0, 10);
  const day = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text.slice(0, 16));
  const parsed = day && new Date(Date.UTC(Number(day[1]), Number(day[2]) - 1, Number(day[3])));
  if (!parsed || Number(day[1]) < 1970 || parsed.toISOString().slice(0, 10) !== text)
    throw new Error('The daily challenge needs a date written YYYY-MM-DD: playing a normal game.');
  return text;
}

function pageParams() {
  const query = new URLSearchParams(location.search);
  const params = {seed: query.get('seed'), stepped: query.has('stepped'), daily: null, problem: null};
  try {
    params.daily = dailyDate(query);
  } catch (e) {
    params.problem = e.message;
  }
  return params;
}

// One line about something the page could not do, over the game.
function tell(text) {
  const notice = document.getElementById('notice');
  notice.textContent = text;
  notice.hidden = false;
}

function showDailyHeading(date) {
  const heading = document.getElementById('heading');
  heading.textContent = `Daily Challenge ${date}`;
  heading.hidden = false;
  document.title = `Glyphfall \u2014 Daily Challenge ${date}`;
}

function toggleFullScreen(canvas) {
  if (document.fullscreenElement) document.exitFullscreen();
  else document.documentElement.requestFullscreen().catch(() => {});
  canvas.focus();
}

// The loading screen's bar: the program's download and compiling, then its
// data package (the sounds) as the runtime reports it.
function loadingBar() {
  const screen = document.getElementById('loading'), bar = document.getElementById('loading-bar');
  let program = 0, data = 0;
  const show = () => {
    bar.style.width = Math.round(100 * (0.05 + 0.45 * program + 0.5 * data)) + '%';
  };
  show();
  return {
    program: () => {
      program = 1;
      show();
    },
    status: (text) => {
      const m = /\((\d+)\/(\d+)\)/.exec(text || '');
      if (m && Number(m[2]) > 0) {
        data = Number(m[1]) / Number(m[2]);
        show();
      }
    },
    done: () => {
      screen.hidden = true;
    },
  };
}

function startGlyphfall() {
  const params = pageParams();
  const canvas = document.getElementById('game');
  const picture = new Picture(canvas);
  const store = openFileStore();
  const loading = loadingBar();
  const api = (window.glyphfall = {
    frame: 0,
    stepped: params.stepped,
    exited: false,
    audio: null,
    store,
    workMs: [],  // main-thread time of each frame, from waking to the next wait
    pixels: () => picture.pixels(),
  });
  if (!store.kept) document.getElementById('unsaved').hidden = false;
  let module = null, compiled = null;
  let stepsLeft = 0, pendingWake = null, stepDone = null;
  let workStart = null;
  let runId = '', runBest = {score: 0, round: 0}, lastMode = -1;
  let hiddenSince = document.hidden ? performance.now() : null, hiddenTotal = 0;
  const gamepad = new GamepadReader();
  const send = (kind, a, b) => {
    if (module) module._web_input(kind, a, b);
  };

  let watched = null, watch = null, lastError = '';
  const programArgs = () => {
    const args = params.stepped ? ['--stepped'] : [];
    if (watched !== null) return [...args, '--replay', WATCHED_RECORDING];
    if (params.seed !== null) args.push('--seed', params.seed);
    if (params.daily) args.push('--daily', params.daily);
    return [...args, '--record', GAME_RECORDING];
  };
  if (params.daily) showDailyHeading(params.daily);
  if (params.problem) tell(params.problem);
  api.daily = params.daily;

  // The run's recording so far, kept with its day and its best score.
  const keepRun = () => {
    if (!module || watched !== null) return;
    let text;
    try {
      text = new TextDecoder().decode(module.FS.readFile(GAME_RECORDING));
    } catch (e) {
      return;  // nothing recorded yet
    }
    const s = api.state();
    if (s.player.score >= runBest.score) runBest = {score: s.player.score, round: s.player.level};
    const game = {id: runId, when: Date.now(), daily: s.daily || null, ...runBest};
    const why = keepGame(store, game, text);
    if (why) console.warn(`glyphfall: this game is not kept: ${why}`);
  };
  api.keepRun = keepRun;

  // After a daily game: its result as a line to copy, and its recording to save.
  const offerShare = (s) => {
    const result =
        `Glyphfall daily ${s.daily}: ${s.player.score.toLocaleString('en')} \u2014 round ${s.player.level}`;
    document.getElementById('share-text').textContent = result;
    document.getElementById('share').hidden = false;
    api.result = result;
  };
  document.getElementById('copy-result').addEventListener('click', () => {
    const copied = () => tell('The result is copied.');
    if (navigator.clipboard)
      navigator.clipboard.writeText(api.result)
          .then(copied, () => tell('The browser would not copy: the result is shown above.'));
  });
  document.getElementById('save-recording').addEventListener('click', () => {
    let bytes;
    try {
      bytes = module.FS.readFile(GAME_RECORDING);
    } catch (e) {
      tell('There is no recording to save.');
      return;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'text/plain'}));
    link.download = `glyphfall-daily-${params.daily}.rec`;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  });

  const ended = () => {
    if (api.exited) return;
    keepRun();
    if (watched !== null && api.frame < 1) {
      // A recording the game would not play: a normal game instead.
      api.exited = true;
      watched = null;
      document.getElementById('watching').hidden = true;
      start();
      return;
    }
    if (watched !== null) document.getElementById('end-text').textContent = 'The recorded game is over';
    api.exited = true;
    document.getElementById('end').hidden = false;
    document.getElementById('again').focus();
  };

  const configure = () => ({
    arguments: programArgs(),
    canvas,
    print: (text) => console.log(text),
    printErr: (text) => {
      console.warn(text);
      // What the game says of a watched recording (not its daily end line)
      // is the page's line.
      if (watched !== null && text.startsWith('glyphfall: ') &&
          !text.startsWith('glyphfall: daily challenge')) {
        lastError = text.slice(11, 300).replace(/[\x00-\x1f\x7f]/g, '?');
        tell(lastError);
      }
    },
    setStatus: loading.status,
    // The program compiles once a page; a new game instantiates it again.
    instantiateWasm: (imports, receive) => {
      const made = compiled ?
          WebAssembly.instantiate(compiled, imports).then((instance) => ({instance, module: compiled})) :
          WebAssembly.instantiateStreaming(fetch('glyphfall.wasm'), imports);
      made.then((result) => {
            compiled = result.module;
            loading.program();
            receive(result.instance, result.module);
          })
          .catch((e) => console.warn(`glyphfall: the program did not load: ${e}`));
      return {};
    },
    // The data package (the sounds) is in place by now, so no file stored
    // here can stand where the game's own files go.
    onRuntimeInitialized: function() {
      if (watched !== null) {
        this.FS.writeFile(WATCHED_RECORDING, watched);
        return;  // a watched game starts from the defaults and keeps nothing
      }
      restoreFiles(this.FS, store);
      keepFiles(this.FS, store);
    },
    glyphfallOpenCanvas: () => picture.fit(),
    glyphfallShowFrame: (rgba) => picture.show(rgba),
    glyphfallHeld: () => watch !== null && watch.held,
    glyphfallSpeed: () => (watch !== null ? watch.speed : 1),
    glyphfallPresented: (frame) => {
      if (frame === 1) loading.done();
      if (watch !== null) watch.showFrame(frame);
      api.frame = frame;
      const now = performance.now();
      if (workStart !== null) api.workMs.push(now - workStart);
      workStart = null;
      if (api.audio && module) api.audio.topUp(module);
      const mode = module ? module._web_game_mode() : -1;
      if (mode === 5 && lastMode !== 5) {  // the game is over
        keepRun();
        if (params.daily && watched === null) offerShare(api.state());
      }
      lastMode = mode;
    },
    glyphfallWoken: () => {
      workStart = performance.now();
    },
    glyphfallPollInput: () => gamepad.poll(send),
    glyphfallHiddenMs: () => hiddenTotal + (hiddenSince === null ? 0 : performance.now() - hiddenSince),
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
    glyphfallEnded: ended,
    onExit: ended,
  });

  const start = () => {
    module = null;
    api.module = null;
    api.exited = false;
    api.frame = 0;
    pendingWake = null;
    stepsLeft = 0;  // steps asked of the game that ended are not the new one's
    runId = Date.now().toString(36);
    runBest = {score: 0, round: 0};
    lastMode = -1;
    Glyphfall(configure()).then((m) => {
      module = m;
      api.module = m;
    });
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

  // ---- Leaving and coming back: the files are written, and live play
  // waits in the pause menu, its clock stopped.
  const saveFiles = () => {
    if (module && !api.exited && watched === null) {
      module._web_save_files();
      keepRun();
    }
  };
  window.addEventListener('pagehide', saveFiles);
  document.addEventListener('visibilitychange', () => {
    const now = performance.now();
    if (!document.hidden) {
      if (hiddenSince !== null) hiddenTotal += now - hiddenSince;
      hiddenSince = null;
      return;
    }
    if (hiddenSince === null) hiddenSince = now;
    saveFiles();
    if (module && !api.exited && watched === null) {
      const state = api.state();
      if (state.game_mode === 2 && state.play_phase === 0) send(1, 2, 0);  // the right button: pause
    }
  });

  // ---- Input
  const gamePoint = (event) => {
    const box = canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - box.left) * GAME_WIDTH / box.width);
    const y = Math.floor((event.clientY - box.top) * GAME_HEIGHT / box.height);
    return [Math.min(Math.max(x, 0), GAME_WIDTH - 1), Math.min(Math.max(y, 0), GAME_HEIGHT - 1)];
  };
  const firstGesture = () => {
    if (!api.audio && !params.stepped) api.audio = startSound();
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
  document.addEventListener('contextmenu', (event) => event.preventDefault());
  listenToTouch(send, gamePoint, () => {
    firstGesture();
    askForLandscape();
  });
  window.addEventListener('keydown', (event) => {
    firstGesture();
    if (event.code === 'F11' || (event.code === 'Enter' && event.altKey)) {
      event.preventDefault();
      toggleFullScreen(canvas);
      return;
    }
    if (event.repeat || !document.getElementById('end').hidden) return;
    const vk = SIDED_KEYS[event.code] || event.keyCode;
    if (vk > 0 && vk < 256) {
      event.preventDefault();
      send(2, vk, 0);
    }
  });
  const pause = document.getElementById('pause');
  pause.addEventListener('click', () => {
    firstGesture();
    send(1, 2, 0);
    canvas.focus();
  });
  document.getElementById('full').addEventListener('click', () => {
    firstGesture();
    toggleFullScreen(canvas);
  });
  document.getElementById('daily').addEventListener('click', () => {
    location.search = '?daily';
  });
  const chooser = document.getElementById('watch-file');
  document.getElementById('watch').addEventListener('click', () => chooser.click());
  chooser.addEventListener('change', () => {
    if (chooser.files.length) watchFile(chooser.files[0]);
  });
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    if (event.dataTransfer.files.length) watchFile(event.dataTransfer.files[0]);
  });
  document.getElementById('kept').addEventListener('click', () => {
    const panel = document.getElementById('kept-games');
    panel.hidden = !panel.hidden || listKeptGames(store) === 0;
  });
  document.getElementById('again').addEventListener('click', () => {
    document.getElementById('end').hidden = true;
    start();
    canvas.focus();
  });
  const layout = () => {
    picture.fit();
    placePauseButton(pause, canvas);
  };
  window.addEventListener('resize', layout);
  layout();
  canvas.focus();
  recordingToWatch(new URLSearchParams(location.search), store)
      .then(
          (text) => {
            if (text === null) return;
            watched = text;
            watch = watchBar(recordingFrames(text));
            api.watching = true;
            const heading = document.getElementById('heading');
            heading.textContent = 'Watching a recorded game';
            heading.hidden = false;
            heading.style.top = '44px';  // below the watch bar
          },
          (e) => tell(e.message))
      .then(start);
}
