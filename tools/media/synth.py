"""Sound building blocks on numpy arrays at 44.1 kHz: oscillators,
envelopes, filters done in the frequency domain, drums and a reverb."""
import numpy as np

RATE = 44100


def rng(seed):
    return np.random.Generator(np.random.PCG64(seed))


def seconds(n):
    return np.arange(n) / RATE


def samples(sec):
    return int(round(sec * RATE))


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


# ---- envelopes --------------------------------------------------------------

def adsr(n, attack, decay, sustain, release, hold):
    """Attack/decay/sustain for `hold` seconds, then release; n samples long."""
    t = seconds(n)
    env = np.where(t < attack, t / max(attack, 1e-6),
                   sustain + (1 - sustain) * np.exp(-(t - attack) / max(decay, 1e-6)))
    after = t > hold
    level = np.interp(hold, t, env) if n else 0.0
    env[after] = level * np.exp(-(t[after] - hold) / max(release, 1e-6))
    return env


def fade_edges(x, fade_in=0.002, fade_out=0.01):
    """Raised-cosine ramps at both ends so nothing starts or stops with a click."""
    x = x.copy()
    shape = (-1,) + (1,) * (x.ndim - 1)
    n_in, n_out = min(samples(fade_in), len(x)), min(samples(fade_out), len(x))
    if n_in > 0:
        x[:n_in] *= (0.5 - 0.5 * np.cos(np.linspace(0, np.pi, n_in))).reshape(shape)
    if n_out > 0:
        x[-n_out:] *= (0.5 + 0.5 * np.cos(np.linspace(0, np.pi, n_out))).reshape(shape)
    return x


# ---- oscillators --------------------------------------------------------------

def phase_of(freq):
    """Running phase in cycles for a frequency that may change every sample."""
    freq = np.asarray(freq, dtype=float)
    return np.cumsum(freq) / RATE


def additive(freq, n, partials, bright=None):
    """Sum of harmonics k with amplitude partials(k); bright(k) may shape them
    over time (an array per harmonic). Harmonics above 18 kHz are left out."""
    f = np.broadcast_to(np.asarray(freq, dtype=float), (n,))
    ph = 2 * np.pi * phase_of(f)
    top = float(np.max(f)) if n else 1.0
    out = np.zeros(n)
    k = 1
    while k * top < 18000 and k <= 64:
        amp = partials(k)
        if amp:
            term = amp * np.sin(k * ph)
            if bright is not None:
                term *= bright(k)
            out += term
        k += 1
    return out


def saw_partials(k):
    return 1.0 / k


def square_partials(k):
    return 1.0 / k if k % 2 else 0.0


def pulse_partials(width):
    def p(k):
        return np.sin(np.pi * k * width) / k
    return p


def vibrato(freq, n, rate=5.5, depth=0.006, delay=0.15):
    t = seconds(n)
    grow = np.clip((t - delay) / 0.25, 0, 1)
    return freq * (1 + depth * grow * np.sin(2 * np.pi * rate * t))


def glide(f0, f1, n, curve=1.0):
    """Exponential sweep from f0 to f1 over n samples."""
    s = np.linspace(0, 1, n) ** curve
    return f0 * (f1 / f0) ** s


# ---- filters in the frequency domain --------------------------------------------

def spectral(x, gain_of_hz):
    """Applies a zero-phase gain curve (a function of frequency in Hz)."""
    n = len(x)
    size = 1 << int(np.ceil(np.log2(max(n, 2) * 2)))
    spectrum = np.fft.rfft(x, size)
    hz = np.fft.rfftfreq(size, 1 / RATE)
    return np.fft.irfft(spectrum * gain_of_hz(hz), size)[:n]


def lowpass(x, cutoff, order=2):
    return spectral(x, lambda f: 1 / np.sqrt(1 + (f / cutoff) ** (2 * order)))


def highpass(x, cutoff, order=2):
    return spectral(x, lambda f: 1 / np.sqrt(1 + (cutoff / np.maximum(f, 1e-3)) ** (2 * order)))


def bandpass(x, low, high, order=2):
    return highpass(lowpass(x, high, order), low, order)


def noise(n, seed):
    return rng(seed).standard_normal(n)


def swept_noise(n, seed, f_start, f_end, blocks=48):
    """Noise whose low-pass cutoff sweeps from f_start to f_end (crossfaded blocks)."""
    src = noise(n, seed)
    cuts = glide(f_start, f_end, blocks)
    edges = np.linspace(0, n, blocks + 1)
    out = np.zeros(n)
    t = np.arange(n)
    for b in range(blocks):
        centre = (edges[b] + edges[b + 1]) / 2
        width = (edges[1] - edges[0])
        weight = np.clip(1 - np.abs(t - centre) / width, 0, 1)
        lo, hi = int(max(0, centre - width)), int(min(n, centre + width))
        if hi > lo:
            out[lo:hi] += lowpass(src[lo:hi], cuts[b]) * weight[lo:hi]
    return out


# ---- drums ------------------------------------------------------------------------

def _hit(x, vel, fade_out=0.02):
    """A drum hit scaled so its loudest sample is vel."""
    x = fade_edges(x, 0.001, fade_out)
    return x / np.max(np.abs(x)) * vel


