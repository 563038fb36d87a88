"""Bad inputs the player's machine can hand the game, each run through the
whole program headless: damaged or odd sound files, odd best-score files, a
close request and a suspension in every mode, signals, and bad arguments.
Every game case must end with status 0, a sane final state and the best
score on disk; every bad argument with status 2 and one printable line.

Usage: bad_inputs.py BINARY SOURCE_DIR
"""
import json
import os
import random
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

from ogg_patch import with_rate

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
            except subprocess.TimeoutExpired as e:
                failures.append(name)
                print(f"FAIL {name}: still running after {e.timeout} s")
        attempt.__name__ = name
        return attempt
    return wrap


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def ran_out(name, seconds):
    raise AssertionError(f"{name}: still running after {seconds} s")


def run(game, frames, script, trace=False, timeout=600):
    """Like Game.run, but also hands back the exit status and stderr."""
    with tempfile.TemporaryDirectory() as tmp:
        script_path = os.path.join(tmp, "script.txt")
        with open(script_path, "w") as f:
            f.write("\n".join(script) + "\n")
        args = [game.binary, "--headless", "--frames", str(frames), "--seed", str(game.seed),
                "--script", script_path, "--state", os.path.join(tmp, "state.json"), "--home", game.home]
        if trace:
            args += ["--trace", os.path.join(tmp, "trace.jsonl")]
        done = subprocess.run(args, capture_output=True, text=True, timeout=timeout)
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

def sound_case(binary, fixtures, name, spoil, told=None, timeout=600):
    """spoil(data_folder) damages the sounds; the game plays on silently.
    told: a text the line naming the files must hold."""
    @case(f"sounds: {name}")
    def body():
        game = Game(binary)
        try:
            data = os.path.join(game.home, "data")
            bad = spoil(data, fixtures)
            status, err, state, _ = run(game, 900, PLAY_A_LITTLE, timeout=timeout)
            check_ended_well(game, status, err, state, 701)
            check(state["frame"] == 701, f"the close after frame 700 ends the run, not {state['frame']}")
            lines = [line for line in err.splitlines() if line]
            missing = [line for line in lines if "sound files missing from" in line]
            for stem in bad:  # each unusable file the run loaded named once, and no other complaint
                named = sum(f"{stem}.ogg" in line for line in lines)
                if os.path.exists(os.path.join(data, stem + ".ogg")):
                    check(named == 1 or (named == 0 and stem in NOT_HEARD), f"{stem}.ogg named {named} times: {err}")
                else:  # missing files: all told at start-up, in one line naming the folder
                    check(named == 1 and len(missing) == 1, f"{stem}.ogg missing, named {named} times: {err}")
            for line in missing:
                check(f"missing from {os.path.realpath(data)}" in line or f"missing from {data}" in line,
                      f"the folder is not named: {line}")
            check(all("sound files not usable" in line or line in missing for line in lines), f"stderr: {err}")
            check(len(lines) <= 2, f"{len(lines)} lines on stderr: {err}")  # the effects, then a track
            if told:
                check(any(told in line for line in lines), f"no line tells {told!r}: {err}")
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


def every_file_missing(data, fixtures):
    for stem in EFFECTS + TRACKS:
        os.remove(os.path.join(data, stem + ".ogg"))
    return EFFECTS + TRACKS


def junk_tail(stem, size):
    """A whole track followed by junk (sparse zeros, so no disk is used)."""
    def spoil(data, fixtures):
        path = os.path.join(data, stem + ".ogg")
        os.truncate(path, os.path.getsize(path) + size)
        return []
    return spoil


def claimed_rate(hz):
    def spoil(data, fixtures):
        for stem in EFFECTS + TRACKS:
            path = os.path.join(data, stem + ".ogg")
            with open(path, "rb") as f:
                original = f.read()
            with open(path, "wb") as f:
                f.write(with_rate(original, hz))
        return EFFECTS + TRACKS
    return spoil


