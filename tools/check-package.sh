#!/usr/bin/env bash
# Checks the Debian package built in BUILD: it holds every file the install
# rules name, declares its runtime libraries, and the viewer runs from where it
# unpacks (on the recorder, so no display or sound card is needed).
set -euo pipefail
build=${1:?usage: check-package.sh BUILD_DIR}
deb=$(ls -t "$build"/tintdeck_*.deb | head -n 1)
echo "checking $deb"

contents=$(dpkg-deb --contents "$deb")
for f in ./usr/bin/tintdeck ./usr/bin/tintdeck-record \
         ./usr/share/man/man1/tintdeck.1 ./usr/share/man/man1/tintdeck-record.1 \
         ./usr/share/tintdeck/COLORS.INC ./usr/share/tintdeck/EDGES.INC \
         ./usr/share/applications/tintdeck.desktop \
         ./usr/share/icons/hicolor/256x256/apps/tintdeck.png; do
  grep -q " $f\$" <<<"$contents" || grep -q " $f.gz\$" <<<"$contents" || {
    echo "missing from the package: $f" >&2
    exit 1
  }
done

depends=$(dpkg-deb --field "$deb" Depends)
for lib in libsdl2 libpng; do
  grep -q "$lib" <<<"$depends" || { echo "the package does not depend on $lib: $depends" >&2; exit 1; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"
(cd "$scratch" && ./usr/bin/tintdeck-record --keys "Esc Esc" --out out usr/share/tintdeck/COLORS.INC)
[ -s "$scratch/out/final.png" ] || { echo "the packaged recorder wrote no final.png" >&2; exit 1; }
grep -q '"ev":"end","reason":"closing"' "$scratch/out/trace.jsonl" || {
  echo "the packaged program did not end through the closing scene" >&2
  exit 1
}
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$scratch/usr/share/applications/tintdeck.desktop"
fi
if command -v lintian >/dev/null; then
  lintian --no-tag-display-limit --fail-on error "$deb"
fi
echo "package ok: $(wc -l <<<"$contents") entries, depends: $depends"
