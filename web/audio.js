// The game's sound on the page: the game's mixer makes 16-bit stereo at
// 44.1 kHz on the page after each frame, a little ahead of the speakers, and
// an AudioWorklet on the audio thread plays those samples as they are.
'use strict';

const SOUND_RATE = 44100;
const SOUND_LEAD = 5292;  // frames mixed ahead of the speakers: 120 ms
const SOUND_MOST = 8192;  // frames mixed at once

class PageSound {
  constructor() {
    this.context = new AudioContext({sampleRate: SOUND_RATE, latencyHint: 'interactive'});
    this.node = null;
    this.sent = 0;
    this.played = 0;
    this.underruns = 0;
    this.ready = this.context.audioWorklet.addModule('mixer-worklet.js').then(() => {
      this.node =
          new AudioWorkletNode(this.context, 'glyphfall-sound', {numberOfInputs: 0, outputChannelCount: [2]});
      this.node.port.onmessage = (event) => {
        this.played = event.data.played;
        this.underruns = event.data.underruns;
      };
      this.node.connect(this.context.destination);
    });
  }

  get state() { return this.context.state; }
  resume() { return this.context.resume(); }

  // Mixes what the worklet will need before the next frame or two.
  topUp(module) {
    if (!this.node || this.context.state !== 'running') return;
    let frames = Math.min(SOUND_MOST, SOUND_LEAD - (this.sent - this.played));
    if (frames <= 0) return;
    const at = module._web_audio_mix(frames) >> 1;
    const chunk = module.HEAP16.slice(at, at + 2 * frames);
    this.node.port.postMessage(chunk, [chunk.buffer]);
    this.sent += frames;
  }

  // The worklet's counts, fresh.
  report() {
    if (!this.node) return Promise.resolve({played: 0, underruns: 0});
    return new Promise((resolve) => {
      const port = this.node.port;
      const before = port.onmessage;
      port.onmessage = (event) => {
        before(event);
        port.onmessage = before;
        resolve(event.data);
      };
      port.postMessage('report');
    });
  }
}

function startSound() {
  if (!window.AudioContext || !window.AudioWorkletNode) return null;
  return new PageSound();
}
