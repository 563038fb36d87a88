"""The sprite sheet: every sprite at the rectangle the game grabs it from.

The rectangles are read from play/sprite_sheet.h, the table the game's
loader and tests use, so the sheet and the game cannot disagree."""
import os
import re

import numpy as np

import bees
import decor
import sprites

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'play', 'sprite_sheet.h')

# The painters of each picture's frames, in frame order.
PAINTERS = {
    'star': [sprites.star],
    'rocket': [sprites.rocket],
    'crosshair': [sprites.crosshair],
    'flame': [sprites.flame],
    'fire_ring': [sprites.fire_ring],
    'small_sprites': [lambda: sprites.ship(0), lambda: sprites.ship(1), sprites.hex_cell,
                      lambda: sprites.burst('orange'), lambda: sprites.burst('green'),
                      sprites.smoke_puff, lambda: bees.small_bee(0), lambda: bees.small_bee(1),
                      lambda: bees.small_bee(2), sprites.arrow_pointer],
    'honeycomb': [lambda: decor.honeycomb(-1, 51), lambda: decor.honeycomb(1, 52)],
    'queen': [lambda: bees.queen(0), lambda: bees.queen(1), lambda: bees.queen(2)],
    'orbs': [lambda: decor.orb(-1), lambda: decor.orb(1)],
}


def read_table(path=None):
    """{name: (x, y, width, height, frames, step)} and the sheet's (width, height)."""
    path = path or TABLE
    with open(path) as f:
        text = f.read()
    rows = re.findall(r'\{"(\w+)",\s*' + r',\s*'.join([r'(\d+)'] * 6) + r'\}', text)
    size = re.search(r'SHEET_WIDTH = (\d+), SHEET_HEIGHT = (\d+);', text)
    if not rows or not size:
        raise SystemExit('%s: no sprite sheet table found' % path)
    return {name: tuple(int(v) for v in values) for name, *values in rows}, tuple(int(v) for v in size.groups())


def layout():
    """(x, y, width, height, painter) for every frame; the painter returns its pixels."""
    table, _ = read_table()
    if set(table) != set(PAINTERS):
        raise SystemExit('sprite sheet table and painters differ: %s' % sorted(set(table) ^ set(PAINTERS)))
    items = []
    for name, (x, y, width, height, frames, step) in table.items():
        painters = PAINTERS[name]
        if len(painters) != frames:
            raise SystemExit('%s: %d frames in the table, %d painters' % (name, frames, len(painters)))
        items += [(x + step * i, y, width, height, paint) for i, paint in enumerate(painters)]
    return items


def sprite_sheet():
    _, (sheet_width, sheet_height) = read_table()
    out = np.zeros((sheet_height, sheet_width, 3), np.uint8)
    for x, y, width, height, paint in layout():
        pixels = paint()
        if pixels.shape[:2] != (height, width):
            raise SystemExit('a frame at %d,%d painted %s, the table says %dx%d'
                             % (x, y, pixels.shape[:2], width, height))
        out[y:y + height, x:x + width] = pixels
    return out
