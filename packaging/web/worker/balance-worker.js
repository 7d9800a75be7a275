// One of the page's workers for "How does this course play?": a fresh
// instance of the balance tool's program (balance-program.js and .wasm, as
// the page fetched them: the script's blob URL and the compiled module,
// given with the job), the course's files mounted as they are
// (read from the player's files as the tool reads them, never copied), and
// the tool's main run once with the command line it is given. Posts every
// line the tool writes on standard output as it comes ({line}), then
// {status, errors, svg} at the end (svg: the chart, when the command line
// asked for one at /plot.svg).
'use strict';
self.onmessage = function (event) {
  const job = event.data;
  const errors = [];
  importScripts(job.program);
  createBalance({
    print: function (line) { self.postMessage({line: line}); },
    printErr: function (line) { errors.push(line); },
    instantiateWasm: function (imports, receive) {
      WebAssembly.instantiate(job.wasm, imports).then(function (instance) { receive(instance, job.wasm); },
        function (error) {
          self.postMessage({status: 1, errors: ['the balance tool could not be loaded: balance-program.wasm: ' + error],
                            svg: null});
        });
      return {};
    },
  }).then(function (module) {
    // The program's own course-files.js and balance-files.js.
    module['mountCourse']('/course', job.files);
    if (job.runs !== undefined) module['writeText']('/runs.txt', job.runs);
    let status = 1;
    try {
      status = module['callMain'](job.args);
    } catch (error) {
      errors.push(String(error));
    }
    let svg = null;
    if (job.args.indexOf('/plot.svg') >= 0) {
      try {
        svg = module['readText']('/plot.svg');
      } catch (error) {
        errors.push('no chart: ' + error);
      }
    }
    self.postMessage({status: status, errors: errors, svg: svg});
  }, function (error) {
    self.postMessage({status: 1, errors: ['the balance tool could not be loaded: ' + error], svg: null});
  });
};
