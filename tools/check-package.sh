#!/usr/bin/env bash
# Checks the Debian packages built in OUT (tools/build-package.sh) without
# installing anything: the binary package holds every file the install rules
# name, its programs are stripped with their debugging information in the
# -dbgsym package, it declares its runtime libraries; lintian finds neither
# error nor warning in the upload (.changes: source and binary packages); the
# AppStream metadata and the desktop entry validate, and the metadata's release
# is the changelog's; the maintainer is one and the same everywhere; the bash
# completion works (tools/check-completion.sh); and the desktop entry starts
# what the package holds. The entry's Exec line is run as the desktop would run
# it, with its program taken from the unpacked usr/bin and its Path inside the
# unpacked tree: once with a file handed over (%f, a library with Linux line
# ends) and once without one (the sample library). The runs use SDL's offscreen
# video and dummy audio; piped keys bring each to its normal end, status 0 and
# nothing on standard error.
#   tools/check-package.sh OUT
set -euo pipefail
out=$(realpath "${1:?usage: check-package.sh OUT}")
tools=$(cd "$(dirname "$0")" && pwd)
changes=$(ls "$out"/tintdeck_*_"$(dpkg --print-architecture)".changes)
version=$(sed -n 's/^Version: //p' "$changes")
deb=$out/tintdeck_${version}_$(dpkg --print-architecture).deb
dbgsym=$out/tintdeck-dbgsym_${version}_$(dpkg --print-architecture).deb
source_tree=$out/tintdeck-$version
echo "checking $changes"

fail() {
  echo "check-package: $*" >&2
  exit 1
}

