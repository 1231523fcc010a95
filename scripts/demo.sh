#!/usr/bin/env bash
# Converts the bundled sample scene through the real exchange process.
set -euo pipefail
build=${1:-build}
out="$build/demo"
mkdir -p "$out"
sample=samples/demo_scene.ma
"$build/bin/skarvel-maya" read "$sample" "$out/demo_scene.obj"
"$build/bin/skarvel-maya" read "$sample" "$out/demo_scene.json"
"$build/bin/skarvel-maya" write "$out/demo_scene.json" "$out/demo_roundtrip.ma"
echo "Converted $sample:"
echo "  $out/demo_scene.obj (with demo_scene.mtl)"
echo "  $out/demo_scene.json"
echo "  $out/demo_roundtrip.ma (the JSON written back to Maya ASCII)"
