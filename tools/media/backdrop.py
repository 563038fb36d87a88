"""Sheet 1: the deep-space backdrop. Every pixel is drawn: none is pure black."""
import numpy as np

from raster import noise, ramp, smoothstep

W, H = 640, 480


def _nebula(Y, X):
    """Two soft clouds, violet high on the left and teal low on the right."""
    base = noise((H, W), 160, seed=101, octaves=6, gain=0.55)
    wisps = noise((H, W), 60, seed=102, octaves=5, gain=0.6)
    lanes = noise((H, W), 90, seed=103, octaves=4, gain=0.5)
    violet = np.exp(-(((X - 150) / 260) ** 2 + ((Y - 140) / 190) ** 2))
    teal = np.exp(-(((X - 520) / 230) ** 2 + ((Y - 370) / 170) ** 2))
    cloud = smoothstep(0.35, 0.8, base * 0.6 + wisps * 0.5)
    dust = 1 - 0.7 * smoothstep(0.45, 0.7, lanes)
    v = cloud * violet * dust
    t = cloud * teal * dust
    col = (v[..., None] * np.array([0.55, 0.16, 0.62]) + t[..., None] * np.array([0.06, 0.36, 0.5]))
    glow = smoothstep(0.55, 0.95, wisps) * (violet + teal)
    col += glow[..., None] * np.array([0.25, 0.2, 0.35])
    return col * 0.55


def _planet(Y, X):
    """A banded world low on the left, lit from the upper right."""
    cx, cy, r = -40.0, 690.0, 320.0
    d = np.hypot(X - cx, Y - cy)
    inside = d < r
    nx, ny = (X - cx) / r, (Y - cy) / r
    nz = np.sqrt(np.clip(1 - nx * nx - ny * ny, 0, 1))
    light = np.array([0.62, -0.7, 0.35])
    light /= np.linalg.norm(light)
    diffuse = np.clip(nx * light[0] + ny * light[1] + nz * light[2], 0, 1)
    swirl = noise((H, W), 40, seed=104, octaves=4)
    lat = np.arcsin(np.clip(ny * 0.9 + nx * 0.44, -1, 1)) * 9 + swirl * 3.0
    bands = 0.5 + 0.5 * np.sin(lat)
    surface = ramp(bands, [(0.0, '#3a2a5a'), (0.5, '#6a4a86'), (1.0, '#b08ab8')])
    lit_side = surface * (0.1 + 0.9 * diffuse[..., None] ** 1.3)
    rim = np.clip(1 - nz, 0, 1) ** 3 * diffuse
    lit_side += rim[..., None] * np.array([0.3, 0.35, 0.7])
    haze = np.exp(-np.clip(d - r, 0, None) / 8.0) * (d >= r) * (0.15 + 0.85 * np.clip(
        nx * 0.6 - ny * 0.8, 0, 1))
    return inside, lit_side, haze[..., None] * np.array([0.35, 0.45, 0.95])


def _stars(img, rng):
    """Faint dust of tiny stars, a few brighter ones with spikes."""
    Y, X = np.mgrid[0:H, 0:W]
    tints = np.array([[1.0, 0.9, 0.8], [0.8, 0.9, 1.0], [1.0, 1.0, 1.0], [0.9, 0.8, 1.0]])
    for _ in range(900):
        x, y = rng.uniform(0, W), rng.uniform(0, H)
        b = rng.uniform(0.08, 0.55) ** 1.5
        ix, iy = int(x), int(y)
        img[iy, ix] += b * tints[rng.integers(0, 4)]
    for _ in range(45):
        x, y = rng.uniform(0, W), rng.uniform(0, H)
        b = rng.uniform(0.4, 0.9)
        tint = tints[rng.integers(0, 4)]
        x0, y0 = int(x) - 4, int(y) - 4
        sy, sx = slice(max(0, y0), min(H, y0 + 9)), slice(max(0, x0), min(W, x0 + 9))
        d2 = (X[sy, sx] - x) ** 2 + (Y[sy, sx] - y) ** 2
        img[sy, sx] += (b * np.exp(-d2 / 1.1))[..., None] * tint
    for _ in range(7):
        x, y = rng.uniform(20, W - 20), rng.uniform(30, H - 20)
        tint = tints[rng.integers(0, 4)]
        x0, y0 = int(x) - 12, int(y) - 12
        sy, sx = slice(max(0, y0), min(H, y0 + 25)), slice(max(0, x0), min(W, x0 + 25))
        dx, dy = X[sy, sx] - x, Y[sy, sx] - y
        core = np.exp(-(dx * dx + dy * dy) / 2.0)
        spikes = (np.exp(-dx * dx / 0.5) + np.exp(-dy * dy / 0.5)) * np.exp(-np.hypot(dx, dy) / 5.0)
        img[sy, sx] += (core + 0.6 * spikes)[..., None] * tint


def backdrop():
    Y, X = np.mgrid[0:H, 0:W].astype(float)
    img = ramp(Y / H, [(0.0, '#070818'), (0.6, '#0c0a22'), (1.0, '#150a26')])
    img += _nebula(Y, X)
    inside, surface, haze = _planet(Y, X)
    _stars(img, np.random.Generator(np.random.PCG64(105)))
    img[inside] = surface[inside]
    img += haze
    img = np.clip(img, 0, 1)
    out = np.round(img * 255).astype(np.uint8)
    # The backdrop is drawn whole: lift anything that would read as the mask.
    out[..., 2] = np.maximum(out[..., 2], 10)
    out[..., 0] = np.maximum(out[..., 0], 3)
    out[..., 1] = np.maximum(out[..., 1], 3)
    return out