def sound_cases(binary, fixtures):
    cases = [sound_case(binary, fixtures, f"{stem}.ogg missing", missing(stem)) for stem in EFFECTS + TRACKS]
    cases += [
        sound_case(binary, fixtures, "every file missing: one line naming the folder", every_file_missing),
        sound_case(binary, fixtures, "the splash's track followed by 1 GB of junk", junk_tail("thebees", 1 << 30),
                   timeout=120),
        sound_case(binary, fixtures, "the first track followed by 256 MB of junk", junk_tail("guessit", 256 << 20),
                   timeout=120),
        sound_case(binary, fixtures, "every header claiming 1 Hz", claimed_rate(1), told="1 Hz"),
        sound_case(binary, fixtures, "every header claiming 400 kHz", claimed_rate(400000), told="400000 Hz"),
    ]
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


def args_for(game, tmp, frames, script, trace=True):
    script_path = os.path.join(tmp, "script.txt")
    with open(script_path, "w") as f:
        f.write("\n".join(script) + "\n")
    args = [game.binary, "--headless", "--frames", str(frames), "--seed", str(game.seed),
            "--script", script_path, "--state", os.path.join(tmp, "state.json"), "--home", game.home]
    return args + (["--trace", os.path.join(tmp, "trace.jsonl")] if trace else [])


def wait_for_frame(tmp, frame, process, seconds=60):
    """Waits until the run's trace shows the frame presented."""
    trace = os.path.join(tmp, "trace.jsonl")
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        check(process.poll() is None, f"the run ended early with {process.returncode}")
        if os.path.exists(trace):
            with open(trace) as f:
                lines = f.read().splitlines()
            if len(lines) > frame:
                return
        time.sleep(0.02)
    ran_out("waiting for the trace", seconds)


def read_state(tmp):
    path = os.path.join(tmp, "state.json")
    if not os.path.exists(path):
        return None
    with open(path) as f:
        return json.load(f)


def as_nobody():
    """Root reads and writes anything: permissions show only for someone else."""
    if os.geteuid() == 0:
        os.setgroups([])
        os.setresgid(65534, 65534, 65534)
        os.setresuid(65534, 65534, 65534)


def open_tree(path):
    for root, dirs, files in os.walk(path):
        os.chmod(root, 0o777)
        for name in files:
            os.chmod(os.path.join(root, name), 0o666)


def another_run_saved_higher(binary):
    @case("best score file: another run saved a higher best while this one ran")
    def body():
        game = Game(binary)
        try:
            with open(hiscore_path(game), "wb") as f:
                f.write(struct.pack("<i", 7))
            with tempfile.TemporaryDirectory() as tmp:
                process = subprocess.Popen(args_for(game, tmp, 900, ["1 click left", "600 close"]),
                                           stderr=subprocess.PIPE, text=True)
                wait_for_frame(tmp, 10, process)
                with open(hiscore_path(game), "wb") as f:  # the other run ends with 40
                    f.write(struct.pack("<i", 40))
                err = process.communicate(timeout=120)[1]
                state = read_state(tmp)
            check_ended_well(game, process.returncode, err, state, 601)
            check(stored_best(game) == 40, f"{stored_best(game)} written over 40")
        finally:
            game.close()
    return body


def special_hiscore_case(binary, name, make, check_after, frames=800, nobody=False, limit_bytes=None, env=None):
    """make(path) puts something at data/hiscore.dat; check_after(game, status,
    err, state) judges the run. The run closes the game on the title. env:
    variables added to the run's environment."""
    @case(f"best score file: {name}")
    def body():
        game = Game(binary)
        try:
            if nobody:
                open_tree(game.home)
            make(hiscore_path(game))
            with tempfile.TemporaryDirectory() as tmp:
                args = args_for(game, tmp, frames, ["1 click left", "600 close"], trace=False)
                if limit_bytes is not None:
                    args = args[:args.index("--state")] + args[args.index("--state") + 2:]
                if nobody:
                    os.chmod(tmp, 0o777)

                def child_setup():
                    if limit_bytes is not None:
                        resource.setrlimit(resource.RLIMIT_FSIZE, (limit_bytes, limit_bytes))
                    if nobody:
                        as_nobody()
                done = subprocess.run(args, capture_output=True, text=True, timeout=60, preexec_fn=child_setup,
                                      env=dict(os.environ, **(env or {})))
                check_after(game, done.returncode, done.stderr, read_state(tmp))
        finally:
            game.close()
    return body


