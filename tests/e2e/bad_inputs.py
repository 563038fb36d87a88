"""Bad inputs the player's machine can hand the game, each run through the
whole program headless: damaged or odd sound files, odd best-score files, a
close request and a suspension in every mode. Every case must end with
status 0, a sane final state and the best score on disk.

Usage: bad_inputs.py BINARY SOURCE_DIR
"""
import json
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

from game_driver import Game, first_frame, letter_clicks, unique_letters

START = ["1 click left", "5 click left"]  # skip the splash, then "Start Game"
# A little play: shots across the ring, a pause and a resume, then a close.
PLAY_A_LITTLE = START + [f"{f} move {200 + f % 240} {150 + f % 120}" for f in range(20, 400, 40)] + \
    [f"{f} click left" for f in range(20, 400, 40)] + ["420 click right", "480 click right", "700 close"]
EFFECTS = ["shoot", "beehit", "rocket", "good", "wrong", "flyout", "dive", "explode", "menu"]
TRACKS = ["thebees", "guessit", "destroy", "attack"]
NOT_HEARD = ["destroy", "attack"]  # the round-won and attack-wave themes: not started by PLAY_A_LITTLE
failures = []


def case(name):
    def wrap(fn):
        def attempt(*args):
            try:
                fn(*args)
                print(f"ok   {name}")
            except AssertionError as e:
                failures.append(name)
                print(f"FAIL {name}: {e}")
        attempt.__name__ = name
        return attempt
    return wrap


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def run(game, frames, script, trace=False):
    """Like Game.run, but also hands back the exit status and stderr."""
    with tempfile.TemporaryDirectory() as tmp:
        script_path = os.path.join(tmp, "script.txt")
        with open(script_path, "w") as f:
            f.write("\n".join(script) + "\n")
        args = [game.binary, "--headless", "--frames", str(frames), "--seed", str(game.seed),
                "--script", script_path, "--state", os.path.join(tmp, "state.json"), "--home", game.home]
        if trace:
            args += ["--trace", os.path.join(tmp, "trace.jsonl")]
        done = subprocess.run(args, capture_output=True, text=True, timeout=600)
        state = None
        if os.path.exists(os.path.join(tmp, "state.json")):
            with open(os.path.join(tmp, "state.json")) as f:
                state = json.load(f)
        lines = None
        if trace:
            with open(os.path.join(tmp, "trace.jsonl")) as f:
                lines = [json.loads(line) for line in f]
        return done.returncode, done.stderr, state, lines


def hiscore_path(game):
    return os.path.join(game.home, "data", "hiscore.dat")


def stored_best(game):
    with open(hiscore_path(game), "rb") as f:
        data = f.read()
    check(len(data) == 4, f"the best-score file holds {len(data)} bytes")
    return struct.unpack("<i", data)[0]


def check_ended_well(game, status, err, state, frames_at_most):
    check(status == 0, f"status {status}: {err}")
    check(state is not None, "no final state")
    check(0 < state["frame"] <= frames_at_most, f"ran {state['frame']} frames")
    check(state["counts"]["stars"] == 290, "290 stars")
    check(0 <= state["player"]["guess"] <= 12 and 0 <= state["player"]["time"] <= 60, "tries and time in range")
    letters = [b["letter"] for b in state["lbees"]]
    check(letters == sorted(set(letters)) and all("A" <= c <= "Z" for c in letters), f"letters {letters}")
    check(stored_best(game) == state["player"]["best_sc"], "the best score on disk is the game's")


# Sound files ---------------------------------------------------------------

def sound_case(binary, fixtures, name, spoil):
    """spoil(data_folder) damages the sounds; the game plays on silently."""
    @case(f"sounds: {name}")
    def body():
        game = Game(binary)
        try:
            bad = spoil(os.path.join(game.home, "data"), fixtures)
            status, err, state, _ = run(game, 900, PLAY_A_LITTLE)
            check_ended_well(game, status, err, state, 701)
            check(state["frame"] == 701, f"the close after frame 700 ends the run, not {state['frame']}")
            lines = [line for line in err.splitlines() if line]
            for stem in bad:  # each unusable file the run loaded named once, and no other complaint
                named = sum(f"{stem}.ogg" in line for line in lines)
                check(named == 1 or (named == 0 and stem in NOT_HEARD), f"{stem}.ogg named {named} times: {err}")
            check(all("sound files not usable" in line for line in lines), f"stderr: {err}")
            check(len(lines) <= 2, f"{len(lines)} lines on stderr: {err}")  # the effects, then a track
        finally:
            game.close()
    return body


