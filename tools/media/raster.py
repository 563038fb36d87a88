"""Small supersampled painter for the game's pictures.

A Canvas keeps premultiplied colour and coverage at `ss` samples per pixel
side. Shapes are coverage masks over the sample grid; `solid()` turns the
canvas into opaque 8-bit pixels where the coverage is at least half, and
pure black elsewhere, so no edge pixel ever darkens toward black.
"""
import numpy as np
from PIL import Image, ImageDraw

LIGHT = np.array([-0.45, -0.62, 0.64])
LIGHT = LIGHT / np.linalg.norm(LIGHT)
HALF = LIGHT + np.array([0.0, 0.0, 1.0])
HALF = HALF / np.linalg.norm(HALF)
NEAR_BLACK = 7  # the darkest a drawn channel gets: pure black is a hole


def rgb(hex_colour):
    """'#rrggbb' to a float colour 0..1."""
    h = hex_colour.lstrip('#')
    return np.array([int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)])


def ramp(t, stops):
    """Colour gradient: stops are (position, '#rrggbb'); t any shape."""
    pos = [p for p, _ in stops]
    cols = np.array([rgb(c) for _, c in stops])
    t = np.clip(t, pos[0], pos[-1])
    return np.stack([np.interp(t, pos, cols[:, k]) for k in range(3)], axis=-1)


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3 - 2 * t)


class Canvas:
    def __init__(self, w, h, ss=8):
        self.w, self.h, self.ss = w, h, ss
        self.ox, self.oy = 0, 0
        xs = (np.arange(w * ss) + 0.5) / ss
        ys = (np.arange(h * ss) + 0.5) / ss
        self.X, self.Y = np.meshgrid(xs, ys)
        self.col = np.zeros((h * ss, w * ss, 3))
        self.cov = np.zeros((h * ss, w * ss))

    def window(self, x, y, w, h):
        """A view of the pixels (x, y, w, h), clipped; painting it paints here."""
        x, y = int(np.floor(x)), int(np.floor(y))
        w, h = int(np.ceil(w)), int(np.ceil(h))
        x0, y0 = min(max(0, x), self.w), min(max(0, y), self.h)
        x1, y1 = max(x0, min(self.w, x + w)), max(y0, min(self.h, y + h))
        v = Canvas.__new__(Canvas)
        v.w, v.h, v.ss = x1 - x0, y1 - y0, self.ss
        v.ox, v.oy = self.ox + x0, self.oy + y0
        s = self.ss
        sl = (slice(y0 * s, y1 * s), slice(x0 * s, x1 * s))
        v.X, v.Y, v.col, v.cov = self.X[sl], self.Y[sl], self.col[sl], self.cov[sl]
        return v

    def empty(self):
        return self.w == 0 or self.h == 0

    def paint(self, mask, colour):
        """Lays colour (straight, one colour or per sample) over the canvas."""
        m = np.clip(mask, 0.0, 1.0)
        colour = np.broadcast_to(np.asarray(colour, dtype=float), self.col.shape)
        self.col[...] = self.col * (1 - m[..., None]) + colour * m[..., None]
        self.cov[...] = self.cov * (1 - m) + m

    def _down(self, a):
        s = self.ss
        shape = (self.h, s, self.w, s) + a.shape[2:]
        return a.reshape(shape).mean(axis=(1, 3))

    def solid(self, threshold=0.5):
        """Opaque pixels where the coverage reaches threshold, black elsewhere."""
        cov = self._down(self.cov)
        col = self._down(self.col)
        keep = cov >= threshold
        straight = col / np.maximum(cov, 1e-6)[..., None]
        return finish(straight, keep)

    def emissive(self, threshold=0.06):
        """The colour as light on black; dim pixels drop out entirely."""
        col = self._down(self.col)
        keep = col.max(axis=-1) >= threshold
        return finish(col, keep)


def finish(colour, keep):
    """Floats 0..1 to 8-bit; kept pixels never reach pure black."""
    out = np.clip(np.round(colour * 255.0), 0, 255).astype(np.uint8)
    low = out.max(axis=-1) < NEAR_BLACK
    out[low & keep] = np.maximum(out[low & keep], NEAR_BLACK)
    out[~keep] = 0
    return out


# ---- shapes: coverage over the sample grid -------------------------------

def local(c, cx, cy, angle_deg=0.0):
    """Sample coordinates relative to (cx, cy), turned by -angle."""
    a = np.radians(angle_deg)
    dx, dy = c.X - cx, c.Y - cy
    return dx * np.cos(a) + dy * np.sin(a), -dx * np.sin(a) + dy * np.cos(a)


def ellipse(c, cx, cy, rx, ry, angle_deg=0.0):
    u, v = local(c, cx, cy, angle_deg)
    return ((u / rx) ** 2 + (v / ry) ** 2 <= 1.0).astype(float)


