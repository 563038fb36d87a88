"""Plays a short game in a real window with xdotool, aiming from the game's
own trace: Attack Mode on, a round won letter by letter with a pause in the
middle, then in round 2 a wrong letter that sets off a wave, the ship kept
under the dive until it is struck and the game is lost; then the window is
closed.   usage: window_session.py WINDOW_ID TRACE"""
import json
import math
import os
import subprocess
import sys
import time

WID, TRACE = sys.argv[1], sys.argv[2]


def last_state():
    with open(TRACE, "rb") as f:
        f.seek(0, os.SEEK_END)
        f.seek(max(0, f.tell() - 65536))
        lines = f.read().split(b"\n")
    for line in reversed(lines):
        try:
            return json.loads(line)
        except ValueError:
            continue
    return None


def wait_for(test, what, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        state = last_state()
        if state is not None and test(state):
            return state
        time.sleep(0.05)
    raise SystemExit(f"FAIL: {what} never came (last: {last_state()})")


def xdo(*args):
    subprocess.run(["xdotool", *args], check=False)


def click(x, y):
    xdo("mousemove", "--window", WID, str(int(round(x))), str(int(round(y))), "click", "1")


def key(name):
    xdo("key", "--window", WID, name)


def frames_on(state, frames):
    start = state["frame"]
    return wait_for(lambda s: s["frame"] >= start + frames, f"{frames} more frames")


def shoot(letter):
    """Clicks the bee carrying letter where it will be a few frames on (the
    ring turns 0.2 degrees a frame); true once the letter is taken."""
    for _ in range(5):
        state = last_state()
        bee = next((b for b in state["lbees"] if b["letter"] == letter), None)
        if bee is None:
            return True
        angle = math.atan2(bee["x"] - 320, 240 - bee["y"]) + math.radians(0.2 * 4)
        radius = math.hypot(bee["x"] - 320, bee["y"] - 240)
        click(320 + math.sin(angle) * radius, 240 - math.cos(angle) * radius)
        try:
            wait_for(lambda s: all(b["letter"] != letter for b in s["lbees"]), f"letter {letter} taken", 1.5)
            return True
        except SystemExit:
            continue
    raise SystemExit(f"FAIL: could not shoot {letter}")


def settle(level):
    state = wait_for(lambda s: s["game_mode"] == 2 and s["player"]["level"] == level and s["hidden_word"],
                     f"round {level}")
    return frames_on(state, 110)


wait_for(lambda s: s["game_mode"] == 0, "the splash")
click(320, 240)
wait_for(lambda s: s["game_mode"] == 4, "the title")
click(338, 340)
wait_for(lambda s: s["attack_mode"] == 1, "Attack Mode on")
click(338, 300)

state = settle(1)
word = state["hidden_word"]
letters = list(dict.fromkeys(word))
shoot(letters[0])
key("space")
wait_for(lambda s: s["game_mode"] == 3, "the pause")
key("space")
wait_for(lambda s: s["game_mode"] == 2, "play again")
for letter in letters[1:]:
    shoot(letter)
wait_for(lambda s: s["play_phase"] == 3, "the tally", 60)
frames_on(last_state(), 10)
click(320, 240)

state = settle(2)
wrong = next(b["letter"] for b in state["lbees"] if b["letter"] not in state["hidden_word"])
shoot(wrong)
wait_for(lambda s: s["attack_wave"] == 1, "a wave")
deadline = time.monotonic() + 60
x = 200
while last_state()["game_mode"] != 5:  # under the dive, to and fro, until struck
    if time.monotonic() > deadline:
        raise SystemExit("FAIL: the wave never struck the ship")
    x = 200 + (x + 37) % 240
    xdo("mousemove", "--window", WID, str(x), "300")
    time.sleep(0.15)
frames_on(last_state(), 30)
key("alt+F4")
print(f"won {word}, lost round 2 to a wave")
