#!/usr/bin/env bash
# scripts/setup.sh against stand-ins for dpkg-query, id, sudo and apt-get: which packages it
# asks for (./run only the game's, ./test the tests' too) and the install line it prints for
# a user without sudo, with a sudo that asks for a password, and for root.
# Usage: SetupScriptTest.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/gpr-setup-XXXXXX")
trap 'rm -rf "$work"' EXIT
stubs="$work/bin"
mkdir -p "$stubs"
# Only the stand-ins and the few real tools the script uses are on PATH, so a sudo of the
# machine's own cannot be found.
for tool in grep env nproc cat true; do
  ln -s "$(type -P "$tool")" "$stubs/$tool"
done
cat >"$stubs/dpkg-query" <<'STUB'
#!/bin/bash
# dpkg-query -W -f=... PACKAGE: installed unless named in FAKE_MISSING.
for m in $FAKE_MISSING; do [ "$m" = "${!#}" ] && exit 1; done
echo "install ok installed"
STUB
cat >"$stubs/id" <<'STUB'
#!/bin/bash
echo "$FAKE_UID"
STUB
cat >"$stubs/apt-get" <<'STUB'
#!/bin/bash
echo "apt-get $*" >>"$FAKE_LOG"
exit "${FAKE_APT_STATUS:-0}"
STUB
cat >"$stubs/sudo-password" <<'STUB'
#!/bin/bash
echo "sudo $*" >>"$FAKE_LOG"
[ "$1" = -n ] && exit 1
exit 0
STUB
cat >"$stubs/sudo-nopass" <<'STUB'
#!/bin/bash
echo "sudo $*" >>"$FAKE_LOG"
[ "$1" = -n ] && shift
exec "$@"
STUB
chmod +x "$stubs"/*

failures=0
# check NAME UID SUDO MISSING APT_STATUS ARG STATUS OUT_REGEX LOG_REGEX
check() {
  local name=$1 uid=$2 sudo=$3 missing=$4 apt=$5 arg=$6 want_status=$7 want_out=$8 want_log=$9
  rm -f "$stubs/sudo" "$work/log" "$work/out"
  touch "$work/log"
  [ "$sudo" = none ] || ln -s "$stubs/sudo-$sudo" "$stubs/sudo"
  (
    export PATH="$stubs" FAKE_UID=$uid FAKE_MISSING=$missing FAKE_APT_STATUS=$apt
    export FAKE_LOG="$work/log"
    # shellcheck disable=SC1091
    source "$source_dir/scripts/setup.sh"
    gpr_ensure_packages $arg
  ) >"$work/out" 2>&1
  local status=$?
  local out log
  out=$(cat "$work/out")
  log=$(cat "$work/log")
  local problem=""
  [ "$status" = "$want_status" ] || problem+="exit status $status, expected $want_status; "
  [[ "$out" =~ $want_out ]] || problem+="output does not match '$want_out'; "
  [[ "$log" =~ $want_log ]] || problem+="calls do not match '$want_log'; "
  if [ -n "$problem" ]; then
    echo "FAIL $name: $problem" >&2
    echo "  output: $out" >&2
    echo "  calls: $log" >&2
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

nl=$'\n'
# The game itself does not need the X server the tests run under.
check "run without the test packages" 1000 none "xvfb xauth" 0 "" 0 '^$' '^$'
check "test, no sudo" 1000 none "xvfb" 0 test 1 \
  "ask an administrator.*${nl}  apt-get update && apt-get install -y xvfb\$" '^$'
check "sudo asks for a password" 1000 password "libbox2d-dev" 0 "" 1 \
  "${nl}  sudo apt-get update && sudo apt-get install -y libbox2d-dev\$" '^sudo -n true$'
check "sudo without a password installs" 1000 nopass "libbox2d-dev" 0 "" 0 \
  '^Installing: libbox2d-dev$' "apt-get update -q${nl}.*apt-get install -y -q libbox2d-dev\$"
check "root installs" 0 none "libbox2d-dev xvfb" 0 test 0 '^Installing: libbox2d-dev xvfb$' \
  "^apt-get update -q${nl}apt-get install -y -q libbox2d-dev xvfb\$"
check "root, the install fails" 0 none "libbox2d-dev" 100 "" 1 \
  "${nl}  apt-get update && apt-get install -y libbox2d-dev\$" '^apt-get update -q'
check "nothing missing" 1000 none "" 0 test 0 '^$' '^$'
exit $((failures > 0))
