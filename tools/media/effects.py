"""The nine sound effects, each a short stereo array."""
import numpy as np

import instruments as ins
from synth import (additive, bandpass, fade_edges, glide, highpass, lowpass, midi_hz,
                   noise, phase_of, samples, seconds, square_partials, swept_noise)


def _stereo(left, right=None):
    return np.stack([left, left if right is None else right], axis=1)


def _place(out, sound, at):
    start = samples(at)
    end = min(len(out), start + len(sound))
    out[start:end] += sound[:end - start]


def shoot():
    """A laser zap: a bright tone diving in pitch."""
    n = samples(0.26)
    t = seconds(n)
    chans = []
    for spread in (1.0, 1.012):
        f = glide(1700 * spread, 240 * spread, n, curve=0.55)
        tone = additive(f, n, square_partials, bright=lambda k: np.exp(-k * 0.35))
        chans.append(tone)
    zap = highpass(noise(n, 21), 3000) * np.exp(-t / 0.012) * 0.25
    env = np.exp(-t / 0.075) * np.clip(t / 0.002, 0, 1)
    return fade_edges(_stereo(chans[0] * env + zap, chans[1] * env + zap), 0.004, 0.03)


def beehit():
    """A squashy pop and the bee's last buzz."""
    n = samples(0.5)
    t = seconds(n)
    pop = np.sin(2 * np.pi * phase_of(140 + 700 * np.exp(-t / 0.012))) * np.exp(-t / 0.04)
    splat = bandpass(noise(n, 22), 500, 3500) * np.exp(-t / 0.03) * 0.5
    f = (220 - 90 * t / 0.5) * (1 + 0.08 * np.sin(2 * np.pi * 38 * t))
    buzz = additive(f, n, lambda k: 1.0 / k, bright=lambda k: np.exp(-k * 0.12))
    buzz *= np.clip((t - 0.03) / 0.02, 0, 1) * np.exp(-np.clip(t - 0.05, 0, None) / 0.12) * 0.45
    mono = pop + splat + buzz
    return fade_edges(_stereo(mono), 0.004, 0.05)


def rocket():
    """Ignition thump, then a rushing roar that climbs away."""
    n = samples(1.3)
    t = seconds(n)
    roar_l = swept_noise(n, 23, 300, 7000)
    roar_r = swept_noise(n, 24, 300, 7000)
    env = np.clip(t / 0.08, 0, 1) * np.exp(-np.clip(t - 0.35, 0, None) / 0.35)
    thump = np.sin(2 * np.pi * phase_of(55 + 80 * np.exp(-t / 0.03))) * np.exp(-t / 0.12)
    whistle = np.sin(2 * np.pi * phase_of(glide(300, 1400, n, 0.7))) * env * 0.12
    return fade_edges(_stereo(roar_l * env * 0.6 + thump + whistle,
                              roar_r * env * 0.6 + thump + whistle), 0.004, 0.1)


def good():
    """A bright rising chime: right letter."""
    out = np.zeros((samples(0.95), 2))
    for i, name in enumerate((72, 76, 79, 84)):
        b = ins.bell(name, 0.3, 0.9)
        m = ins.marimba(name, 0.3, 0.7)
        note = np.zeros(max(len(b), len(m)))
        note[:len(b)] += b
        note[:len(m)] += m
        pos = -0.3 + 0.2 * i
        _place(out, np.stack([note * (1 - pos) / 2 * 1.4, note * (1 + pos) / 2 * 1.4], axis=1),
               0.065 * i)
    return fade_edges(out, 0.002, 0.15)


def wrong():
    """A sour two-note buzzer falling a step: wrong letter."""
    n = samples(0.7)
    out = np.zeros(n)
    for start, length, base in ((0.0, 0.24, 233.0), (0.27, 0.4, 174.6)):
        m = samples(length)
        tt = seconds(m)
        f = base * (1 - 0.04 * tt / length)
        tone = additive(f, m, lambda k: 1.0 / k, bright=lambda k: np.exp(-k * 0.18))
        tone += additive(f * 1.06, m, lambda k: 1.0 / k, bright=lambda k: np.exp(-k * 0.18))
        env = np.clip(tt / 0.01, 0, 1) * np.clip((length - tt) / 0.04, 0, 1)
        seg = tone * env * 0.5
        s0 = samples(start)
        out[s0:s0 + m] += seg[:n - s0]
    out = lowpass(out, 3500)
    return fade_edges(_stereo(out), 0.002, 0.03)