def write_7(path):
    with open(path, "wb") as f:
        f.write(struct.pack("<i", 7))


def one_line_naming(err, *words):
    lines = [line for line in err.splitlines() if line]
    check(len(lines) == 1, f"{len(lines)} lines on stderr: {err}")
    for word in words:
        check(word in lines[0], f"{word!r} not told: {err}")


def special_hiscore_cases(binary):
    def fifo(path):
        os.mkfifo(path)

    def after_fifo(game, status, err, state):
        check(status == 0 and state is not None, f"status {status}: {err}")
        one_line_naming(err, "hiscore.dat", "not a regular file")
        check(state["player"]["best_sc"] == 0, "a pipe holds no best score")
        check(not os.path.isfile(hiscore_path(game)) and os.path.exists(hiscore_path(game)), "the pipe replaced")

    def unreadable(path):
        write_7(path)
        os.chmod(path, 0o200)

    def after_unreadable(game, status, err, state):
        check(status == 0 and state is not None, f"status {status}: {err}")
        one_line_naming(err, "hiscore.dat", "ermission denied")
        os.chmod(hiscore_path(game), 0o600)
        check(stored_best(game) == 7, "the unreadable file was replaced")

    victim = {}

    def planted_link(path):
        write_7(path)
        fd, victim["path"] = tempfile.mkstemp(prefix="glyphfall-victim-")
        os.write(fd, b"precious data")
        os.close(fd)
        os.symlink(victim["path"], path + ".new")

    def after_planted_link(game, status, err, state):
        check_ended_well(game, status, err, state, 601)
        with open(victim["path"], "rb") as f:
            check(f.read() == b"precious data", "the link's target was written")
        os.remove(victim["path"])
        check(not os.path.islink(hiscore_path(game)), "hiscore.dat became a link")

    synced = {}

    def synced_link(path):
        synced["folder"] = tempfile.mkdtemp(prefix="glyphfall-synced-")
        target = os.path.join(synced["folder"], "hiscore.dat")
        write_7(target)
        os.symlink(target, path)

    def after_synced_link(game, status, err, state):
        check_ended_well(game, status, err, state, 601)
        check(os.path.islink(hiscore_path(game)), "the link was replaced by a plain file")
        shutil.rmtree(synced["folder"])

    # A link to anything but the player's own score file is not written
    # through: the best score goes to the player's data folder instead.
    player_data = tempfile.mkdtemp(prefix="glyphfall-player-data-")
    player_env = {"XDG_DATA_HOME": player_data}
    outside = {}

    def link_to(content):
        def make(path):
            outside["folder"] = tempfile.mkdtemp(prefix="glyphfall-outside-")
            outside["path"] = os.path.join(outside["folder"], "victim.txt")
            if content is not None:
                with open(outside["path"], "wb") as f:
                    f.write(content)
            os.symlink(outside["path"], path)
        return make

    def not_written_through(content, told):
        def after(game, status, err, state):
            try:
                check(status == 0 and state is not None, f"status {status}: {err}")
                one_line_naming(err, "hiscore.dat", told, "not written through")
                if content is None:
                    check(not os.path.lexists(outside["path"]), "a file was made at the dangling link's end")
                else:
                    with open(outside["path"], "rb") as f:
                        check(f.read() == content, "the link's target was written")
                check(os.path.islink(hiscore_path(game)), "the link itself was replaced")
                own = os.path.join(player_data, "glyphfall", "hiscore.dat")
                check(os.path.isfile(own), "the best score was not kept in the player's folder")
                with open(own, "rb") as f:
                    check(struct.unpack("<i", f.read())[0] == state["player"]["best_sc"], "the player's file")
            finally:
                shutil.rmtree(outside["folder"])
                shutil.rmtree(os.path.join(player_data, "glyphfall"), ignore_errors=True)
        return after

    link_cases = [
        ("a link to another file", b"victim text", "not a score file"),
        ("a dangling link", None, "link to nothing"),
    ]

    def after_size_limit(game, status, err, state):
        check(status == 0, f"status {status} (a negative status is the signal that ended it): {err}")
        one_line_naming(err, "not saved", "hiscore.dat")
        check(stored_best(game) == 7, "the old best lost")

    cases = [
        special_hiscore_case(binary, "a pipe named hiscore.dat", fifo, after_fifo),
        special_hiscore_case(binary, "a link planted at the old temporary name", planted_link, after_planted_link),
        special_hiscore_case(binary, "hiscore.dat a link into a synced folder", synced_link, after_synced_link),
        special_hiscore_case(binary, "a file-size limit of 2 bytes", write_7, after_size_limit, limit_bytes=2),
        another_run_saved_higher(binary),
    ]
    cases += [special_hiscore_case(binary, f"hiscore.dat {name}", link_to(content),
                                   not_written_through(content, told), env=player_env)
              for name, content, told in link_cases]
    cases.append(special_hiscore_case(binary, "a file this user cannot read", unreadable, after_unreadable,
                                      nobody=True))
    return cases


