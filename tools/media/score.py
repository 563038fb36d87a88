"""Writing music down: note and chord names, bars, and a mixer that renders
a score into stereo, folding the tail of a looping piece onto its start."""
import numpy as np

from synth import convolve, echo, pan, reverb_ir, rng, samples

NAMES = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}
QUALITIES = {'': (0, 4, 7), 'm': (0, 3, 7), '7': (0, 4, 7, 10), 'm7': (0, 3, 7, 10),
             'maj7': (0, 4, 7, 11), '6': (0, 4, 7, 9), 'm7b5': (0, 3, 6, 10),
             'sus4': (0, 5, 7), '7sus4': (0, 5, 7, 10), '5': (0, 7), 'dim': (0, 3, 6)}


def note(name):
    """'C4' is 60; sharps '#', flats 'b'."""
    pitch = NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in '#b':
        pitch += 1 if rest[0] == '#' else -1
        rest = rest[1:]
    return pitch + 12 * (int(rest) + 1)


def melody(text, vel=0.9):
    """'E5:1 r:0.5 G5:0.5' to [(beat offset, beats, midi, velocity)], and its length.
    A '!' after the length accents the note, a '.' makes it staccato."""
    events, beat = [], 0.0
    for token in text.split():
        name, length = token.split(':')
        accent = length.endswith('!')
        short = length.endswith('.')
        beats = float(length.rstrip('!.'))
        if name != 'r':
            held = beats * (0.5 if short else 0.92)
            events.append((beat, held, note(name), min(1.0, vel * (1.15 if accent else 1.0))))
        beat += beats
    return events, beat


def chord(symbol):
    """'Am7' to (root pitch class, intervals)."""
    root = NAMES[symbol[0]]
    rest = symbol[1:]
    if rest[:1] in ('#', 'b') and rest[:2] != 'b5':
        root += 1 if rest[0] == '#' else -1
        rest = rest[1:]
    return root % 12, QUALITIES[rest]


def voicing(symbol, low):
    """Chord tones each put in the octave at or above midi note `low`."""
    root, ivs = chord(symbol)
    out = []
    for iv in ivs:
        p = (root + iv) % 12
        n = low + ((p - low) % 12)
        out.append(n)
    return sorted(out)


def bass_note(symbol, low):
    root, _ = chord(symbol)
    return low + ((root - low) % 12)


def chord_tone(symbol, index, low):
    """The index-th chord tone counting up from the root at or above `low`."""
    _, ivs = chord(symbol)
    octave, i = divmod(index, len(ivs))
    return bass_note(symbol, low) + ivs[i] + 12 * octave


class Song:
    """Events on a beat grid; `render` mixes them into stereo."""

    def __init__(self, bpm, bars, beats_per_bar=4, seed=1):
        self.bpm, self.bars, self.bpb = bpm, bars, beats_per_bar
        self.parts = []
        self.rng = rng(seed)

    @property
    def beats(self):
        return self.bars * self.bpb

    def sec(self, beats):
        return beats * 60.0 / self.bpm

    def add(self, instrument, events, at_beat=0.0, pan_pos=0.0, gain=1.0, reverb=0.2,
            delay=0.0, jitter=0.0):
        """events: (beat, beats held, midi or None, velocity) from at_beat."""
        for beat, held, pitch, vel in events:
            offset = self.rng.uniform(-jitter, jitter) if jitter else 0.0
            self.parts.append((at_beat + beat, held, pitch, vel, instrument, pan_pos, gain,
                               reverb, delay, offset))

    def render(self, loop, tail=4.0, reverb_len=2.2, reverb_decay=0.5, echo_beats=0.75,
               echo_feedback=0.35, master=1.0):
        length = samples(self.sec(self.beats))
        total = length + samples(tail)
        dry = np.zeros((total, 2))
        wet = np.zeros((total, 2))
        dly = np.zeros((total, 2))
        cache = {}
        for beat, held, pitch, vel, inst, pos, gain, rev, delay, offset in self.parts:
            key = (inst, pitch, round(held, 4), round(vel, 3))
            if key not in cache:
                cache[key] = inst(pitch, self.sec(held), vel) if pitch is not None \
                    else inst(vel)
            sound = cache[key]
            start = samples(self.sec(beat) + offset)
            if start < 0 or start >= total:
                continue
            stereo = sound if sound.ndim == 2 else pan(sound, pos)
            end = min(total, start + len(stereo))
            chunk = stereo[:end - start] * gain
            dry[start:end] += chunk
            if rev:
                wet[start:end] += chunk * rev
            if delay:
                dly[start:end] += chunk * delay
        mix = dry + convolve(wet, reverb_ir(reverb_len, reverb_decay)) * 0.9
        if dly.any():
            mix += echo(dly, self.sec(echo_beats), echo_feedback) - dly
        if loop:
            out = mix[:length].copy()
            out[:total - length] += mix[length:]
        else:
            out = mix
        return out * master
