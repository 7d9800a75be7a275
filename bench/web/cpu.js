// The web page's benchmark, printed (never pass or fail), in Debian's
// Chromium, headless, at its 60 Hz of animation frames:
//  - CPU of all the browser's processes per second of wall time, for the
//    game at the normal and the fast pace, beside a bare canvas loop (a
//    whole 400 x 300 ImageData put every animation frame, one pixel of it
//    changed, scaled as the game's), a loop that puts one small band a
//    frame (the least a game frame puts) and a page that only asks for
//    animation frames, each in turn in the same browser, round after round:
//    fresh (a new page for every round, its first seconds) and steady (the
//    same pages all along, each game's having played STEADY seconds before
//    its first round; the one in front plays, the others are hidden and
//    held);
//  - the game's CPU while its page is hidden behind another;
//  - the game's frames a second (the tests' program, which counts them);
//  - the time from navigation to the first frame, a first visit on loopback;
//  - each file's gzipped size and the total.
//   node bench/web/cpu.js PAGE TEST_PAGE [SECONDS [ROUNDS [STEADY]]]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const lib = require('../../tests/web/lib');

const [pageDir, testPageDir, secondsArg, roundsArg, steadyArg] = process.argv.slice(2);
const SECONDS = Number(secondsArg || 5);
const ROUNDS = Number(roundsArg || 3);
const STEADY = Number(steadyArg || 60);
const VIEWPORT = {width: 900, height: 700};

const BARE = `<!DOCTYPE html><html><head><meta charset="utf-8"><style>
html, body { margin: 0; background: #000; height: 100%; }
canvas { position: absolute; image-rendering: pixelated; }
</style></head><body><canvas width="400" height="300"></canvas><script>
const canvas = document.querySelector('canvas');
const scale = Math.max(1, Math.floor(Math.min(innerWidth / 400, (innerHeight - 40) / 300) * devicePixelRatio));
canvas.style.width = 400 * scale / devicePixelRatio + 'px';
canvas.style.height = 300 * scale / devicePixelRatio + 'px';
const context = canvas.getContext('2d', {alpha: false});
const image = new ImageData(400, 300);
const pixels = new Uint32Array(image.data.buffer);
pixels.fill(0xFF000000);
let n = 0;
function frame() {
  // One pixel changed a frame, the whole picture put.
  pixels[n++ % pixels.length] ^= 0x00FFFFFF;
  context.putImageData(image, 0, 0);
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script></body></html>`;
// One band of 400 x 8 put a frame, moving down the picture.
const BAND = BARE.replace(`  // One pixel changed a frame, the whole picture put.
  pixels[n++ % pixels.length] ^= 0x00FFFFFF;
  context.putImageData(image, 0, 0);`, `  // One small band a frame: 400 x 8 pixels put, one of them changed.
  const y = (n++ % 37) * 8;
  pixels[y * 400 + (n % 400)] ^= 0x00FFFFFF;
  context.putImageData(image, 0, 0, 0, y, 400, 8);`);
const RAF_ONLY = `<!DOCTYPE html><html><body style="background:#000"><script>
function frame() { requestAnimationFrame(frame); }
requestAnimationFrame(frame);
</script></body></html>`;

// Clock ticks of CPU of a process and of all its descendants, by pid.
function processTicks(rootPid) {
  const parent = new Map();
  const ticks = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = fs.readFileSync('/proc/' + name + '/stat', 'utf8');
    } catch (e) {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parent.set(Number(name), Number(fields[1]));
    ticks.set(Number(name), Number(fields[11]) + Number(fields[12]));
  }
  const result = new Map();
  for (const [pid, t] of ticks) {
    for (let p = pid; p > 1; p = parent.get(p)) {
      if (p === rootPid) {
        result.set(pid, t);
        break;
      }
      if (!parent.has(p)) break;
    }
  }
  return result;
}

function cpuBetween(before, after) {
  let total = 0;
  for (const [pid, t] of after) total += t - (before.get(pid) || 0);
  return total / 100; // USER_HZ on Linux
}

const sleep = (seconds) => new Promise((done) => setTimeout(done, seconds * 1000));

async function measure(browser, seconds) {
  const pid = browser.process().pid;
  const before = processTicks(pid);
  const start = process.hrtime.bigint();
  await sleep(seconds);
  const after = processTicks(pid);
  const wall = Number(process.hrtime.bigint() - start) / 1e9;
  return cpuBetween(before, after) / wall;
}

