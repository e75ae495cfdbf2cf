// Fetches the picture beside the page and decodes it with the browser before
// main runs, into /title.rgba: the width and height as two 32-bit numbers,
// then the pixels.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  addRunDependency('plain-frame-picture');
  fetch('plain-frame-title.png').then(function (response) {
    return response.blob();
  }).then(function (png) {
    return createImageBitmap(png);
  }).then(function (bitmap) {
    var canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    var context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    var pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    var file = new Uint8Array(8 + pixels.length);
    new DataView(file.buffer).setUint32(0, bitmap.width, true);
    new DataView(file.buffer).setUint32(4, bitmap.height, true);
    file.set(pixels, 8);
    FS.writeFile('/title.rgba', file);
    removeRunDependency('plain-frame-picture');
  });
});
