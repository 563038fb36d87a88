"""The desktop icon: the queen bee on a dark honeycomb cell.

Drawn by the same painter as the queen's sprite, wings level, at each size
the desktop asks for, with many samples per pixel so the small sizes stay
crisp. Written as 8-bit RGBA PNGs without metadata: the same bytes every run.
"""
import os

import numpy as np
from PIL import Image

import bees
from raster import Canvas, hexagon, ramp

SIZES = (32, 64, 128, 256)
SAMPLES = 1024  # samples across the icon, whatever its size


def icon(size):
    c = Canvas(size, size, ss=max(4, SAMPLES // size))
    mid = size / 2.0
    c.paint(hexagon(c, mid, mid, size * 0.5), np.asarray([0.93, 0.62, 0.10]))
    inner = hexagon(c, mid, mid, size * 0.455)
    c.paint(inner, ramp(c.Y / size, [(0.0, '#3b2456'), (1.0, '#140b22')]))
    k = size * 0.0128  # the sprite's 1.26 at 94 pixels, grown to fill the cell
    bees.paint_bee(c, mid, mid - 1.5 * k, k, bees.QUEEN_WINGS[1][0], bees.QUEEN_WINGS[1][1] * k / 1.26,
                   11.0 * k / 1.26, queen=True)
    cov = c._down(c.cov)
    col = c._down(c.col) / np.maximum(cov, 1e-6)[..., None]
    rgba = np.dstack([col, cov])
    return np.clip(np.round(rgba * 255.0), 0, 255).astype(np.uint8)


def make_all(root):
    folder = os.path.join(root, 'desktop', 'icons')
    os.makedirs(folder, exist_ok=True)
    for size in SIZES:
        Image.fromarray(icon(size), 'RGBA').save(os.path.join(folder, f'glyphfall-{size}.png'),
                                                 format='PNG', optimize=False, compress_level=9)

