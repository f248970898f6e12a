#!/usr/bin/env bash
# Writes samples/COLORS.INC, the bundled colour library, from the X11 colour
# list that Debian's x11-common package ships (/usr/share/X11/rgb.txt).
# Run by hand when the sample is to change; the result is committed, so the
# build does not need x11-common.
#
#   tools/make_sample_library.sh [rgb.txt] > samples/COLORS.INC
#
# One-word names only (the many-word spellings repeat them), the grey ramps
# left out (two hundred greys would fill a page), each name once whatever its
# letter case, its first letter a capital. Levels 0..255 become components
# 0..1 with six decimals. Lines end in CR LF, as the viewer's files do.
set -euo pipefail

rgb=${1:-/usr/share/X11/rgb.txt}
if [[ ! -r $rgb ]]; then
  echo "make_sample_library: cannot read $rgb (Debian package x11-common)" >&2
  exit 1
fi

awk '
BEGIN {
  printf "// COLORS.INC: named colours for TINTDECK, in the declaration form\r\n"
  printf "// of the ray tracer'"'"'s colour library. Made by tools/make_sample_library.sh\r\n"
  printf "// from the X11 colour list; levels 0..255 divided by 255.\r\n"
  printf "\r\n"
}
/^!/ { next }
NF == 4 {
  name = $4
  if (tolower(name) ~ /^gr[ae]y[0-9]+$/) next
  key = tolower(name)
  if (key in seen) next
  seen[key] = 1
  name = toupper(substr(name, 1, 1)) substr(name, 2)
  printf "#declare %s = color red %.6f green %.6f blue %.6f\r\n", name, $1 / 255, $2 / 255, $3 / 255
}
' "$rgb"
