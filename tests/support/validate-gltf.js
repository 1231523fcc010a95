// Validates one .gltf or .glb file with the glTF validator in the given node_modules
// folder. Prints the error count and each error on its own line; exit code 0 when there
// are none, 1 when there are, 2 when the file could not be validated at all.
// Texture images are loaded from beside the file when they exist, so that they are
// checked too; one that does not exist is listed as missing but is no error of the file:
// a texture path is kept as the scene gives it.
const fs = require('fs');
const path = require('path');
const [modules, file] = process.argv.slice(2);
if (!modules || !file) {
  console.error('usage: validate-gltf.js NODE_MODULES FILE');
  process.exit(2);
}
const validator = require(path.join(modules, 'gltf-validator'));
const missing = 'missing external file';
const load = (uri) => new Promise((resolve, reject) => {
  // A file URI of another host (a share) cannot be read here: missing, too.
  try {
    const target = uri.startsWith('file:') ? new URL(uri) : path.resolve(path.dirname(file), decodeURIComponent(uri));
    fs.readFile(target, (err, data) => (err ? reject(missing) : resolve(new Uint8Array(data))));
  } catch (e) {
    reject(missing);
  }
});
validator.validateBytes(new Uint8Array(fs.readFileSync(file)),
                        {uri: path.basename(file), maxIssues: 0, writeTimestamp: false, externalResourceFunction: load})
    .then((report) => {
      const all = report.issues.messages.filter((m) => m.severity === 0);
      const isMissing = (m) => m.code === 'IO_ERROR' && (m.pointer || '').startsWith('/images/') &&
                               m.message.includes(missing);
      const errors = all.filter((m) => !isMissing(m));
      console.log(`errors: ${errors.length} warnings: ${report.issues.numWarnings} missing images: ${all.length - errors.length}`);
      for (const m of errors) console.log(`${m.code} ${m.pointer || ''} ${m.message}`);
      if (process.env.GLTF_VALIDATOR_VERBOSE) console.log(JSON.stringify(report.issues.messages, null, 1));
      process.exit(errors.length === 0 ? 0 : 1);
    }, (error) => {
      console.error(String(error));
      process.exit(2);
    });
