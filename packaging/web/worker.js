// The game's own thread: the page (page.js) starts a worker of this script
// for every course it plays and ends it for the next, so that reading a
// course and running its game never hold the page up. The first message,
// {start}, names the program (quillmere.js, whose wasm and data lie beside
// it), hands over the canvas (an OffscreenCanvas) and the page's stage and
// activity, and carries a chosen course's files, which are mounted as they
// are (read only when the game opens them, as far as it reads them) at one
// fixed folder of their own, whatever the course's name. The other messages
// are the web backend's (platform/web/backend.js); this script adds
//   to the page  {line: text, error: bool}  a line of the game's output
//                {reading: {name, done, size}}  how far a large file is read
//                {started: true}  the game has started (its course is read)
//                {failed: text}   the program could not be loaded
//                {noCanvas: true} the canvas cannot draw
'use strict';

// Where a chosen course's files lie, and the shipped course (quillmere.data).
const COURSE = '/course';
const SHIPPED = '/gamedata';
// Files from this size on tell how far they are read, at most every 100 ms.
const PROGRESS_FROM = 1 << 20;
const PROGRESS_EVERY_MS = 100;
const READ_AHEAD = 4 << 20;

function post(message) {
  self.postMessage(message);
}

// The course's files ([{path, file}], paths relative to the course's
// folder) mounted at COURSE, each read as the game reads it: READ_AHEAD
// bytes at a time (one FileReaderSync call for many of the game's reads),
// the reading of a large one told to the page as it goes.
function mountCourse(FS, files) {
  const WORKERFS = FS.filesystems.WORKERFS;
  let told = 0;
  WORKERFS.stream_ops.read = function (stream, buffer, offset, length, position) {
    const node = stream.node;
    const size = node.size;
    if (position >= size || length <= 0) return 0;
    let ahead = stream.readAhead;
    if (!ahead || position < ahead.start || position >= ahead.start + ahead.bytes.length) {
      const end = Math.min(size, position + Math.max(length, READ_AHEAD));
      ahead = stream.readAhead = {
        start: position,
        bytes: new Uint8Array(WORKERFS.reader.readAsArrayBuffer(node.contents.slice(position, end))),
      };
    }
    const from = position - ahead.start;
    const count = Math.min(length, ahead.bytes.length - from);
    buffer.set(ahead.bytes.subarray(from, from + count), offset);
    if (size >= PROGRESS_FROM) {
      const now = performance.now();
      const done = position + count;
      if (now - told >= PROGRESS_EVERY_MS || done >= size) {
        told = now;
        post({reading: {name: node.name, done: done, size: size}});
      }
    }
    return count;
  };
  FS.mkdir(COURSE);
  FS.mount(WORKERFS, {blobs: files.map((f) => ({name: f.path, data: f.file}))}, COURSE);
}

// The program's code, compiled by the page while this worker starts (once
// for all its courses), and the shipped course's package: {wasm:
// WebAssembly.Module, data: ArrayBuffer}, or {wasm: null, error}.
let given;
const program = new Promise((resolve) => { given = resolve; });
// The page's stage and activity as they stand, from the first message on:
// the instance takes them when it is made (then keeps them itself).
const latest = {stage: [0, 0], active: [1, 1]};
self.addEventListener('message', (event) => {
  const message = event.data;
  if (!message) return;
  if ('wasm' in message) given(message);
  if (message.start) Object.assign(latest, {stage: message.start.stage, active: message.start.active});
  if (message.stage) latest.stage = message.stage;
  if (message.active) latest.active = message.active;
});

function run(start, code) {
  try {
    importScripts(start.program);
  } catch (error) {
    post({failed: 'quillmere.js did not load (' + error.message + ')'});
    return;
  }
  createQuillmere({
    canvas: start.canvas,
    stageSize: latest.stage,
    active: latest.active,
    arguments: [start.course ? COURSE : SHIPPED],
    // Beside the program, wherever this worker was started from.
    locateFile: (name) => new URL(name, start.program).href,
    getPreloadedPackage: () => code.data,
    instantiateWasm: (imports, receive) => {
      WebAssembly.instantiate(code.wasm, imports).then((instance) => receive(instance, code.wasm))
        .catch((error) => post({failed: 'quillmere.wasm: ' + (error && error.message || error)}));
      return {};
    },
    print: (line) => post({line: line, error: false}),
    printErr: (line) => post({line: line, error: true}),
    preRun: [function (module) {
      if (start.course) mountCourse(module.FS, start.course);
    }],
  }).then(() => post({started: true}), (error) => post({failed: String(error && error.message || error)}));
}

self.addEventListener('message', function first(event) {
  const start = event.data && event.data.start;
  if (!start) return;
  self.removeEventListener('message', first);
  program.then((code) => {
    if (code.wasm) run(start, code);
    else post({failed: code.error});
  });
});
