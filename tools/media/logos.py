"""Sheet 3, the game's title, and the maker's logo: lettering on black."""
import numpy as np
from PIL import Image, ImageDraw, ImageFont

import bees
from decor import chrome
from raster import (Canvas, blur, ellipsoid_normal, height_normal, hexagon, lit,
                    ramp, rgb, smoothstep)


def glyph_mask(c, font_path, size, text, x, y, angle=0.0):
    """Coverage of text whose top-left is near (x, y), turned round its centre."""
    s = c.ss
    font = ImageFont.truetype(font_path, int(size * s))
    left, top, right, bottom = font.getbbox(text)
    pad = int(size * s * 0.3)
    img = Image.new('L', (right - left + 2 * pad, bottom - top + 2 * pad), 0)
    ImageDraw.Draw(img).text((pad - left, pad - top), text, font=font, fill=255)
    if angle:
        img = img.rotate(-angle, resample=Image.BICUBIC, expand=True)
    full = Image.new('L', (c.w * s, c.h * s), 0)
    px = int(round(x * s - (img.width - (right - left)) / 2))
    py = int(round(y * s - (img.height - (bottom - top)) / 2))
    full.paste(img, (px, py))
    return np.asarray(full, dtype=float) / 255.0


def text_width(font_path, size, text):
    font = ImageFont.truetype(font_path, size)
    left, _, right, _ = font.getbbox(text)
    return right - left


def _grow(mask, c, px):
    """The mask widened by about px pixels, with a soft edge."""
    return smoothstep(0.08, 0.3, blur(mask, px * c.ss * 0.6))


# ---- the title ---------------------------------------------------------------

# Each letter: (dx, dy, turn) from its place on a straight line; the letters
# of "fall" tumble down.
TITLE_FALL = [(0, 0, 0), (0, 0, 0), (0, 0, 0), (0, 0, 0), (0, 0, 0),
              (1, 3, 5), (3, 9, 10), (4, 17, 16), (6, 28, 26)]


def title(font_path):
    w, h = 399, 188
    c = Canvas(w, h, ss=3)
    size = 74
    word = "Glyphfall"
    font = ImageFont.truetype(font_path, size)
    x0, y0 = (w - text_width(font_path, size, word)) / 2 - 5, 30
    top = font.getbbox(word)[1]
    letters = np.zeros_like(c.X)
    for i, ch in enumerate(word):
        left = text_width(font_path, size, word[:i]) if i else 0
        ch_left, ch_top = font.getbbox(ch)[:2]
        dx, dy, turn = TITLE_FALL[i]
        letters = np.maximum(letters, glyph_mask(c, font_path, size, ch, x0 + left + ch_left + dx,
                                                 y0 + ch_top - top + dy, turn))
    shadow = np.roll(np.roll(_grow(letters, c, 4), 5 * c.ss, axis=0), 4 * c.ss, axis=1)
    c.paint(shadow, rgb('#2a0a3c'))
    c.paint(_grow(letters, c, 5), rgb('#c048f0'))
    c.paint(_grow(letters, c, 3), rgb('#2a0c24'))
    # Honey-gold face, raised, with a gloss band over its upper half.
    n = height_normal(blur(letters, 2.2 * c.ss), 2.4, c.ss)
    face = ramp((c.Y - y0) / 80, [(0.0, '#fff6b0'), (0.35, '#ffd030'), (0.7, '#ff9a10'),
                                  (1.0, '#e05a08')])
    c.paint(letters, lit(face, n, ambient=0.6, diffuse=0.55, specular=0.5, shine=20))
    gloss = letters * smoothstep(y0 + 27, y0 + 19, c.Y) * 0.35
    c.paint(gloss, rgb('#ffffff'))
    _comb_band(c, 150)
    _title_bee(c)
    return c.solid()


def _comb_band(c, y):
    """A strip of small honey cells under the word."""
    r = 12.5
    step = np.sqrt(3) * r + 1.0
    count = 13
    x0 = c.w / 2 - step * (count - 1) / 2
    for i in range(count):
        x = x0 + i * step
        cy = y + (5.5 if i % 2 else -5.5)
        view = c.window(x - r - 2, cy - r - 2, 2 * r + 5, 2 * r + 5)
        outer = hexagon(view, x, cy, r)
        inner = hexagon(view, x, cy, r - 2.4)
        n = height_normal(blur(outer, 1.0 * c.ss) - 0.5 * blur(inner, 1.0 * c.ss), 1.6, c.ss)
        view.paint(outer, lit(rgb('#f0b040'), n, ambient=0.55, diffuse=0.6, specular=0.4))
        d = ((view.X - x) + (view.Y - cy)) / (2 * r) + 0.5
        honey = ramp(d, [(0.0, '#ffd050'), (0.5, '#f09010'), (1.0, '#9a4204')])
        shine = np.exp(-((view.X - x + 2.5) ** 2 + (view.Y - cy + 3) ** 2) / 4.0)
        view.paint(inner, np.clip(honey + 0.7 * shine[..., None], 0, 1))


