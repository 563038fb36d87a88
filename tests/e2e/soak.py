"""Long play: a seeded random player drives the headless game for many frames
(several runs, Attack Mode switched on and off by the menus as it goes) while
every traced frame is checked. The trace is read through a pipe, a line at a
time.

Usage: soak.py BINARY [--frames N] [--runs R] [--no-rss]
"""
import argparse
import json
import math
import os
import random
import select
import subprocess
import sys
import tempfile

from game_driver import Game

TITLE, PLAY, PAUSE, GAME_OVER, DYING = 4, 2, 3, 5, 6
LETTERS = [chr(c) for c in range(ord("A"), ord("Z") + 1)]
ROUND_START_COUNTS = {"abees": 0, "lasers": 0, "rockets": 0, "lbees": 26}
# Far above anything a round reaches; a list that grows past these is leaking.
COUNT_CAPS = {"lbees": 26, "abees": 100, "lasers": 500, "particles": 5000,
              "explosions": 500, "rockets": 10, "smoke": 5000}
RSS_SLACK_KB = 8 * 1024


def random_script(rng, frames):
    """Open-loop input: the player does not see the screen, so it only does
    what is safe in every mode (it never presses Escape or clicks the last
    menu item, which would end the run on the title)."""
    lines = ["1 click left"]  # skip the splash
    f = 10
    while f < frames - 20:
        roll = rng.random()
        if roll < 0.55:  # a shot at the letter ring
            a = rng.uniform(0, 2 * math.pi)
            r = rng.uniform(120, 160)
            lines += [f"{f} move {int(320 + r * math.sin(a))} {int(240 - r * math.cos(a))}", f"{f} click left"]
        elif roll < 0.70:  # a menu item: start, difficulty, attack mode, volumes
            item = rng.choice([0, 0, 0, 1, 2, 2, 3, 4])
            lines += [f"{f} move {rng.randint(250, 420)} {300 + 25 * item}", f"{f} click left"]
        elif roll < 0.75:  # pause, or resume
            lines.append(f"{f} click right")
        elif roll < 0.77:
            lines.append(f"{f} key space")
        elif roll < 0.80:  # the joystick: a push left, right or up, or a button
            kind = rng.randrange(3)
            if kind == 0:
                x, y = rng.choice([(-1, 0), (1, 0), (0, -1), (-1, -1), (1, -1)])
                lines += [f"{f} joy axis {x} {y}", f"{f + rng.randint(1, 15)} joy axis 0 0"]
            else:
                lines.append(f"{f} joy button {kind - 1}")
        elif roll < 0.81:
            lines.append(f"{f} suspend {rng.randint(1, 3000)}")
        else:  # the pointer wanders, never onto the last menu item
            lines.append(f"{f} move {rng.randint(0, 639)} {rng.randint(0, 405)}")
        f += rng.randint(2, 24)
    return lines


def resident_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def trace_lines(fifo, proc):
    """Lines from the trace pipe as the game writes them."""
    fd = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    buffer = b""
    try:
        while True:
            ready, _, _ = select.select([fd], [], [], 0.2)
            chunk = os.read(fd, 1 << 16) if ready else b""
            if not chunk:
                if proc.poll() is not None:
                    break
                continue
            buffer += chunk
            *complete, buffer = buffer.split(b"\n")
            for line in complete:
                yield line
    finally:
        os.close(fd)


class Checker:
    def __init__(self, frames):
        self.frames = frames
        self.previous = None
        self.games = self.game_overs = self.rounds = self.pauses = 0
        self.play_frames = {0: 0, 1: 0}
        self.options_seen = set()
        self.frame = -1

    def check(self, s):
        where = f"frame {s['frame']}"
        assert s["frame"] == self.frame + 1, f"{where}: frames out of order"
        self.frame = s["frame"]
        p = s["player"]
        assert 0 <= p["guess"] <= 12, f"{where}: tries {p['guess']}"
        assert 0 <= p["time"] <= 60, f"{where}: time {p['time']}"
        letters = [b["letter"] for b in s["lbees"]]
        assert all(c in LETTERS for c in letters) and letters == sorted(set(letters)), f"{where}: letters {letters}"
        counts = s["counts"]
        assert counts["stars"] == 290, f"{where}: {counts['stars']} stars"
        assert counts["lbees"] == len(letters), f"{where}: lbee count"
        for name, cap in COUNT_CAPS.items():
            assert counts[name] <= cap, f"{where}: {counts[name]} {name}"
        mode = s["game_mode"]
        assert mode in (0, TITLE, PLAY, PAUSE, GAME_OVER, DYING), f"{where}: mode {mode}"
        if self.previous is not None and self.previous["game_mode"] != 0:
            assert mode != 0, f"{where}: back to the splash"
            before = self.previous
            new_game = before["game_mode"] == TITLE and mode == PLAY
            new_round = mode == PLAY and p["level"] > before["player"]["level"]
            if new_game or new_round:
                for name, value in ROUND_START_COUNTS.items():
                    assert counts[name] == value, f"{where}: {counts[name]} {name} at the start of a round"
            self.games += new_game
            self.rounds += new_round
            self.game_overs += before["game_mode"] != GAME_OVER and mode == GAME_OVER
            self.pauses += before["game_mode"] == PLAY and mode == PAUSE
        if mode == PLAY:
            self.play_frames[s["attack_mode"]] += 1
        self.options_seen.add((s["difficulty"], s["sound_volume_index"] % 11, s["music_volume_index"]))
        self.previous = s


