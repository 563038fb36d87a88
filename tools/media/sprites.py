"""The small sprites: ship, letter cell, bursts, smoke, pointer, star,
rocket, exhaust flame, aiming ring and the fiery explosion ring."""
import numpy as np

from raster import (NEAR_BLACK, Canvas, blur, circle, ellipse, ellipsoid_normal,
                    height_normal, hexagon, lit, noise, polygon, ramp, rgb, smoothstep)


def bevel(c, mask, base, radius, strength=1.0, **light):
    """Paints mask as a raised, rounded slab of the base colour."""
    height = blur(mask, radius * c.ss)
    n = height_normal(height, strength * radius, c.ss)
    c.paint(mask, lit(base, n, **light))


# ---- the player's ship ------------------------------------------------------

def ship(pose):
    """Facing up, nose at the top; pose 1 sweeps the wings back for the exit."""
    c = Canvas(48, 50)
    sweep = 0.0 if pose == 0 else 1.0
    # Wings first, under the hull.
    for side in (-1, 1):
        def px(x):
            return 24 + side * x
        tip_y = 34 + 9 * sweep
        span = 21.5 - 6.5 * sweep
        wing = polygon(c, [(px(3), 19 + 2 * sweep), (px(span), tip_y - 6),
                           (px(span), tip_y + 2), (px(3), 38)])
        bevel(c, wing, ramp(c.Y / 50, [(0.3, '#e8ecf8'), (0.9, '#8e98c0')]), 1.2,
              ambient=0.5, diffuse=0.6, specular=0.35)
        stripe = polygon(c, [(px(7), 27 + 1.6 * sweep), (px(span - 2), tip_y - 2.5),
                             (px(span - 2), tip_y), (px(7), 30.5 + 1.6 * sweep)])
        c.paint(stripe, rgb('#b040e0'))
        # Cannon pod at the wing tip.
        pod_x = px(span)
        pod = polygon(c, [(pod_x - 1.7, tip_y - 12), (pod_x + 1.7, tip_y - 12),
                          (pod_x + 1.7, tip_y + 3), (pod_x - 1.7, tip_y + 3)])
        bevel(c, pod, rgb('#c8cede'), 0.8, ambient=0.5, diffuse=0.6)
        c.paint(circle(c, pod_x, tip_y - 12, 1.7), rgb('#ff4a3a'))
    # Engine bell below the hull.
    bell = polygon(c, [(19.5, 37), (28.5, 37), (29.5, 43.5), (18.5, 43.5)])
    bevel(c, bell, rgb('#6a6f86'), 0.8, ambient=0.5, diffuse=0.7)
    glow = ellipse(c, 24, 43.2, 4.6, 1.6 + 0.6 * sweep)
    c.paint(glow, rgb('#ffb0ff') if pose else rgb('#d070ff'))
    # Hull: a long rounded dart.
    hull = polygon(c, [(24, 2), (27.2, 10), (29.5, 24), (29.5, 38), (18.5, 38),
                       (18.5, 24), (20.8, 10)])
    bevel(c, hull, ramp(c.Y / 50, [(0.0, '#ffffff'), (0.5, '#dfe4f4'), (1.0, '#9aa4c8')]),
          2.2, ambient=0.45, diffuse=0.7, specular=0.5)
    nose = polygon(c, [(24, 2), (26.2, 7.5), (21.8, 7.5)])
    c.paint(nose, rgb('#7040d8'))
    for y in (30.5, 33.5):
        c.paint(polygon(c, [(19.5, y), (28.5, y), (28.5, y + 1.2), (19.5, y + 1.2)]),
                rgb('#7040d8'))
    # Cockpit canopy.
    n = ellipsoid_normal(c, 24, 17, 3.4, 6.5)
    glass = ramp((c.Y - 10) / 14, [(0.0, '#a8f4ff'), (0.6, '#1aa0d8'), (1.0, '#0a3a78')])
    c.paint(ellipse(c, 24, 17, 3.4, 6.5), lit(glass, n, ambient=0.7, diffuse=0.4,
                                               specular=1.0, shine=40))
    return c.solid()