async function openVariant(browser, servers, variant) {
  const page = await browser.newPage();
  await page.setViewport(VIEWPORT);
  if (variant === 'bare') await page.goto(servers.extra.url + 'bare.html');
  else if (variant === 'band') await page.goto(servers.extra.url + 'band.html');
  else if (variant === 'raf') await page.goto(servers.extra.url + 'raf.html');
  else {
    // (Without the tests' hooks, which would cost CPU of their own.)
    await page.goto(servers.page.url);
    await sleep(1.5);
    if (variant === 'fast') {
      const point = await lib.pagePoint(page, 368, 258);
      await page.mouse.click(point.x, point.y);
      // The pointer away again, as a player's would be.
      await page.mouse.move(1, VIEWPORT.height - 1);
    }
  }
  await sleep(1);
  return page;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

(async () => {
  const extraDir = fs.mkdtempSync(path.join(os.tmpdir(), 'quillmere-bench-'));
  fs.writeFileSync(path.join(extraDir, 'bare.html'), BARE);
  fs.writeFileSync(path.join(extraDir, 'raf.html'), RAF_ONLY);
  fs.writeFileSync(path.join(extraDir, 'band.html'), BAND);
  const servers = {page: await lib.serve(path.resolve(pageDir)), test: await lib.serve(path.resolve(testPageDir)),
                   extra: await lib.serve(extraDir)};
  const browser = await lib.launch();
  try {
    // The browser itself settles first.
    await (await browser.pages())[0].goto('about:blank');
    await sleep(1);

    const variants = ['normal', 'fast', 'bare', 'band', 'raf', 'hidden'];
    const cpu = Object.fromEntries(variants.map((v) => [v, []]));
    for (let round = 0; round < ROUNDS; ++round) {
      for (const variant of variants) {
        const page = await openVariant(browser, servers, variant === 'hidden' ? 'normal' : variant);
        let cover = null;
        if (variant === 'hidden') {
          cover = await browser.newPage();
          await cover.bringToFront();
          await sleep(0.5);
        }
        cpu[variant].push(await measure(browser, SECONDS));
        if (cover) await cover.close();
        await page.close();
      }
    }

    // Steady: the same pages all along, the games' having played STEADY
    // seconds first; the page in front runs, the others are held.
    const steadyVariants = ['normal', 'fast', 'bare', 'band', 'raf'];
    const steady = Object.fromEntries(steadyVariants.map((v) => [v, []]));
    const pages = {};
    for (const variant of steadyVariants) pages[variant] = await openVariant(browser, servers, variant);
    for (const variant of ['normal', 'fast']) {
      await pages[variant].bringToFront();
      await sleep(STEADY);
    }
    for (let round = 0; round < ROUNDS; ++round) {
      for (const variant of steadyVariants) {
        await pages[variant].bringToFront();
        await sleep(1);
        steady[variant].push(await measure(browser, SECONDS));
      }
    }
    for (const page of Object.values(pages)) await page.close();

    // Frames a second and the first frame, with the tests' program.
    const fps = [];
    const firstFrame = [];
    for (let round = 0; round < ROUNDS; ++round) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport(VIEWPORT);
      await lib.hook(page, {});
      await page.goto(servers.test.url);
      await lib.waitFrames(page, 30);
      firstFrame.push(await page.evaluate(() => globalThis.quillmereTest.firstFrameAt));
      const a = await page.evaluate(() => [globalThis.quillmereTest.frames, performance.now()]);
      await sleep(SECONDS);
      const b = await page.evaluate(() => [globalThis.quillmereTest.frames, performance.now()]);
      fps.push((b[0] - a[0]) / ((b[1] - a[1]) / 1000));
      await context.close();
    }

    const show = (values) => values.map((v) => v.toFixed(3)).join(' ');
    console.log('CPU of all browser processes, seconds per second (' + ROUNDS + ' rounds of ' + SECONDS +
                ' s, interleaved), fresh pages | steady pages (the games played ' + STEADY + ' s first):');
    for (const variant of variants) {
      const right = steady[variant] ? 'median ' + median(steady[variant]).toFixed(3) + '  (' + show(steady[variant]) + ')' : '';
      console.log('  ' + variant.padEnd(7) + (' median ' + median(cpu[variant]).toFixed(3) + '  (' + show(cpu[variant]) + ')').padEnd(44) +
                  '| ' + right);
    }
    // Each round's own ratios, then their median: the machine's load drifts
    // between rounds more than within one.
    const ratio = (table, variant, to) => median(table[variant].map((v, round) => v / table[to][round])).toFixed(2) + 'x';
    for (const [name, table] of [['fresh', cpu], ['steady', steady]]) {
      console.log('  ' + name + ', median of the rounds\' ratios: to the bare canvas loop: normal pace ' +
                  ratio(table, 'normal', 'bare') + ', fast pace ' + ratio(table, 'fast', 'bare') +
                  (table.hidden ? ', hidden ' + ratio(table, 'hidden', 'bare') : '') + ', one band a frame ' +
                  ratio(table, 'band', 'bare') + ', animation frames alone ' + ratio(table, 'raf', 'bare') +
                  '; to the one-band loop: normal ' + ratio(table, 'normal', 'band') + ', fast ' + ratio(table, 'fast', 'band'));
    }
    console.log('  (goals, steady: at most 0.8x the bare loop at the normal pace, 0.9x at the fast one)');
    console.log('Game frames a second: ' + show(fps));
    console.log('Navigation to the first frame, first visit, ms: ' + firstFrame.map((v) => v.toFixed(0)).join(' '));

    let total = 0;
    console.log('Files of the page, bytes and gzipped (-9):');
    for (const name of fs.readdirSync(pageDir).sort()) {
      const data = fs.readFileSync(path.join(pageDir, name));
      const gz = zlib.gzipSync(data, {level: 9}).length;
      total += gz;
      console.log('  ' + name.padEnd(24) + String(data.length).padStart(9) + String(gz).padStart(9));
    }
    console.log('  ' + 'total'.padEnd(24) + ''.padStart(9) + String(total).padStart(9) + ' (' + (total / 1024).toFixed(1) + ' KiB)');
  } finally {
    await browser.close();
    for (const server of Object.values(servers)) await server.close();
    fs.rmSync(extraDir, {recursive: true, force: true});
  }
})().catch((error) => {
  console.error(error && error.stack || error);
  process.exit(1);
});
