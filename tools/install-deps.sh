#!/usr/bin/env bash
# Installs the Debian packages a make target needs, but only when one is missing, so repeated
# `make` runs cost nothing. With no argument: what the program needs to be built and run (`make
# run`). With --tests: that and what only the tests and benchmarks need (`make test`), including the
# export tests' second ADIF reader from npm, so a machine that only runs the program needs no
# network past Debian's mirror. With other arguments: those packages instead (the extra tools of one
# make target, e.g. tools/install-fuzz-deps.sh).
set -euo pipefail

packages=(
  cmake g++ make ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-serialport-dev qt6-multimedia-dev
  qt6-speech-dev qt6-speech-flite-plugin qt6-tools-dev qt6-svg-dev
  libsqlite3-dev libsqlitecpp-dev libplist-dev libplist-utils qtkeychain-qt6-dev
  libcurl4-openssl-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # qt6-image-formats-plugins: the TIFF reader (and WebP's), for the scans the media drop offers to take.
  qt6-image-formats-plugins
  # gst-discoverer-1.0: tells a dropped file a movie or a sound, in a child process.
  gstreamer1.0-plugins-base-apps
  # libxcb1-dev: the X protocol library a notice declares with that it takes no keyboard.
  libxcb1-dev
  # The country data and the world map are made at build time from these.
  hamradio-files trustedqsl xplanet-images
  # The faces a desktop Debian draws Arial, Helvetica, Times and Courier with (the label fonts), and
  # fontconfig's fc-match, which the font tests ask what those names resolve to.
  fonts-urw-base35 fontconfig
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev libhamlib-dev libhamlib-utils
  # gst-launch-1.0, with which the media drop tests make their short movies and sounds.
  gstreamer1.0-tools
  # xdotool: the operator's keys and clicks on the X display of the tests (testing/XDisplay).
  xdotool
  # xwininfo: where the X server has a window's frame, which the keyboard tests click on.
  x11-utils
  # qt6-gtk-platformtheme: GTK's own file dialogs in Qt programs, as a GNOME-like desktop gives them
  # (QT_QPA_PLATFORMTHEME=gtk3), for the tests of the keyboard after such a dialog.
  qt6-gtk-platformtheme
  xvfb xauth openbox dbus dbus-x11 gnome-keyring libsecret-tools socat sqlite3 poppler-utils python3 python3-aiosmtpd openssl
  fldigi
  # A real web proxy whose refusals the web transfers tell in its words.
  tinyproxy
  # libproxy's JavaScript runner, without which it fetches a proxy auto-configuration file and
  # never runs it (the desktops that offer such files install it).
  libproxy1-plugin-webkit
)
tests=false
if [ "${1:-}" = "--tests" ]; then
  tests=true
  shift
  packages+=("${test_packages[@]}")
  # Node with npm runs a second ADIF reader in the export tests. Some machines carry a Node build
  # that bundles npm, which Debian's separate npm package would conflict with: ask for them only if
  # absent.
  command -v node >/dev/null 2>&1 || packages+=(nodejs)
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi
[ $# -gt 0 ] && packages=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
fi

# The export tests' second ADIF reader (an npm package pinned by its lock file) goes into its folder
# here, so that the tests themselves need no network. Fetched again only when the lock file changed.
if $tests && [ $# -eq 0 ]; then
  reader="$(cd "$(dirname "$0")/.." && pwd)/logbook/search/tests/adif-reader"
  if ! cmp -s "$reader/package-lock.json" "$reader/node_modules/.installed-lock.json"; then
    echo "Installing the export tests' second ADIF reader (npm ci in $reader)"
    (cd "$reader" && npm ci --no-audit --no-fund)
    cp "$reader/package-lock.json" "$reader/node_modules/.installed-lock.json"
  fi
fi
