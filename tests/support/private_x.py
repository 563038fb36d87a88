"""A private X server of a chosen size with a window manager, for the tests
and probes that play in a real window.

From Python: PrivateX(width, height, first_display, **env). From bash:
tests/support/private_x.bash, which runs this file as a program:
    private_x.py FIRST_DISPLAY WIDTHxHEIGHT
prints the display (":N"), the server's process id and the window
manager's (0 for none) once the server answers, then keeps the server until
its standard input closes or it is sent SIGTERM."""
import os
import shutil
import signal
import subprocess
import sys
import time


class PrivateX:
    def __init__(self, width, height, first_display, window_manager=True, **env):
        """Starts Xvfb on the first free display from first_display, then
        openbox (full screen needs a window manager to size the window to the
        screen) unless window_manager is false. env is added to the
        environment the game runs in."""
        self.width, self.height = width, height
        n = first_display
        while os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
            n += 1
        self.display = f":{n}"
        self.env = dict(os.environ, DISPLAY=self.display, **env)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.xvfb = subprocess.Popen(["Xvfb", self.display, "-screen", "0", f"{width}x{height}x24", "-nolisten",
                                      "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.monotonic() + 30
        while subprocess.run(["xdpyinfo"], env=self.env, capture_output=True).returncode != 0:
            if time.monotonic() > end or self.xvfb.poll() is not None:
                self.xvfb.kill()
                raise RuntimeError(f"the X server on {self.display} did not start")
            time.sleep(0.05)
        self.wm = None
        if window_manager:
            self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            time.sleep(0.5)

    def close(self):
        for p in (self.wm, self.xvfb):
            if p is not None:
                p.terminate()
                p.wait()


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: private_x.py FIRST_DISPLAY WIDTHxHEIGHT")
    width, height = (int(v) for v in sys.argv[2].split("x"))
    # The bash tests have always gone on without a window manager where none is installed.
    # PRIVATE_X_BARE=bare asks for none: the window as the game alone left it.
    bare = os.environ.get("PRIVATE_X_BARE") == "bare"
    x = PrivateX(width, height, int(sys.argv[1]), window_manager=not bare and shutil.which("openbox") is not None)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    try:
        print(x.display, x.xvfb.pid, x.wm.pid if x.wm else 0, flush=True)
        sys.stdin.read()
    finally:
        x.close()


if __name__ == "__main__":
    main()