def circle(c, cx, cy, r):
    return ellipse(c, cx, cy, r, r)


def polygon(c, points):
    """Filled polygon in pixel coordinates."""
    s = c.ss
    img = Image.new('L', (c.w * s, c.h * s), 0)
    ImageDraw.Draw(img).polygon([((x - c.ox) * s, (y - c.oy) * s) for x, y in points],
                                fill=255)
    return np.asarray(img, dtype=float) / 255.0


def thick_line(c, x0, y0, x1, y1, width):
    d = np.array([x1 - x0, y1 - y0], dtype=float)
    L = max(np.hypot(*d), 1e-9)
    t = np.clip(((c.X - x0) * d[0] + (c.Y - y0) * d[1]) / (L * L), 0, 1)
    px, py = x0 + t * d[0], y0 + t * d[1]
    return (np.hypot(c.X - px, c.Y - py) <= width / 2).astype(float)


def hexagon(c, cx, cy, r, pointy=True):
    start = 90 if pointy else 0
    pts = [(cx + r * np.cos(np.radians(start + 60 * k)),
            cy + r * np.sin(np.radians(start + 60 * k))) for k in range(6)]
    return polygon(c, pts)


# ---- shading ---------------------------------------------------------------

def ellipsoid_normal(c, cx, cy, rx, ry, angle_deg=0.0):
    """Unit normals of a dome over an ellipse (z toward the viewer)."""
    u, v = local(c, cx, cy, angle_deg)
    nu, nv = u / rx, v / ry
    r2 = np.minimum(nu * nu + nv * nv, 1.0)
    nz = np.sqrt(1.0 - r2) + 1e-3
    a = np.radians(angle_deg)
    nx = nu * np.cos(a) - nv * np.sin(a)
    ny = nu * np.sin(a) + nv * np.cos(a)
    n = np.stack([nx, ny, nz], axis=-1)
    return n / np.linalg.norm(n, axis=-1, keepdims=True)


def height_normal(height, strength, ss):
    """Normals from a height field sampled on the canvas grid."""
    gy, gx = np.gradient(height * strength * ss)
    n = np.stack([-gx, -gy, np.ones_like(height)], axis=-1)
    return n / np.linalg.norm(n, axis=-1, keepdims=True)


def lit(base, normal, ambient=0.35, diffuse=0.75, specular=0.6, shine=24.0,
        spec_colour=(1.0, 1.0, 1.0)):
    """Base colour under the game's top-left light, with a white highlight."""
    d = np.clip(normal @ LIGHT, 0, 1)
    s = np.clip(normal @ HALF, 0, 1) ** shine
    base = np.asarray(base, dtype=float)
    return np.clip(base * (ambient + diffuse * d)[..., None]
                   + specular * s[..., None] * np.asarray(spec_colour), 0, 1)


def blur(a, sigma):
    """Gaussian blur of a 2-D array, edges treated as zero."""
    if sigma <= 0:
        return a.copy()
    rad = int(np.ceil(3 * sigma))
    k = np.exp(-0.5 * (np.arange(-rad, rad + 1) / sigma) ** 2)
    k /= k.sum()
    p = np.pad(a, rad)
    out = np.zeros_like(p)
    for i, w in enumerate(k):
        out[:, rad:-rad] += w * p[:, i:i + p.shape[1] - 2 * rad]
    p, out = out, np.zeros_like(p)
    for i, w in enumerate(k):
        out[rad:-rad, :] += w * p[i:i + p.shape[0] - 2 * rad, :]
    return out[rad:-rad, rad:-rad]


def noise(shape, cell, seed, octaves=4, gain=0.5):
    """Smooth fractal value noise in 0..1, the same for the same seed."""
    rng = np.random.Generator(np.random.PCG64(seed))
    h, w = shape
    total = np.zeros(shape)
    amp, norm = 1.0, 0.0
    for _ in range(octaves):
        gh, gw = max(2, int(h / cell) + 3), max(2, int(w / cell) + 3)
        grid = rng.random((gh, gw)).astype(np.float32)
        big = Image.fromarray(grid, mode='F').resize(
            (int(gw * cell), int(gh * cell)), Image.BICUBIC)
        arr = np.asarray(big, dtype=float)
        oy, ox = int(cell), int(cell)
        total += amp * arr[oy:oy + h, ox:ox + w]
        norm += amp
        amp *= gain
        cell = max(cell / 2.0, 1.0)
    return np.clip(total / norm, 0, 1)


def save_png(path, pixels):
    """8-bit RGB PNG, no alpha, no metadata: the same bytes every run."""
    Image.fromarray(np.ascontiguousarray(pixels, dtype=np.uint8), 'RGB').save(
        path, format='PNG', optimize=False, compress_level=9)
