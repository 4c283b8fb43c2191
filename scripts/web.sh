#!/usr/bin/env bash
# The web build: Debian's emscripten, the game's libraries built from Debian's source packages
# (pinned below, cached outside the clone by version), the game itself, and the static server.
# Sourced by ./run --web and ./test after scripts/setup.sh.
set -euo pipefail

# Debian packages the web build, its browser test and its server need (the host's C compiler
# and tclsh make SQLite's amalgamation; the header-only libraries are copied from the host).
# Node.js and npm count as there when their commands are (a Node.js from outside Debian brings
# its own npm, which Debian's npm package conflicts with).
GPR_WEB_PACKAGES=(emscripten node-acorn tcl dpkg-dev xz-utils chromium
  cmake make gcc nlohmann-json3-dev libstb-dev)

# The source packages, by the Debian version the build was made with. A point release of
# Debian may replace a version in the archive (security fixes); the same upstream version with
# another Debian revision is then taken, with a warning, and cached under its own version.
GPR_WEB_SOURCES=(
  "libsdl2 2.26.5+dfsg-1"
  "libsdl2-ttf 2.20.1+dfsg-2"
  "freetype 2.12.1+dfsg-5+deb12u4"
  "box2d 2.4.1-3"
  "libogg 1.3.5-3"
  "libvorbis 1.3.7-1"
  "sqlite3 3.40.1-2+deb12u2"
)

gpr_web_cache_root() {
  echo "${GPR_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/gravel-peak-rally}"
}

# Debian's emscripten runs its JavaScript tools with the machine's Node.js, which looks for
# Debian's node-acorn only where NODE_PATH says.
gpr_web_env() {
  local debian_node=/usr/share/nodejs
  case ":${NODE_PATH:-}:" in
    *":$debian_node:"*) ;;
    *) export NODE_PATH="$debian_node${NODE_PATH:+:$NODE_PATH}" ;;
  esac
}

gpr_web_ensure_packages() {
  local saved=("${GPR_PACKAGES[@]}")
  GPR_PACKAGES=("${GPR_WEB_PACKAGES[@]}")
  command -v node >/dev/null 2>&1 || GPR_PACKAGES+=(nodejs)
  command -v npm >/dev/null 2>&1 || GPR_PACKAGES+=(npm)
  gpr_ensure_packages
  GPR_PACKAGES=("${saved[@]}")
  gpr_web_env
}

# One deb-src line for Debian's main archive, with the URI and keyring of the machine's own
# apt source for it (deb822 .sources files or one-line lists).
gpr_web_src_line() {
  local f line
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    line=$(awk '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && suites ~ /(^| )bookworm( |$)/ && comps ~ /(^| )main( |$)/ &&
            uri != "" && !found) {
          n = split(uri, u, " ")
          printf "deb-src%s %s bookworm main\n", (key != "" ? " [signed-by=" key "]" : ""), u[1]
          found = 1
        }
        types = suites = comps = uri = key = ""
      }
      /^[[:space:]]*#/ { next }
      /^[[:space:]]*$/ { flush(); next }
      { k = tolower($1); sub(/:$/, "", k); $1 = ""; sub(/^ +/, "") }
      k == "types" { types = $0 } k == "suites" { suites = $0 } k == "components" { comps = $0 }
      k == "uris" { uri = $0 } k == "signed-by" { key = $0 }
      END { flush() }' "$f")
    if [ -n "$line" ]; then
      echo "$line"
      return 0
    fi
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    line=$(awk '$1 == "deb" {
        opts = ""; i = 2
        if ($2 ~ /^\[/) { while ($i !~ /\]$/) { opts = opts " " $i; i++ } opts = opts " " $i; i++ }
        if ($(i + 1) == "bookworm") {
          for (j = i + 2; j <= NF; j++) if ($j == "main") { printf "deb-src%s %s bookworm main\n", opts, $i; exit }
        }
      }' "$f")
    if [ -n "$line" ]; then
      echo "$line"
      return 0
    fi
  done
  return 1
}

