#!/bin/sh
# Every test has a name of its own that reads well and stays the same from one
# run to the next, so that ctest -R can name it: each test program lists its
# tests twice and the two lists agree, and no name ctest shows carries a
# printed parameter value ("# GetParam() = 12-byte object <...>") or a bare
# parameter index where a name generator should name the case.
# Usage: tools/check-test-names.sh BUILD (a native build with its tests)
set -eu
build=${1:?usage: tools/check-test-names.sh BUILD}
status=0
names() { "$1" --gtest_list_tests | sed 's/  *#.*//'; }
for program in $(find "$build/tests" -type f -perm -u+x ! -path '*/CMakeFiles/*' | sort); do
  if ! first=$(names "$program") || ! second=$(names "$program"); then
    echo "$program: cannot list its tests" >&2
    status=1
  elif [ "$first" != "$second" ]; then
    echo "$program: its tests' names change from one run to the next" >&2
    status=1
  fi
done
shown=$(ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p')
unnamed=$(printf '%s\n' "$shown" | grep -E 'GetParam\(\)|TypeParam|byte object|/[0-9]+$' || true)
if [ -n "$unnamed" ]; then
  echo "tests named by their parameters' values or indices, not by a name of their own:" >&2
  printf '%s\n' "$unnamed" >&2
  status=1
fi
count=$(printf '%s\n' "$shown" | wc -l)
[ "$status" -eq 0 ] && echo "test names: $count, each readable and the same in two runs"
exit "$status"