def replace_all(content):
    def spoil(data, fixtures):
        for stem in EFFECTS + TRACKS:
            path = os.path.join(data, stem + ".ogg")
            os.remove(path)
            content(path, fixtures)
        return EFFECTS + TRACKS
    return spoil


def copy_fixture(name, expect_bad):
    def spoil(data, fixtures):
        for stem in EFFECTS + TRACKS:
            shutil.copy(os.path.join(fixtures, name), os.path.join(data, stem + ".ogg"))
        return EFFECTS + TRACKS if expect_bad else []
    return spoil


def missing(stem):
    def spoil(data, fixtures):
        os.remove(os.path.join(data, stem + ".ogg"))
        return [stem]
    return spoil


def random_bytes(path, fixtures):
    with open(path, "wb") as f:
        f.write(random.Random(path).randbytes(4096))


def large_files(data, fixtures):
    # A track chained forty times over (a valid, very long Ogg) and an effect
    # of 32 MB of noise.
    with open(os.path.join(data, "guessit.ogg"), "rb") as f:
        one = f.read()
    with open(os.path.join(data, "guessit.ogg"), "wb") as f:
        f.write(one * 40)
    with open(os.path.join(data, "shoot.ogg"), "wb") as f:
        f.write(random.Random(1).randbytes(32 << 20))
    return ["shoot"]


def sound_cases(binary, fixtures):
    cases = [sound_case(binary, fixtures, f"{stem}.ogg missing", missing(stem)) for stem in EFFECTS + TRACKS]
    cases += [
        sound_case(binary, fixtures, "every file empty", replace_all(lambda p, f: open(p, "wb").close())),
        sound_case(binary, fixtures, "every file random bytes", replace_all(random_bytes)),
        sound_case(binary, fixtures, "every file a truncated Ogg", copy_fixture("truncated.ogg", True)),
        sound_case(binary, fixtures, "every file mono", copy_fixture("mono44.ogg", False)),
        sound_case(binary, fixtures, "every file 22,050 Hz", copy_fixture("stereo22050.ogg", False)),
        sound_case(binary, fixtures, "every file six channels", copy_fixture("six.ogg", False)),
        sound_case(binary, fixtures, "a very long track and a 32 MB effect", large_files),
        sound_case(binary, fixtures, "every file name a folder", replace_all(lambda p, f: os.mkdir(p))),
    ]
    return cases


# The best-score file -------------------------------------------------------

def hiscore_case(binary, name, content, expected):
    @case(f"best score file: {name}")
    def body():
        game = Game(binary)
        try:
            with open(hiscore_path(game), "wb") as f:
                f.write(content)
            # Closed on the title, before any play could raise the best score.
            status, err, state, _ = run(game, 800, ["1 click left", "600 close"])
            check(err == "", f"stderr: {err}")
            check_ended_well(game, status, err, state, 601)
            check(state["player"]["best_sc"] == expected, f"read {state['player']['best_sc']}, not {expected}")
        finally:
            game.close()
    return body


def hiscore_cases(binary):
    rows = [
        ("empty", b"", 0),
        ("1 byte", b"\x2a", 42),
        ("2 bytes", b"\x10\x27", 10000),
        ("3 bytes", b"\x01\x02\x03", 0x030201),
        ("4 bytes", struct.pack("<i", 1234), 1234),
        ("100 bytes", struct.pack("<i", 5678) + bytes(range(96)), 5678),
        ("negative", struct.pack("<i", -5), -5),
        ("the largest int", struct.pack("<i", 2**31 - 1), 2**31 - 1),
    ]
    return [hiscore_case(binary, *row) for row in rows]


# Close and suspend in every mode -------------------------------------------