# apt-get or apt-cache ($1) with a private state in $2: the machine's apt configuration is left alone.
gpr_web_apt() {
  local tool=$1 state=$2
  shift 2
  "$tool" -o Dir::Etc::SourceList="$state/src.list" -o Dir::Etc::SourceParts=/dev/null \
    -o Dir::State::Lists="$state/lists" -o Dir::Cache="$state/cache" \
    -o Debug::NoLocking=1 "$@"
}

# Fetches the source package $1 at version $2 into the cache (once per version) and prints
# the folder that holds its .dsc and tarballs.
gpr_web_fetch_source() {
  local pkg=$1 want=$2 state=$3 root
  root="$(gpr_web_cache_root)/web-sources"
  local dir="$root/${pkg}_${want}"
  if [ -f "$dir/.complete" ]; then
    echo "$dir"
    return 0
  fi
  if [ ! -f "$state/.updated" ]; then
    mkdir -p "$state/lists/partial" "$state/cache/archives/partial"
    local line
    if ! line=$(gpr_web_src_line); then
      echo "No apt source for Debian's main archive (bookworm, main) found in /etc/apt." >&2
      return 1
    fi
    echo "$line" >"$state/src.list"
    gpr_web_apt apt-get "$state" -q update >&2
    touch "$state/.updated"
  fi
  local have
  have=$(gpr_web_apt apt-cache "$state" showsrc "$pkg" 2>/dev/null |
    awk '/^Version:/ { print $2 }' | sort -u)
  local version=$want
  if ! grep -qxF "$want" <<<"$have"; then
    local upstream=${want%-*}
    version=$(grep -E "^${upstream//+/\\+}-" <<<"$have" | sort -V | tail -1 || true)
    if [ -z "$version" ]; then
      echo "Debian's archive has no source package $pkg $want (nor $upstream with another" \
        "revision); it has: $(echo $have). Update the version in scripts/web.sh." >&2
      return 1
    fi
    echo "warning: $pkg $want is no longer in Debian's archive; using $version" >&2
    dir="$root/${pkg}_${version}"
    if [ -f "$dir/.complete" ]; then
      echo "$dir"
      return 0
    fi
  fi
  local tmp="$dir.partial.$$"
  rm -rf "$tmp"
  mkdir -p "$tmp"
  # apt's own download user cannot write into root's cache; the download is unsandboxed then.
  (cd "$tmp" && gpr_web_apt apt-get "$state" -q source --download-only "$pkg=$version" 2>&1 | grep -v "^W: Download is performed unsandboxed" >&2)
  touch "$tmp/.complete"
  rm -rf "$dir"
  mv "$tmp" "$dir"
  echo "$dir"
}

