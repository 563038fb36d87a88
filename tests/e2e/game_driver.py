"""Drives the real game headless: runs a script for a number of frames and
reads back the final state and the per-frame trace."""
import json
import math
import os
import shutil
import subprocess
import tempfile


class Game:
    def __init__(self, binary, seed=7):
        self.binary = binary
        self.seed = seed
        self.home = tempfile.mkdtemp(prefix="glyphfall-home-")
        os.makedirs(os.path.join(self.home, "data"))
        data = os.path.join(os.path.dirname(binary), "data")
        for name in os.listdir(data):
            if name.endswith(".ogg"):
                shutil.copy(os.path.join(data, name), os.path.join(self.home, "data"))

    def close(self):
        shutil.rmtree(self.home, ignore_errors=True)

    def run(self, frames, script, trace=False):
        """Returns (final state, list of trace states or None). Every run
        starts from the default options: the settings an earlier run kept in
        the home are forgotten."""
        settings = os.path.join(self.home, "settings.ini")
        if os.path.exists(settings):
            os.remove(settings)
        with tempfile.TemporaryDirectory() as tmp:
            script_path = os.path.join(tmp, "script.txt")
            with open(script_path, "w") as f:
                f.write("\n".join(script) + "\n")
            state_path = os.path.join(tmp, "state.json")
            args = [self.binary, "--headless", "--frames", str(frames), "--seed", str(self.seed),
                    "--script", script_path, "--state", state_path, "--home", self.home]
            if trace:
                args += ["--trace", os.path.join(tmp, "trace.jsonl")]
            done = subprocess.run(args, capture_output=True, text=True, timeout=600)
            assert done.returncode == 0, f"game ended with {done.returncode}: {done.stderr}"
            with open(state_path) as f:
                state = json.load(f)
            lines = None
            if trace:
                with open(os.path.join(tmp, "trace.jsonl")) as f:
                    lines = [json.loads(line) for line in f]
            return state, lines


def letter_clicks(state, letters, first_frame, spacing=3):
    """Script lines that shoot each letter on the settled ring. The state is
    the one left after frame first_frame - 1, so in frame F a bee stands at
    its angle plus 0.2 degrees for every frame since."""
    bees = {b["letter"]: b["angle"] for b in state["lbees"]}
    lines = []
    frame = first_frame
    for letter in letters:
        angle = bees[letter] + 0.2 * (frame - first_frame)
        x = 320 + math.sin(math.radians(angle)) * 142
        y = 240 - math.cos(math.radians(angle)) * 142
        lines += [f"{frame} move {int(round(x))} {int(round(y))}", f"{frame} click left"]
        frame += spacing
    return lines, frame


def unique_letters(word):
    seen = []
    for c in word:
        if c not in seen:
            seen.append(c)
    return seen


def first_frame(trace, test):
    for state in trace:
        if test(state):
            return state["frame"]
    return None
