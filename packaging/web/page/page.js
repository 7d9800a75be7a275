// The page around the game: starts the shipped course at once, or a course
// the player chooses (a folder through the picker or dropped on the page),
// each in a game of its own on its own thread (worker.js), which draws into
// the picture's canvas and reads the course's files only as the game opens
// them; shows how far a large file is read, every line the game writes on
// standard error under the picture and in the console, and a sign while the
// game is paused. Nothing is stored.
//
// The page tells the game the stage's size in device pixels, the pointer
// over the picture, and whether the page is visible and focused, from its
// first moment on and at every change (the worker keeps the latest while
// the program loads). Its parts: the activity (visibility and focus, the
// Paused sign), the stage (one device-pixel ratio, the folded controls, the
// picture's place), the game (one worker at a time), the chosen courses.
'use strict';
(function () {
  const stage = document.getElementById('stage');
  const problems = document.getElementById('problems');
  const status = document.getElementById('status');
  const paused = document.getElementById('paused');
  const ownButton = document.getElementById('own');
  const shippedButton = document.getElementById('shipped');
  const folderInput = document.getElementById('folder');

  // The drawing area's size (the game's, as index.html's quillmereArea
  // holds it).
  const AREA_WIDTH = window.quillmereArea.width;
  const AREA_HEIGHT = window.quillmereArea.height;

  let game = null;   // {worker, canvas, course, failed}: the game now
  let generation = 0;

  // Code for the page's workers, fetched by the page itself and handed to
  // them: a tab keeps its own build (its service worker serves the page, not
  // always its workers), and a program is compiled once for all of them.
  // Also the course tools' (window.quillmereCode).
  function fetched(name) {
    return fetch(name).then((response) => {
      if (!response.ok) throw new Error(name + ': ' + response.status + ' ' + response.statusText);
      return response;
    });
  }
  // A script, as a blob URL of this page's copy.
  function scriptUrl(name) {
    return fetched(name).then((response) => response.blob())
      .then((blob) => URL.createObjectURL(new Blob([blob], {type: 'text/javascript'})));
  }
  // A program's WebAssembly.Module. Streaming needs the server to say
  // application/wasm; else from bytes.
  function compiled(name) {
    return (WebAssembly.compileStreaming ? WebAssembly.compileStreaming(fetched(name)) : Promise.reject(new Error()))
      .catch(() => fetched(name).then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)));
  }
  window.quillmereCode = {script: scriptUrl, wasm: compiled};

  // The program's code and the shipped course, fetched (the code compiled)
  // here at once, all four files together, and given to every game's
  // worker: {wasm: WebAssembly.Module, data: ArrayBuffer, worker and program:
  // the scripts' blob URLs}.
  function fetchProgram() {
    const wasm = compiled('quillmere.wasm');
    const data = fetched('quillmere.data').then((response) => response.arrayBuffer());
    return Promise.all([wasm, data, scriptUrl('worker.js'), scriptUrl('quillmere.js')])
      .then(([w, d, worker, js]) => ({wasm: w, data: d, worker: worker, program: js}));
  }
  let program = null;
  // The program's bytes are asked for once the page has painted its own
  // controls (a frame later), so that the first paint never waits on them
  // nor shares the link with them; a hidden page has no paint to wait for.
  const painted = new Promise((resolve) => {
    if (document.visibilityState !== 'visible') {
      resolve();
      return;
    }
    requestAnimationFrame(() => setTimeout(resolve, 0));
    document.addEventListener('visibilitychange', resolve, {once: true});
  });

  function say(text) {
    status.textContent = text;
  }

  function problem(line) {
    problems.hidden = false;
    problems.textContent += line + '\n';
    console.error(line);
    window.quillmereFold(ratio);
  }

  function send(message, transfer) {
    if (game && game.worker && !game.failed) game.worker.postMessage(message, transfer || []);
  }

  // ---------------------------------------------------------------------
  // The activity: the game holds while the page is hidden or its window is
  // not focused. A page in a frame of another page (a game site's) gets the
  // focus only when clicked: it counts as focused until it first loses it.

  let focused = document.hasFocus() || window.top !== window;

  function activity() {
    return [document.visibilityState === 'hidden' ? 0 : 1, focused ? 1 : 0];
  }

  function activityChanged() {
    const [visible, focus] = activity();
    paused.hidden = !game || game.failed || (visible && focus);
    send({active: [visible, focus]});
  }

  window.addEventListener('focus', function () {
    focused = true;
    activityChanged();
  });
  window.addEventListener('blur', function () {
    focused = false;
    activityChanged();
  });
  document.addEventListener('visibilitychange', activityChanged);
  // A page shown again from the browser's back-forward cache hears of no
  // focus or visibility it gained while it was away: both read again.
  window.addEventListener('pageshow', function (event) {
    if (!event.persisted) return;
    focused = document.hasFocus() || window.top !== window;
    activityChanged();
  });
  // A press on the page gives it the focus (a frame's page gets no focus
  // event when the press is its first).
  document.addEventListener('pointerdown', function () {
    if (!focused && document.hasFocus()) {
      focused = true;
      activityChanged();
    }
  }, true);
  paused.addEventListener('click', function () {
    window.focus();
    if (document.hasFocus()) {
      focused = true;
      activityChanged();
    }
  });

  // ---------------------------------------------------------------------
  // The stage: its size in device pixels, observed, and the one ratio of
  // device pixels to the page's pixels taken from that observation for the
  // picture's size and place and for the pointer.

  let stageWidth = 0;    // device pixels
  let stageHeight = 0;
  let ratio = window.devicePixelRatio || 1;
  // Until the first observation the ratio is a guess: the canvas shows only
  // once placed by an observed one.
  let observed = typeof ResizeObserver !== 'function';

  function measured(deviceWidth, deviceHeight, cssWidth, cssHeight) {
    const r = window.devicePixelRatio || 1;
    // A browser's device emulation (a "phone" in its developer tools)
    // observes one device pixel a CSS pixel while it draws the page at the
    // emulated ratio: an observation that is more than rounding away from
    // devicePixelRatio is taken from that ratio instead.
    if (cssWidth > 0 && Math.abs(deviceWidth - cssWidth * r) > 2) {
      deviceWidth = Math.round(cssWidth * r);
      deviceHeight = Math.round(cssHeight * r);
    }
    if (cssWidth > 0 && deviceWidth > 0) ratio = deviceWidth / cssWidth;
    stageWidth = deviceWidth;
    stageHeight = deviceHeight;
    picture = pictureTable();
    const message = {stage: gameStage(), picture: picture};
    const transfer = game ? newCanvasFor(game, message) : [];
    send(message, transfer);
    if (game) placeCanvas(game.canvas);
  }

  // The canvas's drawing size: the table's, or the drawing area's.
  function canvasSize() {
    return picture ? [picture.width, picture.height] : [AREA_WIDTH, AREA_HEIGHT];
  }

  // A canvas of a new size for a game whose worker draws already: a fresh
  // one, handed over with the message (a browser, WebKit, shows nothing of
  // an OffscreenCanvas sized again once its context is made). The
  // transfer list, empty when the size stays.
  function newCanvasFor(current, message) {
    const size = canvasSize();
    if (!current.size || !current.worker || current.failed || (size[0] === current.size[0] && size[1] === current.size[1])) {
      return [];
    }
    const canvas = makeCanvas();
    stage.replaceChild(canvas, current.canvas);
    current.canvas = canvas;
    current.size = size;
    message.canvas = canvas.transferControlToOffscreen();
    return [message.canvas];
  }

  function measureNow() {
    const r = window.devicePixelRatio || 1;
    measured(Math.round(stage.clientWidth * r), Math.round(stage.clientHeight * r), stage.clientWidth, stage.clientHeight);
  }

  // The game's rule (index.html's quillmereArea.place): [scale, left, top].
  function placement() {
    const place = window.quillmereArea.place(stageWidth, stageHeight);
    return [place.scale, place.left, place.top];
  }

  // A phone upright, where the largest whole scale would fill less than
  // three quarters of the width: the picture fills the width instead, every
  // game pixel a block of device pixels (some a pixel wider than others),
  // drawn so by the game's worker from this table and the pointer mapped
  // back through it. {width, height, left, top, columns, rows} in device
  // pixels of the stage: columns[x] the first device column of game column
  // x (columns[AREA_WIDTH] the width), rows likewise; null elsewhere, where the
  // canvas keeps the drawing area's size and the browser scales it by the
  // whole scale.
  let picture = null;
  function pictureTable() {
    const [scale] = placement();
    const upright = window.innerHeight > window.innerWidth;
    const height = Math.floor(stageWidth * AREA_HEIGHT / AREA_WIDTH);
    if (!upright || AREA_WIDTH * scale >= 0.75 * stageWidth || stageWidth < AREA_WIDTH || height > stageHeight) return null;
    const edges = (count) => Array.from({length: count + 1}, (_, i) => Math.floor(i * stageWidth / AREA_WIDTH));
    return {width: stageWidth, height: height, left: 0, top: Math.floor((stageHeight - height) / 2),
            columns: edges(AREA_WIDTH), rows: edges(AREA_HEIGHT)};
  }

  // The stage as the game is told it: filling the width, the pointer comes
  // in the drawing area's own pixels (mapped here), so the game's stage is
  // the drawing area itself.
  function gameStage() {
    return picture ? [AREA_WIDTH, AREA_HEIGHT] : [stageWidth, stageHeight];
  }

  // The page places the canvas itself, by the game's rule on the stage it
  // has told the game: the same place as the game's, from the first moment.
  // The picture's box, in CSS pixels, is told to the style sheet too
  // (--picture-*: the folded controls lie over its bottom strip).
  function placeCanvas(canvas) {
    canvas.style.visibility = observed ? '' : 'hidden';
    const [scale, left, top] = placement();
    const box = picture ? {left: picture.left, top: picture.top, width: picture.width, height: picture.height}
      : {left: left, top: top, width: AREA_WIDTH * scale, height: AREA_HEIGHT * scale};
    for (const key of ['left', 'top', 'width', 'height']) {
      const css = (box[key] / ratio) + 'px';
      canvas.style[key] = css;
      document.body.style.setProperty('--picture-' + key, css);
    }
  }

  if (typeof ResizeObserver === 'function') {
    const observer = new ResizeObserver(function (entries) {
      const entry = entries[entries.length - 1];
      const box = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
      observed = true;
      if (box) measured(box.inlineSize, box.blockSize, entry.contentRect.width, entry.contentRect.height);
      else measureNow();
    });
    try {
      observer.observe(stage, {box: 'device-pixel-content-box'});
    } catch (e) {
      observer.observe(stage);
    }
  }
  window.addEventListener('resize', function () {
    window.quillmereFold(ratio);
    // Without device-pixel boxes the ratio changes with the zoom unseen.
    if (typeof ResizeObserver !== 'function') measureNow();
  });
  measureNow();

  // ---------------------------------------------------------------------
  // The pointer over the picture, in device pixels of the stage (or, when
  // the picture fills the width, pixels of the drawing area through its
  // table). inside: 1 over the picture, 0 gone, 2 a touch that has just
  // ended (over it for one more frame). Only the picture takes touches: a
  // swipe beside it scrolls the page.

  // The game pixel of device pixel at along edges (columns or rows), -1
  // before the first.
  function throughTable(edges, at) {
    if (at < edges[0]) return -1;
    let low = 0;
    let high = edges.length - 1;
    if (at >= edges[high]) return high + Math.floor((at - edges[high]) / (edges[high] / high));
    while (high - low > 1) {
      const middle = (low + high) >> 1;
      if (edges[middle] <= at) low = middle;
      else high = middle;
    }
    return low;
  }

  // A wheel turned over the picture (or the Paused sign over it) scrolls
  // nothing: in a game site's frame it would move the game out of sight.
  stage.addEventListener('wheel', function (event) {
    const canvas = game && game.canvas;
    if (!canvas) return;
    const box = canvas.getBoundingClientRect();
    if (event.clientX >= box.left && event.clientX < box.right && event.clientY >= box.top && event.clientY < box.bottom) {
      event.preventDefault();
    }
  }, {passive: false});

  function watchPointer(canvas) {
    function pointer(event, inside, pressed) {
      const box = stage.getBoundingClientRect();
      let x = Math.floor((event.clientX - box.left) * ratio);
      let y = Math.floor((event.clientY - box.top) * ratio);
      if (picture) {
        x = throughTable(picture.columns, x - picture.left);
        y = throughTable(picture.rows, y - picture.top);
      }
      send({pointer: [x, y, inside, inside === 1 ? event.buttons & 7 : 0, pressed ? 1 : 0]});
    }
    const touchLike = (event) => event.pointerType !== 'mouse';
    canvas.addEventListener('pointerdown', function (event) {
      pointer(event, 1, event.button === 0);
      // No selecting or long-press menu from a touch on the picture.
      if (touchLike(event)) event.preventDefault();
    });
    canvas.addEventListener('pointermove', function (event) { pointer(event, 1, false); });
    canvas.addEventListener('pointerup', function (event) { pointer(event, touchLike(event) ? 2 : 1, false); });
    canvas.addEventListener('pointercancel', function (event) { pointer(event, touchLike(event) ? 2 : 0, false); });
    canvas.addEventListener('pointerleave', function (event) {
      // A touch leaves when it ends; its pointerup said so already.
      if (!touchLike(event)) pointer(event, 0, false);
    });
    canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  }

  // ---------------------------------------------------------------------
  // The game: one worker at a time, with a canvas of its own (a canvas
  // hands its drawing to one worker only).

  function cannotPlay(words) {
    stage.textContent = '';
    const p = document.createElement('p');
    p.textContent = words;
    stage.appendChild(p);
    ownButton.disabled = true;
    shippedButton.disabled = true;
    paused.hidden = true;
    say('');
  }

  const FROM_DISK = ' Open the page through a web server (a file opened straight from the disk cannot load it).';

  // Why the program did not load: the files the server does not give, else
  // the program's own words.
  async function loadFailed(words) {
    if (location.protocol === 'file:') {
      cannotPlay('The game could not be loaded.' + FROM_DISK);
      return;
    }
    const missing = (await Promise.all(['worker.js', 'quillmere.js', 'quillmere.wasm', 'quillmere.data'].map((name) =>
      fetch(name, {cache: 'no-store'}).then(
        (response) => (response.ok ? null : name + ' (' + response.status + ' ' + response.statusText + ')'),
        (error) => name + ' (' + error.message + ')')))).filter(Boolean);
    cannotPlay('The game could not be loaded: ' +
               (missing.length ? 'the server did not give ' + missing.join(', ') : words) + '.');
    // Loaded once more (once), into the version the host or this browser
    // holds now: a new version may have taken over while this page loaded.
    if (window.quillmereLoad) window.quillmereLoad.again();
  }

  const MB = 1000 * 1000;

  function fromGame(current, message) {
    if (current !== game) return;
    if ('line' in message) {
      if (message.error) problem(message.line);
      else console.log(message.line);
    } else if (message.reading) {
      const r = message.reading;
      const of = r.size >= 10 * MB ? Math.round(r.size / MB) : (r.size / MB).toFixed(1);
      const done = r.size >= 10 * MB ? Math.round(r.done / MB) : (r.done / MB).toFixed(1);
      say('Reading ' + r.name + ': ' + done + ' of ' + of + ' MB');
    } else if (message.started) {
      if (window.quillmereLoad) window.quillmereLoad.played();
      // (The shipped course's status stays as it is: empty, or a word
      // about a folder that was not played.)
      if (current.course) say('Playing ' + current.course.name);
    } else if (message.title) {
      document.title = message.title;
    } else if (message.noCanvas) {
      current.failed = true;
      cannotPlay('This browser cannot draw the game: the page could not make a 2D canvas.');
    } else if (message.failed) {
      current.failed = true;
      loadFailed(message.failed);
    }
  }

  function stop() {
    if (!game) return;
    if (game.worker) game.worker.terminate();
    game.canvas.remove();
    game = null;
  }

  // Sized and placed before the program runs, by the rule the game places
  // it by, so that nothing moves when the game draws.
  function makeCanvas() {
    const canvas = document.createElement('canvas');
    canvas.id = 'game';
    canvas.width = AREA_WIDTH;
    canvas.height = AREA_HEIGHT;
    canvas.setAttribute('aria-label', 'The game\'s screen');
    placeCanvas(canvas);
    watchPointer(canvas);
    return canvas;
  }

  // course: null for the shipped one, else {name, files: [{path, file}]}
  // with paths relative to the course's folder.
  function start(course) {
    ++generation;
    stop();
    problems.textContent = '';
    problems.hidden = true;
    shippedButton.hidden = !course;
    say(course ? 'Reading ' + course.name : '');

    const canvas = makeCanvas();
    stage.insertBefore(canvas, paused);

    if (!program) program = painted.then(fetchProgram);
    const current = {worker: null, canvas: canvas, course: course, failed: false};
    game = current;
    activityChanged();
    program.then((given) => {
      if (current !== game) return;
      let worker;
      try {
        worker = new Worker(given.worker);
      } catch (e) {
        current.failed = true;
        cannotPlay('The game could not be started: ' + e.message + '.');
        return;
      }
      current.worker = worker;
      worker.addEventListener('message', (event) => fromGame(current, event.data || {}));
      worker.addEventListener('error', function (event) {
        if (current !== game || current.failed) return;
        current.failed = true;
        event.preventDefault();
        loadFailed(event.message || 'its worker stopped');
      });
      const offscreen = current.canvas.transferControlToOffscreen();
      current.size = canvasSize();
      const [visible, focus] = activity();
      worker.postMessage({start: {
        program: given.program, canvas: offscreen, stage: gameStage(), picture: picture, active: [visible, focus],
        course: course ? course.files : null,
      }}, [offscreen]);
      worker.postMessage({wasm: given.wasm, data: given.data});
    }, (error) => {
      // Asked again for the next course.
      program = null;
      if (current !== game) return;
      current.failed = true;
      if (location.protocol === 'file:') cannotPlay('The game could not be loaded.' + FROM_DISK);
      else loadFailed(String(error && error.message || error));
    });
  }

  const courseTools = window.quillmereCourseTools;

  function play(name, entries) {
    start({name: name, files: entries});
    if (courseTools) courseTools.chosen(name, entries);
  }

  // The zip reader (course-zip.js), loaded the first time a zip is chosen.
  let zipReader = null;
  function zipCode() {
    if (!zipReader) {
      zipReader = new Promise(function (resolve, reject) {
        const script = document.createElement('script');
        script.src = 'course-zip.js';
        script.onload = () => resolve(window.quillmereZip);
        script.onerror = function () {
          zipReader = null;
          reject(new Error('the page\'s zip reader did not load'));
        };
        document.head.appendChild(script);
      });
    }
    return zipReader;
  }

  // A zip is played as the folder it holds, unless something newer was
  // chosen meanwhile.
  async function playZip(zip) {
    const mine = ++generation;
    say('Reading ' + zip.name);
    try {
      const reader = await zipCode();
      const {files} = await reader.course(zip, function (done, total) {
        if (mine === generation) say('Unpacking ' + zip.name + ': ' + done + ' of ' + total + ' files');
      });
      if (mine === generation) play(zip.name, files);
    } catch (error) {
      if (mine === generation) say(error.message);
    }
  }

  const isZip = (entry) => !entry.path.includes('/') && /\.zip$/i.test(entry.path);

  function playChosen(name, entries) {
    if (!entries.length) {
      say('That folder holds no files.');
      return;
    }
    const hasCourse = entries.some((entry) => entry.path === 'spell.csv');
    const inside = !hasCourse && courseTools && courseTools.folderInside(name, entries);
    if (inside) {
      say(inside);
      return;
    }
    // No course, but a zip beside: the zip's course.
    const zips = hasCourse ? [] : entries.filter(isZip);
    if (zips.length === 1) {
      playZip(zips[0].file);
      return;
    }
    if (zips.length > 1) {
      say('The folder ' + name + ' holds no course but ' + zips.length + ' zip files (' +
          zips.map((entry) => entry.path).join(', ') + '): drop the one to play on the page.');
      return;
    }
    play(name, entries);
  }

  // From the picker: paths as "folder/sub/file".
  folderInput.addEventListener('change', function () {
    const chosen = Array.from(folderInput.files);
    folderInput.value = '';
    if (!chosen.length) return;
    const name = (chosen[0].webkitRelativePath || chosen[0].name).split('/')[0] || 'course';
    playChosen(name, chosen.map(function (file) {
      const path = file.webkitRelativePath || file.name;
      return {path: path.slice(path.indexOf('/') + 1), file: file};
    }));
  });
  ownButton.addEventListener('click', function () { folderInput.click(); });
  shippedButton.addEventListener('click', function () {
    start(null);
    if (courseTools) courseTools.chosen(null);
  });

  // A dropped folder (or dropped files, taken as a folder of their own).
  function entriesOf(directory, prefix, out) {
    const reader = directory.createReader();
    return new Promise(function (resolve, reject) {
      function more() {
        reader.readEntries(async function (batch) {
          if (!batch.length) return resolve(out);
          for (const entry of batch) await collect(entry, prefix, out);
          more();
        }, reject);
      }
      more();
    });
  }
  function collect(entry, prefix, out) {
    if (entry.isDirectory) return entriesOf(entry, prefix + entry.name + '/', out);
    return new Promise(function (resolve) {
      entry.file(function (file) {
        out.push({path: prefix + entry.name, file: file});
        resolve(out);
      }, function () { resolve(out); });
    });
  }
  document.addEventListener('dragover', function (event) {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', function (event) {
    if (!event.relatedTarget) document.body.classList.remove('dropping');
  });
  document.addEventListener('drop', async function (event) {
    event.preventDefault();
    document.body.classList.remove('dropping');
    const mine = generation;
    const items = Array.from(event.dataTransfer.items || [])
      .map(function (item) { return item.webkitGetAsEntry ? item.webkitGetAsEntry() : null; })
      .filter(Boolean);
    // Files without entries (a browser that gives none): a course of them.
    const files = Array.from(event.dataTransfer.files || []).map(function (file) {
      return {path: file.name, file: file};
    });
    let name = 'course';
    let out = [];
    if (items.length === 1 && items[0].isDirectory) {
      name = items[0].name;
      out = await entriesOf(items[0], '', []);
    } else if (items.length) {
      for (const entry of items) await collect(entry, '', out);
    } else {
      out = files;
    }
    if (mine === generation && (items.length || files.length)) playChosen(name, out);
  });

  if (typeof WebAssembly !== 'object') {
    cannotPlay('This browser cannot run the game: it has no WebAssembly.');
    return;
  }
  if (typeof Worker !== 'function' || typeof HTMLCanvasElement.prototype.transferControlToOffscreen !== 'function') {
    cannotPlay('This browser cannot run the game: it cannot draw from a worker (OffscreenCanvas).');
    return;
  }
  start(null);
})();
