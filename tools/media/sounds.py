"""Renders the effects and tracks and writes them as Ogg Vorbis.

Every file is checked after encoding: decoded, its loudest sample must stay
at or below -1 dBFS; if the encoder overshoots, the level is lowered and the
file made again.
"""
import os
import subprocess
import tempfile
import wave

import numpy as np

import effects
import music
from synth import RATE

SERIAL = 1234
CEILING = 10 ** (-1.0 / 20)        # -1 dBFS
# Loudest sample of each effect before encoding, in dBFS: the frequent
# ones sit lower so the play field never gets shrill.
EFFECT_PEAKS = {'shoot': -6.0, 'beehit': -3.5, 'rocket': -3.0, 'good': -3.0, 'wrong': -6.0,
                'flyout': -2.0, 'dive': -4.5, 'explode': -1.5, 'menu': -8.0}
MUSIC_PEAK = -1.5
QUALITY = {'effect': 4, 'music': 3}


def soft_limit(x, knee=0.7):
    """Leaves quiet samples alone and rounds the loudest peaks off smoothly."""
    a = np.abs(x)
    over = a > knee
    y = x.copy()
    y[over] = np.sign(x[over]) * (knee + (1 - knee) * np.tanh((a[over] - knee) / (1 - knee)))
    return y


def _write_wav(path, x):
    pcm = np.round(np.clip(x, -1, 1) * 32767).astype('<i2')
    with wave.open(path, 'wb') as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def _decoded_peak(ogg):
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, 'out.raw')
        subprocess.run(['oggdec', '-Q', '-R', '-o', raw, ogg], check=True)
        pcm = np.fromfile(raw, dtype='<i2')
    return np.abs(pcm.astype(np.int32)).max() / 32768.0


def encode(x, path, quality):
    """x: stereo floats already at their level. Writes path as Ogg Vorbis."""
    gain = 1.0
    for _ in range(8):
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.join(tmp, 'in.wav')
            _write_wav(wav, x * gain)
            subprocess.run(['oggenc', '-Q', '-q', str(quality), '-s', str(SERIAL),
                            '-o', path, wav], check=True)
        peak = _decoded_peak(path)
        if peak <= CEILING * 0.985:
            return
        gain *= CEILING * 0.97 / peak
    raise RuntimeError(f'{path}: could not keep the peak under -1 dBFS')


def _at_peak(x, dbfs):
    return x / np.max(np.abs(x)) * 10 ** (dbfs / 20)


def make_all(data_dir):
    for name, make in effects.EFFECTS.items():
        x = make()
        encode(_at_peak(x, EFFECT_PEAKS[name]), os.path.join(data_dir, name + '.ogg'),
               QUALITY['effect'])
    for name, make in music.TRACKS.items():
        x = make()
        x = soft_limit(x / np.percentile(np.abs(x), 99.9) * 0.75)
        encode(_at_peak(x, MUSIC_PEAK), os.path.join(data_dir, name + '.ogg'),
               QUALITY['music'])
