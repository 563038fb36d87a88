"""Replays the recorded headless runs in this folder and compares the game's
per-frame trace and final state with the recorded ones, byte for byte, and
the frames it drew with the recorded ones, pixel for pixel.

Each NAME.script starts with a line "# frames N seed S"; its recording is
NAME.trace.xz (every --trace line), NAME.state.json (the --state file) and
NAME.shots.json: for every SHOT_EVERY-th frame and the last one drawn (a run
may end before its N frames), the SHA-256 of the frame's pixels as --shot
saves them (red, green, blue bytes, row by row, top row first) and the
SHA-256 of the PNG's inflated rows before their filters are undone. The rows
and their filters give the pixels, so a frame whose filtered rows match has
the recorded pixels; undoing the filters is slow in Python, so the pixels are
decoded only when the filtered rows differ (a changed frame, or a libpng that
filters rows another way).

    trace_guard.py GAME              check every run against its recording
    trace_guard.py GAME --record     record every run anew (a deliberate change)
"""
import concurrent.futures
import glob
import hashlib
import json
import lzma
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
NEWLINE = b"\n"
SHOT_EVERY = 30
SHOTS_PER_RUN = 12
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def run_settings(script_path):
    with open(script_path) as f:
        for line in f:
            found = re.match(r"#\s*frames\s+(\d+)\s+seed\s+(\d+)", line)
            if found:
                return int(found.group(1)), int(found.group(2))
    raise SystemExit(f"{script_path}: no '# frames N seed S' line")


def shot_frames(frames):
    """The frames shot in a run of that many frames: every SHOT_EVERY-th and the last."""
    return sorted(set(range(0, frames, SHOT_EVERY)) | {frames - 1})


