#!/usr/bin/env bash
# Runs the source package's autopkgtest (debian/tests) on the binary package
# in OUT, as a distribution's test machine would: autopkgtest installs the
# .deb with apt and runs each test against the installed files. The testbed is
# this machine seen through a private mount namespace in which /usr, /etc and
# /var are overlays on a scratch folder, so the install, and whatever apt
# writes, are gone when the run ends: the machine itself never has the package
# installed. Mounting needs root (sudo otherwise).
#   tools/run-autopkgtest.sh OUT
set -euo pipefail
out=$(realpath "${1:?usage: run-autopkgtest.sh OUT}")
dsc=$(ls "$out"/tintdeck_*.dsc)
deb=$(ls "$out"/tintdeck_*_"$(dpkg --print-architecture)".deb)
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi
scratch=$(mktemp -d)
trap '"${sudo[@]}" rm -rf "$scratch"' EXIT

# In the namespace: the overlays, then autopkgtest on the testbed "null",
# which is the system it runs on. -B: the binaries are the given .deb, never
# built again from the .dsc. The testbed's apt knows no archive, only the
# package autopkgtest hands it: the package's dependencies are installed here
# already (the -dev packages the build needs bring them), and the run stays
# off the network.
"${sudo[@]}" unshare --mount --propagation private sh -c '
  set -e
  scratch=$1
  shift
  for d in usr etc var; do
    mkdir -p "$scratch/upper/$d" "$scratch/work/$d"
    mount -t overlay overlay -o "lowerdir=/$d,upperdir=$scratch/upper/$d,workdir=$scratch/work/$d" "/$d"
  done
  rm -f /etc/apt/sources.list /etc/apt/sources.list.d/*
  exec "$@"' sh "$scratch" \
  autopkgtest --output-dir "$scratch/results" -B "$dsc" "$deb" -- null >"$scratch/log" 2>&1 || {
  status=$?
  cat "$scratch/log" >&2
  echo "run-autopkgtest: autopkgtest ended with status $status" >&2
  exit 1
}
"${sudo[@]}" cat "$scratch/results/summary"
