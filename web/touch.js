// Touch plays the game: a finger moving moves the pointer without shooting,
// a tap is a left click where it lands, and a tap with two fingers (or the
// pause button beside the picture) is the right button, which pauses and
// resumes. No gesture scrolls, zooms, selects or navigates.
'use strict';

const TAP_DISTANCE = 12;  // CSS pixels a tapping finger may wander
const TAP_MS = 300;       // longest press that is still a tap

// send(kind, a, b) as the page's input; point(touch) the game pixel under it.
function listenToTouch(send, point, onGesture) {
  let taps = new Map();  // identifier -> where and when it came down, for a tap
  let fingersDown = 0, mostFingers = 0, firstDown = 0, moved = false;
  const onButton = (event) => event.target instanceof Element && event.target.closest('button');
  const start = (event) => {
    if (onButton(event)) return;
    event.preventDefault();  // no mouse events after it, no long-press menu
    onGesture();
    if (fingersDown === 0) {
      taps = new Map();
      mostFingers = 0;
      firstDown = event.timeStamp;
      moved = false;
    }
    for (const t of event.changedTouches) taps.set(t.identifier, {x: t.clientX, y: t.clientY});
    fingersDown = event.touches.length;
    mostFingers = Math.max(mostFingers, fingersDown);
    if (mostFingers === 1) send(0, ...point(event.changedTouches[0]));
  };
  const move = (event) => {
    if (onButton(event)) return;
    event.preventDefault();
    for (const t of event.changedTouches) {
      const from = taps.get(t.identifier);
      if (from && Math.hypot(t.clientX - from.x, t.clientY - from.y) > TAP_DISTANCE) moved = true;
    }
    if (mostFingers === 1) send(0, ...point(event.changedTouches[0]));
  };
  const end = (event) => {
    if (onButton(event)) return;
    event.preventDefault();
    fingersDown = event.touches.length;
    if (fingersDown > 0 || event.type === 'touchcancel') return;
    if (moved || event.timeStamp - firstDown > TAP_MS) return;
    if (mostFingers === 1) {
      send(0, ...point(event.changedTouches[0]));
      send(1, 1, 0);
    } else if (mostFingers === 2) {
      send(1, 2, 0);
    }
  };
  const options = {passive: false};
  document.addEventListener('touchstart', start, options);
  document.addEventListener('touchmove', move, options);
  document.addEventListener('touchend', end, options);
  document.addEventListener('touchcancel', end, options);
  // Two fingers pinching on Safari send gesture events of their own.
  document.addEventListener('gesturestart', (event) => event.preventDefault());
}

// The pause button sits in a bar beside the picture, or over its top right
// corner where the picture fills the window.
function placePauseButton(button, canvas) {
  const box = canvas.getBoundingClientRect();
  const size = button.offsetWidth || 44;
  const right = window.innerWidth - box.right, below = window.innerHeight - box.bottom;
  const style = button.style;
  if (right >= size + 8) {
    style.left = box.right + (right - size) / 2 + 'px';
    style.top = box.top + 8 + 'px';
  } else if (below >= size + 8) {
    style.left = box.right - size - 8 + 'px';
    style.top = box.bottom + (below - size) / 2 + 'px';
  } else {
    style.left = box.right - size - 8 + 'px';
    style.top = box.top + 40 + 'px';  // under the status bar's right end
  }
}

// On a phone, the first touch asks for full screen in landscape; browsers
// that refuse either leave the page as it is.
let askedForLandscape = false;
function askForLandscape() {
  if (askedForLandscape || !matchMedia('(pointer: coarse)').matches || document.fullscreenElement) return;
  askedForLandscape = true;
  const root = document.documentElement;
  if (!root.requestFullscreen) return;
  root.requestFullscreen({navigationUI: 'hide'})
      .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
      .catch(() => {});
}