def png_rows(png, where):
    """The width, height and inflated, still filtered rows of a PNG as the game
    writes its shots: 8-bit RGB, not interlaced."""
    if not png.startswith(PNG_SIGNATURE):
        raise SystemExit(f"{where}: not a PNG")
    pos, header, data = len(PNG_SIGNATURE), None, []
    while pos + 8 <= len(png):
        length, kind = struct.unpack(">I4s", png[pos : pos + 8])
        body = png[pos + 8 : pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            data.append(body)
        elif kind == b"IEND":
            break
    if header is None or header[2:] != (8, 2, 0, 0, 0):
        raise SystemExit(f"{where}: not an 8-bit RGB PNG without interlacing: {header}")
    width, height = header[0], header[1]
    rows = zlib.decompress(b"".join(data))
    if len(rows) != height * (1 + 3 * width):
        raise SystemExit(f"{where}: {len(rows)} bytes of rows for {width}x{height}")
    return width, height, rows


def unfiltered(width, height, rows, where):
    """The pixels of filtered PNG rows (3 bytes a pixel), row by row."""
    size = 3 * width
    above = bytearray(size)
    pixels = bytearray()
    for y in range(height):
        start = y * (size + 1)
        kind = rows[start]
        line = bytearray(rows[start + 1 : start + 1 + size])
        if kind == 1:  # sub
            for i in range(3, size):
                line[i] = (line[i] + line[i - 3]) & 255
        elif kind == 2:  # up
            for i in range(size):
                line[i] = (line[i] + above[i]) & 255
        elif kind == 3:  # average
            for i in range(3):
                line[i] = (line[i] + (above[i] >> 1)) & 255
            for i in range(3, size):
                line[i] = (line[i] + ((line[i - 3] + above[i]) >> 1)) & 255
        elif kind == 4:  # Paeth
            for i in range(3):
                line[i] = (line[i] + above[i]) & 255
            for i in range(3, size):
                a, b, c = line[i - 3], above[i], above[i - 3]
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        elif kind != 0:
            raise SystemExit(f"{where}: row {y} has filter {kind}")
        pixels += line
        above = line
    return bytes(pixels)


def shot_hashes(png, where, decode=True):
    """{"pixels": SHA-256 of the decoded pixels (None unless decode), "filtered":
    SHA-256 of the filtered rows} of one shot."""
    width, height, rows = png_rows(png, where)
    pixels = hashlib.sha256(unfiltered(width, height, rows, where)).hexdigest() if decode else None
    return {"pixels": pixels, "filtered": hashlib.sha256(rows).hexdigest()}


def play(binary, script_path, shoot):
    """Runs one script in a fresh home folder, shooting the frames in shoot;
    returns (trace bytes, state bytes, {frame: PNG bytes} of the frames drawn)."""
    frames, seed = run_settings(script_path)
    with tempfile.TemporaryDirectory(prefix="glyphfall-trace-") as tmp:
        home = os.path.join(tmp, "home")
        os.makedirs(os.path.join(home, "data"))
        data = os.path.join(os.path.dirname(os.path.abspath(binary)), "data")
        for name in os.listdir(data):
            if name.endswith(".ogg"):
                shutil.copy(os.path.join(data, name), os.path.join(home, "data"))
        trace = os.path.join(tmp, "trace.jsonl")
        state = os.path.join(tmp, "state.json")
        shots = {frame: os.path.join(tmp, f"shot{frame}.png") for frame in shoot}
        shot_args = [arg for frame, path in shots.items() for arg in ("--shot", f"{frame}:{path}")]
        done = subprocess.run([binary, "--headless", "--frames", str(frames), "--seed", str(seed),
                               "--script", script_path, "--trace", trace, "--state", state,
                               "--home", home] + shot_args, capture_output=True, text=True, timeout=600)
        if done.returncode != 0:
            raise SystemExit(f"{script_path}: game ended with {done.returncode}: {done.stderr}")
        with open(trace, "rb") as f:
            trace_bytes = f.read()
        with open(state, "rb") as f:
            state_bytes = f.read()
        shot_bytes = {}
        for frame, path in shots.items():
            if os.path.exists(path):  # not when the run ended before that frame
                with open(path, "rb") as f:
                    shot_bytes[frame] = f.read()
        return trace_bytes, state_bytes, shot_bytes


def differing_keys(expected, actual):
    keys = sorted(set(expected) | set(actual))
    return [k for k in keys if expected.get(k) != actual.get(k)]


def script_lines_near(script_path, frame):
    events = []
    with open(script_path) as f:
        for line in f:
            words = line.split("#")[0].split()
            if words and abs(int(words[0]) - frame) <= 2:
                events.append(line.strip())
    return events


def report_trace(name, script_path, expected, actual):
    want, got = expected.splitlines(), actual.splitlines()
    for index in range(max(len(want), len(got))):
        if index >= len(want) or index >= len(got):
            print(f"{name}: the trace has {len(got)} lines, the recording {len(want)}")
            return
        if want[index] != got[index]:
            recorded, now = json.loads(want[index]), json.loads(got[index])
            frame = recorded.get("frame", index)
            print(f"{name}: first difference in frame {frame}, keys {differing_keys(recorded, now)}")
            for key in differing_keys(recorded, now):
                print(f"  {key}: recorded {json.dumps(recorded.get(key))}")
                print(f"  {key}: now      {json.dumps(now.get(key))}")
            print(f"  script events near that frame: {script_lines_near(script_path, frame)}")
            return


def report_state(name, expected, actual):
    recorded, now = json.loads(expected), json.loads(actual)
    keys = differing_keys(recorded, now)
    print(f"{name}: the final state differs in keys {keys}" if keys else
          f"{name}: the final state differs in its bytes only")


def record_shots(shots_path, shots):
    frames = {str(frame): shot_hashes(png, f"{shots_path} frame {frame}")
              for frame, png in sorted(shots.items())}
    with open(shots_path, "w") as f:
        json.dump({"every": SHOT_EVERY, "frames": frames}, f, indent=1)
        f.write("\n")


def recorded_shots(shots_path):
    """{frame: hashes} of the recorded shots, or None when there are none."""
    if not os.path.exists(shots_path):
        return None
    with open(shots_path) as f:
        return {int(frame): hashes for frame, hashes in json.load(f)["frames"].items()}


def play_all(binary, plans):
    """Plays each (script, frames to shoot) of plans; returns for each its
    (trace, state, shots). Saving a shot takes far longer than drawing the
    frame, so a script's shots are shared among several runs side by side,
    which must give the same trace and state."""
    parts = []
    for index, (script_path, shoot) in enumerate(plans):
        for first in range(0, max(len(shoot), 1), SHOTS_PER_RUN):
            parts.append((index, script_path, shoot[first : first + SHOTS_PER_RUN]))
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 1) as pool:
        played = list(pool.map(lambda part: play(binary, part[1], part[2]), parts))
    runs = [None] * len(plans)
    for (index, script_path, _), (trace, state, shots) in zip(parts, played):
        if runs[index] is None:
            runs[index] = (trace, state, dict(shots))
        elif runs[index][:2] != (trace, state):
            raise SystemExit(f"{script_path}: two runs of the script gave different traces or states")
        else:
            runs[index][2].update(shots)
    return runs


