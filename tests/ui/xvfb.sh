# Sourced by the real-window tests: a cleanup that ends what they started, and an X server of
# their own. Needs $work (a fresh folder), the array pids and a fail function.
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb() { # [WIDTHxHEIGHT], 1280x1024 when not given
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
  [[ -s $work/display ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=:$(cat "$work/display")
  export XDG_RUNTIME_DIR=$work
}

wait_for_window() { # SECONDS PATTERN: the first visible window whose name matches, or nothing
  # A search asks every window for its attributes; one that goes between the listing and the
  # question (a program ending, a menu closing) makes xdotool die of the X error, so each search
  # is short and tried again, rather than one --sync search that such a death ends for good.
  local deadline=$((SECONDS + $1)) found
  while ((SECONDS < deadline)); do
    found=$(xdotool search --onlyvisible --name "$2" 2>/dev/null | head -n 1 || true)
    if [[ -n $found ]]; then
      echo "$found"
      return 0
    fi
    sleep 0.2
  done
}
