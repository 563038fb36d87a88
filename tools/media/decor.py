"""Honeycomb side panels and the chrome orbs at the ends of the word."""
import numpy as np

from raster import (Canvas, blur, circle, ellipsoid_normal, height_normal, hexagon, lit,
                    polygon, ramp, rgb, smoothstep, LIGHT)

CELL_R = 12.4          # honeycomb cell radius (centre to corner)
CELL_W = np.sqrt(3) * CELL_R


def _comb_cells(rng):
    """Centres of the cells of a panel that hugs the left edge."""
    h = 202
    cells = []
    for j in range(-1, 14):
        y = 6 + j * 1.5 * CELL_R
        t = np.clip(y / h, 0, 1)
        reach = 30 + 88 * np.sin(np.pi * t) ** 0.8 + rng.uniform(-10, 10)
        for i in range(-1, 8):
            x = 2 + (i + 0.5 * (j % 2)) * CELL_W
            if x < reach and -CELL_R < y < h + CELL_R:
                cells.append((x, y))
    return cells


def honeycomb(side, seed):
    """A chunk of amber comb growing from one screen edge."""
    w, h = 124, 202
    c = Canvas(w, h, ss=4)
    rng = np.random.Generator(np.random.PCG64(seed))
    cells = _comb_cells(rng)
    if side > 0:
        cells = [(w - x, y) for x, y in cells]
    kinds = rng.choice(['honey', 'honey', 'honey', 'honey', 'capped', 'capped', 'empty'],
                       size=len(cells))
    for (x, y), kind in zip(cells, kinds):
        r = int(CELL_R) + 3
        view = c.window(x - r, y - r, 2 * r + 1, 2 * r + 1)
        if not view.empty():
            _cell(view, x, y, kind, rng)
    # Honey oozes from the bottom corner of honey cells on the comb's lower rim.
    def has_cell(px, py):
        return any(abs(px - cx) < 1 and abs(py - cy) < 1 for cx, cy in cells)
    for (x, y), kind in zip(cells, kinds):
        length = rng.uniform(7, 15)
        left = has_cell(x - CELL_W / 2, y + 1.5 * CELL_R)
        right = has_cell(x + CELL_W / 2, y + 1.5 * CELL_R)
        if kind == 'honey' and not (left and right) and 8 < x < w - 8 \
                and y + CELL_R + length + 4 < h:
            v = c.window(x - 7, y + CELL_R - 4, 15, length + 9)
            drip = polygon(v, [(x - 2.6, y + CELL_R - 3), (x + 2.6, y + CELL_R - 3),
                               (x + 1.3, y + CELL_R + length)])
            drip = np.maximum(drip, circle(v, x + 0.7, y + CELL_R + length, 2.9))
            n = height_normal(blur(drip, 1.2 * c.ss), 2.0, c.ss)
            v.paint(drip, lit(rgb('#e0800e'), n, ambient=0.55, diffuse=0.6, specular=0.9, shine=30))
    return c.solid()


def _cell(c, x, y, kind, rng):
    outer = hexagon(c, x, y, CELL_R + 0.3)
    inner = hexagon(c, x, y, CELL_R - 2.6)
    wall_h = blur(outer, 1.0 * c.ss) - 0.6 * blur(inner, 1.0 * c.ss)
    n = height_normal(wall_h, 1.6, c.ss)
    wax = ramp((c.Y - y) / (2 * CELL_R) + 0.5, [(0.0, '#f0b840'), (1.0, '#a8601a')])
    c.paint(outer, lit(wax, n, ambient=0.45, diffuse=0.55, specular=0.35, shine=16))
    dx, dy = (c.X - x) / CELL_R, (c.Y - y) / CELL_R
    if kind == 'honey':
        depth = np.clip(0.5 + 0.45 * (dx + dy), 0, 1)
        honey = ramp(depth, [(0.0, '#f0b03a'), (0.5, '#d0700c'), (1.0, '#6a2804')])
        shine = np.exp(-((dx + 0.3) ** 2 + (dy + 0.35) ** 2) / 0.03)
        honey = np.clip(honey + 0.6 * shine[..., None], 0, 1)
        c.paint(inner, honey)
    elif kind == 'capped':
        n = height_normal(blur(inner, 2.5 * c.ss), 2.2, c.ss)
        cap = ramp(np.full_like(dx, rng.uniform(0, 1)), [(0.0, '#ecbc62'), (1.0, '#d89c48')])
        c.paint(inner, lit(cap, n, ambient=0.5, diffuse=0.55, specular=0.2))
    else:
        # An empty cell: a dark well, its far (lower right) wall catching light.
        well = ramp(np.clip(0.5 + 0.5 * (dx + dy), 0, 1),
                    [(0.0, '#2a1406'), (0.6, '#4a260a'), (1.0, '#8a4e14')])
        c.paint(inner, well)


# ---- the chrome orbs -------------------------------------------------------

UP = np.array([0.0, -0.96, 0.28])


def chrome(n):
    """Mirror finish: a pale sky above a curved horizon over violet ground."""
    r = 2 * n[..., 2:3] * n - np.array([0.0, 0.0, 1.0])
    up = r @ UP
    sky = ramp(np.clip(up, 0, 1), [(0.0, '#fff8f0'), (0.15, '#dce8ff'), (0.55, '#8cacee'),
                                   (1.0, '#3c4ca8')])
    ground = ramp(np.clip(-up, 0, 1), [(0.0, '#3a2c48'), (0.25, '#5a4a6c'), (1.0, '#b8a8c8')])
    col = np.where((up > 0)[..., None], sky, ground)
    highlight = np.clip(n @ LIGHT, 0, 1) ** 60
    rim = smoothstep(0.35, 0.0, n[..., 2])
    return np.clip(col * (1 - 0.3 * rim[..., None]) + 1.2 * highlight[..., None], 0, 1)


def orb(side):
    """One end of the row of letter cells: side -1 the left, +1 the right."""
    w, h = 74, 62
    c = Canvas(w, h, ss=6)
    ox = 25 if side < 0 else w - 25
    oy, radius = 29.0, 19.0

    def mx(x):
        return x if side < 0 else w - x
    # The beaded arm reaches into the row at the cells' height (row 40).
    beads = [(44.5, 33.0, 5.4), (51.5, 36.2, 4.9), (58.0, 38.4, 4.5), (64.3, 39.6, 4.2),
             (70.4, 40.0, 4.0), (76.4, 40.0, 4.0)]
    for bx, by, br in reversed(beads):
        x = mx(bx)
        c.paint(circle(c, x, by, br), chrome(ellipsoid_normal(c, x, by, br, br)))
    n = ellipsoid_normal(c, ox, oy, radius, radius)
    c.paint(circle(c, ox, oy, radius), chrome(n))
    return c.solid()
