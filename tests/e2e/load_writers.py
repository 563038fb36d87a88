#!/usr/bin/env python3
"""Ten headless runs on one home, all writing the settings and the best score,
ended at random moments: half by SIGTERM (the exit path saves), half by
SIGKILL (nothing saved). Afterwards settings.ini must be one whole file the
game reads without a complaint, and the best score on disk the highest any
run saved. Usage: load_writers.py BINARY"""
import json
import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

from game_driver import Game, letter_clicks, unique_letters

START = ["1 click left", "5 click left"]  # past the splash, then "Start Game"
RUNS = 10


def winning_script(game, seed):
    """A script that spells out the first round's hidden word for this random start, so the run has a score to keep."""
    game.seed = seed
    before, _ = game.run(100, START)
    clicks, _ = letter_clicks(before, unique_letters(before["hidden_word"]), 100)
    return START + clicks


def options_script(n):
    """Clicks through the title's options, differently for each n, so that each
    run keeps settings of its own."""
    lines = ["1 click left", "10 move 338 320"] + [f"{11 + 2 * k} click left" for k in range(n % 3)]
    lines += ["20 move 338 395"] + [f"{21 + 2 * k} click left" for k in range(n)]
    return lines


def main():
    binary = sys.argv[1]
    started = time.monotonic()
    rng = random.Random(os.environ.get("LOAD_SEED", str(time.time_ns())))
    game = Game(binary)
    tmp = tempfile.mkdtemp(prefix="glyphfall-load-")
    failures = []
    try:
        runs = []
        for n in range(RUNS):
            seed = 100 + n
            script = winning_script(game, seed) if n % 2 == 0 else options_script(n)
            path = os.path.join(tmp, f"script{n}.txt")
            with open(path, "w") as f:
                f.write("\n".join(script) + "\n")
            runs.append((n, seed, path))
        settings = os.path.join(game.home, "settings.ini")
        if os.path.exists(settings):
            os.remove(settings)
        processes = []
        for n, seed, path in runs:
            state = os.path.join(tmp, f"state{n}.json")
            args = [binary, "--headless", "--frames", "100000000", "--seed", str(seed), "--script", path,
                    "--state", state, "--home", game.home]
            processes.append((n, state, subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)))
        order = list(range(RUNS))
        rng.shuffle(order)
        for i in order:
            n, state, process = processes[i]
            time.sleep(rng.uniform(0.05, 0.6))
            process.send_signal(signal.SIGTERM if n % 4 < 2 else signal.SIGKILL)
        saved = []
        for n, state, process in processes:
            process.wait(timeout=60)
            err = process.stderr.read().decode(errors="replace")
            if process.returncode == -signal.SIGKILL:
                continue
            if process.returncode != 0:
                failures.append(f"run {n}: status {process.returncode}: {err}")
            elif os.path.exists(state):
                with open(state) as f:
                    saved.append(json.load(f)["player"]["best_sc"])
            else:
                failures.append(f"run {n}: no final state")
        with open(os.path.join(game.home, "data", "hiscore.dat"), "rb") as f:
            data = f.read()
        if len(data) != 4:
            failures.append(f"the best-score file holds {len(data)} bytes")
        elif saved and struct.unpack("<i", data)[0] != max(saved):
            failures.append(f"the best score on disk is {struct.unpack('<i', data)[0]}, not {max(saved)} of {saved}")
        # The settings as the next run finds them: whole, and read without a complaint.
        with open(settings) as f:
            text = f.read()
        lines = text.splitlines()
        top = lines[:next((i for i, line in enumerate(lines) if line.startswith("[")), len(lines))]
        keys = [line.split("=")[0].strip() for line in top if line and not line.startswith("#")]
        whole = ["difficulty", "attack_mode", "sound_volume", "music_volume", "mute", "display", "scaling"]
        if keys[:7] != whole or "[keys]" not in text or not text.endswith("\n"):
            failures.append(f"settings.ini is not whole: {text!r}")
        check = subprocess.run([binary, "--headless", "--frames", "5", "--home", game.home], capture_output=True,
                               text=True, timeout=60)
        if check.returncode != 0 or check.stderr:
            failures.append(f"the next run: status {check.returncode}: {check.stderr}")
        print(f"{len(saved)} runs saved bests {sorted(saved)}; {time.monotonic() - started:.1f} s")
    finally:
        game.close()
        shutil.rmtree(tmp, ignore_errors=True)
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
