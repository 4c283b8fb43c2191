#!/usr/bin/env bash
# Shared set-up for ./run and ./test: makes sure the Debian packages are there.
# Installs them when it may (root, or sudo without a prompt); otherwise prints the one
# apt-get line that is needed and stops.
set -euo pipefail

GPR_PACKAGES=(
  cmake g++ make pkg-config clang-format
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libbox2d-dev libsdl2-dev libsdl2-ttf-dev libopenal-dev libopenal1 libvorbis-dev libstb-dev libimgui-dev
  nlohmann-json3-dev libglm-dev libsqlite3-dev libgl-dev libgl1-mesa-dri libglx-mesa0 libx11-dev
  fonts-dejavu-core xvfb xauth
  postgresql libpq-dev libcurl4-openssl-dev libcpp-httplib-dev libssl-dev
)

gpr_missing_packages() {
  local missing=()
  local p
  for p in "${GPR_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]:-}"
}

gpr_ensure_packages() {
  local missing
  missing=$(gpr_missing_packages)
  [ -z "$missing" ] && return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      sudo="sudo -n"
    else
      echo "Missing packages. Install them with:" >&2
      echo "  sudo apt-get install -y $missing" >&2
      exit 1
    fi
  fi
  echo "Installing: $missing"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  # shellcheck disable=SC2086
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing
}

# Parallel jobs for builds and tests; GPR_JOBS overrides (shared machines).
gpr_jobs() {
  if [ -n "${GPR_JOBS:-}" ]; then
    echo "$GPR_JOBS"
  else
    nproc 2>/dev/null || echo 2
  fi
}
