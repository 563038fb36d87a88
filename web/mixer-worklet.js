// The audio thread's end of the game's sound: plays the 16-bit stereo
// samples the game's mixer made on the page, in the order they came, and
// counts the times it ran out of them (each a gap the player could hear).
class GlyphfallSound extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];  // Int16Array, stereo interleaved
    this.at = 0;       // samples of chunks[0] already played
    this.played = 0;   // frames played from the game's samples
    this.underruns = 0;
    this.started = false;
    this.quanta = 0;
    this.port.onmessage = (event) => {
      if (event.data === 'report') this.report();
      else {
        this.chunks.push(event.data);
        this.started = true;
      }
    };
  }

  report() { this.port.postMessage({played: this.played, underruns: this.underruns}); }

  process(inputs, outputs) {
    const left = outputs[0][0], right = outputs[0][1] || outputs[0][0];
    let i = 0;
    while (i < left.length && this.chunks.length) {
      const chunk = this.chunks[0];
      for (; i < left.length && this.at < chunk.length; ++i, this.at += 2) {
        left[i] = chunk[this.at] / 32768;
        right[i] = chunk[this.at + 1] / 32768;
      }
      if (this.at >= chunk.length) {
        this.chunks.shift();
        this.at = 0;
      }
    }
    this.played += i;
    if (i < left.length) {
      left.fill(0, i);
      right.fill(0, i);
      if (this.started) ++this.underruns;
    }
    if (++this.quanta % 16 === 0) this.report();
    return true;
  }
}

registerProcessor('glyphfall-sound', GlyphfallSound);
