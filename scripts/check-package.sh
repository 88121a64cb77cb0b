#!/usr/bin/env bash
# scripts/check-package.sh [DEB]: installs the Debian package with apt-get on a clean minimal
# Debian 12 (scripts/lib/fresh_debian.sh; root, network) and runs what it installed there. DEB
# defaults to a fresh scripts/package.sh build. Slow, so not part of scripts/test.sh.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

package=${1:-$("$repo/scripts/package.sh")}
package=$(realpath "$package")
source "$repo/scripts/lib/fresh_debian.sh"
fresh_debian "$(mktemp -u /var/tmp/check-package.XXXXXX)"

echo "== $(basename "$package")"
dpkg-deb --field "$package" Depends
cp "$package" "$debian/tmp/"
in_debian "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./tmp/$(basename "$package") 2>&1 | grep -v '^debconf: ' | tail -n 3"
in_debian '
  set -e
  echo "== installed"
  dpkg -L game-client | grep -E "^/usr/(bin|share/applications|share/icons)/.*\.(desktop|png)$|^/usr/bin/."
  echo "== game-client --version"; game-client --version
  echo "== game-server --version"; game-server --version
  echo "== game-client without a display (exit code 1 expected)"
  status=0; game-client 2>&1 || status=$?; echo "exit code $status"; [ $status -eq 1 ]
'
echo "check-package: installed and ran on a clean Debian 12"
