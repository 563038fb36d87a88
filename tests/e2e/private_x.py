"""A private X server of a chosen size with a window manager, for the tests
that play in a real window."""
import os
import subprocess
import time


class PrivateX:
    def __init__(self, width, height, first_display, **env):
        """Starts Xvfb on the first free display from first_display, then
        openbox (full screen needs a window manager to size the window to the
        screen). env is added to the environment the game runs in."""
        self.width, self.height = width, height
        n = first_display
        while os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
            n += 1
        self.env = dict(os.environ, DISPLAY=f":{n}", **env)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.xvfb = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.monotonic() + 30
        while subprocess.run(["xdpyinfo"], env=self.env, capture_output=True).returncode != 0:
            if time.monotonic() > end or self.xvfb.poll() is not None:
                self.xvfb.kill()
                raise RuntimeError(f"the X server on :{n} did not start")
            time.sleep(0.05)
        self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)

    def close(self):
        for p in (self.wm, self.xvfb):
            p.terminate()
            p.wait()
