// How the page answers while a large course is read, printed (never pass or
// fail), in Debian's Chromium, headless: the player's page chooses a course
// whose spell.csv is about SIZE MB (the shipped course's spells repeated),
// and the benchmark prints the longest task on the page's own thread from
// the choice until the game plays (the page's long tasks, of 50 ms and more),
// the longest gap between the page's animation frames meanwhile, the
// progress lines the page showed, and the time the reading took.
//   node bench/web/reading.js PAGE ROOT [SIZE]
'use strict';
const fs = require('fs');
const path = require('path');
const lib = require('../../tests/web/lib');

const [pageDir, root, sizeArg] = process.argv.slice(2);
const SIZE = Number(sizeArg || 165) * 1000 * 1000;

(async () => {
  const course = lib.makeCourse(path.resolve(root), 'big', 'shipped');
  const server = await lib.serve(path.resolve(pageDir));
  const browser = await lib.launch();
  try {
    const spells = path.join(course.folder, 'spell.csv');
    const lines = fs.readFileSync(spells, 'latin1').split('\r\n').filter(Boolean);
    const block = Buffer.from((lines[2] + '\r\n').repeat(20000), 'latin1');
    const file = fs.openSync(spells, 'a');
    for (let written = 0; written < SIZE; written += block.length) fs.writeSync(file, block);
    fs.closeSync(file);
    const bytes = fs.statSync(spells).size;

    const page = await browser.newPage();
    await page.setViewport({width: 900, height: 700});
    await page.evaluateOnNewDocument(() => {
      globalThis.watch = {tasks: [], gaps: [], shown: [], watching: false};
      new PerformanceObserver((list) => {
        if (!globalThis.watch.watching) return;
        for (const entry of list.getEntries()) globalThis.watch.tasks.push(entry.duration);
      }).observe({type: 'longtask'});
      let last = 0;
      const frame = (time) => {
        const w = globalThis.watch;
        if (w.watching && last) w.gaps.push(time - last);
        last = time;
        const status = document.getElementById('status');
        if (w.watching && status && w.shown[w.shown.length - 1] !== status.textContent) w.shown.push(status.textContent);
        requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    });
    await page.goto(server.url);
    await new Promise((done) => setTimeout(done, 2000));
    await page.evaluate(() => { globalThis.watch.watching = true; globalThis.watch.started = performance.now(); });
    await lib.chooseFolder(page, course.folder);
    await page.waitForFunction(() => document.getElementById('status').textContent === 'Playing big',
                               {polling: 50, timeout: 300000});
    const watch = await page.evaluate(() => Object.assign(globalThis.watch, {took: performance.now() - globalThis.watch.started}));
    const longest = watch.tasks.length ? Math.max(...watch.tasks) : 0;
    console.log('A course with a spell.csv of ' + (bytes / 1e6).toFixed(0) + ' MB, chosen on the player\'s page:');
    console.log('  longest task on the page\'s thread: ' +
                (watch.tasks.length ? longest.toFixed(0) + ' ms (' + watch.tasks.length + ' tasks of 50 ms or more)'
                                    : 'under 50 ms (no long task)') + '  (goal: under 200 ms)');
    console.log('  longest gap between the page\'s animation frames: ' + Math.max(0, ...watch.gaps).toFixed(0) + ' ms over ' +
                watch.gaps.length + ' frames');
    console.log('  from the choice to "Playing big": ' + (watch.took / 1000).toFixed(1) + ' s');
    const progress = watch.shown.filter((line) => line.startsWith('Reading spell.csv'));
    console.log('  progress shown ' + progress.length + ' times: ' +
                (progress.length > 6 ? progress.slice(0, 3).concat(['...'], progress.slice(-2)) : progress).join(' | '));
  } finally {
    await browser.close();
    await server.close();
    course.remove();
  }
})().catch((error) => {
  console.error(error && error.stack || error);
  process.exit(1);
});