# Signals ------------------------------------------------------------------

# Suspensions adding up to 2,200,000,000 ms, past a 32-bit int.
LONG_SUSPENSION = ["0 suspend 1000000"] * 2200


def signal_case(binary, sig, where, script, at):
    @case(f"{signal.Signals(sig).name} during the {where}")
    def body():
        game = Game(binary)
        try:
            with tempfile.TemporaryDirectory() as tmp:
                process = subprocess.Popen(args_for(game, tmp, 10000000, script), stderr=subprocess.PIPE, text=True)
                try:
                    wait_for_frame(tmp, at, process)
                    process.send_signal(sig)
                    err = process.communicate(timeout=60)[1]
                finally:
                    if process.poll() is None:
                        process.kill()
                        process.wait()
                state = read_state(tmp)
            check(process.returncode == 0, f"status {process.returncode}: {err}")
            check(state is not None, "no final state")
            check(state["frame"] < 100000, f"ran on to frame {state['frame']}")
            check(os.path.exists(hiscore_path(game)), "the best score was not written")
            check(stored_best(game) == state["player"]["best_sc"], "the best score on disk is the game's")
        finally:
            game.close()
    return body


def signal_cases(binary):
    cases = [signal_case(binary, sig, "play", START, 200)
             for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGQUIT)]
    cases += [
        signal_case(binary, signal.SIGTERM, "splash", [], 20),
        signal_case(binary, signal.SIGINT, "a suspension of 2,200,000,000 ms", LONG_SUSPENSION, 0),
        signal_case(binary, signal.SIGHUP, "a suspension in play", START + ["150 suspend 1000000"] * 2200, 150),
    ]
    return cases


# Bad arguments -------------------------------------------------------------

def argument_case(binary, name, make_args, status=2, nobody=False, told=None):
    """make_args(game, tmp) gives the arguments after the binary. The run must
    end with status, one short printable line (with the usage after it for
    status 2), and write nothing it was not asked to."""
    @case(f"arguments: {name}")
    def body():
        game = Game(binary)
        try:
            with tempfile.TemporaryDirectory() as tmp:
                args = [binary] + make_args(game, tmp)
                if nobody:
                    open_tree(tmp)
                done = subprocess.run(args, capture_output=True, timeout=120, preexec_fn=as_nobody if nobody else None)
            check(done.returncode == status, f"status {done.returncode}, not {status}: {done.stderr[:300]!r}")
            first = done.stderr.split(b"\n")[0]
            check(first.startswith(b"glyphfall: "), f"first line {first[:100]!r}")
            check(len(first) <= 400, f"a line of {len(first)} bytes")
            check(all(32 <= c < 127 for c in first), f"unprintable bytes in {first[:100]!r}")
            if status == 2:
                check(done.stderr.count(b"\n") > 1 and b"usage:" in done.stderr, "no usage after the line")
                check(not os.path.exists(hiscore_path(game)), "a best score was written")
            else:
                check(done.stderr.count(b"\n") == 1, f"stderr: {done.stderr[:300]!r}")
            if told:
                check(told.encode() in first, f"{told!r} not told: {first!r}")
        finally:
            game.close()
    return body