def soak(binary, seed, frames, check_rss):
    rng = random.Random(seed)
    game = Game(binary, seed=seed)
    checker = Checker(frames)
    rss_after_first_game = rss_baseline = rss_at_end = None
    overs_at_warm_up = 1 << 30
    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, "script.txt")
        with open(script, "w") as f:
            f.write("\n".join(random_script(rng, frames)) + "\n")
        fifo = os.path.join(tmp, "trace")
        os.mkfifo(fifo)
        state_path = os.path.join(tmp, "state.json")
        proc = subprocess.Popen([binary, "--headless", "--frames", str(frames), "--seed", str(seed),
                                 "--script", script, "--trace", fifo, "--state", state_path,
                                 "--home", game.home], stderr=subprocess.PIPE, text=True)
        try:
            for line in trace_lines(fifo, proc):
                checker.check(json.loads(line))
                if checker.game_overs == 1 and rss_after_first_game is None:
                    rss_after_first_game = resident_kb(proc.pid)
                # Every theme is decoded whole into memory when it starts, so
                # the high-water mark settles once each has played: the
                # baseline is taken at the first game over after a warm-up.
                if checker.frame >= frames // 5 and checker.game_overs > overs_at_warm_up and rss_baseline is None:
                    rss_baseline = resident_kb(proc.pid)
                if checker.frame == frames // 5:
                    overs_at_warm_up = checker.game_overs
                if checker.frame == frames - 100:
                    rss_at_end = resident_kb(proc.pid)
            err = proc.stderr.read()
            status = proc.wait(timeout=120)
        finally:
            if proc.poll() is None:
                proc.kill()
            game.close()
        assert status == 0, f"the game ended with {status}: {err}"
        assert err == "", f"the game wrote to stderr: {err}"
        with open(state_path) as f:
            final = json.load(f)
    assert checker.frame == frames - 1 and final["frame"] == frames, f"ran {checker.frame + 1} of {frames} frames"
    print(f"seed {seed}: {frames} frames, {checker.games} games, {checker.rounds} rounds won, "
          f"{checker.game_overs} game overs, {checker.pauses} pauses, play frames with Attack Mode "
          f"off/on {checker.play_frames[0]}/{checker.play_frames[1]}, "
          f"resident {rss_after_first_game} kB after the first game, {rss_baseline} kB after the warm-up, "
          f"{rss_at_end} kB at the end")
    if check_rss:
        assert rss_baseline and rss_at_end, "resident memory not sampled"
        assert rss_at_end - rss_baseline < RSS_SLACK_KB, "resident memory grew"
    return checker


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--frames", type=int, default=50000, help="frames per run")
    parser.add_argument("--runs", type=int, default=2)
    parser.add_argument("--no-rss", action="store_true", help="skip the resident-memory check (sanitizers)")
    args = parser.parse_args()
    total = {"games": 0, "over": 0, "pauses": 0, 0: 0, 1: 0}
    for run in range(args.runs):
        c = soak(args.binary, 1000 + run, args.frames, not args.no_rss)
        total["games"] += c.games
        total["over"] += c.game_overs
        total["pauses"] += c.pauses
        total[0] += c.play_frames[0]
        total[1] += c.play_frames[1]
    # The player really played: many games, pauses, and both Attack Modes.
    per_10k = args.frames * args.runs / 10000
    assert total["games"] >= 2 * per_10k and total["over"] >= 2 * per_10k, f"too few games: {total}"
    assert total["pauses"] >= 2 * per_10k, f"too few pauses: {total}"
    assert total[0] >= 500 * per_10k and total[1] >= 500 * per_10k, f"both Attack Modes in play: {total}"
    print(f"soaked {args.frames * args.runs} frames")


if __name__ == "__main__":
    sys.exit(main())
