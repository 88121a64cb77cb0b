# Shared by the scripts that run the real client: a private Xvfb, the dev server on port 8080
# (or `dev_port`) when nothing listens there yet, and cleanup of everything they started. Source
# it after setting `build` (the build directory) and `server` (the dev server binary).

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

# start_private_display [:N]: an Xvfb on :N, or on a display nobody holds; -noreset keeps Xvfb
# from resetting when its last client leaves.
start_private_display() {
  local n
  for n in $(seq 150 250); do [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break; done
  export DISPLAY=${1:-:$n}
  Xvfb "$DISPLAY" -screen 0 1024x768x24 -noreset -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}

listening_on() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
listening_on_8080() { listening_on 8080; }

# ensure_dev_server [ARGS...]: starts the dev server with ARGS on port `dev_port` (default 8080)
# unless something listens there.
ensure_dev_server() {
  local port=${dev_port:-8080}
  if listening_on "$port"; then
    echo "note: using the server that already listens on $port" >&2
    return
  fi
  [ -x "$server" ] || { echo "nothing listens on $port and there is no $server" >&2; exit 1; }
  "$server" --port "$port" "$@" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do listening_on "$port" && break; sleep 0.1; done
}

# start_client: the real client in the background; its pid in `client`.
start_client() {
  "$build/game-client" >/dev/null 2>&1 &
  client=$!
  pids+=("$client")
}
