// The page's side of the web backend (platform/web/window.cpp), run inside
// each instance of the program. The page gives the instance a canvas and a
// stage, the element the picture is centred in (Module.canvas, Module.stage);
// this file draws into the canvas, places it, passes the pointer, the
// visibility and the focus on, and asks for the animation frames.
Module['quillmerePage'] = (function () {
  var canvas = null;
  var stage = null;
  var context = null;
  var picture = null;   // the ImageData put lately, a view of the program's memory
  var width = 0;
  var height = 0;
  var frameRequest = 0;
  var closed = false;
  var listeners = [];
  var observer = null;
  // A page in a frame of another page (a game site's) gets focus only when
  // clicked: it counts as focused until it first loses focus.
  var focused = document.hasFocus() || window.top !== window;

  function listen(target, type, handler, options) {
    target.addEventListener(type, handler, options);
    listeners.push([target, type, handler, options]);
  }

  function ratio() {
    return window.devicePixelRatio || 1;
  }

  function stageSize(deviceWidth, deviceHeight) {
    Module['_quillmereStage'](deviceWidth, deviceHeight);
  }

  function measureStage() {
    var r = ratio();
    stageSize(Math.round(stage.clientWidth * r), Math.round(stage.clientHeight * r));
  }

  function tellActive() {
    Module['_quillmereActive'](document.visibilityState === 'hidden' ? 0 : 1, focused ? 1 : 0);
  }

  function frame(time) {
    frameRequest = 0;
    if (closed) return;
    if (Module['_quillmereFrame'](time)) request();
  }

  function request() {
    if (!frameRequest && !closed) frameRequest = requestAnimationFrame(frame);
  }

  // The pointer in device pixels of the stage. inside: 1 over the stage, 0
  // gone, 2 a touch that has just ended (over the stage for one more frame).
  function pointer(event, inside, pressed) {
    var r = ratio();
    var box = stage.getBoundingClientRect();
    var buttons = inside === 1 ? event.buttons & 7 : 0;
    Module['_quillmerePointer'](Math.floor((event.clientX - box.left) * r), Math.floor((event.clientY - box.top) * r),
                                inside, buttons, pressed ? 1 : 0);
  }

  function touchLike(event) {
    return event.pointerType !== 'mouse';
  }

  function watch() {
    listen(stage, 'pointerdown', function (event) {
      pointer(event, 1, event.button === 0);
      // No scrolling, zooming or selecting from a touch on the picture.
      if (touchLike(event)) event.preventDefault();
    });
    listen(stage, 'pointermove', function (event) { pointer(event, 1, false); });
    listen(stage, 'pointerup', function (event) { pointer(event, touchLike(event) ? 2 : 1, false); });
    listen(stage, 'pointercancel', function (event) { pointer(event, touchLike(event) ? 2 : 0, false); });
    listen(stage, 'pointerleave', function (event) {
      // A touch leaves when it ends; its pointerup said so already.
      if (!touchLike(event)) pointer(event, 0, false);
    });
    listen(stage, 'contextmenu', function (event) { event.preventDefault(); });
    listen(document, 'visibilitychange', tellActive);
    listen(window, 'focus', function () { focused = true; tellActive(); });
    listen(window, 'blur', function () { focused = false; tellActive(); });
    if (typeof ResizeObserver === 'function') {
      observer = new ResizeObserver(function (entries) {
        var entry = entries[entries.length - 1];
        var box = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
        if (box) stageSize(box.inlineSize, box.blockSize);
        else measureStage();
      });
      try {
        observer.observe(stage, {box: 'device-pixel-content-box'});
      } catch (e) {
        observer.observe(stage);
      }
    }
    // The device pixel ratio changes with the page's zoom and between screens.
    listen(window, 'resize', measureStage);
  }

  return {
    // 0 once the canvas can draw; -1 (and the page says why) when not.
    open: function (areaWidth, areaHeight) {
      canvas = Module['canvas'];
      stage = Module['stage'] || (canvas && canvas.parentNode);
      try {
        // Opaque, and desynchronized: the canvas hands its frames to the
        // display without a commit of the page, which takes less CPU in all
        // (the picture is the same).
        context = canvas && stage ? canvas.getContext('2d', {alpha: false, desynchronized: true}) : null;
      } catch (e) {
        context = null;
      }
      if (!context) {
        if (Module['noCanvas']) Module['noCanvas']();
        return -1;
      }
      width = areaWidth;
      height = areaHeight;
      canvas.width = width;
      canvas.height = height;
      closed = false;
      watch();
      measureStage();
      tellActive();
      request();
      return 0;
    },
    close: function () {
      closed = true;
      if (frameRequest) cancelAnimationFrame(frameRequest);
      frameRequest = 0;
      listeners.forEach(function (l) { l[0].removeEventListener(l[1], l[2], l[3]); });
      listeners = [];
      if (observer) observer.disconnect();
      observer = null;
      picture = null;
    },
    title: function (text) {
      document.title = text;
    },
    // Scaled by a whole number of device pixels, its corner on a device pixel.
    place: function (scale, left, top) {
      var r = ratio();
      canvas.style.width = (width * scale / r) + 'px';
      canvas.style.height = (height * scale / r) + 'px';
      canvas.style.left = (left / r) + 'px';
      canvas.style.top = (top / r) + 'px';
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

// Stops this instance for good: no more frames, events or drawing. The page
// calls it before it starts another course in a new instance.
Module['quillmereStop'] = function () {
  Module['quillmerePage'].close();
};