def headless(game, tmp, script_lines=None, frames=30):
    args = ["--headless", "--frames", str(frames), "--home", game.home]
    if script_lines is not None:
        path = os.path.join(tmp, "script.txt")
        with open(path, "wb") as f:
            f.write(script_lines)
        args += ["--script", path]
    return args


def argument_cases(binary):
    missing = "/nonexistent/glyphfall/out"
    cases = [
        argument_case(binary, "--script naming a folder", lambda g, t: headless(g, t) + ["--script", t]),
        argument_case(binary, "--state to a missing folder",
                      lambda g, t: headless(g, t) + ["--state", missing + "/state.json"], told="--state"),
        argument_case(binary, "--trace to a missing folder",
                      lambda g, t: headless(g, t) + ["--trace", missing + "/trace.jsonl"]),
        argument_case(binary, "--shot to a missing folder",
                      lambda g, t: headless(g, t) + ["--shot", "3:" + missing + "/shot.png"], told="--shot"),
        argument_case(binary, "--state naming a folder", lambda g, t: headless(g, t) + ["--state", t]),
        argument_case(binary, "--home empty", lambda g, t: headless(g, t) + ["--home", ""], told="--home"),
        argument_case(binary, "--state to a full disk", lambda g, t: headless(g, t) + ["--state", "/dev/full"],
                      status=1, told="state"),
        argument_case(binary, "--trace to a full disk", lambda g, t: headless(g, t) + ["--trace", "/dev/full"],
                      status=1, told="trace"),
        argument_case(binary, "--shot to a full disk", lambda g, t: headless(g, t) + ["--shot", "3:/dev/full"],
                      status=1, told="shot"),
        argument_case(binary, "a script line with terminal control bytes",
                      lambda g, t: headless(g, t, b"5 move 1 2\n7 key \x1b]0;pwned\x07\x1b[2J\n"), told="line 2"),
        argument_case(binary, "a script of one 8 MB line",
                      lambda g, t: headless(g, t, b"1 close " + b"x" * (8 << 20) + b"\n"), told="line 1"),
    ]
    # Pipes nobody writes or reads, and endless devices: refused at once, never waited on.
    def fifo(t):
        path = os.path.join(t, "pipe")
        os.mkfifo(path)
        return path
    not_files = [
        ("--script naming a pipe", lambda g, t: ["--script", fifo(t)]),
        ("--script naming /dev/zero", lambda g, t: ["--script", "/dev/zero"]),
        ("--state naming a pipe", lambda g, t: ["--state", fifo(t)]),
        ("--trace naming a pipe", lambda g, t: ["--trace", fifo(t)]),
        ("--record naming a pipe", lambda g, t: ["--record", fifo(t)]),
        ("--shot naming a pipe", lambda g, t: ["--shot", "3:" + fifo(t)]),
    ]
    for name, more in not_files:
        cases.append(argument_case(binary, name, lambda g, t, more=more: headless(g, t) + more(g, t),
                                   told="not a regular file"))
    def closed_home(g, t):
        os.chmod(g.home, 0)
        return headless(g, t)
    cases.append(argument_case(binary, "--home this user cannot enter", closed_home, nobody=True, told="--home"))
    return cases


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
            if mode == "splash":  # taken at once, not after the splash has faded out
                check(state["frame"] == at + 1, f"ended after frame {state['frame'] - 1}, not {at}")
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
    cases = sound_cases(binary, fixtures) + hiscore_cases(binary) + special_hiscore_cases(binary)
    cases += signal_cases(binary) + argument_cases(binary)
    for mode, (at, script) in mode_frames(binary).items():
        cases += [close_case(binary, mode, at, script), suspend_case(binary, mode, at, script)]
    only = os.environ.get("BAD_INPUTS_ONLY", "")  # a part of the cases' names, to run a few
    cases = [c for c in cases if only in c.__name__]
    for c in cases:
        c()
    print(f"{len(cases) - len(failures)} of {len(cases)} cases passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
