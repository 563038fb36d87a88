"""The game on a desktop with a window manager, at 1280x800 and 1920x1080.

Full screen the picture fills the screen's height; pointing the arrow's
visible tip at each menu text lights that text and a click acts on it; the
options chosen survive a relaunch and a broken settings file starts with the
defaults; the window opens at a whole multiple, resizes and maximises with
the picture scaled, goes back where it was after full screen, and the pointer
keeps its game pixel through every switch.

    desktop.py GAME_BINARY SOURCE_DIR

Screenshots are kept in $GLYPHFALL_SHOTS when it is set.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from private_x import PrivateX

BIN = os.path.abspath(sys.argv[1])
SOURCE = sys.argv[2]
SHOTS = os.environ.get("GLYPHFALL_SHOTS")
GOLD = (250, 200, 30)
ARROW_TIP = (-24, -25)  # the arrow's tip from the pointer, in game pixels
FRAME_W, FRAME_H = 640, 480


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_until(test, what, seconds=15.0, last=None):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = test()
        if value:
            return value
        time.sleep(0.1)
    fail("waited in vain for " + what + (f" (last state: {last()})" if last else ""))


# ---- where the picture goes: the game's own rule, written out again ----------

def fit(w, h, whole):
    if whole and w >= FRAME_W and h >= FRAME_H:
        f = min(w // FRAME_W, h // FRAME_H)
        bw, bh = FRAME_W * f, FRAME_H * f
    elif w * FRAME_H <= h * FRAME_W:
        bw, bh = w, w * FRAME_H // FRAME_W
    else:
        bw, bh = h * FRAME_W // FRAME_H, h
    return ((w - bw) // 2, (h - bh) // 2, bw, bh)


def sharp_place(w, h):
    filled, whole = fit(w, h, False), fit(w, h, True)
    return whole if whole[3] <= filled[3] and whole[3] * 10 >= filled[3] * 9 else filled


# ---- the desktop the game runs on: a private X server and xdotool ---------

class Desktop(PrivateX):
    def __init__(self, width, height, work):
        super().__init__(width, height, 90, XDG_CONFIG_HOME=os.path.join(work, "config"))
        self.work = work

    def xdo(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True).stdout

    def pointer(self):
        out = self.xdo("getmouselocation", "--shell")
        v = dict(line.split("=") for line in out.split())
        return int(v["X"]), int(v["Y"])

    def shot(self, name):
        path = os.path.join(self.work, f"{self.width}x{self.height}-{name}.png")
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True)
        if SHOTS:
            shutil.copy(path, SHOTS)
        raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
        return Picture(self.width, self.height, raw)


class Picture:
    def __init__(self, w, h, raw):
        self.w, self.h, self.raw = w, h, raw

    def at(self, x, y):
        i = (y * self.w + x) * 3
        return tuple(self.raw[i:i + 3])

    def bounds_of(self, test, x0, y0, x1, y1):
        """(left, top, right, bottom) of the pixels passing test, or None."""
        xs, ys = [], []
        for y in range(y0, y1):
            for x in range(x0, x1):
                if test(self.at(x, y)):
                    xs.append(x)
                    ys.append(y)
        return (min(xs), min(ys), max(xs), max(ys)) if xs else None

    def picture_box(self, x0, y0, x1, y1):
        """The drawn picture inside a rectangle: everything not pure black."""
        rows = [y for y in range(y0, y1) if any(self.at(x, y) != (0, 0, 0) for x in range(x0, x1, 2))]
        cols = [x for x in range(x0, x1) if any(self.at(x, y) != (0, 0, 0) for y in range(y0, y1, 2))]
        return (min(cols), min(rows), max(cols) - min(cols) + 1, max(rows) - min(rows) + 1)


# ---- the game ------------------------------------------------------------------

class Game:
    def __init__(self, desk, name, *args):
        self.desk = desk
        self.home = os.path.join(desk.work, "home")
        if not os.path.isdir(self.home):
            os.makedirs(os.path.join(self.home, "data"))
            data = os.path.join(os.path.dirname(BIN), "data")
            for f in os.listdir(data):
                if f.endswith(".ogg"):
                    shutil.copy(os.path.join(data, f), os.path.join(self.home, "data"))
        self.trace = os.path.join(desk.work, f"{name}.jsonl")
        self.err = open(os.path.join(desk.work, f"{name}.err"), "w+", errors="replace")
        self.proc = subprocess.Popen([BIN, "--home", self.home, "--trace", self.trace, "--seed", "7", *args],
                                     env=desk.env, stdout=subprocess.DEVNULL, stderr=self.err)
        # A game that ends before its window shows says why, rather than being waited for.
        out = wait_until(lambda: desk.xdo("search", "--name", "Glyphfall").split() or self.proc.poll() is not None,
                         "the game's window")
        if self.proc.poll() is not None:
            fail(f"{name}: the game ended before its window showed, with {self.proc.returncode}: {self.stderr()}")
        self.wid = out[0]
        wait_until(lambda: self.state() is not None or self.proc.poll() is not None, "the first frame")
        if self.proc.poll() is not None:
            fail(f"{name}: the game ended at once with {self.proc.returncode}: {self.stderr()}")

    def state(self):
        try:
            with open(self.trace, "rb") as f:
                f.seek(0, os.SEEK_END)
                f.seek(max(0, f.tell() - 8192))
                # The game may be writing the last line: read the last whole one.
                lines = [line for line in f.read().decode(errors="replace").split("\n")[:-1] if line]
            return json.loads(lines[-1])
        except (OSError, ValueError, IndexError):
            return None

    def wait_state(self, test, what):
        def brief():
            s = self.state() or {}
            return {k: s.get(k) for k in ("frame", "game_mode", "pointer", "difficulty", "attack_mode",
                                          "sound_volume_index", "music_volume_index")}
        return wait_until(lambda: (lambda s: s if s and test(s) else None)(self.state()), what, last=brief)

    def stderr(self):
        self.err.flush()
        self.err.seek(0)
        return self.err.read()

    def geometry(self):
        """The window's inside on the screen (xwininfo's figures, which a
        window manager's frame does not shift)."""
        out = subprocess.run(["xwininfo", "-id", self.wid], env=self.desk.env, capture_output=True,
                             text=True).stdout
        v = {k.strip(): val.strip() for k, _, val in (line.partition(":") for line in out.split("\n"))}
        return (int(v["Absolute upper-left X"]), int(v["Absolute upper-left Y"]), int(v["Width"]),
                int(v["Height"]))

    def box(self, scaling="sharp"):
        """The picture's place on the screen, by the game's rule."""
        x, y, w, h = self.geometry()
        bx, by, bw, bh = sharp_place(w, h) if scaling == "sharp" else fit(w, h, True)
        return x + bx, y + by, bw, bh

    def point_at(self, gx, gy, box):
        """Moves the system pointer onto game pixel (gx, gy)."""
        x, y, w, h = box
        self.desk.xdo("mousemove", x + (2 * gx + 1) * w // (2 * FRAME_W), y + (2 * gy + 1) * h // (2 * FRAME_H))
        self.wait_state(lambda s: s["pointer"] == [gx, gy], f"the pointer on game pixel {gx},{gy}")

    def click(self):
        self.desk.xdo("click", "1")

    def leave_splash(self):
        """Clicks the splash away once the game sees the pointer over its
        logo, where the title has nothing to click. On a busy machine the
        window may still be finding its place when the first frame is out,
        and a click made then lands nowhere: the move and the click are
        made again until the title shows."""
        self.wait_state(lambda s: s["game_mode"] == 0, "the splash")
        gx, gy = FRAME_W // 2, 100
        end = time.monotonic() + 30
        while time.monotonic() < end:
            x, y, w, h = self.box()
            self.desk.xdo("mousemove", x + (2 * gx + 1) * w // (2 * FRAME_W),
                          y + (2 * gy + 1) * h // (2 * FRAME_H))
            if not self.settles(lambda s: s["pointer"] == [gx, gy], 3.0):
                continue
            self.click()
            if self.settles(lambda s: s["game_mode"] == 4, 5.0):
                return
        fail(f"waited in vain for the title menu (last state: {self.state()})")

    def settles(self, test, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            s = self.state()
            if s and test(s):
                return True
            time.sleep(0.1)
        return False

    def key(self, name):
        self.desk.xdo("key", "--window", self.wid, name)

    def end(self, status=0):
        try:
            code = self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            fail("the game did not end")
        if code != status:
            fail(f"the game ended with {code}: {self.stderr()}")


def screen_point(box, gx, gy):
    """The top-left screen pixel of game pixel (gx, gy)."""
    x, y, w, h = box
    return x + gx * w // FRAME_W, y + gy * h // FRAME_H


# ---- the checks ----------------------------------------------------------------

ITEMS = ["first", "Difficulty", "Attack Mode", "Sound Volume", "Music Volume", "last"]


def check_menu_item(game, item, box, name):
    """Points the arrow's tip at the middle of the item's text: that text is lit."""
    gx, gy = 338, 305 + 25 * item  # the tip 7 game pixels below the text's top
    game.point_at(gx, gy, box)
    time.sleep(0.2)
    pic = game.desk.shot(name)
    tip = screen_point(box, gx + ARROW_TIP[0], gy + ARROW_TIP[1])
    scale = box[2] / FRAME_W
    # The lit text: its gold pixels.
    top = screen_point(box, 0, 255)[1]
    bottom = screen_point(box, 0, 450)[1]
    gold = pic.bounds_of(lambda p: p == GOLD, box[0], top, box[0] + box[2], bottom)
    if gold is None:
        fail(f"{name}: no text is lit")
    left, gtop, right, gbottom = gold
    if not (left <= tip[0] <= right and gtop <= tip[1] <= gbottom):
        fail(f"{name}: the arrow's tip {tip} is not on the lit text {gold}")
    # The lit text is the item's: its rows are the item's rows.
    item_top = screen_point(box, 0, 265 + 25 * item)[1]
    if not (item_top <= gtop <= item_top + int(12 * scale) + 2):
        fail(f"{name}: the lit text starts at row {gtop}, not on item {item} (row {item_top})")
    # The arrow is drawn there: the colour of its face just below the tip.
    face = screen_point(box, gx + ARROW_TIP[0] + ARROW_FACE[0], gy + ARROW_TIP[1] + ARROW_FACE[1])
    centre = (face[0] + int(scale / 2), face[1] + int(scale / 2))
    colour = pic.at(*centre)
    if sum(abs(a - b) for a, b in zip(colour, ARROW_FACE_COLOUR)) > 90:
        fail(f"{name}: no arrow at its tip: {colour} at {centre}, not near {ARROW_FACE_COLOUR}")


ARROW_FACE = (3, 8)  # a pixel of the arrow's face, from its tip


def arrow_face_colour():
    """Read from the sprite sheet, where the arrow is frame 9 of the strip at (44, 1)."""
    x, y = 44 + 49 * 9 + ARROW_FACE[0], 1 + ARROW_FACE[1]
    out = subprocess.run(["convert", os.path.join(SOURCE, "media/sprites.png"), "-crop", f"1x1+{x}+{y}", "-depth",
                          "8", "rgb:-"], capture_output=True, check=True).stdout
    return tuple(out[:3])


ARROW_FACE_COLOUR = arrow_face_colour()


def full_screen_menus_and_settings(desk):
    """Full screen: the height filled; every item of both menus; the options kept."""
    game = Game(desk, "full")
    game.leave_splash()
    box = game.box()
    pic = desk.shot("title")
    drawn = pic.picture_box(0, 0, desk.width, desk.height)
    if abs(drawn[3] - desk.height) > 0 or abs(drawn[2] - box[2]) > 2 or abs(drawn[0] - box[0]) > 2:
        fail(f"full screen: the picture {drawn} does not fill the height as {box}")
    options = ("difficulty", "attack_mode", "sound_volume_index", "music_volume_index")
    for item, option, value in zip((1, 2, 3, 4), options, (1, 1, 0, 0)):
        check_menu_item(game, item, box, f"title-{item}")
        game.click()
        game.wait_state(lambda s: s[option] == value, f"a click on item {item} to set {option} to {value}")
    check_menu_item(game, 0, box, "title-0")
    game.click()
    game.wait_state(lambda s: s["game_mode"] == 2, "Start Game to start a game")
    time.sleep(0.3)
    game.key("space")
    game.wait_state(lambda s: s["game_mode"] == 3, "the pause menu")
    for item in (1, 0):
        check_menu_item(game, item, box, f"pause-{item}")
    game.click()
    game.wait_state(lambda s: s["game_mode"] == 2, "Resume Game to resume")
    game.key("space")
    game.wait_state(lambda s: s["game_mode"] == 3, "the pause menu again")
    check_menu_item(game, 5, box, "pause-5")
    game.click()
    game.wait_state(lambda s: s["game_mode"] == 4, "Quit This Game to go back to the title")
    check_menu_item(game, 5, box, "title-5")
    game.click()
    game.end()
    # A relaunch keeps the options.
    game = Game(desk, "relaunch")
    first = game.state()
    kept = (first["difficulty"], first["attack_mode"], first["sound_volume_index"], first["music_volume_index"])
    if kept != (1, 1, 0, 0):
        fail(f"the options were not kept: {kept}")
    game.key("alt+F4")
    game.end()


def broken_settings_file(desk):
    path = os.path.join(desk.env["XDG_CONFIG_HOME"], "glyphfall", "settings.ini")
    with open(path, "wb") as f:
        f.write(b"difficulty = 9\nattack_mode\n\xff\xfe garbage\nsound_volume = loud\n")
    game = Game(desk, "broken")
    first = game.state()
    got = (first["difficulty"], first["attack_mode"], first["sound_volume_index"], first["music_volume_index"])
    if got != (0, 0, 10, 10):
        fail(f"a broken settings file did not start with the defaults: {got}")
    # (A machine without a sound card adds a line of its own.)
    lines = [line for line in game.stderr().split("\n") if "settings.ini" in line]
    if len(lines) != 4:
        fail(f"a broken settings file: {len(lines)} lines on stderr, not one a broken line: {lines}")
    game.key("alt+F4")
    game.end()


def window_and_pointer(desk):
    """The window: its first size, switches that keep the pointer, resizing,
    maximising, and its place after full screen."""
    os.remove(os.path.join(desk.env["XDG_CONFIG_HOME"], "glyphfall", "settings.ini"))
    game = Game(desk, "window", "--windowed")
    game.leave_splash()
    x, y, w, h = game.geometry()
    factor = max(1, min(desk.width * 9 // 10 // FRAME_W, desk.height * 9 // 10 // FRAME_H))
    if (w, h) != (FRAME_W * factor, FRAME_H * factor):
        fail(f"the window opened at {w}x{h}, not {factor} times the frame")
    if abs(x + w // 2 - desk.width // 2) > 2 or abs(y + h // 2 - desk.height // 2) > 40:
        fail(f"the window is not centred: {x},{y} {w}x{h}")
    # The pointer keeps its game pixel through every switch, and the next
    # move of the mouse goes on from there.
    gx, gy = 200, 300
    game.point_at(gx, gy, game.box())
    place_before = game.geometry()
    scaling = "sharp"
    for n, key in enumerate(["alt+Return", "F10", "F10", "alt+Return", "F11", "F10", "F11", "F10"]):
        game.key(key)
        if key == "F10":
            scaling = "whole" if scaling == "sharp" else "sharp"
        # A busy desktop may take a while to settle the window in its new place.
        settle_by = time.time() + 6
        time.sleep(1.2)
        while True:
            s = game.state() or {}
            bx, by, bw, bh = game.box(scaling)
            px, py = desk.pointer()
            on = ((2 * (px - bx) + 1) * FRAME_W // (2 * bw), (2 * (py - by) + 1) * FRAME_H // (2 * bh))
            if (s.get("pointer") == [gx, gy] and on == (gx, gy)) or time.time() > settle_by:
                break
            time.sleep(0.4)
        if s.get("pointer") != [gx, gy]:
            fail(f"after {key} (switch {n + 1}) the pointer is on {s.get('pointer')}, not on {gx},{gy}")
        if on != (gx, gy):
            fail(f"after {key} (switch {n + 1}) the system pointer {px},{py} is over game pixel {on}")
    pic = desk.shot("after-switches")
    box = game.box()
    if pic.bounds_of(lambda p: p == GOLD, box[0], box[1] + box[3] // 2, box[0] + box[2], box[1] + box[3]) is None:
        fail("after the switches no menu text is lit")
    desk.xdo("mousemove_relative", "--", "3", "0")
    s = game.wait_state(lambda s: s["pointer"] != [gx, gy], "a small move of the mouse")
    if abs(s["pointer"][0] - gx) > 3 or s["pointer"][1] != gy:
        fail(f"a small move took the pointer from {gx},{gy} to {s['pointer']}")
    if game.geometry() != place_before:
        fail(f"the window is not back where it was after full screen: {game.geometry()} vs {place_before}")
    # Resized and maximised, the picture follows.
    desk.xdo("windowsize", game.wid, 1000, 600)
    time.sleep(1.0)
    check_picture_fills(game, "resized")
    x, y, w, h = game.geometry()
    desk.xdo("mousemove", x + w // 2, y - 8)  # the title bar
    desk.xdo("click", "--repeat", "2", "--delay", "80", "1")
    wait_until(lambda: game.geometry()[2] >= desk.width - 10, "the window to maximise")
    time.sleep(1.0)
    check_picture_fills(game, "maximised")
    game.key("alt+F4")
    game.end()


def check_picture_fills(game, name):
    x, y, w, h = game.geometry()
    pic = game.desk.shot(name)
    drawn = pic.picture_box(x, y, x + w, y + h)
    bx, by, bw, bh = game.box()
    if abs(drawn[0] - bx) > 2 or abs(drawn[1] - by) > 2 or abs(drawn[2] - bw) > 2 or abs(drawn[3] - bh) > 2:
        fail(f"{name} {w}x{h}: the picture is at {drawn}, not {(bx, by, bw, bh)}")


def main():
    for width, height in ((1280, 800), (1920, 1080)):
        work = tempfile.mkdtemp(prefix="glyphfall-desktop-")
        desk = Desktop(width, height, work)
        try:
            full_screen_menus_and_settings(desk)
            broken_settings_file(desk)
            window_and_pointer(desk)
        finally:
            desk.close()
            shutil.rmtree(work, ignore_errors=True)
        print(f"ok {width}x{height}")


main()
