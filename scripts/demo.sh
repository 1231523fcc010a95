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
# The material library is written only when the scene has materials.
if [ -f "$out/demo_scene.mtl" ]; then
  echo "  $out/demo_scene.obj (with demo_scene.mtl)"
else
  echo "  $out/demo_scene.obj"
fi
echo "  $out/demo_scene.json"
echo "  $out/demo_roundtrip.ma (the JSON written back to Maya ASCII)"
echo "The exchange process ends itself 15 s after its last request."