def _title_bee(c):
    """A small bee zooming over the title, trailing dots."""
    dots = np.zeros_like(c.X)
    for k, (x, y) in enumerate([(336, 28), (324, 26), (312, 22), (301, 17), (291, 11)]):
        r = 3.0 - 0.5 * k
        dots = np.maximum(dots, smoothstep(r, r - 0.4, np.hypot(c.X - x, c.Y - y)))
    c.paint(dots, rgb('#fff0a0'))
    bee = Canvas(60, 60, ss=c.ss)
    bees.paint_bee(bee, 30, 31, 0.95, -18, 17.0, 7.2)
    # Turned to fly up and to the right, resampled once at the fine grid.
    turn = -62
    cov = _turned(bee.cov, turn)
    colour = np.stack([_turned(bee.col[..., k], turn) for k in range(3)], axis=-1)
    colour /= np.maximum(cov, 1e-6)[..., None]
    view = c.window(334, 2, 60, 60)
    h, w = view.cov.shape
    view.paint(cov[:h, :w], colour[:h, :w])


def _turned(channel, degrees):
    img = Image.fromarray(np.uint8(np.clip(channel, 0, 1) * 255))
    return np.asarray(img.rotate(degrees, resample=Image.BICUBIC), dtype=float) / 255.0


# ---- the maker's logo ----------------------------------------------------------

def maker_logo(font_path):
    w, h = 420, 236
    c = Canvas(w, h, ss=3)
    # Emblem: a chrome hexagon ring round a glowing violet core.
    ex, ey = w / 2, 72
    ring = np.clip(hexagon(c, ex, ey, 50) - hexagon(c, ex, ey, 38), 0, 1)
    n = height_normal(blur(ring, 2.5 * c.ss), 3.0, c.ss)
    c.paint(_grow(ring, c, 2), rgb('#1a1040'))
    c.paint(ring, chrome(n))
    core = hexagon(c, ex, ey, 30)
    r = np.hypot(c.X - ex, c.Y - ey) / 30
    nc = ellipsoid_normal(c, ex, ey, 34, 34)
    c.paint(core, lit(ramp(r, [(0.0, '#ffe0ff'), (0.45, '#c050ff'), (1.0, '#401080')]), nc,
                      ambient=0.85, diffuse=0.3, specular=0.7, shine=30))
    # A stylised falling glyph in the core: a Q made of a ring and a tail.
    q_ring = np.clip(smoothstep(14.5, 13.5, np.hypot(c.X - ex, c.Y - ey + 2))
                     - smoothstep(8.5, 7.5, np.hypot(c.X - ex, c.Y - ey + 2)), 0, 1)
    tail = smoothstep(2.6, 1.8, np.abs((c.X - ex) - (c.Y - ey) * 0.9 - 1)) * \
        ((c.Y - ey) > 3) * ((c.Y - ey) < 18)
    c.paint(np.maximum(q_ring, tail), rgb('#fffaff'))

    # The name in wide chrome capitals.
    size = 64
    name = "QUORVIX"
    spacing = 10
    widths = [text_width(font_path, size, ch) for ch in name]
    total = sum(widths) + spacing * (len(name) - 1)
    x = (w - total) / 2
    font = ImageFont.truetype(font_path, size)
    top = font.getbbox(name)[1]
    letters = np.zeros_like(c.X)
    for ch, cw in zip(name, widths):
        letters = np.maximum(letters, glyph_mask(c, font_path, size, ch,
                                                 x + font.getbbox(ch)[0],
                                                 140 + font.getbbox(ch)[1] - top))
        x += cw + spacing
    c.paint(_grow(letters, c, 4), rgb('#3a1a80'))
    c.paint(_grow(letters, c, 2), rgb('#0c0a1e'))
    n = height_normal(blur(letters, 2.0 * c.ss), 2.0, c.ss)
    bend = np.stack([n[..., 0] * 0.6, n[..., 1] * 0.6 + (c.Y - 165) / 60,
                     n[..., 2]], axis=-1)
    bend /= np.linalg.norm(bend, axis=-1, keepdims=True)
    c.paint(letters, chrome(bend))
    line = (np.abs(c.Y - 214) < 1.2) * smoothstep(150, 60, np.abs(c.X - w / 2))
    c.paint(line, rgb('#b060ff'))
    return c.solid()
