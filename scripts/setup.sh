#!/usr/bin/env bash
# Shared set-up for ./run and ./test: makes sure the Debian packages are there.
# Installs them when it may (root, or sudo without a prompt); otherwise prints the commands
# that are needed, for this user, and stops.
set -euo pipefail

# What building and playing the game needs (./run).
GPR_PACKAGES=(
  cmake g++ make pkg-config
  libbox2d-dev libsdl2-dev libsdl2-ttf-dev libopenal-dev libopenal1 libvorbis-dev libstb-dev libimgui-dev
  nlohmann-json3-dev libglm-dev libsqlite3-dev libgl-dev libgl1-mesa-dri libglx-mesa0 libx11-dev
  libpq-dev libcurl4-openssl-dev libcpp-httplib-dev libssl-dev
)
# What the tests and benchmarks need on top (./test): the format check, GoogleTest, Google
# Benchmark and the X server the window tests run under.
GPR_TEST_PACKAGES=(
  clang-format googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
)
# What the online games service runs on (./run --server, and the tests that start it).
GPR_SERVER_PACKAGES=(
  postgresql
)

# The missing ones of the packages named.
gpr_missing_packages() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]:-}"
}

# Installs what is missing: the game's packages; with "test" the tests' and the service's too,
# with "server" the service's.
gpr_ensure_packages() {
  local wanted=("${GPR_PACKAGES[@]}")
  if [ "${1:-}" = test ]; then
    wanted+=("${GPR_TEST_PACKAGES[@]}" "${GPR_SERVER_PACKAGES[@]}")
  elif [ "${1:-}" = server ]; then
    wanted+=("${GPR_SERVER_PACKAGES[@]}")
  fi
  local missing
  missing=$(gpr_missing_packages "${wanted[@]}")
  [ -z "$missing" ] && return 0
  # A fresh machine may have no package lists yet: the line always updates them first.
  local line="apt-get update && apt-get install -y $missing"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "Missing packages: $missing. This user cannot install them (not root, no sudo);" >&2
      echo "ask an administrator to run, as root:" >&2
      echo "  $line" >&2
      exit 1
    fi
    line="sudo apt-get update && sudo apt-get install -y $missing"
    if ! sudo -n true 2>/dev/null; then
      echo "Missing packages: $missing. Install them with:" >&2
      echo "  $line" >&2
      exit 1
    fi
    sudo="sudo -n"
  fi
  echo "Installing: $missing"
  # shellcheck disable=SC2086
  if ! $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q ||
    ! $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing; then
    echo "Installing the packages failed; once the cause is mended, run:" >&2
    echo "  $line" >&2
    exit 1
  fi
}

# Parallel jobs for builds and tests; GPR_JOBS overrides (shared machines).
gpr_jobs() {
  if [ -n "${GPR_JOBS:-}" ]; then
    echo "$GPR_JOBS"
  else
    nproc 2>/dev/null || echo 2
  fi
}
