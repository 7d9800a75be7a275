// The page around the game: starts the shipped course at once, or a course
// the player chooses (a folder through the picker or dropped on the page) in
// a fresh instance of the program with that folder's files as its working
// folder; shows every line the game writes on standard error under the
// picture and in the console. Nothing is stored.
'use strict';
(function () {
  const canvas = document.getElementById('game');
  const stage = document.getElementById('stage');
  const problems = document.getElementById('problems');
  const status = document.getElementById('status');
  const ownButton = document.getElementById('own');
  const shippedButton = document.getElementById('shipped');
  const folderInput = document.getElementById('folder');

  // Where the shipped course lies in each instance's files (quillmere.data).
  const SHIPPED = '/gamedata';

  let instance = null;
  let generation = 0;

  function say(text) {
    status.textContent = text;
  }

  function problem(line) {
    problems.hidden = false;
    problems.textContent += line + '\n';
    console.error(line);
  }

  function cannotPlay(words) {
    stage.textContent = '';
    const p = document.createElement('p');
    p.textContent = words;
    stage.appendChild(p);
    ownButton.disabled = true;
    shippedButton.disabled = true;
    say('');
  }

  // A course's files into the instance's file system under folder.
  function writeCourse(fs, folder, files) {
    const made = new Set();
    function makeFolder(path) {
      if (path === '' || made.has(path)) return;
      makeFolder(path.slice(0, path.lastIndexOf('/')));
      try {
        fs.mkdir(path);
      } catch (e) {
        // There already.
      }
      made.add(path);
    }
    makeFolder(folder);
    for (const file of files) {
      const path = folder + '/' + file.path;
      makeFolder(path.slice(0, path.lastIndexOf('/')));
      fs.writeFile(path, file.data);
    }
  }

  // course: null for the shipped one, else {name, files: [{path, data}]}
  // with paths relative to the course's folder.
  function start(course) {
    const mine = ++generation;
    if (instance) instance.quillmereStop();
    instance = null;
    problems.textContent = '';
    problems.hidden = true;
    shippedButton.hidden = !course;
    const folder = course ? '/' + course.name : SHIPPED;
    say(course ? 'Playing ' + course.name : '');
    let failed = false;
    return createQuillmere({
      canvas: canvas,
      stage: stage,
      arguments: [folder],
      print: function (line) { console.log(line); },
      printErr: function (line) { if (mine === generation) problem(line); },
      noCanvas: function () {
        failed = true;
        cannotPlay('This browser cannot draw the game: the page could not make a 2D canvas.');
      },
      preRun: [function (module) {
        if (!course) return;
        writeCourse(module.FS, folder, course.files);
        // The instance holds its own copy now.
        course.files = null;
      }],
    }).then(function (module) {
      if (mine !== generation || failed) {
        module.quillmereStop();
        return;
      }
      instance = module;
    }, function (error) {
      if (mine !== generation) return;
      cannotPlay('The game could not be loaded (' + error + '). Open the page through a web server ' +
                 '(a file opened straight from the disk cannot load it).');
    });
  }

  // The files of a chosen or dropped course, read into memory, one at a time.
  async function readCourse(name, entries) {
    const files = [];
    let read = 0;
    for (const entry of entries) {
      if (++read % 50 === 0 || read === entries.length) say('Reading ' + name + ': ' + read + ' of ' + entries.length + ' files');
      try {
        files.push({path: entry.path, data: new Uint8Array(await entry.file.arrayBuffer())});
      } catch (e) {
        // A file the browser cannot read (too large for its memory, gone):
        // the game finds it missing, as it says when it needs it.
        console.warn(name + '/' + entry.path + ': not read: ' + e);
      }
    }
    return {name: name, files: files};
  }

  const courseTools = window.quillmereCourseTools;

  async function playChosen(name, entries) {
    if (!entries.length) {
      say('That folder holds no files.');
      return;
    }
    const inside = courseTools && courseTools.folderInside(name, entries);
    if (inside) {
      say(inside);
      return;
    }
    const mine = generation;
    const course = await readCourse(name, entries);
    if (mine !== generation) return;
    start(course);
    if (courseTools) courseTools.chosen(name, entries);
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
    const items = Array.from(event.dataTransfer.items || [])
      .map(function (item) { return item.webkitGetAsEntry ? item.webkitGetAsEntry() : null; })
      .filter(Boolean);
    if (items.length === 1 && items[0].isDirectory) {
      const out = await entriesOf(items[0], '', []);
      playChosen(items[0].name, out);
    } else if (items.length) {
      const out = [];
      for (const entry of items) await collect(entry, '', out);
      playChosen('course', out);
    } else if (event.dataTransfer.files && event.dataTransfer.files.length) {
      // Files without entries (a browser that gives none): a course of them.
      playChosen('course', Array.from(event.dataTransfer.files).map(function (file) {
        return {path: file.name, file: file};
      }));
    }
  });

  if (typeof WebAssembly !== 'object' || typeof createQuillmere !== 'function') {
    cannotPlay(typeof WebAssembly !== 'object'
      ? 'This browser cannot run the game: it has no WebAssembly.'
      : 'The game could not be loaded. Open the page through a web server ' +
        '(a file opened straight from the disk cannot load it).');
    return;
  }
  start(null);
})();
