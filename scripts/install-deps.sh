#!/usr/bin/env bash
# Installs the Debian packages the build and tests need (node and npm run the glTF
# validator), only those that are missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libfmt-dev libcli11-dev libfast-float-dev
  libtinyobjloader-dev libtinygltf-dev python3
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# node and npm may come from elsewhere (npm is bundled with other node builds): only
# when a command is missing are the Debian packages installed, and only as a best effort,
# since the tests that need them skip without them.
node_missing=()
command -v node >/dev/null || node_missing+=(nodejs)
command -v npm >/dev/null || node_missing+=(npm)
[ ${#missing[@]} -eq 0 ] && [ ${#node_missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ ${#node_missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${node_missing[*]}"
  $sudo apt-get install -y -qq --no-install-recommends "${node_missing[@]}" ||
    echo "note: ${node_missing[*]} could not be installed; the glTF validator tests will skip"
fi