# ---- the letter cell ----------------------------------------------------------

def hex_cell():
    """A brown wax hexagon whose recessed face holds one yellow letter."""
    c = Canvas(48, 50)
    outer = hexagon(c, 24, 25, 24.4)
    rim = ramp((c.X + c.Y) / 98, [(0.2, '#f0b060'), (0.5, '#b46a26'), (0.9, '#6e3a14')])
    bevel(c, outer, rim, 2.0, strength=1.4, ambient=0.5, diffuse=0.65, specular=0.4)
    inner = hexagon(c, 24, 25, 19.0)
    # The face is sunk in: its upper-left wall is in shade.
    sink = blur(inner, 2.2 * c.ss)
    n = height_normal(-sink, 2.0, c.ss)
    face = ramp(c.Y / 50, [(0.1, '#6a3a18'), (0.9, '#3e2010')])
    c.paint(inner, lit(face, n, ambient=0.75, diffuse=0.4, specular=0.15))
    return c.solid()


# ---- glowing bursts and smoke ---------------------------------------------------

def _starburst(seed, w=48, h=50):
    c = Canvas(w, h, ss=4)
    rng = np.random.Generator(np.random.PCG64(seed))
    dx, dy = c.X - w / 2, c.Y - h / 2
    r = np.hypot(dx, dy)
    theta = np.arctan2(dy, dx)
    inten = np.exp(-(r / 4.5) ** 2) * 1.3 + 0.3 * np.exp(-(r / 10.0) ** 2)
    count = 16
    for i in range(count):
        a = 2 * np.pi * (i + rng.uniform(-0.3, 0.3)) / count
        length = rng.uniform(17, 23.5) if i % 2 == 0 else rng.uniform(9, 15)
        width = rng.uniform(1.4, 2.2) * (1 + r / 30)
        perp = np.abs(np.sin(theta - a)) * r
        ahead = np.cos(theta - a) > 0
        along = np.clip(1 - r / length, 0, 1)
        inten += 1.15 * np.exp(-(perp / width) ** 2) * along ** 0.9 * ahead
    return c, inten


def burst(kind):
    """A spiky flash: 'orange' for explosions, 'green' for a shot bee."""
    c, inten = _starburst(3 if kind == 'orange' else 4)
    stops = {'orange': [(0.0, '#000000'), (0.12, '#a01c00'), (0.3, '#ff5a00'),
                        (0.6, '#ffb020'), (0.9, '#fff27a'), (1.2, '#ffffff')],
             'green': [(0.0, '#000000'), (0.12, '#0a6a10'), (0.3, '#22c81a'),
                       (0.6, '#8cff3a'), (0.9, '#e4ff90'), (1.2, '#ffffff')]}[kind]
    c.col = ramp(inten, stops)
    return c.emissive(threshold=0.25)


def smoke_puff():
    """A light grey cloud; the game tints it from yellow to white."""
    c = Canvas(48, 50)
    blobs = [(24, 25, 13), (15, 22, 8.5), (33, 21, 9), (19, 33, 9), (31, 32, 9.5),
             (24, 14, 8), (12, 30, 6.5), (37, 29, 6.5), (25, 37, 7.5)]
    mask = np.zeros_like(c.X)
    for bx, by, br in blobs:
        mask = np.maximum(mask, circle(c, bx, by, br))
    height = np.zeros_like(c.X)
    for bx, by, br in blobs:
        d2 = ((c.X - bx) ** 2 + (c.Y - by) ** 2) / (br * br)
        height = np.maximum(height, np.sqrt(np.clip(1 - d2, 0, 1)) * br)
    height = blur(height, 1.5 * c.ss)
    n = height_normal(height / 14, 1.0, c.ss)
    grain = noise(c.X.shape, 5 * c.ss, seed=21, octaves=2)
    base = ramp(grain, [(0.0, '#b4b4be'), (1.0, '#eeeef2')])
    c.paint(mask, lit(base, n, ambient=0.62, diffuse=0.5, specular=0.08))
    return c.solid()


