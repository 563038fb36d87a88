# Sourced by the window tests and the pacing probe: a private X server with a
# window manager, kept by tests/support/private_x.py.
#   [PRIVATE_X_BARE=bare] start_private_x FIRST_DISPLAY [WIDTHxHEIGHT, default 1024x768]
# (bare: no window manager)
# exports DISPLAY and sets PRIVATE_X_SERVER_PID (the X server alone, for a
# test that takes the display away) and PRIVATE_X_WM_PID (empty without a
# window manager); stop_private_x ends them (call it on exit).
start_private_x() {
  local helper
  helper="$(dirname "${BASH_SOURCE[0]}")/private_x.py"
  coproc PRIVATE_X { exec python3 "$helper" "$1" "${2:-1024x768}"; }
  local display="" server="" wm=""
  if ! read -r -t 60 -u "${PRIVATE_X[0]}" display server wm || [ -z "$wm" ]; then
    echo "the private X server did not start" >&2
    return 1
  fi
  export DISPLAY=$display
  PRIVATE_X_SERVER_PID=$server
  PRIVATE_X_WM_PID=$wm
  [ "$wm" != 0 ] || PRIVATE_X_WM_PID=""
}

stop_private_x() {
  # bash forgets the coprocess's variables once it has ended
  local pid=${PRIVATE_X_PID:-}
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
