// The worker's side of the web backend (platform/web/window.cpp), run inside
// each instance of the program. The program runs in a dedicated worker of
// the page (packaging/web/worker.js), one worker an instance: it draws into
// the OffscreenCanvas the page handed it (Module.canvas), asks for the
// worker's own animation frames, and talks to the page (packaging/web/page.js)
// by messages:
//   from the page  {stage: [width, height]}   the stage in device pixels
//                  {active: [visible, focused]}
//                  {pointer: [x, y, inside, buttons, pressed]}
//   to the page    {title: text}
// Those names are quoted here (message['stage']), so that they stay as they
// are when the program's JavaScript is made small (cmake/WebClosure.cmake).
// The page places the canvas itself, by the game's rule on the stage it has
// told (packaging/web/page.js), so that it stands in place before the
// program runs.
// The page tells the stage and the activity from its own first moment and
// every change after it; this side keeps the latest of each from the moment
// the instance is made, so none is lost while the program loads
// (Module.stageSize and Module.active: the page's state when it started the
// worker).
Module['quillmerePage'] = (function () {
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

  self.addEventListener('message', function (event) {
    var message = event.data;
    if (!message || closed) return;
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
      canvas = Module['canvas'];
      width = areaWidth;
      height = areaHeight;
      try {
        // Sized before its context is made: WebKit shows nothing of an
        // OffscreenCanvas sized after getContext. Opaque: the browser
        // blends nothing under it.
        if (canvas) {
          canvas.width = width;
          canvas.height = height;
        }
        context = canvas ? canvas.getContext('2d', {'alpha': false, 'desynchronized': true}) : null;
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
    },
    title: function (text) {
      self.postMessage({'title': text});
    },
    // Puts the rectangle (x, y, w, h) of the picture whose bytes (red,
    // green, blue, alpha, row after row, pictureWidth x pictureHeight) lie
    // at pointer in the program's memory at the same place of the canvas.
    // The view of those bytes is made again only when they have moved or
    // the memory has grown (which gives it a new buffer).
    put: function (pointer, pictureWidth, pictureHeight, x, y, w, h) {
      if (!picture || picture.data.buffer !== HEAPU8.buffer || picture.data.byteOffset !== pointer ||
          picture.width !== pictureWidth || picture.height !== pictureHeight) {
        picture = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pointer, pictureWidth * pictureHeight * 4),
                                pictureWidth, pictureHeight);
      }
      context.putImageData(picture, 0, 0, x, y, w, h);
    },
    // The page is active again after a hold.
    wake: request
  };
})();
