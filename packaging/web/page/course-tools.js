// What the page offers a course author about a course the player chose:
// "How does this course play?" (the balance tool's strategies run in Web
// Workers, each worker an instance of the tool's program of its own, with a
// progress bar, then its play-time table and chart, the same numbers as the
// desktop tool's for the same seed and runs), and the answer to a folder
// that holds no course but a folder inside that does. page.js calls
// quillmereCourseTools.chosen and .folderInside.
'use strict';
(function () {
  // The panel (#balance) and its parts (#balance-<part>).
  const part = (name) => document.getElementById(name ? 'balance-' + name : 'balance');
  const panel = part('');
  const [ask, runsInput, seedInput, progress, said, table, chart] =
    ['ask', 'runs', 'seed', 'progress', 'status', 'table', 'chart'].map(part);

  // The balance tool's strategies, in the order it plays "all" (held to the
  // tool's own by tests/web/shared_facts.test.js).
  const STRATEGIES = ['none', 'ex', 'stage', 'greedy', 'spell', 'killer', 'attentive'];

  let course = null;      // {name, entries: [{path, file}]}
  let generation = 0;
  let workers = [];
  let chartUrl = null;

  function stopWorkers() {
    for (const worker of workers) worker.terminate();
    workers = [];
  }

  function clear() {
    ++generation;
    stopWorkers();
    progress.hidden = true;
    said.textContent = '';
    table.textContent = '';
    table.hidden = true;
    chart.hidden = true;
    chart.removeAttribute('src');
    if (chartUrl) URL.revokeObjectURL(chartUrl);
    chartUrl = null;
    ask.disabled = false;
  }

  // The tool's code, fetched by this page when first asked for and handed to
  // every worker (window.quillmereCode, page.js): {worker, program: the
  // scripts' blob URLs, wasm: WebAssembly.Module}. Not fetched by each
  // worker: WebKit, offline, loads a script that several new workers ask
  // for at once past the service worker, and fails. Fetched again when it
  // could not be.
  let tool = null;
  function fetchTool() {
    if (!tool) {
      const code = window.quillmereCode;
      tool = Promise.all([code.script('balance-worker.js'), code.script('balance-program.js'),
                          code.wasm('balance-program.wasm')])
        .then(function (got) { return {worker: got[0], program: got[1], wasm: got[2]}; });
      tool.catch(function () { tool = null; });
    }
    return tool;
  }

  // One worker, one command line: resolves with {lines, status, errors, svg}.
  function runTool(code, args, extra, onLine) {
    return new Promise(function (resolve) {
      const worker = new Worker(code.worker);
      workers.push(worker);
      const lines = [];
      worker.onmessage = function (event) {
        const message = event.data;
        if (message.line !== undefined) {
          lines.push(message.line);
          if (onLine) onLine(message.line);
          return;
        }
        worker.terminate();
        workers = workers.filter(function (w) { return w !== worker; });
        resolve({lines: lines, status: message.status, errors: message.errors, svg: message.svg});
      };
      worker.onerror = function (event) {
        event.preventDefault();
        worker.terminate();
        resolve({lines: lines, status: 1, errors: ['the balance tool could not run: ' + (event.message || 'its worker failed')],
                 svg: null});
      };
      worker.postMessage(Object.assign({program: code.program, wasm: code.wasm, files: course.entries, args: args}, extra));
    });
  }

  // A page that no service worker controls (the first visit) fetched the
  // tool's files past the worker, which keeps them only as it sees them:
  // it is asked to keep them, once it is active (it may still be putting
  // the page's own files away), for the visits after, offline too.
  function keepTool() {
    if (!navigator.serviceWorker || navigator.serviceWorker.controller) return;
    navigator.serviceWorker.ready.then(function (registration) {
      registration.active.postMessage({type: 'KEEP_BALANCE'});
    });
  }

  function wholeNumber(input, low, high) {
    const value = Number(input.value);
    if (!Number.isInteger(value) || value < low || value > high) {
      input.focus();
      throw new Error(input.labels[0].textContent.trim() + ' takes a whole number from ' + low + ' to ' + high);
    }
    return value;
  }

  async function play() {
    let runs, seed;
    try {
      runs = wholeNumber(runsInput, 1, 100000);
      seed = wholeNumber(seedInput, 0, 2147483647);
    } catch (error) {
      said.textContent = error.message;
      return;
    }
    clear();
    const mine = generation;
    ask.disabled = true;
    const common = ['--data', '/course', '--runs', String(runs), '--seed', String(seed)];
    // More parts than workers at once, so that the slow strategies' parts
    // do not keep the others waiting at the end. Each run has its own seed:
    // the numbers do not depend on the split.
    const pool = Math.max(1, Math.min(navigator.hardwareConcurrency || 4, 8));
    const parts = Math.max(1, Math.min(runs, Math.ceil(2 * pool / STRATEGIES.length)));
    const jobs = [];
    for (const strategy of STRATEGIES) {
      for (let part = 0; part < parts; ++part) {
        jobs.push(common.concat(['--strategy', strategy, '--jobs', String(parts), '--worker', String(part)]));
      }
    }
    const total = runs * STRATEGIES.length;
    let done = 0;
    progress.max = total;
    progress.value = 0;
    progress.hidden = false;
    said.textContent = 'Playing ' + total + ' runs…';
    // In sight while it runs (the panel lies under the picture).
    progress.scrollIntoView({block: 'nearest'});
    let code;
    try {
      code = await fetchTool();
    } catch (error) {
      if (mine !== generation) return;
      // Kept for offline play once fetched: not fetched yet, and no network.
      said.textContent = 'The balance tool could not play this course: the balance tool could not be fetched: it is ' +
                         'fetched the first time it is asked for, and needs the network that once';
      progress.hidden = true;
      ask.disabled = false;
      return;
    }
    keepTool();
    if (mine !== generation) return;
    const lines = [];
    let failure = null;
    async function next() {
      while (jobs.length && !failure && mine === generation) {
        const result = await runTool(code, jobs.shift(), {}, function () {
          progress.value = ++done;
          said.textContent = 'Played ' + done + ' of ' + total + ' runs';
        });
        if (result.status !== 0) failure = result.errors.join('\n') || 'a worker failed';
        lines.push.apply(lines, result.lines);
      }
    }
    const running = [];
    for (let i = 0; i < pool; ++i) running.push(next());
    await Promise.all(running);
    if (mine !== generation) return;
    if (failure) {
      said.textContent = 'The balance tool could not play this course: ' + failure;
      progress.hidden = true;
      ask.disabled = false;
      return;
    }
    said.textContent = 'Summing up…';
    const summary = await runTool(code, common.concat(['--from-runs', '/runs.txt', '--plot', '/plot.svg']),
                                  {runs: lines.join('\n') + '\n'});
    if (mine !== generation) return;
    progress.hidden = true;
    ask.disabled = false;
    if (summary.status !== 0) {
      said.textContent = 'The balance tool could not sum up the runs: ' + summary.errors.join('\n');
      return;
    }
    said.textContent = '';
    table.textContent = summary.lines.join('\n') + '\n';
    table.hidden = false;
    if (summary.svg) {
      chartUrl = URL.createObjectURL(new Blob([summary.svg], {type: 'image/svg+xml'}));
      chart.src = chartUrl;
      chart.hidden = false;
    }
    panel.scrollIntoView({block: 'nearest'});
  }

  ask.addEventListener('click', play);

  // The folder of the shallowest spell.csv among the entries, when the
  // chosen folder holds none itself.
  function folderInside(entries) {
    if (entries.some(function (entry) { return entry.path === 'spell.csv'; })) return null;
    let best = null;
    for (const entry of entries) {
      const parts = entry.path.split('/');
      if (parts.length < 2 || parts[parts.length - 1] !== 'spell.csv') continue;
      const folder = parts.slice(0, -1).join('/');
      if (best === null || parts.length < best.split('/').length + 1 ||
          (parts.length === best.split('/').length + 1 && folder < best)) best = folder;
    }
    return best;
  }

  window.quillmereCourseTools = {
    // A course the player chose is playing (name and its files' entries),
    // or the shipped one (null).
    chosen: function (name, entries) {
      clear();
      course = name ? {name: name, entries: entries} : null;
      ask.hidden = !course;
      panel.hidden = !course;
    },
    // The words for a chosen folder (name) that holds no spell.csv but a
    // folder inside that does, or null.
    folderInside: function (name, entries) {
      const inside = folderInside(entries);
      if (inside === null) return null;
      return 'The folder ' + name + ' holds no course, but the folder ' + inside + ' inside it does: choose the folder ' +
             inside + ' inside.';
    },
  };
})();
