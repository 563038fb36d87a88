"""Both ways of presenting show the same picture: the GPU renderer (forced
onto the software GL here) and the window's surface with the game's own
scaler. A headless recording that pauses the game is replayed full screen
with each renderer; the pause screen holds still, and is shot on a screen
the frame fills at a whole factor (the same pixels exactly) and on one it
fills smoothly (the same within the rounding of the blended edges).

    renderer_paths.py GAME_BINARY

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
SHOTS = os.environ.get("GLYPHFALL_SHOTS")
PAUSE_FRAME = 200
# Skip the splash, start a game, pause it, and hold the pause for 5 seconds.
SCRIPT = f"1 click left\n30 move 338 300\n31 click left\n{PAUSE_FRAME} key space\n"
FRAMES = PAUSE_FRAME + 300


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_until(test, what, seconds=30.0, last=None):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if test():
            return
        time.sleep(0.05)
    fail("waited in vain for " + what + (f" ({last()})" if last else ""))


def last_state(trace):
    try:
        with open(trace, "rb") as f:
            lines = f.read().decode(errors="replace").strip().split("\n")
        return json.loads(lines[-1])
    except (OSError, ValueError, IndexError):
        return None


def record(work, home):
    script = os.path.join(work, "pause.script")
    with open(script, "w") as f:
        f.write(SCRIPT)
    rec = os.path.join(work, "pause.rec")
    state = os.path.join(work, "recorded.json")
    subprocess.run([BIN, "--headless", "--frames", str(FRAMES), "--seed", "7", "--script", script, "--record", rec,
                    "--state", state, "--home", home], check=True, capture_output=True)
    with open(state) as f:
        if json.load(f)["game_mode"] != 3:
            fail("the recording does not end paused")
    return rec


class Screen(PrivateX):
    def __init__(self, width, height, work):
        super().__init__(width, height, 70, XDG_CONFIG_HOME=os.path.join(work, "config"),
                         XDG_DATA_HOME=os.path.join(work, "data"))
        self.work = work

    def replay_and_shoot(self, rec, home, renderer):
        """Replays full screen with the renderer; the screen's pixels (RGB
        bytes) once the pause has held for a second."""
        name = f"{self.width}x{self.height}-{renderer}"
        trace = os.path.join(self.work, name + ".jsonl")
        err_path = os.path.join(self.work, name + ".err")
        with open(err_path, "w") as err:
            game = subprocess.Popen([BIN, "--replay", rec, "--renderer", renderer, "--home", home, "--trace", trace],
                                    env=self.env, stdout=subprocess.DEVNULL, stderr=err)
        try:
            wait_until(lambda: (lambda s: s is not None and s["frame"] >= PAUSE_FRAME + 60)(last_state(trace)) or
                       game.poll() is not None, f"{name}: the pause held for a second",
                       last=lambda: (f"last frame traced: {(last_state(trace) or {}).get('frame')}; "
                                     f"the game said: {open(err_path).read().strip()!r}"))
            if game.poll() is not None:
                fail(f"{name}: the replay ended early with {game.returncode}: {open(err_path).read()}")
            path = os.path.join(self.work, name + ".png")
            subprocess.run(["import", "-window", "root", path], env=self.env, check=True)
            if SHOTS:
                shutil.copy(path, SHOTS)
            status = game.wait(timeout=30)
        finally:
            if game.poll() is None:
                game.kill()
        errors = open(err_path).read()
        if status != 0 or "drawing in software" in errors:
            fail(f"{name}: status {status}, {errors}")
        return subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout


def compare(name, surface, gpu, most_apart, most_differing):
    """Channel differences between the two shots: fails past the largest
    difference allowed or the share of differing pixels allowed."""
    if len(surface) != len(gpu):
        fail(f"{name}: shots of different sizes")
    pixels = len(surface) // 3
    differing, largest = 0, 0
    for i in range(0, len(surface), 3):
        d = max(abs(surface[i] - gpu[i]), abs(surface[i + 1] - gpu[i + 1]), abs(surface[i + 2] - gpu[i + 2]))
        if d:
            differing += 1
            largest = max(largest, d)
    lit = sum(1 for i in range(0, len(surface), 3) if surface[i] or surface[i + 1] or surface[i + 2])
    print(f"{name}: {differing} of {pixels} pixels differ, by at most {largest}; {lit} lit")
    if lit < pixels // 2:
        fail(f"{name}: the surface shot is mostly black")
    if largest > most_apart or differing > most_differing * pixels:
        fail(f"{name}: the two renderers' pictures differ too much")


def main():
    work = tempfile.mkdtemp(prefix="glyphfall-renderers-")
    try:
        home = os.path.join(work, "home")
        os.makedirs(os.path.join(home, "data"))
        data = os.path.join(os.path.dirname(BIN), "data")
        for f in os.listdir(data):
            if f.endswith(".ogg"):
                shutil.copy(os.path.join(data, f), os.path.join(home, "data"))
        rec = record(work, home)
        # 1280x960: factor 2, nearest pixel on both paths, so every pixel
        # matches. 1024x768: factor 1.6, drawn at 2x and smoothly down; the GPU
        # blends the edge pixels with its own rounding of positions and
        # weights, so those may differ by a few levels, and nothing else may.
        for width, height, most_apart, most_differing in ((1280, 960, 0, 0.0), (1024, 768, 3, 0.5)):
            screen = Screen(width, height, work)
            try:
                surface = screen.replay_and_shoot(rec, home, "software")
                gpu = screen.replay_and_shoot(rec, home, "gpu")
            finally:
                screen.close()
            compare(f"{width}x{height}", surface, gpu, most_apart, most_differing)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("ok")


main()
