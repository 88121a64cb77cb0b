# A clean minimal Debian 12 or 13 to try the project on, as a new user's machine would be: a
# `debootstrap --variant=minbase bookworm` (or trixie) folder made once and kept
# (/var/tmp/bookworm-min, /var/tmp/trixie-min), copied afresh for each check. Needs root. Source
# it, then:
#   fresh_debian DIR [12|13]
#                      copies the base of that release (12 unless told) to DIR with the /etc/hosts
#                      every installed system has, a
#                      resolver and /proc, /dev, /dev/pts mounted, and the host's X socket folder,
#                      so that a display started inside sees the numbers taken outside (the
#                      network namespace, where X servers also listen, is the host's)
#   in_debian CMD...   runs CMD with bash -c inside it, as a root login shell has it: root's
#                      PATH (without the games' folders, which only other users' PATH has), no
#                      LANG or LC_* set, as a minimal machine or a container has
# The mounts go and DIR is removed when the script exits.

debian=""

release_debian() {
  [[ -n $debian && -d $debian ]] || return 0
  for mount in tmp/.X11-unix dev/pts dev proc; do
    mountpoint -q "$debian/$mount" && umount -l "$debian/$mount"
  done
  # Never delete through a mount that is still there: it would reach the host's own files.
  if grep -q " $debian/" /proc/self/mounts; then
    echo "fresh_debian: $debian still has mounts, left in place" >&2
    return 1
  fi
  rm -rf --one-file-system "$debian"
}
trap release_debian EXIT

fresh_debian() {
  [[ $(id -u) -eq 0 ]] || { echo "fresh_debian: needs root (debootstrap and chroot)" >&2; exit 1; }
  local release=${2:-12} codename
  case $release in
    12) codename=bookworm ;;
    13) codename=trixie ;;
    *) echo "fresh_debian: release $release is neither 12 nor 13" >&2; exit 2 ;;
  esac
  local base=/var/tmp/$codename-min
  if [[ ! -x $base/usr/bin/apt-get ]]; then
    command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap
    echo "Making a minimal Debian $release in $base (once; a few minutes)"
    rm -rf --one-file-system "$base"
    debootstrap --variant=minbase "$codename" "$base" http://deb.debian.org/debian >/dev/null
  fi
  debian=$1
  [[ -e $debian ]] && { echo "fresh_debian: $debian already exists" >&2; exit 1; }
  cp -a "$base" "$debian"
  printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' >"$debian/etc/hosts"
  cp /etc/resolv.conf "$debian/etc/resolv.conf"
  mount -t proc proc "$debian/proc"
  mount --bind /dev "$debian/dev"
  mount --bind /dev/pts "$debian/dev/pts"
  mkdir -p /tmp/.X11-unix "$debian/tmp/.X11-unix"
  chmod 1777 /tmp/.X11-unix
  mount --bind /tmp/.X11-unix "$debian/tmp/.X11-unix"
}

in_debian() {
  chroot "$debian" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c "$*"
}
