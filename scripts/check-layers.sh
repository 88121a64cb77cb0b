#!/usr/bin/env bash
# scripts/check-layers.sh: the client's folders are libraries linked one way. Each folder may
# include headers of its own and of the folders listed for it below, never others:
#   text      nothing
#   platform  text
#   protocol  text
#   client    text platform protocol
#   net       text platform protocol client
#   play      text platform protocol client net
#   ui        text platform protocol client          (beside net and play, not above them)
#   app       everything: it only wires the layers together
#   server    text protocol
# (tests, benchmarks and fuzz targets may include anything).
# Prints every include that breaks the rule and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [text]="text"
  [platform]="text platform"
  [protocol]="text protocol"
  [client]="text platform protocol client"
  [net]="text platform protocol client net"
  [play]="text platform protocol client net play"
  [ui]="text platform protocol client ui"
  [app]="text platform protocol client net play ui app"
  [server]="text protocol server"
)

status=0
for folder in "${!allowed[@]}"; do
  while IFS=: read -r file line included; do
    target=${included%%/*}
    [[ -n ${allowed[$target]:-} ]] || continue
    if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
      echo "$file:$line: $folder/ includes $included, which it may not" >&2
      status=1
    fi
  done < <(grep -rnoE '^#include "[a-z_]+/[^"]+"' "$folder" --include='*.h' --include='*.cpp' |
           sed -E 's/:#include "/:/; s/"$//')
done
[[ $status -eq 0 ]] && echo "layers: every include points down"
exit $status