def record_runs(binary, scripts):
    """Plays the scripts for recording: shoots the planned frames, and once
    more when a run ended early and its last frame was not among them."""
    runs = play_all(binary, [(path, shot_frames(run_settings(path)[0])) for path in scripts])
    wanted = [shot_frames(trace.count(NEWLINE)) for trace, _, _ in runs]
    again = [i for i, (_, _, shots) in enumerate(runs) if set(wanted[i]) - set(shots)]
    for i, run in zip(again, play_all(binary, [(scripts[i], wanted[i]) for i in again])):
        runs[i] = run
    return [(trace, state, {frame: shots[frame] for frame in frames})
            for (trace, state, shots), frames in zip(runs, wanted)]


def check_shots(name, recorded, shots):
    """Compares the shots with the recorded ones; returns the lines to print,
    the first None when they all match."""
    if recorded is None:
        return [f"{name}: no recorded shots ({name}.shots.json); record them with tools/record-traces"]
    if sorted(recorded) != sorted(shots):
        return [f"{name}: shots recorded of frames {sorted(recorded)}, the run drew {sorted(shots)} of them"]
    refiltered = 0
    for frame, png in sorted(shots.items()):
        where = f"{name} frame {frame}"
        if shot_hashes(png, where, decode=False)["filtered"] == recorded[frame]["filtered"]:
            continue
        pixels = shot_hashes(png, where)["pixels"]
        if pixels != recorded[frame]["pixels"]:  # later shots are left undecoded: decoding is slow
            events = script_lines_near(os.path.join(HERE, name + ".script"), frame)
            return [f"{name}: frame {frame} is drawn differently: its pixels' SHA-256 is {pixels}, "
                    f"recorded {recorded[frame]['pixels']}",
                    f"  script events near that frame: {events}"]
        refiltered += 1
    lines = [None]
    if refiltered:
        lines.append(f"{name}: {refiltered} shots match in their pixels, but libpng filtered their rows "
                     "another way; tools/record-traces would make checking them fast again")
    return lines


def main():
    binary = sys.argv[1]
    record = "--record" in sys.argv[2:]
    scripts = sorted(glob.glob(os.path.join(HERE, "*.script")))
    if not scripts:
        raise SystemExit("no scripts found")
    names = [os.path.basename(path)[: -len(".script")] for path in scripts]
    shots_paths = [os.path.join(HERE, name + ".shots.json") for name in names]
    if record:
        for name, shots_path, (trace, state, shots) in zip(names, shots_paths, record_runs(binary, scripts)):
            with lzma.open(os.path.join(HERE, name + ".trace.xz"), "wb", preset=9 | lzma.PRESET_EXTREME) as f:
                f.write(trace)
            with open(os.path.join(HERE, name + ".state.json"), "wb") as f:
                f.write(state)
            record_shots(shots_path, shots)
            print(f"{name}: recorded {trace.count(NEWLINE)} frames and {len(shots)} shots")
        return
    recorded = [recorded_shots(path) for path in shots_paths]
    plans = [(path, sorted(shots) if shots else shot_frames(run_settings(path)[0]))
             for path, shots in zip(scripts, recorded)]
    failed = []
    for script_path, name, recorded_shots_of_run, (trace, state, shots) in zip(
            scripts, names, recorded, play_all(binary, plans)):
        with lzma.open(os.path.join(HERE, name + ".trace.xz"), "rb") as f:
            expected_trace = f.read()
        with open(os.path.join(HERE, name + ".state.json"), "rb") as f:
            expected_state = f.read()
        shot_report = check_shots(name, recorded_shots_of_run, shots)
        if trace != expected_trace:
            report_trace(name, script_path, expected_trace, trace)
            failed.append(name)
        elif state != expected_state:
            report_state(name, expected_state, state)
            failed.append(name)
        elif shot_report[0] is not None:
            failed.append(name)
        else:
            print(f"{name}: {trace.count(NEWLINE)} frames and {len(shots)} shots as recorded")
        for line in shot_report:
            if line is not None:
                print(line)
    if failed:
        raise SystemExit(f"changed: {', '.join(failed)}")


if __name__ == "__main__":
    main()
