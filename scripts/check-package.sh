#!/usr/bin/env bash
# scripts/check-package.sh [DEB]: puts the Debian package through lintian (no error or warning
# allowed), installs it with apt-get on a clean minimal Debian 12 (scripts/lib/fresh_debian.sh;
# root, network), runs what it installed there, then purges it and the packages it brought and
# finds nothing of it left: every file it installed gone, and no file outside apt's and dpkg's
# own records and caches that was not there before. DEB defaults to a fresh scripts/package.sh
# build. Slow, so not part of scripts/test.sh.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

package=${1:-$("$repo/scripts/package.sh")}
package=$(realpath "$package")
command -v lintian >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends lintian

echo "== $(basename "$package")"
dpkg-deb --field "$package" Depends
echo "== lintian"
findings=$(lintian --fail-on error,warning "$package" 2>&1) && clean=true || clean=false
grep -v '^running with root privileges' <<<"$findings" || echo "no errors, no warnings"
$clean || { echo "check-package: lintian found errors or warnings" >&2; exit 1; }

source "$repo/scripts/lib/fresh_debian.sh"
fresh_debian "$(mktemp -u /var/tmp/check-package.XXXXXX)"
cp "$package" "$debian/tmp/"

# The system's files, less what apt and dpkg keep of their own (package lists, the database,
# downloaded packages, logs), the folders of the running system, and the backups of the user and
# group files that adding a system user leaves: a dependency (dbus, for SDL) adds one, and Debian
# keeps system users when their package is purged.
in_debian 'cat >/tmp/list-files <<"EOF"
find / -xdev \( -path /proc -o -path /dev -o -path /tmp -o -path /run -o -path /var/cache/apt \
  -o -path /var/cache/debconf -o -path /var/lib/apt -o -path /var/lib/dpkg -o -path /var/log \) -prune \
  -o -print | grep -vxE "/etc/(passwd|group|shadow|gshadow)-" | sort
EOF'
in_debian 'apt-get update -qq && sh /tmp/list-files >/tmp/before-install'
in_debian "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./tmp/$(basename "$package") 2>&1 | grep -v '^debconf: ' | tail -n 3"
# The package's files, folders aside.
in_debian 'cat >/tmp/package-files <<"EOF"
dpkg -L game-client | while read -r path; do if [ -f "$path" ]; then echo "$path"; fi; done
EOF'
in_debian '
  set -e
  echo "== installed"
  sh /tmp/package-files | tee /tmp/installed
  echo "== game-client --version"; game-client --version
  echo "== game-server --version"; game-server --version
  echo "== game-client without a display (exit code 1 expected)"
  status=0; game-client 2>&1 || status=$?; echo "exit code $status"; [ $status -eq 1 ]
'
in_debian '
  set -e
  echo "== apt-get purge --autoremove game-client"
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq --autoremove game-client 2>&1 | grep -v "^debconf: " | tail -n 1
  left=$(while read -r path; do if [ -e "$path" ]; then echo "$path"; fi; done </tmp/installed)
  [ -z "$left" ] || { echo "the package'"'"'s files are still there: $left"; exit 1; }
  sh /tmp/list-files >/tmp/after-purge
  new=$(comm -13 /tmp/before-install /tmp/after-purge)
  [ -z "$new" ] || { echo "files that were not there before the install: $new"; exit 1; }
  echo "nothing left: every file of the package gone, no file or folder that was not there before"
'
echo "check-package: lintian clean; installed, ran and purged without a trace on a clean Debian 12"
