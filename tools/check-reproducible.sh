#!/usr/bin/env bash
# Builds the source package in OUT a second time, as another builder would:
# a year later by the clock, in another folder, in a French locale, another
# time zone, umask and home, as the user nobody; then every .deb must be byte
# for byte the one in OUT. The date in the packages is the changelog's
# (SOURCE_DATE_EPOCH), so nothing of the builder's may show. On a difference
# diffoscope says where it lies. Switching users needs root (sudo otherwise).
#   tools/check-reproducible.sh OUT [JOBS]
set -euo pipefail
out=$(realpath "${1:?usage: check-reproducible.sh OUT [JOBS]}")
jobs=${2:-$(nproc)}
dsc=$(ls "$out"/tintdeck_*.dsc)
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi

scratch=$(mktemp -d /tmp/tintdeck-rebuild.XXXXXX)
trap '"${sudo[@]}" rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
# A deeper, longer folder than the first build's.
again=$scratch/another/build/folder/for/the/second/time
mkdir -p "$again" "$scratch/home" "$scratch/locale"
cp "$dsc" "$out"/tintdeck_*.tar.* "$again"/
# A locale of its own in the scratch folder: no system locale is generated.
localedef -i fr_FR -f UTF-8 "$scratch/locale/fr_FR.UTF-8" 2>/dev/null || [ -d "$scratch/locale/fr_FR.UTF-8" ]
umask_again=0002
[ "$(umask)" != 0002 ] || umask_again=0022
"${sudo[@]}" chown -R nobody:nogroup "$again" "$scratch/home"

# The search path is a Debian builder's: with /bin first, CMake would take / for
# the prefix of SDL2's package files (/bin is /usr/bin), and they would not work.
echo "rebuilding $(basename "$dsc") as nobody, 398 days on, in $again, fr_FR.UTF-8, umask $umask_again"
"${sudo[@]}" setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env \
  env PATH=/usr/local/bin:/usr/bin:/bin HOME="$scratch/home" LOCPATH="$scratch/locale" LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 \
  LANGUAGE=fr TZ=Pacific/Kiritimati DEB_BUILD_OPTIONS="nocheck parallel=$jobs" \
  faketime -f +398d sh -c 'umask "$1" && cd "$2" && dpkg-source -x ./*.dsc &&
    cd tintdeck-*/ && dpkg-buildpackage -us -uc' sh "$umask_again" "$again" >"$out/rebuild.log" 2>&1 || {
  tail -n 40 "$out/rebuild.log" >&2
  echo "check-reproducible: the second build failed; its log is $out/rebuild.log" >&2
  exit 1
}

status=0
for deb in "$out"/*.deb; do
  name=$(basename "$deb")
  if [ ! -f "$again/$name" ]; then
    echo "check-reproducible: the second build made no $name" >&2
    status=1
  elif cmp -s "$deb" "$again/$name"; then
    echo "identical: $name ($(stat -c %s "$deb") bytes, sha256 $(sha256sum <"$deb" | cut -c1-16)...)"
  else
    echo "check-reproducible: $name differs between the two builds:" >&2
    diffoscope --text - "$deb" "$again/$name" 2>&1 | head -n 200 >&2 || true
    status=1
  fi
done
exit $status
