// Where each picture lies in media/sprites.png: frame 0's top left corner,
// one frame's size, and how many frames stand side by side, step pixels
// apart. The loader grabs from this table and tools/media/sheet.py paints
// the sheet from it, so the two cannot part.
#pragma once

struct sheet_rect {
  const char* name;
  int x, y;
  int width, height;
  int frames, step;
};

enum sheet_picture : int {
  SHEET_STAR,
  SHEET_ROCKET,
  SHEET_CROSSHAIR,
  SHEET_FLAME,
  SHEET_FIRE_RING,
  SHEET_SMALL_SPRITES,  // ship (2 frames), hex cell, bursts (2), smoke, small bees (3), arrow pointer
  SHEET_HONEYCOMB,
  SHEET_QUEEN,
  SHEET_ORBS,
  SHEET_PICTURES
};

// One row a picture, read by tools/media/sheet.py as written.
// clang-format off
inline constexpr sheet_rect sprite_sheet[SHEET_PICTURES] = {
    //  name              x    y  width height frames step
    {"star",              1,   1,   40,   40,    1,     0},
    {"rocket",           14,  44,    5,   18,    1,     0},
    {"crosshair",       563,  62,   40,   40,    1,     0},
    {"flame",             1,  44,   10,   20,    1,     0},
    {"fire_ring",       274, 118,  137,  120,    1,     0},
    {"small_sprites",    44,   1,   48,   50,   10,    49},
    {"honeycomb",        22,  54,  124,  202,    2,   125},
    {"queen",           274,  54,   94,   61,    3,    95},
    {"orbs",            414, 118,   74,   62,    2,    75},
};
// clang-format on

// The sheet's own size.
constexpr int SHEET_WIDTH = 640, SHEET_HEIGHT = 263;
