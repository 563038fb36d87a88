"""Pitched instruments: each renders one note, (midi note, seconds held,
velocity 0..1), to a mono or stereo array that includes its release."""
import numpy as np

from synth import (adsr, additive, fade_edges, midi_hz, pulse_partials, samples,
                   saw_partials, seconds, square_partials, vibrato)


def _finish(x):
    return fade_edges(x, 0.002, 0.02)


def lead(note, held, vel, width=0.3, release=0.12):
    """A hollow pulse lead with delayed vibrato: the tune carrier."""
    n = samples(held + release + 0.05)
    f = vibrato(midi_hz(note), n, rate=5.8, depth=0.007, delay=0.18)
    t = seconds(n)
    shine = np.exp(-t / 0.25)
    body = additive(f, n, pulse_partials(width),
                    bright=lambda k: np.exp(-k * (0.16 - 0.08 * shine)))
    return _finish(body * adsr(n, 0.006, 0.25, 0.7, release, held) * vel * 0.5)


def brass(note, held, vel, release=0.15):
    """Saw brass that blooms bright as it speaks."""
    n = samples(held + release + 0.05)
    t = seconds(n)
    f = vibrato(midi_hz(note), n, rate=5.2, depth=0.005, delay=0.25)
    swell = 1 - np.exp(-t / 0.05)
    open_ = 2.0 + 9.0 * swell * (0.75 + 0.25 * np.exp(-t / 0.3))
    body = additive(f, n, saw_partials, bright=lambda k: np.exp(-k / open_))
    return _finish(body * adsr(n, 0.025, 0.3, 0.8, release, held) * vel * 0.45)


def pluck(note, held, vel):
    """A plucked string: the high harmonics die first."""
    n = samples(min(held, 1.2) + 0.35)
    t = seconds(n)
    body = additive(midi_hz(note), n, saw_partials,
                    bright=lambda k: np.exp(-t * (2.5 + 0.9 * k ** 1.4)))
    env = adsr(n, 0.002, 1.0, 1.0, 0.08, held)
    return _finish(body * env * vel * 0.5)


def marimba(note, held, vel):
    """Wooden bar: a round tone with two quick inharmonic overtones."""
    n = samples(1.3)
    t = seconds(n)
    f = midi_hz(note)
    out = np.sin(2 * np.pi * f * t) * np.exp(-t / 0.45)
    if 3.93 * f < 17000:
        out += 0.35 * np.sin(2 * np.pi * 3.93 * f * t) * np.exp(-t / 0.07)
    if 9.2 * f < 17000:
        out += 0.12 * np.sin(2 * np.pi * 9.2 * f * t) * np.exp(-t / 0.02)
    return _finish(out * vel * 0.55)


def epiano(note, held, vel):
    """Electric piano by frequency modulation: a bell-like bite that mellows."""
    n = samples(held + 0.45)
    t = seconds(n)
    f = midi_hz(note)
    index = 1.4 * np.exp(-t / 0.3) * (0.6 + 0.4 * vel) + 0.15
    body = np.sin(2 * np.pi * f * t + index * np.sin(2 * np.pi * f * t))
    tine = 0.12 * np.sin(2 * np.pi * 7 * f * t) * np.exp(-t / 0.05) if 7 * f < 17000 else 0
    env = np.exp(-t / 1.6) * adsr(n, 0.003, 1.0, 1.0, 0.18, held)
    return _finish((body + tine) * env * vel * 0.35)


def bell(note, held, vel):
    """Glassy bell for sparkles and counter-lines."""
    n = samples(1.6)
    t = seconds(n)
    f = midi_hz(note)
    index = 2.2 * np.exp(-t / 0.25)
    body = np.sin(2 * np.pi * f * t + index * np.sin(2 * np.pi * 3.5 * f * t))
    return _finish(body * np.exp(-t / 0.5) * vel * 0.3)


def bass(note, held, vel, release=0.06):
    """Synth bass: a saw-square blend whose filter snaps shut after the attack."""
    n = samples(held + release + 0.03)
    t = seconds(n)
    f = midi_hz(note)
    open_ = 1.4 + 7.0 * np.exp(-t / 0.07)
    mix = lambda k: 0.6 * saw_partials(k) + 0.4 * square_partials(k)
    body = additive(f, n, mix, bright=lambda k: np.exp(-k / open_))
    return _finish(body * adsr(n, 0.003, 0.2, 0.75, release, held) * vel * 0.6)


def sub(note, held, vel):
    """Round sub bass."""
    n = samples(held + 0.08)
    t = seconds(n)
    f = midi_hz(note)
    ph = 2 * np.pi * f * t
    body = np.sin(ph) + 0.25 * np.sin(2 * ph) + 0.08 * np.sin(3 * ph)
    return _finish(body * adsr(n, 0.008, 0.4, 0.85, 0.06, held) * vel * 0.6)


def pad(note, held, vel):
    """Warm detuned pad, a little different in each ear."""
    n = samples(held + 0.7)
    chans = []
    for detune in ((-0.06, 0.07), (0.05, -0.08)):
        sig = np.zeros(n)
        for cents in detune + (0.0,):
            f = midi_hz(note + cents)
            sig += additive(f, n, lambda k: 1.0 / k ** 1.4 if k <= 10 else 0.0)
        chans.append(sig)
    env = adsr(n, 0.35, 1.0, 1.0, 0.6, held)
    return fade_edges(np.stack(chans, axis=1) * env[:, None] * vel * 0.12, 0.002, 0.05)


def stab(note, held, vel):
    """Short bright chord stab."""
    n = samples(min(held, 0.25) + 0.15)
    t = seconds(n)
    f = midi_hz(note)
    open_ = 2.0 + 10.0 * np.exp(-t / 0.06)
    body = additive(f, n, saw_partials, bright=lambda k: np.exp(-k / open_))
    return _finish(body * adsr(n, 0.004, 0.12, 0.3, 0.1, min(held, 0.25)) * vel * 0.35)


def square_lead(note, held, vel):
    """Thin square for fast alarm figures."""
    n = samples(held + 0.06)
    t = seconds(n)
    body = additive(midi_hz(note), n, square_partials,
                    bright=lambda k: np.exp(-k * (0.12 + 0.05 * (1 - np.exp(-t / 0.05)))))
    return _finish(body * adsr(n, 0.003, 0.08, 0.6, 0.04, held) * vel * 0.4)
