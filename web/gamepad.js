// Gamepads through the Gamepad API, read once a frame as the desktop reads
// its controller: the left stick or the D-pad aims (a stick counts as fully
// over from 95 % on), A (button 0) shoots and chooses, B (button 1) pauses
// and resumes. One pad is followed; a new one is taken when it goes away.
'use strict';

const PAD_FULL = 0.95;
const PAD_BUTTONS = 4;  // A, B, X, Y in the standard layout
const DPAD = {
  up: 12,
  down: 13,
  left: 14,
  right: 15
};

class GamepadReader {
  constructor() {
    this.index = null;
    this.held = [];
  }

  // send(kind, a, b): 3 attached (a 1 or 0), 4 axes (thousandths), 5 button.
  poll(send) {
    const pads = navigator.getGamepads ? Array.from(navigator.getGamepads() || []) : [];
    let pad = this.index === null ? null : pads.find((p) => p && p.connected && p.index === this.index);
    if (!pad && this.index !== null) {
      this.index = null;
      send(3, 0, 0);
    }
    if (!pad) {
      pad = pads.find((p) => p && p.connected);
      if (!pad) return;
      this.index = pad.index;
      this.held = [];
      send(3, 1, 0);
    }
    const pressed = (i) => !!(pad.buttons[i] && pad.buttons[i].pressed);
    const stick = (v) => (Math.abs(v || 0) >= PAD_FULL ? Math.sign(v) : v || 0);
    let x = stick(pad.axes[0]), y = stick(pad.axes[1]);
    const dx = (pressed(DPAD.right) ? 1 : 0) - (pressed(DPAD.left) ? 1 : 0);
    const dy = (pressed(DPAD.down) ? 1 : 0) - (pressed(DPAD.up) ? 1 : 0);
    if (dx !== 0) x = dx;
    if (dy !== 0) y = dy;
    send(4, Math.round(x * 1000), Math.round(y * 1000));
    for (let i = 0; i < PAD_BUTTONS; ++i) {
      const now = pressed(i);
      if (now && !this.held[i]) send(5, i, 0);
      this.held[i] = now;
    }
  }
}