# ---- the menu pointer -------------------------------------------------------------

def arrow_pointer():
    """An arrow whose tip is the frame's top-left pixel (0, 0). The menu draws
    the frame centred on the pointer, so the tip shows 24 pixels left of and
    25 above the pointer: on the item the pointer's height lights."""
    c = Canvas(48, 50)
    tx, ty = 0.0, 0.0
    def at(points, k=1.0):
        return [(tx + x * k, ty + y * k) for x, y in points]
    outline = polygon(c, at([(0, 0), (0, 21.5), (5.6, 16.6), (9.2, 24.6), (14.2, 22.4),
                             (10.6, 14.8), (17.6, 14.8)]))
    c.paint(outline, rgb('#2a0838'))
    # The face is the same arrow pulled in by the outline's width.
    inner = polygon(c, at([(1.5, 3.7), (1.5, 18.0), (6.1, 14.0), (9.9, 22.5), (12.2, 21.5),
                           (8.4, 13.3), (14.0, 13.3)]))
    face = ramp((c.X - tx + c.Y - ty) / 32, [(0.0, '#ffffff'), (0.3, '#fff080'),
                                             (1.0, '#ffa818')])
    bevel(c, inner, face, 0.8, ambient=0.6, diffuse=0.5, specular=0.4)
    return c.solid()


# ---- star, rocket, flame, crosshair, explosion ring ------------------------------

def star():
    """A blue five-pointed star with a soft glow, drawn additively."""
    c = Canvas(40, 40, ss=4)
    dx, dy = c.X - 20, c.Y - 20
    r = np.hypot(dx, dy)
    theta = np.arctan2(dx, -dy)
    # The outline's radius at each angle: long at the five points.
    sector = np.abs(((theta / (2 * np.pi / 5)) % 1.0) - 0.5) * 2
    edge = 6.5 + (18.0 - 6.5) * sector ** 2.4
    body = smoothstep(1.0, 0.8, r / edge)
    fade = smoothstep(19.5, 12.0, r)
    glow = (np.exp(-(r / 6.0) ** 2) * 0.7 + np.exp(-(r / 11.0) ** 2) * 0.3) * fade
    inten = body * (1.15 - 0.5 * r / edge) + glow
    c.col = ramp(inten, [(0.0, '#000000'), (0.2, '#0a2a9a'), (0.5, '#2a7cff'),
                         (0.85, '#78dcff'), (1.2, '#ffffff')])
    return c.emissive(threshold=NEAR_BLACK / 255)


ROCKET = [
    "..R..",
    ".RRr.",
    ".RRr.",
    ".WWs.",
    ".WWs.",
    ".BBb.",
    ".WWs.",
    ".WWs.",
    ".WWs.",
    ".WWs.",
    ".WWs.",
    "fWWsF",
    "fWWsF",
    "fBBbF",
    "f.n.F",
    ".YOY.",
    ".OyO.",
    "..o..",
]
ROCKET_PALETTE = {'R': '#ff3a30', 'r': '#a81810', 'W': '#f4f6ff', 's': '#9aa2c0',
                  'B': '#4a8cff', 'b': '#2a4aa8', 'f': '#e02a20', 'F': '#8a1410',
                  'n': '#6a6a78', 'Y': '#fff6a0', 'O': '#ffa020', 'y': '#ffffff',
                  'o': '#d04010'}


def rocket():
    """A small upright missile with its motor lit."""
    out = np.zeros((18, 5, 3), np.uint8)
    for y, row in enumerate(ROCKET):
        for x, ch in enumerate(row):
            if ch != '.':
                out[y, x] = (rgb(ROCKET_PALETTE[ch]) * 255).round()
    return out


