#!/usr/bin/env bash
# Installs what building, testing and playing Thunderhold needs, and only what is
# missing: Debian packages through apt-get (one `apt-get update`, and only when
# something must be installed), then the browser client's npm packages.
#
#   tools/install-deps.sh            toolchains, libraries, node; the browser
#                                    test tools too once web/ has a package.json
#   tools/install-deps.sh --browser  the browser test tools in any case
#
# Safe to run again and again; runs as root (or through sudo) with no terminal.
set -euo pipefail

cd "$(dirname "$0")/.."

want_browser=0
[[ -f web/package.json ]] && want_browser=1
for arg in "$@"; do
  case "$arg" in
    --browser) want_browser=1 ;;
    -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
    *) echo "install-deps: unknown option $arg" >&2; exit 2 ;;
  esac
done

installed() {
  [[ $(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true) == "install ok installed" ]]
}

missing=()
# need PACKAGE [COMMAND]: wanted unless the package is installed or, when a
# command is named, that command is already on PATH (node and npm may come from
# another source than Debian's packages, and that is fine).
need() {
  local pkg=$1 cmd=${2:-}
  if [[ -n "$cmd" ]] && command -v "$cmd" >/dev/null 2>&1; then return; fi
  installed "$pkg" || missing+=("$pkg")
}

need build-essential
need cmake
need ninja-build ninja
need googletest
need libgtest-dev
need libgmock-dev
need libbenchmark-dev
need nlohmann-json3-dev
need libcli11-dev
need emscripten
need clang
need libclang-rt-14-dev     # libFuzzer and the sanitizer runtimes for clang
need nodejs node
need npm npm
if (( want_browser )); then
  need chromium chromium
  need fonts-noto-cjk       # Chinese text in the browser suite's screenshots
  # The smoke play in the other engines players use: WebKit (WebKitGTK's MiniBrowser, driven
  # by WebKitWebDriver) and Firefox ESR, each on a display of xvfb-run's.
  need webkit2gtk-driver
  need firefox-esr
  need xvfb
  need xauth
fi

if (( ${#missing[@]} )); then
  echo "install-deps: installing ${missing[*]}"
  if [[ $(id -u) -eq 0 ]]; then sudo=(); else sudo=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  apt_opts=(-y -q --no-install-recommends -o DPkg::Lock::Timeout=300)
  "${sudo[@]}" apt-get update -q -o DPkg::Lock::Timeout=300
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install "${apt_opts[@]}" "${missing[@]}"
else
  echo "install-deps: system packages present"
fi

# The browser client's packages, when there is a client and they are not yet in
# place (or the lock file changed since they were).
if [[ -f web/package.json ]]; then
  stamp=web/node_modules/.package-lock.json
  if [[ ! -d web/node_modules ]] || { [[ -f web/package-lock.json ]] && [[ web/package-lock.json -nt "$stamp" ]]; }; then
    echo "install-deps: installing the browser client's npm packages"
    if [[ -f web/package-lock.json ]]; then
      (cd web && npm ci --no-audit --no-fund)
    else
      (cd web && npm install --no-audit --no-fund)
    fi
  fi
fi
