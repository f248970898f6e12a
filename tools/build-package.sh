#!/usr/bin/env bash
# Builds the Debian source and binary packages the way a distribution does:
# dpkg-buildpackage on a clean copy of the tree, so the work tree stays as it
# is. OUT receives the copy (OUT/tintdeck-VERSION) and, beside it, the .dsc,
# the source tarball, the .deb files, the .buildinfo and the .changes. The
# build makes only the programs and what they install (debian/rules); JOBS
# builds in parallel. As every build of make test, it fails on a compiler
# warning (a distribution's own dpkg-buildpackage does not).
#   tools/build-package.sh OUT [JOBS]
set -euo pipefail
out=$(realpath -m "${1:?usage: build-package.sh OUT [JOBS]}")
jobs=${2:-$(nproc)}
top=$(cd "$(dirname "$0")/.." && pwd)
version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
tree=$out/tintdeck-$version

rm -rf "$out"
mkdir -p "$tree"
# The files of the tree, without builds and what git ignores: the ones a clone
# has, plus any new ones not yet committed.
if git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$top" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf -) | tar -xf - -C "$tree"
else
  (cd "$top" && tar --exclude=./build --exclude=./tests/web/node_modules -cf - .) | tar -xf - -C "$tree"
fi
cd "$tree"
echo "building the packages of tintdeck $version in $tree (log: $out/build.log)"
DEB_BUILD_OPTIONS="nocheck parallel=$jobs" dpkg-buildpackage -us -uc >"$out/build.log" 2>&1 || {
  tail -n 60 "$out/build.log" >&2
  echo "build-package: dpkg-buildpackage failed (the whole log is $out/build.log)" >&2
  exit 1
}
if grep -E ':[0-9]+:([0-9]+:)? warning: ' "$out/build.log"; then
  echo "build-package: the compilers warned (above; the whole log is $out/build.log)" >&2
  exit 1
fi
ls -l "$out"/*.deb