def flame():
    """The ship's purple exhaust, widest at the nozzle (top row)."""
    c = Canvas(10, 20, ss=4)
    t = c.Y / 20.0
    half = 4.8 * (1 - t) ** 0.65 + 0.2
    across = np.abs(c.X - 5.0) / half
    flick = noise(c.X.shape, 3.0 * c.ss, seed=31, octaves=2)
    inten = np.exp(-across ** 2 * 2.2) * (1 - t) ** 0.8 * (0.85 + 0.3 * flick) * 1.35
    c.col = ramp(inten, [(0.0, '#000000'), (0.15, '#3a0870'), (0.4, '#8a1ee0'),
                         (0.7, '#e050ff'), (1.0, '#ffc8ff'), (1.3, '#ffffff')])
    return c.emissive(threshold=0.12)


def crosshair():
    """A red aiming reticle: a ring with four pointers and a centre dot."""
    c = Canvas(40, 40)
    r = np.hypot(c.X - 20, c.Y - 20)
    shape = ((r >= 12.6) & (r <= 15.4)).astype(float)
    for k in range(4):
        a = np.radians(90 * k)
        ux, uy = np.sin(a), -np.cos(a)
        vx, vy = -uy, ux
        tip, back = 9.5, 19.5
        pts = [(20 + ux * tip, 20 + uy * tip),
               (20 + ux * back + vx * 2.6, 20 + uy * back + vy * 2.6),
               (20 + ux * back - vx * 2.6, 20 + uy * back - vy * 2.6)]
        shape = np.maximum(shape, polygon(c, pts))
    shape = np.maximum(shape, circle(c, 20, 20, 1.6))
    base = ramp((c.X + c.Y) / 80, [(0.2, '#ff8070'), (0.5, '#ff2020'), (0.9, '#a00818')])
    bevel(c, shape, base, 0.9, strength=1.2, ambient=0.55, diffuse=0.6, specular=0.6)
    return c.solid()


def _periodic(theta, seed, low, high):
    """Smooth random wave round the circle, in 0..1."""
    rng = np.random.Generator(np.random.PCG64(seed))
    total = np.zeros_like(theta)
    norm = 0.0
    for k in range(low, high):
        amp = 1.0 / k ** 0.8
        total += amp * np.cos(k * theta + rng.uniform(0, 2 * np.pi))
        norm += amp
    return 0.5 + 0.5 * total / norm * 2.2


def fire_ring():
    """A ring of flame with licking tongues, for explosions."""
    w, h = 137, 120
    c = Canvas(w, h, ss=2)
    dx, dy = c.X - w / 2, c.Y - h / 2
    r = np.hypot(dx, dy)
    theta = np.arctan2(dy, dx)
    lick = np.clip(_periodic(theta, 41, 6, 48), 0, 1)
    fine = noise(c.X.shape, 3 * c.ss, seed=42, octaves=3)
    centre = 42.0 + 2.0 * (_periodic(theta, 43, 2, 6) - 0.5)
    core = np.exp(-((r - centre) / 3.0) ** 2) * (1.0 + 0.5 * fine)
    reach = 2 + 16 * lick ** 2
    out = np.exp(-np.clip(r - centre, 0, None) / reach) * (r >= centre)
    inner = np.exp(-np.clip(centre - r, 0, None) / (2 + 4 * (1 - lick))) * (r < centre)
    inten = core + (out * (0.4 + 0.9 * fine) + inner * 0.7) * 0.95
    inten *= smoothstep(59.5, 53, r)
    c.col = ramp(inten, [(0.0, '#000000'), (0.2, '#801000'), (0.45, '#e04000'),
                         (0.75, '#ffa020'), (1.05, '#fff080'), (1.4, '#ffffff')])
    return c.emissive(threshold=0.16)
