# Shared by the scripts that run the real client: a private Xvfb, the dev server on
# 127.0.0.1:8080 (or `dev_host`:`dev_port`) when nothing listens there yet, a settings folder of
# the script's own, waits with a bound, and cleanup of everything they started. Source
# it after setting `build` (the build directory) and `server` (the dev server binary).

pids=()
own_settings=
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ -n "$own_settings" ]; then rm -rf "$own_settings"; fi
}
trap cleanup EXIT

# use_own_settings_folder: the clients this script starts read and write a settings folder of its
# own (XDG_CONFIG_HOME), empty at the start, with a pictures folder inside it too (user-dirs.dirs),
# removed at the end. A window.conf or keys.conf the player's games left would otherwise change
# the window a script measures or records, and the script would change the player's.
use_own_settings_folder() {
  own_settings=$(mktemp -d /tmp/game-client-settings.XXXXXX)
  mkdir -p "$own_settings/config" "$own_settings/pictures"
  printf 'XDG_PICTURES_DIR="%s"\n' "$own_settings/pictures" >"$own_settings/config/user-dirs.dirs"
  export XDG_CONFIG_HOME=$own_settings/config
}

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

# listening_on PORT [HOST]: whether something accepts connections there (HOST: 127.0.0.1).
listening_on() { (exec 3<>"/dev/tcp/${2:-127.0.0.1}/$1") 2>/dev/null; }
listening_on_8080() { listening_on 8080; }

# wait_for SECONDS COMMAND...: polls COMMAND every 0.2 s until it succeeds or time runs out.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}

# ensure_dev_server [ARGS...]: starts the dev server with ARGS on `dev_host`:`dev_port` (default
# 127.0.0.1:8080) unless something listens there.
ensure_dev_server() {
  local host=${dev_host:-127.0.0.1} port=${dev_port:-8080}
  if listening_on "$port" "$host"; then
    echo "note: using the server that already listens on $host:$port" >&2
    return
  fi
  [ -x "$server" ] || { echo "nothing listens on $host:$port and there is no $server" >&2; exit 1; }
  "$server" --bind "$host" --port "$port" "$@" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do listening_on "$port" "$host" && break; sleep 0.1; done
}

# start_client [ARGS...]: the real client with ARGS in the background; its pid in `client`.
start_client() {
  "$build/game-client" "$@" >/dev/null 2>&1 &
  client=$!
  pids+=("$client")
}
