// Writes a brotli (.br) and a gzip (.gz) copy beside each file named, for
// servers that hand out a file's compressed copy to browsers that take it;
// prints each file's three sizes.
//   node tools/web-compress.js <file>...
'use strict';
const fs = require('fs');
const zlib = require('zlib');

for (const file of process.argv.slice(2)) {
  const data = fs.readFileSync(file);
  const br = zlib.brotliCompressSync(data, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length },
  });
  const gz = zlib.gzipSync(data, { level: 9 });
  fs.writeFileSync(`${file}.br`, br);
  fs.writeFileSync(`${file}.gz`, gz);
  console.log(`${file.replace(/^.*\//, '').padEnd(24)} ${String(data.length).padStart(10)} ${String(gz.length).padStart(10)} ${String(br.length).padStart(10)}`);
}
