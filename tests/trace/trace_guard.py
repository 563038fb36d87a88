"""Replays the recorded headless runs in this folder and compares the game's
per-frame trace and final state with the recorded ones, byte for byte.

Each NAME.script starts with a line "# frames N seed S"; its recording is
NAME.trace.xz (every --trace line) and NAME.state.json (the --state file).

    trace_guard.py GAME              check every run against its recording
    trace_guard.py GAME --record     record every run anew (a deliberate change)
"""
import glob
import json
import lzma
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
NEWLINE = b"\n"


def run_settings(script_path):
    with open(script_path) as f:
        for line in f:
            found = re.match(r"#\s*frames\s+(\d+)\s+seed\s+(\d+)", line)
            if found:
                return int(found.group(1)), int(found.group(2))
    raise SystemExit(f"{script_path}: no '# frames N seed S' line")


def play(binary, script_path):
    """Runs one script in a fresh home folder; returns (trace bytes, state bytes)."""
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
        done = subprocess.run([binary, "--headless", "--frames", str(frames), "--seed", str(seed),
                               "--script", script_path, "--trace", trace, "--state", state,
                               "--home", home], capture_output=True, text=True, timeout=600)
        if done.returncode != 0:
            raise SystemExit(f"{script_path}: game ended with {done.returncode}: {done.stderr}")
        with open(trace, "rb") as f:
            trace_bytes = f.read()
        with open(state, "rb") as f:
            state_bytes = f.read()
        return trace_bytes, state_bytes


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


def main():
    binary = sys.argv[1]
    record = "--record" in sys.argv[2:]
    scripts = sorted(glob.glob(os.path.join(HERE, "*.script")))
    if not scripts:
        raise SystemExit("no scripts found")
    failed = []
    for script_path in scripts:
        name = os.path.basename(script_path)[: -len(".script")]
        trace_path = os.path.join(HERE, name + ".trace.xz")
        state_path = os.path.join(HERE, name + ".state.json")
        trace, state = play(binary, script_path)
        if record:
            with lzma.open(trace_path, "wb", preset=9 | lzma.PRESET_EXTREME) as f:
                f.write(trace)
            with open(state_path, "wb") as f:
                f.write(state)
            print(f"{name}: recorded {trace.count(NEWLINE)} frames")
            continue
        with lzma.open(trace_path, "rb") as f:
            expected_trace = f.read()
        with open(state_path, "rb") as f:
            expected_state = f.read()
        if trace != expected_trace:
            report_trace(name, script_path, expected_trace, trace)
            failed.append(name)
        elif state != expected_state:
            report_state(name, expected_state, state)
            failed.append(name)
        else:
            print(f"{name}: {trace.count(NEWLINE)} frames as recorded")
    if failed:
        raise SystemExit(f"changed: {', '.join(failed)}")


if __name__ == "__main__":
    main()
