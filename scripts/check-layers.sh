#!/usr/bin/env bash
# scripts/check-layers.sh: the client's folders are libraries linked one way. A folder may include
# headers of its own and of the folders before it in this order, never of one after it:
#   text, platform, protocol, client, ui, net, play, app
# (server/ builds on protocol/ alone; tests, benchmarks and fuzz targets may include anything).
# Prints every include that breaks the order and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

layers=(text platform protocol client ui net play app)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done
rank[server]=${rank[protocol]}

status=0
for folder in "${!rank[@]}"; do
  while IFS=: read -r file line included; do
    target=${included%%/*}
    [[ -n ${rank[$target]:-} ]] || continue
    if ((rank[$target] > rank[$folder])); then
      echo "$file:$line: $folder/ includes $included, a layer above it" >&2
      status=1
    fi
  done < <(grep -rnoE '^#include "[a-z_]+/[^"]+"' "$folder" --include='*.h' --include='*.cpp' |
           sed -E 's/:#include "/:/; s/"$//')
done
[[ $status -eq 0 ]] && echo "layers: every include points down"
exit $status
