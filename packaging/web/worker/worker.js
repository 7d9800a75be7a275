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

// Where a chosen course's files lie (mounted there by the program's own
// course-files.js), and the shipped course (quillmere.data).
const COURSE = '/course';
const SHIPPED = '/gamedata';

function post(message) {
  self.postMessage(message);
}

// The program's code, compiled by the page while this worker starts (once
// for all its courses), and the shipped course's package: {wasm:
// WebAssembly.Module, data: ArrayBuffer}, or {wasm: null, error}.
let given;
const program = new Promise((resolve) => { given = resolve; });
// The page's stage, its picture's table and the activity as they stand,
// from the first message on: the instance takes them when it is made (then
// keeps them itself).
const latest = {stage: [0, 0], picture: null, active: [1, 1], canvas: null};
self.addEventListener('message', (event) => {
  const message = event.data;
  if (!message) return;
  if ('wasm' in message) given(message);
  if (message.start) {
    Object.assign(latest, {stage: message.start.stage, picture: message.start.picture, active: message.start.active});
  }
  if (message.stage) latest.stage = message.stage;
  if ('picture' in message) latest.picture = message.picture;
  // A canvas of a new size, handed over before the instance was made.
  if (message.canvas && !message.start) latest.canvas = message.canvas;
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
    canvas: latest.canvas || start.canvas,
    stageSize: latest.stage,
    picture: latest.picture,
    active: latest.active,
    arguments: [start.course ? COURSE : SHIPPED],
    // Nothing is fetched from here: the page has given the code and the
    // course's package (the names only name them).
    locateFile: (name) => name,
    getPreloadedPackage: () => code.data,
    instantiateWasm: (imports, receive) => {
      WebAssembly.instantiate(code.wasm, imports).then((instance) => receive(instance, code.wasm))
        .catch((error) => post({failed: 'quillmere.wasm: ' + (error && error.message || error)}));
      return {};
    },
    print: (line) => post({line: line, error: false}),
    printErr: (line) => post({line: line, error: true}),
    preRun: [function (module) {
      if (start.course) {
        module['mountCourse'](COURSE, start.course,
                              (name, done, size) => post({reading: {name: name, done: done, size: size}}));
      }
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
