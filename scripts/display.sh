# Sourced by scripts that run the web engine: gives them a display, one Xvfb for the whole run when
# there is none, stopped when the script ends. The engine's libraries leak a little at exit and
# share libstdc++'s checked code with ours: their suppressions keep our own leaks and faults fatal.
# GL stays off (its driver unloads itself before the leak check, hiding where it leaked).
if [ -z "${DISPLAY:-}" ]; then
  vorndal_display=":$((90 + RANDOM % 400))"
  Xvfb "$vorndal_display" -nolisten tcp -screen 0 1280x1024x24 >/dev/null 2>&1 &
  vorndal_xvfb=$!
  trap 'kill "$vorndal_xvfb" 2>/dev/null || true' EXIT
  export DISPLAY="$vorndal_display"
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${vorndal_display#:}" ] && break; sleep 0.1; done
fi
export NO_AT_BRIDGE=1 GTK_A11Y=none GDK_DEBUG=gl-disable
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}suppressions=$PWD/tests/support/ubsan.supp"