def kick(vel=1.0, length=0.45, punch=1.0):
    n = samples(length)
    t = seconds(n)
    f = 46 + 120 * punch * np.exp(-t / 0.035)
    body = np.sin(2 * np.pi * phase_of(f)) * np.exp(-t / 0.2)
    click = lowpass(noise(n, 1), 3000) * np.exp(-t / 0.004) * 0.5
    return _hit(body + click, vel)


def snare(vel=1.0, length=0.32, tone=185.0, seed=2):
    n = samples(length)
    t = seconds(n)
    body = np.sin(2 * np.pi * phase_of(tone * (1 + 0.3 * np.exp(-t / 0.02)))) * np.exp(-t / 0.06)
    rattle = bandpass(noise(n, seed), 1200, 9000) * np.exp(-t / 0.11)
    return _hit(0.55 * body + 0.9 * rattle / np.std(rattle[:200]), vel)


def clap(vel=1.0):
    n = samples(0.3)
    t = seconds(n)
    src = bandpass(noise(n, 3), 900, 6000)
    env = np.zeros(n)
    for d in (0.0, 0.011, 0.022):
        env += (t >= d) * np.exp(-np.clip(t - d, 0, None) / 0.008)
    env += (t >= 0.03) * np.exp(-np.clip(t - 0.03, 0, None) / 0.09)
    return _hit(src * env, vel * 0.8)


def hat(vel=1.0, open_=False, seed=4):
    length = 0.35 if open_ else 0.07
    n = samples(length)
    t = seconds(n)
    metal = sum(np.sign(np.sin(2 * np.pi * f * t)) for f in (317, 421, 563, 709, 877, 1061))
    src = highpass(noise(n, seed) + 0.25 * metal, 7000)
    env = np.exp(-t / (0.09 if open_ else 0.018))
    return _hit(src * env, vel * 0.5, 0.01)


def shaker(vel=1.0):
    n = samples(0.09)
    t = seconds(n)
    env = (t / 0.02) * np.exp(1 - t / 0.02)
    return _hit(bandpass(noise(n, 5), 4000, 12000) * env, vel * 0.35, 0.01)


def crash(vel=1.0, length=2.2):
    n = samples(length)
    t = seconds(n)
    src = highpass(noise(n, 6), 3500)
    return _hit(src * np.exp(-t / 0.65), vel * 0.6, 0.05)


def tom(vel=1.0, pitch=110.0):
    n = samples(0.5)
    t = seconds(n)
    f = pitch * (1 + 0.6 * np.exp(-t / 0.04))
    body = np.sin(2 * np.pi * phase_of(f)) * np.exp(-t / 0.16)
    skin = bandpass(noise(n, 7), 200, 2500) * np.exp(-t / 0.03) * 0.3
    return _hit(body + skin, vel)


def rim(vel=1.0):
    n = samples(0.08)
    t = seconds(n)
    tone = np.sin(2 * np.pi * 1700 * t) * np.exp(-t / 0.012)
    knock = bandpass(noise(n, 8), 1500, 6000) * np.exp(-t / 0.006)
    return _hit(0.6 * tone + 0.5 * knock, vel * 0.7, 0.01)


# ---- space ----------------------------------------------------------------------------

def reverb_ir(length=2.0, decay=0.55, seed=9, damp=6000.0):
    """A stereo room: decaying noise that loses its highs as it fades."""
    n = samples(length)
    t = seconds(n)
    out = []
    for ch in range(2):
        raw = noise(n, seed + ch)
        bright = raw * np.exp(-t / (decay * 0.35))
        dark = lowpass(raw, damp * 0.25) * np.exp(-t / decay)
        ir = (0.5 * bright + dark) * np.clip(t / 0.01, 0, 1)
        pre = samples(0.012)
        ir = np.concatenate([np.zeros(pre), ir[:-pre]])
        out.append(ir / np.sqrt(np.sum(ir ** 2)))
    return np.stack(out, axis=1)


def convolve(x, ir):
    """Stereo x (n, 2) through a stereo impulse response, same length as x."""
    n = len(x)
    size = 1 << int(np.ceil(np.log2(n + len(ir))))
    out = np.zeros_like(x)
    for ch in range(2):
        spectrum = np.fft.rfft(x[:, ch], size) * np.fft.rfft(ir[:, ch], size)
        out[:, ch] = np.fft.irfft(spectrum, size)[:n]
    return out


def echo(x, delay, feedback, taps=6, cross=True):
    """Ping-pong echo of a stereo signal, same length."""
    d = samples(delay)
    out = x.copy()
    g = 1.0
    for i in range(1, taps + 1):
        g *= feedback
        shifted = np.zeros_like(x)
        if d * i < len(x):
            shifted[d * i:] = x[:len(x) - d * i]
        if cross and i % 2:
            shifted = shifted[:, ::-1]
        out += g * shifted
    return out


def pan(mono, position):
    """position -1 left .. +1 right, equal power."""
    a = (position + 1) * np.pi / 4
    return np.stack([mono * np.cos(a), mono * np.sin(a)], axis=1)
