#!/usr/bin/env bash
# Builds the suite's Debian binary package from this checkout with the files in
# debian/ (debhelper, CMake's release build and install rules) and checks it
# with lintian. Installs what the build needs with apt-get when missing, as
# scripts/setup.sh does.
# Usage: scripts/package.sh [folder]   (default: build/package)
# The package is <folder>/qiv-vorn-utilities_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-build/package}")"

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
apt_updated=
apt_install() {
  [ -n "$apt_updated" ] || { "${sudo_cmd[@]}" apt-get update -qq; apt_updated=1; }
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get "$@"
}

need=()
for p in dpkg-dev debhelper lintian; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
[ ${#need[@]} -eq 0 ] || apt_install install -y -qq "${need[@]}"
# The build dependencies are the ones debian/control lists, nothing kept here.
dpkg-checkbuilddeps 2>/dev/null || apt_install build-dep -y -qq ./

# The package is built from a copy of the checkout's files (what git tracks,
# and new files it does not ignore), so that no earlier build folder and
# nothing beside the checkout takes part.
version="$(dpkg-parsechangelog -S Version)"
stage="$out/qiv-vorn-utilities-$version"
rm -rf "$stage"
mkdir -p "$stage"
trap 'rm -rf "$stage"' EXIT
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' f; do
    [ -e "$f" ] && printf '%s\0' "$f"
  done | tar --null -T - -cf - | tar -xf - -C "$stage"
else
  tar --exclude=./build -cf - . | tar -xf - -C "$stage"
fi

# As many jobs as cores, unless DEB_BUILD_OPTIONS says how many.
jobs=(-Jauto)
[[ " ${DEB_BUILD_OPTIONS:-} " != *" parallel="* ]] || jobs=()
(cd "$stage" && dpkg-buildpackage -b -us -uc "${jobs[@]}")

arch="$(dpkg-architecture -q DEB_HOST_ARCH)"
deb="$out/qiv-vorn-utilities_${version}_${arch}.deb"
lintian --fail-on error,warning "$deb"
echo "$deb"
