"""The bees: the small letter and attack bee, and the larger queen.

Both are seen from above with the head up. One painter draws either, scaled,
so the queen is visibly the same species, only grander.
"""
import numpy as np

from raster import (Canvas, circle, ellipse, ellipsoid_normal, lit, local,
                    noise, polygon, ramp, rgb, smoothstep, thick_line)

BODY_STRIPES = [(0.0, '#fff27a'), (0.45, '#ffd21f'), (1.0, '#f29a0c')]
QUEEN_STRIPES = [(0.0, '#ffe58a'), (0.45, '#ffb81c'), (1.0, '#e0650a')]
DARK = rgb('#2a1a10')


def _legs(c, cx, cy, k, colour):
    for side in (-1, 1):
        for (ax, ay, bx, by, ex, ey) in ((5, -4, 10, -7, 12, -11),
                                          (6, 0, 11, 1, 13, 4),
                                          (5, 4, 9, 9, 10, 14)):
            p0 = (cx + side * ax * k, cy + ay * k)
            p1 = (cx + side * bx * k, cy + by * k)
            p2 = (cx + side * ex * k, cy + ey * k)
            c.paint(thick_line(c, *p0, *p1, 1.6 * k), colour)
            c.paint(thick_line(c, *p1, *p2, 1.2 * k), colour)


def _wing(c, root_x, root_y, angle, length, width, side, tint):
    """One wing from its root, pointing along angle (0 = straight out)."""
    a = np.radians(angle)
    dx, dy = side * np.cos(a), np.sin(a)
    mx, my = root_x + dx * length / 2, root_y + dy * length / 2
    rot = np.degrees(np.arctan2(dy, dx))
    mask = ellipse(c, mx, my, length / 2, width / 2, rot)
    u, v = local(c, mx, my, rot)
    nu, nv = u / (length / 2), v / (width / 2)
    r = np.sqrt(nu * nu + nv * nv)
    base = ramp(0.55 + 0.3 * nv, [
        (0.2, '#ffffff'), (0.6, tint[0]), (1.1, tint[1])])
    # Veins: a few lines fanning from the root, and a rim.
    vein = np.zeros_like(r)
    for off in (-0.45, 0.0, 0.4):
        vein = np.maximum(vein, 1 - smoothstep(0.0, 0.05, np.abs(nv - off * (nu + 1) / 2)))
    vein *= (nu > -0.85)
    rim = smoothstep(0.82, 0.97, r)
    colour = base * (1 - 0.35 * vein[..., None]) * (1 - 0.3 * rim[..., None])
    gloss = np.exp(-((nu + 0.1) ** 2 / 0.08 + (nv + 0.35) ** 2 / 0.03))
    colour = np.clip(colour + 0.35 * gloss[..., None], 0, 1)
    c.paint(mask, colour)