contents=$(dpkg-deb --contents "$deb")
# The names alone, a link as NAME -> TARGET.
names=$(awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' <<<"$contents")
for f in ./usr/bin/tintdeck ./usr/bin/tintdeck-record \
         ./usr/share/man/man1/tintdeck.1.gz ./usr/share/man/man1/tintdeck-record.1.gz \
         ./usr/share/tintdeck/COLORS.INC ./usr/share/tintdeck/EDGES.INC \
         ./usr/share/applications/tintdeck.desktop \
         ./usr/share/mime/packages/tintdeck.xml \
         ./usr/share/metainfo/org.example.tintdeck.metainfo.xml \
         ./usr/share/bash-completion/completions/tintdeck \
         "./usr/share/bash-completion/completions/tintdeck-record -> tintdeck" \
         ./usr/share/lintian/overrides/tintdeck \
         ./usr/share/doc/tintdeck/copyright ./usr/share/doc/tintdeck/changelog.gz; do
  grep -qxF -- "$f" <<<"$names" || fail "missing from the package: $f"
done
for size in 16 24 32 48 64 128 256; do
  grep -qxF "./usr/share/icons/hicolor/${size}x$size/apps/tintdeck.png" <<<"$names" ||
    fail "missing from the package: the ${size}x$size icon"
done

depends=$(dpkg-deb --field "$deb" Depends)
for lib in libsdl2 libpng libx11; do
  grep -q "$lib" <<<"$depends" || fail "the package does not depend on $lib: $depends"
done
# The maintainer is named in debian/control; the changelog's entry and the
# copyright file's contact must be the same.
maintainer=$(dpkg-deb --field "$deb" Maintainer)
[[ $maintainer != *@localhost* ]] || fail "the maintainer has no real address: $maintainer"
changed_by=$(sed -n 's/^Changed-By: //p' "$changes")
contact=$(sed -n 's/^Upstream-Contact: //p' "$source_tree/debian/copyright")
[[ $changed_by == "$maintainer" && $contact == "$maintainer" ]] ||
  fail "the maintainer differs: control '$maintainer', changelog '$changed_by', copyright '$contact'"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
dpkg-deb -x "$deb" "$root"
dpkg-deb -x "$dbgsym" "$scratch/dbgsym"
for program in "$root"/usr/bin/*; do
  file "$program" | grep -q ', stripped' || fail "not stripped in the package: ${program#"$root"}"
  id=$(readelf -n "$program" | sed -n 's/.*Build ID: //p')
  [ -f "$scratch/dbgsym/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" ] ||
    fail "the -dbgsym package lacks the debugging information of ${program#"$root"}"
done

# The whole upload as a distribution receives it. Informational tags are shown
# (the report of the stage lists why each stays); errors and warnings fail.
lintian --fail-on error,warning --display-info --pedantic --tag-display-limit 0 "$changes"

metainfo=$root/usr/share/metainfo/org.example.tintdeck.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo" | tee "$scratch/appstream"
! grep -qE '^(E|W):' "$scratch/appstream" || fail "the AppStream metadata has errors or warnings"
# And as installed, beside the desktop entry and the icons it names.
appstreamcli validate-tree --no-net --pedantic "$root" | tee "$scratch/appstream-tree"
! grep -qE '^(E|W):' "$scratch/appstream-tree" || fail "the installed AppStream metadata has errors or warnings"
release=$(grep -o '<release version="[^"]*" date="[^"]*"' "$metainfo")
# The day as the changelog writes it ("Wed, 23 Dec 2026 12:00:00 +0000").
changelog_date=$(date -d "$(dpkg-parsechangelog -l "$source_tree/debian/changelog" -S Date | cut -d' ' -f2-4)" +%F)
[[ $release == "<release version=\"$version\" date=\"$changelog_date\"" ]] ||
  fail "the metadata's release is $release, the changelog's $version of $changelog_date"

# The manual pages as mandoc checks them: no error, warning or matter of style.
for page in "$root"/usr/share/man/man1/*.1.gz; do
  mandoc -Tlint -W style "$page" >"$scratch/mandoc" 2>&1 || true
  [ ! -s "$scratch/mandoc" ] || fail "mandoc -Tlint: $(cat "$scratch/mandoc")"
done
# The type of POV-Ray's scenes as shared-mime-info reads it, beside its own.
mkdir -p "$scratch/mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$root/usr/share/mime/packages/tintdeck.xml" \
  "$scratch/mime/packages/"
update-mime-database "$scratch/mime" >"$scratch/mime.log" 2>&1 ||
  fail "update-mime-database: $(cat "$scratch/mime.log")"
grep -qx '[0-9]*:text/x-povray:\*\.pov' "$scratch/mime/globs2" ||
  fail "the mime type gives *.pov no text/x-povray: $(grep -i pov "$scratch/mime/globs2")"

desktop-file-validate "$root/usr/share/applications/tintdeck.desktop" >"$scratch/desktop" 2>&1 || true
[ ! -s "$scratch/desktop" ] || fail "desktop-file-validate: $(cat "$scratch/desktop")"

"$tools/check-completion.sh" "$root"

# The value of KEY in the [Desktop Entry] group of ENTRY.
entry_key() {
  sed -n '/^\[Desktop Entry\]/,/^\[/{s/^'"$2"'=//p}' "$1" | head -n 1
}

# Runs ENTRY's Exec line from the unpacked tree, with %f replaced by FILE when
# one is given and removed when not. Only what a plain entry needs is read:
# words between blanks and the field code %f; anything that would need the
# desktop's quoting rules is refused rather than guessed at.
run_entry() {
  local entry=$1 file=${2-} exec path word
  exec=$(entry_key "$entry" Exec)
  path=$(entry_key "$entry" Path)
  [[ -n $exec ]] || fail "the desktop entry has no Exec line"
  [[ $exec != *[\"\'\\\`\$\;\&\|\<\>\(\)\*\?\~]* ]] || fail "Exec needs quoting this check does not read: $exec"
  local -a words command=()
  read -ra words <<<"$exec"
  for word in "${words[@]}"; do
    case $word in
      %f) [[ -z $file ]] || command+=("$file") ;;
      *%*) fail "Exec holds a field code other than %f: $word" ;;
      *) command+=("$word") ;;
    esac
  done
  [[ ${command[0]} != */* ]] || fail "Exec names a path, not a program on PATH: ${command[0]}"
  [[ -x $root/usr/bin/${command[0]} && -f $root/usr/bin/${command[0]} ]] ||
    fail "Exec names ${command[0]}, which the package does not hold in usr/bin"
  command[0]=$root/usr/bin/${command[0]}
  local folder=$scratch
  if [[ -n $path ]]; then
    [[ $path == /* && -d $root$path ]] || fail "the entry's Path is not a folder of the package: $path"
    folder=$root$path
  fi
  local status=0
  (cd "$folder" && printf '\033\033\033\033' |
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout 60 "${command[@]}" 2>"$scratch/errors") ||
    status=$?
  [[ $status -eq 0 ]] || fail "'$exec' with '${file:-no file}' ended with status $status: $(cat "$scratch/errors")"
  [[ ! -s $scratch/errors ]] || fail "'$exec' with '${file:-no file}' wrote to standard error: $(cat "$scratch/errors")"
  echo "entry ran: $exec, ${file:-no file}: status 0"
}

entry=$root/usr/share/applications/tintdeck.desktop
# A library as a Linux editor writes it: lines end in a line feed alone.
mkdir -p "$scratch/home"
printf '#declare Sand = color red 0.9 green 0.8 blue 0.5\n#declare Sea = color red 0.1 green 0.4 blue 0.7\n#declare Moss = color red 0.4 green 0.5 blue 0.2\n' \
  >"$scratch/home/linux-text.inc"
run_entry "$entry" "$scratch/home/linux-text.inc"
run_entry "$entry"
# The check itself: an entry naming a program the package lacks must fail it.
sed 's/^Exec=tintdeck/Exec=tintdeck-missing/' "$entry" >"$scratch/missing.desktop"
if (run_entry "$scratch/missing.desktop") 2>/dev/null; then
  fail "an entry naming a program the package does not hold passed the check"
fi
echo "package ok: $(wc -l <<<"$contents") entries, depends: $depends"