def mode_frames(binary):
    """Frames of one game where it is in each mode: a probe run that guesses a
    word to the tally, and one that lets the clock run out."""
    game = Game(binary)
    try:
        frames = {"splash": 100, "title": 200}
        status, err, before, _ = run(game, 100, START)
        check(status == 0, err)
        clicks, _ = letter_clicks(before, unique_letters(before["hidden_word"]), 100)
        won = START + clicks
        status, err, _, trace = run(game, 1600, won, trace=True)
        check(status == 0, err)
        frames["play"] = 120
        frames["tally"] = first_frame(trace, lambda s: s["play_phase"] == 3) + 5
        lost = START + ["50 move 600 380"]  # the clock runs out; the ship waits at the edge
        status, err, _, trace = run(game, 4300, lost, trace=True)
        check(status == 0, err)
        frames["dying"] = first_frame(trace, lambda s: s["game_mode"] == 6) + 20
        frames["game over"] = first_frame(trace, lambda s: s["game_mode"] == 5) + 20
        scripts = {"splash": [], "title": START[:1], "play": START, "pause": START + ["100 click right"],
                   "dying": lost, "game over": lost, "tally": won}
        frames["pause"] = 130
        return {mode: (frames[mode], scripts[mode]) for mode in scripts}
    finally:
        game.close()


MODE_OF = {"title": [4], "play": [2], "pause": [3], "dying": [6], "game over": [5], "tally": [2]}


def close_case(binary, mode, at, script):
    @case(f"window closed during the {mode}")
    def body():
        game = Game(binary)
        try:
            with open(hiscore_path(game), "wb") as f:
                f.write(struct.pack("<i", 7))
            status, err, state, _ = run(game, at + 600, script + [f"{at} close"])
            check(err == "", f"stderr: {err}")
            check_ended_well(game, status, err, state, at + 600)
            if mode == "splash":  # taken once the splash has faded out, before any title frame
                check(state["frame"] == 351 + 1 and state["game_mode"] == 4, f"ended at {state['frame']}")
            else:
                check(state["frame"] == at + 1, f"ended after frame {state['frame'] - 1}, not {at}")
                check(state["game_mode"] in MODE_OF[mode], f"mode {state['game_mode']}")
            if mode == "tally":
                check(state["play_phase"] == 3 and state["player"]["best_sc"] > 7, "a new best at the tally")
            else:
                check(state["player"]["best_sc"] == 7, "the old best kept")
        finally:
            game.close()
    return body


MOVING = ["game_mode", "play_phase", "lbees", "swarm_radius", "swarm_spin", "swarm_alpha",
          "queen_x", "queen_y", "attack_wave", "game_over_timer", "letters_left", "counts"]


def suspend_case(binary, mode, at, script):
    @case(f"suspended and resumed during the {mode}")
    def body():
        game = Game(binary)
        try:
            end = at + 40
            status, err, _, plain = run(game, end, script, trace=True)
            check(status == 0, err)
            status, err, _, suspended = run(game, end, script + [f"{at} suspend 4000"], trace=True)
            check(status == 0 and err == "", err)
            check(len(suspended) == end, f"{len(suspended)} frames")
            for k in range(at, end):  # the suspension shows as nothing but a later clock
                a, b = plain[k], suspended[k]
                for key in MOVING:
                    check(a[key] == b[key], f"frame {k}: {key} {a[key]} != {b[key]}")
                check((a["player"]["x"], a["player"]["y"]) == (b["player"]["x"], b["player"]["y"]), f"frame {k}: ship")
                check(abs(a["player"]["time"] - b["player"]["time"]) <= 1, f"frame {k}: the round clock")
        finally:
            game.close()
    return body


def main():
    binary, source = sys.argv[1], sys.argv[2]
    fixtures = os.path.join(source, "tests", "fixtures", "audio")
    cases = sound_cases(binary, fixtures) + hiscore_cases(binary)
    for mode, (at, script) in mode_frames(binary).items():
        cases += [close_case(binary, mode, at, script), suspend_case(binary, mode, at, script)]
    for c in cases:
        c()
    print(f"{len(cases) - len(failures)} of {len(cases)} cases passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
