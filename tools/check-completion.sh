#!/usr/bin/env bash
# Checks the bash completion in ROOT, an unpacked package: bash-completion's
# own loader finds it for both programs, under their names, when ROOT/usr/share
# is where it looks; each program's options as offered are exactly those its
# --help lists, and so are the key names after --keys; and a few command lines
# complete as they should: a key after others in one quoted script, folders
# after --out, palette files after --palette, colour files for the name.
#   tools/check-completion.sh ROOT
set -euo pipefail
root=$(realpath "${1:?usage: check-completion.sh ROOT}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A folder to complete names in, and one of names with blanks.
mkdir -p "$scratch/files/sheets" "$scratch/files/more" "$scratch/blanks/my dir"
touch "$scratch/blanks/"{"my colours.inc","my notes.txt","my sheet.png"}
touch "$scratch/files/"{a.inc,B.INC,c.pov,notes.txt,-dash.inc,sheet.gpl,sheet.png,SHEET.CSS}

# The options --help lists under "Options:", one a line.
help_options() {
  "$root/usr/bin/$1" --help | sed -n '/^Options:$/,/^$/p' |
    grep -oE '^ +(-[A-Za-z], )?--[a-z][a-z-]*' | tr -s ', ' '\n' | grep .
}

# The key names the recorder's --help gives for SCRIPT ("key names (Enter Esc
# ... F1..F12), single characters, Shift, and +S"), one a line, with Shift.
help_key_names() {
  local names
  names=$("$root/usr/bin/tintdeck-record" --help | tr '\n' ' ' | sed -n 's/.*key names (\([^)]*\)).*/\1/p')
  [[ -n $names ]] || return 0
  for name in $names; do
    if [[ $name =~ ^F([0-9]+)\.\.F([0-9]+)$ ]]; then
      seq -f 'F%g' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
    else
      echo "$name"
    fi
  done
  ! "$root/usr/bin/tintdeck-record" --help | grep -q ', Shift,' || echo Shift
}

cat >"$scratch/check.bash" <<'CHECK'
set -u
root=$1 files=$2 scratch=$3 tab=$'\t'
source /usr/share/bash-completion/bash_completion
# As the installed package: bash-completion looks in the data folders.
export XDG_DATA_DIRS=$root/usr/share
failures=0
fail() {
  echo "check-completion: $*" >&2
  failures=$((failures + 1))
}
for program in tintdeck tintdeck-record; do
  __load_completion "$program" || fail "bash-completion finds no completion for $program"
  [[ $(complete -p "$program" 2>&1) == "complete -F _tintdeck $program" ]] ||
    fail "complete -p $program: $(complete -p "$program" 2>&1)"
done
# Outside a completion bash refuses compopt; what it would set does not matter here.
compopt() { :; }

# Completes the command line WORDS..., the last word the one being completed,
# and prints the candidates sorted, one a line.
candidates() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _tintdeck "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  ((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

for program in tintdeck tintdeck-record; do
  offered=$(candidates "$program" -)
  listed=$(LC_ALL=C sort "$scratch/$program.options")
  [[ $offered == "$listed" ]] ||
    fail "$program: the options offered are not those --help lists:
$(diff <(echo "$offered") <(echo "$listed") | sed -n 's/^</  offered only: /p; s/^>/  --help only:  /p')"
done

offered=$(candidates tintdeck-record --keys '')
listed=$(LC_ALL=C sort "$scratch/key-names")
[[ -n $listed && $offered == "$listed" ]] ||
  fail "the key names offered after --keys are not those --help lists:
$(diff <(echo "$offered") <(echo "$listed") | sed -n 's/^</  offered only: /p; s/^>/  --help only:  /p')"

cd "$files"
# The command line, then the candidates (blank-separated, sorted as LC_ALL=C sorts).
while IFS='|' read -r line expected; do
  eval "words=($line)"
  got=$(candidates "${words[@]}" | tr '\n' ' ' | sed 's/ $//')
  [[ $got == "$expected" ]] || fail "'$line': got '$got', not '$expected'"
done <<'CASES'
tintdeck-record --keys P|PgDn PgUp
tintdeck-record --keys F1|F1 F10 F11 F12
tintdeck-record --keys=E|End Enter Esc
tintdeck-record --keys S|Shift Space
tintdeck-record --keys '"Esc Esc H'|Esc Esc Home
tintdeck-record --out ''|more sheets
tintdeck-record --palette ''|SHEET.CSS c.pov more sheet.gpl sheet.png sheets
tintdeck-record --scale ''|
tintdeck-record --version ''|
tintdeck --library-path ''|more sheets
tintdeck ''|-dash.inc B.INC a.inc c.pov more sheets
tintdeck a.inc ''|-dash.inc B.INC a.inc c.pov more sheets
tintdeck --unix-text ''|-dash.inc B.INC a.inc c.pov more sheets
tintdeck -- -|-dash.inc
tintdeck --u|--unix-text
tintdeck --as|--as-rendered --assumed-gamma
tintdeck --assumed-gamma ''|
tintdeck --keys ''|-dash.inc B.INC a.inc c.pov more sheets
CASES

# The words as typed, a tab between them, so that a blank typed "\ " or
# inside quotes stays as it is; then the candidates, ';' between them.
cd ../blanks
while IFS='|' read -r line expected; do
  IFS=$'\t' read -ra words <<<"$line"
  got=$(candidates "${words[@]}" | paste -sd ';')
  [[ $got == "$expected" ]] || fail "'$line': got '$got', not '$expected'"
done <<CASES
tintdeck${tab}my|my colours.inc;my dir
tintdeck${tab}my\\ |my colours.inc;my dir
tintdeck${tab}'my |my colours.inc;my dir
tintdeck${tab}"my c|my colours.inc
tintdeck${tab}my\\ d|my dir
tintdeck-record${tab}--palette${tab}my\\ |my dir;my sheet.png
CASES
exit $((failures > 0))
CHECK

for program in tintdeck tintdeck-record; do
  [ -f "$root/usr/share/bash-completion/completions/$program" ] ||
    { echo "check-completion: no completion for $program in the package" >&2; exit 1; }
  help_options "$program" >"$scratch/$program.options"
done
help_key_names >"$scratch/key-names"
bash "$scratch/check.bash" "$root" "$scratch/files" "$scratch"
echo "completion ok: $(cat "$scratch"/*.options | wc -l) options of both programs and $(wc -l <"$scratch/key-names") key names, as --help lists them"