# Unpacks a cached source package (Debian's patches applied) into $2 and prints the tree.
gpr_web_unpack() {
  local dir=$1 into=$2
  local dsc
  dsc=$(ls "$dir"/*.dsc)
  rm -rf "$into"
  mkdir -p "$(dirname "$into")"
  dpkg-source --no-check -x "$dsc" "$into" >/dev/null
  echo "$into"
}

# Flags every library is compiled with: the game's simulation must come out the same here and
# in the desktop build, so no contraction of a*b+c into one rounding, and the float
# trigonometry is left to the game's own functions (src/platform/math/DeterministicTrig.h).
GPR_WEB_DEP_CFLAGS="-O2 -ffp-contract=off"
for gpr_fn in sinf cosf sincosf tanf asinf acosf atanf atan2f; do
  GPR_WEB_DEP_CFLAGS+=" -fno-builtin-$gpr_fn"
done
unset gpr_fn

gpr_web_cmake_dep() {
  local src=$1 build=$2 prefix=$3
  shift 3
  # Always from scratch: a tree configured for another prefix keeps that prefix's paths.
  rm -rf "$build"
  mkdir -p "$build"
  emcmake cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$GPR_WEB_DEP_CFLAGS" -DCMAKE_CXX_FLAGS="$GPR_WEB_DEP_CFLAGS" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$build.log" 2>&1 ||
    { tail -40 "$build.log" >&2; return 1; }
  cmake --build "$build" -j "$(gpr_jobs)" >>"$build.log" 2>&1 || { tail -40 "$build.log" >&2; return 1; }
  cmake --install "$build" >>"$build.log" 2>&1 || { tail -40 "$build.log" >&2; return 1; }
}

# Builds one library from its unpacked tree into the prefix.
gpr_web_build_dep() {
  local pkg=$1 src=$2 work=$3 prefix=$4
  case $pkg in
    libsdl2)
      gpr_web_cmake_dep "$src" "$work/sdl2" "$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON \
        -DSDL_TEST=OFF ;;
    freetype)
      gpr_web_cmake_dep "$src" "$work/freetype" "$prefix" -DFT_DISABLE_ZLIB=ON \
        -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
        -DFT_DISABLE_BROTLI=ON ;;
    libsdl2-ttf)
      gpr_web_cmake_dep "$src" "$work/sdl2-ttf" "$prefix" -DSDL2TTF_VENDORED=OFF \
        -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF ;;
    box2d)
      gpr_web_cmake_dep "$src" "$work/box2d" "$prefix" -DBOX2D_BUILD_UNIT_TESTS=OFF \
        -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF ;;
    libogg)
      # CMake cannot read type sizes out of a wasm program; these are wasm32's.
      local sizes=() t
      for t in INT16:2 UINT16:2 U_INT16:2 INT32:4 UINT32:4 U_INT32:4 INT64:8 SHORT:2 INT:4 \
        LONG:4 LONG_LONG:8; do
        sizes+=("-DHAVE_${t%:*}_SIZE=TRUE" "-D${t%:*}_SIZE=${t#*:}")
      done
      gpr_web_cmake_dep "$src" "$work/ogg" "$prefix" -DINSTALL_DOCS=OFF "${sizes[@]}" ;;
    libvorbis)
      gpr_web_cmake_dep "$src" "$work/vorbis" "$prefix" ;;
    sqlite3)
      # Debian's tree has no amalgamation: the host's tools (tclsh) make it, emcc compiles it.
      # The browser's storage holds one connection per file: no WAL, no threads, no
      # extensions loaded at run time.
      local b="$work/sqlite3"
      rm -rf "$b"
      mkdir -p "$b"
      (cd "$b" && "$src/configure" --disable-tcl >"$b.log" 2>&1 && make sqlite3.c >>"$b.log" 2>&1) ||
        { tail -40 "$b.log" >&2; return 1; }
      mkdir -p "$prefix/include" "$prefix/lib"
      emcc $GPR_WEB_DEP_CFLAGS -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
        -DSQLITE_OMIT_WAL -DSQLITE_DEFAULT_MEMSTATUS=0 -c "$b/sqlite3.c" -o "$b/sqlite3.o"
      emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
      cp "$b/sqlite3.h" "$src/src/sqlite3ext.h" "$prefix/include/" 2>/dev/null ||
        cp "$b/sqlite3.h" "$prefix/include/" ;;
    *)
      echo "no web build for $pkg" >&2
      return 1 ;;
  esac
}

# Makes sure the libraries are built for this emscripten and these sources; prints the prefix
# they are installed in. The apt state and the unpacked trees go into the build folder $1.
gpr_web_deps() {
  local build
  mkdir -p "$1"
  build=$(realpath "$1")
  local emver key entry
  emver=$(emcc --version | head -1 | awk '{ print $NF }' | tr -d '()')
  [ -n "$emver" ] || emver=$(emcc -dumpversion)
  # The key: emscripten's version, the source versions and this script's build recipes.
  key=$( {
    emcc -dumpversion
    printf '%s\n' "${GPR_WEB_SOURCES[@]}"
    declare -f gpr_web_build_dep gpr_web_cmake_dep
    echo "$GPR_WEB_DEP_CFLAGS"
    dpkg-query -W -f='${Version}\n' nlohmann-json3-dev libstb-dev
  } | sha256sum | cut -c1-16)
  local root prefix
  root=$(gpr_web_cache_root)
  prefix="$root/web-deps-$(emcc -dumpversion)-$key"
  if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    return 0
  fi
  mkdir -p "$root"
  # Another build on this machine may be making the same libraries: one at a time.
  exec 9>"$root/web-deps.lock"
  flock 9
  if [ -f "$prefix/.complete" ]; then
    exec 9>&-
    echo "$prefix"
    return 0
  fi
  local started=$SECONDS
  echo "Building the web libraries from Debian's source packages into $prefix" >&2
  local tmp="$prefix.partial.$$"
  rm -rf "$tmp"
  mkdir -p "$tmp"
  local order=(libsdl2 freetype libsdl2-ttf box2d libogg libvorbis sqlite3)
  local pkg
  for pkg in "${order[@]}"; do
    local want=""
    for entry in "${GPR_WEB_SOURCES[@]}"; do
      [ "${entry%% *}" = "$pkg" ] && want=${entry#* }
    done
    local srcdir tree
    srcdir=$(gpr_web_fetch_source "$pkg" "$want" "$build/apt") || {
      rm -rf "$tmp"
      exec 9>&-
      return 1
    }
    tree=$(gpr_web_unpack "$srcdir" "$build/src/$pkg")
    echo "  $pkg $(basename "$srcdir" | cut -d_ -f2-)" >&2
    gpr_web_build_dep "$pkg" "$tree" "$build/deps" "$tmp" || {
      echo "Building $pkg for the web failed (log in $build/deps)." >&2
      rm -rf "$tmp"
      exec 9>&-
      return 1
    }
    basename "$srcdir" >>"$tmp/versions.txt"
  done
  # Header-only Debian packages the game uses: copied beside the libraries, since the host's
  # include folder would bring the host's C library with it.
  local header
  for header in nlohmann stb; do
    cp -r "/usr/include/$header" "$tmp/include/"
  done
  dpkg-query -W -f='${Package}_${Version}\n' nlohmann-json3-dev libstb-dev >>"$tmp/versions.txt"
  # The trees are no longer needed; the cache keeps the result.
  rm -rf "$build/src"
  touch "$tmp/.complete"
  rm -rf "$prefix"
  mv "$tmp" "$prefix"
  exec 9>&-
  echo "Web libraries built in $((SECONDS - started)) s." >&2
  echo "$prefix"
}

# Builds the game for the browser into $1/site (index.html, .js, .wasm, .data); the libraries
# come from gpr_web_deps, their build files from $1.
gpr_web_build() {
  local out=$1 prefix
  prefix=$(gpr_web_deps "$out") || return 1
  # A tree configured against other libraries keeps their paths in its cache: start it anew.
  if [ -f "$out/game/CMakeCache.txt" ] &&
    grep 'web-deps-' "$out/game/CMakeCache.txt" | grep -qvF "$prefix"; then
    rm -rf "$out/game"
  fi
  emcmake cmake -S . -B "$out/game" -DCMAKE_BUILD_TYPE=Release -DGPR_WEB_PREFIX="$prefix" \
    -DGPR_BUILD_TESTS=OFF -DGPR_BUILD_BENCH=OFF >"$out/game-configure.log" 2>&1 ||
    { tail -40 "$out/game-configure.log" >&2; return 1; }
  cmake --build "$out/game" -j "$(gpr_jobs)" --target gravel-peak-rally
}

# The browser test (tests/web): the page built into $1, Debian's chromium, playwright-core from
# tests/web/package-lock.json installed into $1/browser-test, and the desktop game $2 for the
# replays across builds.
gpr_web_test() {
  local out=$1 native=$2
  gpr_web_build "$out" || return 1
  local npm_dir="$out/browser-test"
  mkdir -p "$npm_dir"
  if ! cmp -s tests/web/package-lock.json "$npm_dir/package-lock.json" ||
    [ ! -d "$npm_dir/node_modules/playwright-core" ]; then
    cp tests/web/package.json tests/web/package-lock.json "$npm_dir/"
    # playwright-core is the driver alone: it downloads no browser.
    (cd "$npm_dir" && npm ci --no-audit --no-fund --loglevel=error) || return 1
  fi
  local scratch
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/gpr-browser-test.XXXXXX")
  local status=0
  node tests/web/browser-test.mjs --site "$out/game/site" --game "$native" --work "$scratch" \
    --modules "$npm_dir/node_modules" || status=$?
  rm -rf "$scratch"
  return $status
}
