#!/usr/bin/env bash
# Installs the glTF validator from the npm registry into DIR (a folder of the build), once;
# the tests that validate glTF files call it and skip when it fails. Concurrent callers
# wait for the first.
set -euo pipefail
dir=${1:?usage: install-gltf-validator.sh DIR}
version=2.0.0-dev.3.10
mkdir -p "$dir"
exec 9>"$dir/.install.lock"
flock 9
if [ -f "$dir/node_modules/gltf-validator/package.json" ]; then exit 0; fi
command -v node >/dev/null || { echo "node is not installed (scripts/install-deps.sh installs it)" >&2; exit 1; }
command -v npm >/dev/null || { echo "npm is not installed (scripts/install-deps.sh installs it)" >&2; exit 1; }
npm install --prefix "$dir" --no-audit --no-fund --no-save --loglevel=error "gltf-validator@$version" >&2
