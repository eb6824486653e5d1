# Sourced by ./play and ./run-tests: installs the Debian packages a step needs.
# As root it runs apt-get; otherwise it names the missing packages in one line.

missing_packages() {
  local p missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  echo "${missing[@]}"
}

ensure_packages() {
  local missing
  missing=$(missing_packages "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "flumberdash: please install these Debian packages first: sudo apt-get install $missing" >&2
    exit 1
  fi
  echo "Installing $missing ..." >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >&2
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing >&2
}

BUILD_PACKAGES="g++ cmake make pkg-config libpng-dev libgif-dev libsdl2-dev libx11-dev libx11-xcb-dev libxcb-shm0-dev libfmt-dev libtomlplusplus-dev zlib1g-dev libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpq-dev libcurl4-openssl-dev libssl-dev"
TEST_PACKAGES="googletest openbox libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-utils xauth appstream appstream-util desktop-file-utils clang-14 clang-format-14 clang-tidy-14 libclang-rt-14-dev emscripten node-acorn terser cleancss chromium postgresql wrk strace"
# The Debian package: building it (scripts/package), holding it to lintian, and
# asking the installed board for a game (curl).
PACKAGE_PACKAGES="dpkg-dev debhelper lintian curl"