def paint_bee(c, cx, cy, k, wing_angle, wing_len, wing_w, queen=False):
    """A bee centred on its body at (cx, cy), k pixels per body unit."""
    dark = DARK
    # Legs sit below everything.
    _legs(c, cx, cy - 4 * k, k, rgb('#3b2414'))

    # Abdomen: a striped dome with the stinger under its tip.
    ab_y, ab_rx, ab_ry = cy + 9 * k, (9.6 if queen else 8.6) * k, 11.5 * k
    sting = polygon(c, [(cx - 2 * k, ab_y + ab_ry - 2 * k), (cx + 2 * k, ab_y + ab_ry - 2 * k),
                        (cx, ab_y + ab_ry + 3.2 * k)])
    c.paint(sting, rgb('#4a3020'))
    n = ellipsoid_normal(c, cx, ab_y, ab_rx, ab_ry)
    u, v = local(c, cx, ab_y)
    t = v / ab_ry  # -1 front to +1 tail
    stripes = QUEEN_STRIPES if queen else BODY_STRIPES
    body = ramp(0.5 + 0.5 * t, stripes)
    bands = (0.5 + 0.5 * np.cos((t + 0.05) * np.pi * 3.1)) if not queen else \
        (0.5 + 0.5 * np.cos((t + 0.02) * np.pi * 3.6))
    band = smoothstep(0.55, 0.7, bands) * (t > -0.72)
    band_col = rgb('#3a1f3a') if queen else dark
    colour = body * (1 - band[..., None]) + band_col * band[..., None]
    fuzz = noise(c.X.shape, 3 * c.ss / 8, seed=11, octaves=2)
    colour = colour * (0.9 + 0.2 * fuzz[..., None])
    c.paint(ellipse(c, cx, ab_y, ab_rx, ab_ry), lit(colour, n, ambient=0.45, diffuse=0.7,
                                                   specular=0.55, shine=18))

    # Thorax: fuzzy, warm brown-gold.
    th_y = cy - 4.5 * k
    n = ellipsoid_normal(c, cx, th_y, 7 * k, 6 * k)
    fuzz = noise(c.X.shape, 2 * c.ss / 8, seed=5, octaves=2)
    th_col = ramp(fuzz, [(0.0, '#8a4a12'), (0.5, '#c27a1c'), (1.0, '#f0b040')])
    if queen:
        # A pale ruff of fur round the queen's shoulders.
        ruff = ellipse(c, cx, th_y + 0.5 * k, 8.6 * k, 6.8 * k)
        rn = ellipsoid_normal(c, cx, th_y + 0.5 * k, 8.6 * k, 6.8 * k)
        rcol = ramp(noise(c.X.shape, 1.5 * c.ss / 8, seed=8, octaves=2),
                    [(0.0, '#c8b8d8'), (1.0, '#fff8f0')])
        c.paint(ruff, lit(rcol, rn, ambient=0.55, diffuse=0.5, specular=0.2))
    c.paint(ellipse(c, cx, th_y, 7 * k, 6 * k), lit(th_col, n, ambient=0.45, diffuse=0.65,
                                                     specular=0.25, shine=10))

    # Wings: fore and hind on each side, rooted on the thorax.
    tint = ('#c9e6ff', '#8fb8ea') if not queen else ('#eadcff', '#b49ae8')
    for side in (-1, 1):
        rx, ry = cx + side * 4 * k, th_y - 1 * k
        _wing(c, rx, ry + 3 * k, wing_angle + 28, wing_len * 0.72, wing_w * 0.72, side, tint)
        _wing(c, rx, ry, wing_angle, wing_len, wing_w, side, tint)

    # Head with big eyes, and the antennae.
    hd_y = cy - 13 * k
    reach = 0.6 if queen else 1.0
    for side in (-1, 1):
        x0, y0 = cx + side * 1.8 * k, hd_y - 3.2 * k
        x1, y1 = cx + side * 5.0 * k, hd_y - (3.2 + 5.3 * reach) * k
        x2, y2 = cx + side * (5.0 + 3.2 * reach) * k, hd_y - (3.2 + 6.3 * reach) * k
        c.paint(thick_line(c, x0, y0, x1, y1, 1.3 * k), rgb('#3b2414'))
        c.paint(thick_line(c, x1, y1, x2, y2, 1.3 * k), rgb('#3b2414'))
        c.paint(circle(c, x2, y2, 1.4 * k), lit(rgb('#5a3a24'), ellipsoid_normal(c, x2, y2, 1.4 * k, 1.4 * k)))
    n = ellipsoid_normal(c, cx, hd_y, 5.8 * k, 4.6 * k)
    c.paint(ellipse(c, cx, hd_y, 5.8 * k, 4.6 * k), lit(rgb('#4a2e1a'), n, specular=0.5))
    for side in (-1, 1):
        ex, ey = cx + side * 3.6 * k, hd_y - 0.4 * k
        n = ellipsoid_normal(c, ex, ey, 2.5 * k, 3.4 * k, side * 20)
        c.paint(ellipse(c, ex, ey, 2.5 * k, 3.4 * k, side * 20),
                lit(rgb('#2b1838'), n, ambient=0.5, diffuse=0.5, specular=1.0, shine=30))
    if queen:
        _crown(c, cx, hd_y - 4.5 * k, k)


def _crown(c, cx, base_y, k):
    w, h = 6.0 * k, 4.5 * k
    pts = [(cx - w, base_y), (cx - w, base_y - h * 0.55), (cx - w * 0.5, base_y - h * 0.2),
           (cx, base_y - h), (cx + w * 0.5, base_y - h * 0.2), (cx + w, base_y - h * 0.55),
           (cx + w, base_y), ]
    mask = polygon(c, pts + [(cx + w, base_y + 1.4 * k), (cx - w, base_y + 1.4 * k)])
    u, v = local(c, cx, base_y)
    gold = ramp(0.5 - v / (2 * h) + 0.15 * u / w, [(0.0, '#a05a08'), (0.5, '#ffc22a'), (1.0, '#fff6c0')])
    c.paint(mask, gold)
    for x in (-w, 0, w):
        y = base_y - (h if x == 0 else h * 0.55)
        n = ellipsoid_normal(c, cx + x, y, 1.3 * k, 1.3 * k)
        c.paint(circle(c, cx + x, y, 1.3 * k), lit(rgb('#ff3a6a'), n, specular=1.0))
    n = ellipsoid_normal(c, cx, base_y - 0.2 * k, 1.4 * k, 1.0 * k)
    c.paint(ellipse(c, cx, base_y - 0.2 * k, 1.4 * k, 1.0 * k), lit(rgb('#3ad0ff'), n, specular=1.0))


SMALL_WINGS = ((-18, 17.0), (22, 15.0), (62, 13.0))  # spread, half folded, folded


def small_bee(frame):
    angle, length = SMALL_WINGS[frame]
    c = Canvas(48, 50)
    paint_bee(c, 24, 26, 1.0, angle, length, 7.2)
    return c.solid()


QUEEN_WINGS = ((-24, 38.0), (-4, 39.0), (18, 37.0))  # raised, level, lowered


def queen(frame):
    angle, length = QUEEN_WINGS[frame]
    c = Canvas(94, 61, ss=6)
    paint_bee(c, 47, 29.7, 1.26, angle, length, 11.0, queen=True)
    return c.solid()
