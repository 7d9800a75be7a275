// The worker's side of the web backend (platform/web/window.cpp), run inside
// each instance of the program. The program runs in a dedicated worker of
// the page (packaging/web/worker/worker.js), one worker an instance: it draws into
// the OffscreenCanvas the page handed it (Module.canvas), asks for the
// worker's own animation frames, and talks to the page (packaging/web/page/page.js)
// by messages:
//   from the page  {stage: [width, height]}   the stage in device pixels
//                  {picture: table or null}   the picture filling the width:
//                      {width, height, columns, rows} in device pixels,
//                      columns[x] the first canvas column of game column x
//                      (400 + 1 edges), rows likewise; null: the canvas
//                      keeps the drawing area's size; with {canvas}, a
//                      new OffscreenCanvas of that size to draw on instead
//                  {active: [visible, focused]}
//                  {pointer: [x, y, inside, buttons, pressed]}
//   to the page    {title: text}
// Those names are quoted here (message['stage']), so that they stay as they
// are when the program's JavaScript is made small (cmake/WebClosure.cmake).
// The page places the canvas itself, by the game's rule on the stage it has
// told (packaging/web/page/page.js), so that it stands in place before the
// program runs.
// The page tells the stage and the activity from its own first moment and
// every change after it; this side keeps the latest of each from the moment
// the instance is made, so none is lost while the program loads
// (Module.stageSize and Module.active: the page's state when it started the
// worker).
Module['quillmereWorker'] = (function () {
  var canvas = null;
  var context = null;
  var picture = null;   // the ImageData put lately, a view of the program's memory
  var width = 0;
  var height = 0;
  var frameRequest = 0;
  var opened = false;
  var closed = false;
  var stage = Module['stageSize'] || [0, 0];
  var active = Module['active'] || [1, 1];
  var table = Module['picture'] || null;
  var shown = null;     // the last put: [pointer, pictureWidth, pictureHeight]
  var blocks = null;    // the canvas's picture filling the width: ImageData
  var blockPixels = null;

  function tellStage() {
    if (opened) Module['_quillmereStage'](stage[0], stage[1]);
  }

  function tellActive() {
    if (opened) Module['_quillmereActive'](active[0] ? 1 : 0, active[1] ? 1 : 0);
  }

  function frame(time) {
    frameRequest = 0;
    if (closed) return;
    if (Module['_quillmereFrame'](time)) request();
  }

  function request() {
    if (!frameRequest && !closed) frameRequest = requestAnimationFrame(frame);
  }

  // The canvas at the table's size (or the drawing area's).
  function sizeCanvas() {
    var w = table ? table['width'] : width;
    var h = table ? table['height'] : height;
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
  }

  // A canvas to draw on from now: sized before its context is made (WebKit
  // shows nothing of an OffscreenCanvas sized after getContext), opaque (the
  // browser blends nothing under it). Throws when the browser gives it no
  // 2D context.
  function takeCanvas(given) {
    canvas = given;
    sizeCanvas();
    context = canvas.getContext('2d', {'alpha': false, 'desynchronized': true});
    picture = null;
  }

  // The last picture put again whole, on a canvas new or sized again.
  function putAgain() {
    if (shown) put(shown[0], shown[1], shown[2], 0, 0, shown[1], shown[2]);
  }

  // The rectangle (x, y, w, h) of the picture, each pixel drawn as its
  // block of the table.
  function putBlocks(pointer, pictureWidth, pictureHeight, x, y, w, h) {
    var columns = table['columns'];
    var rows = table['rows'];
    var out = table['width'];
    if (!blocks || blocks.width !== out || blocks.height !== table['height']) {
      blocks = new ImageData(out, table['height']);
      blockPixels = new Uint32Array(blocks.data.buffer);
    }
    var from = new Uint32Array(HEAPU8.buffer, pointer, pictureWidth * pictureHeight);
    var left = columns[x];
    var right = columns[x + w];
    for (var sy = y; sy < y + h; ++sy) {
      var top = rows[sy];
      var bottom = rows[sy + 1];
      if (top === bottom) continue;
      var row = top * out;
      var source = sy * pictureWidth;
      for (var sx = x; sx < x + w; ++sx) blockPixels.fill(from[source + sx], row + columns[sx], row + columns[sx + 1]);
      for (var r = top + 1; r < bottom; ++r) blockPixels.copyWithin(r * out + left, row + left, row + right);
    }
    context.putImageData(blocks, 0, 0, left, rows[y], right - left, rows[y + h] - rows[y]);
  }

  // Puts the rectangle (x, y, w, h) of the picture whose bytes (red,
  // green, blue, alpha, row after row, pictureWidth x pictureHeight) lie at
  // pointer in the program's memory at the same place of the canvas (of its
  // table, when the picture fills the width). The view of those bytes is
  // made again only when they have moved or the memory has grown (which
  // gives it a new buffer).
  function put(pointer, pictureWidth, pictureHeight, x, y, w, h) {
    shown = [pointer, pictureWidth, pictureHeight];
    if (table) {
      putBlocks(pointer, pictureWidth, pictureHeight, x, y, w, h);
      return;
    }
    if (!picture || picture.data.buffer !== HEAPU8.buffer || picture.data.byteOffset !== pointer ||
        picture.width !== pictureWidth || picture.height !== pictureHeight) {
      picture = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pointer, pictureWidth * pictureHeight * 4),
                              pictureWidth, pictureHeight);
    }
    context.putImageData(picture, 0, 0, x, y, w, h);
  }

  self.addEventListener('message', function (event) {
    var message = event.data;
    if (!message || closed) return;
    if (message['canvas']) {
      // A canvas of the new size (the page's, handed over).
      table = message['picture'] || null;
      if (opened) {
        takeCanvas(message['canvas']);
        putAgain();
      } else {
        Module['canvas'] = message['canvas'];
      }
    } else if ('picture' in message) {
      table = message['picture'];
      if (opened) {
        sizeCanvas();
        putAgain();
      }
    }
    if (message['stage']) {
      stage = message['stage'];
      tellStage();
    }
    if (message['active']) {
      active = message['active'];
      tellActive();
    }
    if (message['pointer'] && opened) Module['_quillmerePointer'].apply(null, message['pointer']);
  });

  return {
    // 0 once the canvas can draw; -1 (and the page says why) when not.
    open: function (areaWidth, areaHeight) {
      width = areaWidth;
      height = areaHeight;
      context = null;
      try {
        if (Module['canvas']) takeCanvas(Module['canvas']);
      } catch (e) {
        context = null;
      }
      if (!context) {
        self.postMessage({'noCanvas': true});
        return -1;
      }
      opened = true;
      closed = false;
      tellStage();
      tellActive();
      request();
      return 0;
    },
    close: function () {
      closed = true;
      opened = false;
      if (frameRequest) cancelAnimationFrame(frameRequest);
      frameRequest = 0;
      picture = null;
      shown = null;
      blocks = null;
      blockPixels = null;
    },
    title: function (text) {
      self.postMessage({'title': text});
    },
    put: put,
    // The page is active again after a hold.
    wake: request
  };

})();
