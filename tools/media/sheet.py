"""The sprite sheet: every sprite at the rectangle the game grabs it from."""
import numpy as np

import bees
import decor
import sprites

WIDTH, HEIGHT = 640, 263


def _strip(x, step, count):
    return [x + step * i for i in range(count)]


def layout():
    """(x, y, painter) for every rectangle; the painter returns its pixels."""
    small = [lambda: sprites.ship(0), lambda: sprites.ship(1), sprites.hex_cell,
             lambda: sprites.burst('orange'), lambda: sprites.burst('green'),
             sprites.smoke_puff, lambda: bees.small_bee(0), lambda: bees.small_bee(1),
             lambda: bees.small_bee(2), sprites.arrow_pointer]
    items = [(1, 1, sprites.star), (14, 44, sprites.rocket), (563, 62, sprites.crosshair),
             (1, 44, sprites.flame), (274, 118, sprites.fire_ring)]
    items += [(x, 1, paint) for x, paint in zip(_strip(44, 49, 10), small)]
    items += [(x, 54, paint) for x, paint in zip(
        _strip(22, 125, 2), [lambda: decor.honeycomb(-1, 51), lambda: decor.honeycomb(1, 52)])]
    items += [(x, 54, (lambda f: lambda: bees.queen(f))(i))
              for i, x in enumerate(_strip(274, 95, 3))]
    items += [(x, 118, (lambda s: lambda: decor.orb(s))(s))
              for s, x in zip((-1, 1), _strip(414, 75, 2))]
    return items


def sprite_sheet():
    out = np.zeros((HEIGHT, WIDTH, 3), np.uint8)
    for x, y, paint in layout():
        pixels = paint()
        h, w = pixels.shape[:2]
        out[y:y + h, x:x + w] = pixels
    return out
