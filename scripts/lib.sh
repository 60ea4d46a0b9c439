# Shared by scripts/test, scripts/run and scripts/pictures: installs what is missing, builds, and
# takes the README's pictures.
# Source it; do not run it.

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

PACKAGES=(
  cmake ninja-build g++ ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl1.2-compat-dev libsdl-mixer1.2-dev libsdl-ttf2.0-dev
  zlib1g-dev libbz2-dev libjpeg-dev
  libogg-dev libtheora-dev libvorbis-dev
  libhwy-dev
  fonts-dejavu-core
  xvfb xauth
  acl  # setfacl: the end-to-end tests run the commands the game prints for a folder with an ACL
)

# Installs the Debian packages that are missing; runs apt-get update once, and only then.
install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Configures and builds into $BUILD_DIR (default build/), with ccache when present. The build type
# is $BUILD_TYPE, Release by default: scripts/run and scripts/test share that one build, without
# debug information (BUILD_TYPE=RelWithDebInfo BUILD_DIR=build-debug scripts/test gives a build for
# the debugger beside it). The array CONFIGURE_ARGS, when set, adds options to the configuration
# (scripts/sanitize uses it).
build() {
  BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
  local launcher=() compiler=()
  # With ZR_UNIT_PEAKS set, scripts/unit-peak measures every compile and link into that file.
  [ -n "${ZR_UNIT_PEAKS:-}" ] && compiler=("$ROOT/scripts/unit-peak")
  if command -v ccache >/dev/null 2>&1; then
    export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
    # Paths relative to the checkout, so that several checkouts of the project share one cache.
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
    compiler+=(ccache)
  fi
  if [ ${#compiler[@]} -gt 0 ]; then
    local joined
    joined="$(IFS=';'; echo "${compiler[*]}")"
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER="$joined" -DCMAKE_CXX_COMPILER_LAUNCHER="$joined")
  fi
  # The links are measured too; without ZR_UNIT_PEAKS they run as they are.
  launcher+=(-DCMAKE_CXX_LINKER_LAUNCHER="${ZR_UNIT_PEAKS:+$ROOT/scripts/unit-peak}")
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" "${launcher[@]}" \
    ${CONFIGURE_ARGS[@]+"${CONFIGURE_ARGS[@]}"}
  cmake --build "$BUILD_DIR" "$@"
}

# The sanitizer sweep's build (scripts/sanitize, scripts/randomplay --asan): build-asan/, ASan and
# UBSan, each source compiled alone; and the options its programs run with, leaks found (but for
# SDL's own, scripts/lsan.supp) and the first report ending the program.
use_asan_build() {
  BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
  BUILD_DIR="$ROOT/build-asan"
  CONFIGURE_ARGS=(-DZR_SANITIZE=address,undefined -DZR_BENCH=OFF -DZR_UNITY=OFF)
  export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
  export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
}

# The jobs to run at once: CMAKE_BUILD_PARALLEL_LEVEL when set (the user's override); otherwise
# the processors, and, given a job's peak memory in MB as $1, no more than MemAvailable holds. (A
# build's compiles and links are bounded the same way by the job pools of cmake/Jobs.cmake, sized
# when build() configures.)
jobs() {
  if [ -n "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ]; then
    echo "$CMAKE_BUILD_PARALLEL_LEVEL"
    return
  fi
  local count free
  count="$(nproc 2>/dev/null || echo 2)"
  if [ -n "${1:-}" ] && [ -r /proc/meminfo ]; then
    free="$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo)"
    if [ -n "$free" ] && [ $((free / $1)) -lt "$count" ]; then
      count=$((free / $1))
      [ "$count" -ge 1 ] || count=1
    fi
  fi
  echo "$count"
}

# The README's pictures: plays demo/input/pictures.txt headless in a fresh copy of the game folder
# of the build folder $1 (built: launcher, demo_data and pngmake) with a fixed seed, and converts
# the screenshots it takes into PNG files in the folder $2 (made when missing). The program's
# output goes to pictures.log in that folder's copy of the game, shown when the run fails.
PICTURES=(start main-menu mission mission-state debriefing camp campaign-map)
take_pictures() {
  local build="$1" out="$2"
  local scratch status=0
  scratch="$(mktemp -d)"
  cp -r "$build/game" "$scratch/game"
  mkdir -p "$out"
  (
    cd "$scratch/game"
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ORRIN_SEED=95 \
      ORRIN_INPUT_SCRIPT="$ROOT/demo/input/pictures.txt" ./launcher -NOFULLSCREEN >pictures.log 2>&1
  ) || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$scratch/game/pictures.log" >&2
    echo "The pictures' run ended with exit code $status" >&2
    rm -rf "$scratch"
    return 1
  fi
  for name in "${PICTURES[@]}"; do
    "$build/bin/pngmake" "$scratch/game/$name.tga" "$out/$name.png" || status=$?
  done
  rm -rf "$scratch"
  return "$status"
}