def flyout():
    """The queen bursts and the ship soars away with a rising sparkle."""
    n = samples(1.5)
    t = seconds(n)
    boom = lowpass(noise(n, 25), 900) * np.exp(-t / 0.25) * 0.9
    boom += np.sin(2 * np.pi * phase_of(50 + 60 * np.exp(-t / 0.05))) * np.exp(-t / 0.3)
    rush_l = swept_noise(n, 26, 500, 9000) * np.clip(t / 0.4, 0, 1) * np.exp(-t / 0.6) * 0.5
    rush_r = swept_noise(n, 27, 500, 9000) * np.clip(t / 0.4, 0, 1) * np.exp(-t / 0.6) * 0.5
    out = _stereo(boom + rush_l, boom + rush_r)
    for i, pitch in enumerate((79, 81, 84, 86, 88, 91, 93, 96)):
        b = ins.bell(pitch, 0.2, 0.7)
        pos = -0.6 + 1.2 * i / 7
        _place(out, np.stack([b * (1 - pos), b * (1 + pos)], axis=1) * 0.7, 0.12 + 0.07 * i)
    return fade_edges(out, 0.004, 0.2)


def dive():
    """A long falling whistle and a growing rumble as the queen drops."""
    n = samples(2.8)
    t = seconds(n)
    f = glide(1900, 170, n, curve=1.3) * (1 + 0.012 * np.sin(2 * np.pi * 7 * t))
    whistle = np.sin(2 * np.pi * phase_of(f)) + 0.2 * np.sin(4 * np.pi * phase_of(f))
    whistle *= np.clip(t / 0.15, 0, 1) * (0.8 - 0.3 * t / 2.8)
    rumble_l = lowpass(noise(n, 28), 250) * (t / 2.8) ** 2 * 1.6
    rumble_r = lowpass(noise(n, 29), 250) * (t / 2.8) ** 2 * 1.6
    return fade_edges(_stereo(whistle * 0.6 + rumble_l, whistle * 0.6 + rumble_r), 0.002, 0.25)


def explode():
    """A deep blast with a crackling, darkening tail."""
    n = samples(2.6)
    t = seconds(n)
    thump = np.sin(2 * np.pi * phase_of(32 + 70 * np.exp(-t / 0.08))) * np.exp(-t / 0.45)
    chans = []
    for seed in (30, 31):
        blast = swept_noise(n, seed, 6000, 160) * np.exp(-t / 0.55)
        sparks = np.zeros(n)
        r = np.random.Generator(np.random.PCG64(seed + 10))
        for _ in range(60):
            at = int(r.uniform(0.02, 1.4) * 44100)
            sparks[at] = r.uniform(-1, 1) * np.exp(-at / 44100 / 0.5)
        sparks = bandpass(sparks, 1500, 7000) * 6
        chans.append(thump * 1.1 + blast * 0.9 + sparks)
    x = _stereo(*chans)
    x = np.tanh(x / np.percentile(np.abs(x), 99.5) * 0.9)
    return fade_edges(x, 0.004, 0.3)


def menu():
    """A short two-step blip."""
    out = np.zeros(samples(0.13))
    for start, pitch, length in ((0.0, midi_hz(84), 0.045), (0.05, midi_hz(91), 0.07)):
        m = samples(length)
        tt = seconds(m)
        tone = additive(np.full(m, pitch), m, square_partials, bright=lambda k: np.exp(-k * 0.5))
        # Each blip fades in and out on its own, so neither ends with a click.
        tone = fade_edges(tone * np.exp(-tt / 0.03), 0.002, 0.012)
        s0 = samples(start)
        out[s0:s0 + m] += tone[:len(out) - s0]
    return fade_edges(_stereo(out), 0.001, 0.01)


EFFECTS = {'shoot': shoot, 'beehit': beehit, 'rocket': rocket, 'good': good, 'wrong': wrong,
           'flyout': flyout, 'dive': dive, 'explode': explode, 'menu': menu}
