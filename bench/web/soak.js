// The page's soak, printed: COUNT reloads and COUNT navigations in a row
// (to another page and back) of the tests' page, each of which must play
// (30 game frames presented; the game held by a focus or visibility missed
// while the program loaded would present none). Exits 1 when one does not.
//   node bench/web/soak.js TEST_PAGE [COUNT]
'use strict';
const path = require('path');
const lib = require('../../tests/web/lib');

const [testPageDir, countArg] = process.argv.slice(2);
const COUNT = Number(countArg || 50);

(async () => {
  const server = await lib.serve(path.resolve(testPageDir));
  const browser = await lib.launch();
  const failed = [];
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 900, height: 700});
    await lib.hook(page, {});
    await page.goto(server.url);
    const plays = async (label) => {
      try {
        await lib.waitFrames(page, 30, 20000);
      } catch (e) {
        failed.push(label);
      }
    };
    await plays('first visit');
    for (let i = 1; i <= COUNT; ++i) {
      await page.reload();
      await plays('reload ' + i);
    }
    for (let i = 1; i <= COUNT; ++i) {
      await page.goto(server.url + 'font-licence.txt');
      await page.goto(server.url);
      await plays('navigation ' + i);
    }
    console.log('Soak: ' + (COUNT - failed.filter((f) => f.startsWith('reload')).length) + ' of ' + COUNT +
                ' reloads and ' + (COUNT - failed.filter((f) => f.startsWith('navigation')).length) + ' of ' + COUNT +
                ' navigations played' + (failed.length ? '; stood still: ' + failed.join(', ') : ''));
  } finally {
    await browser.close();
    await server.close();
  }
  if (failed.length) process.exit(1);
})().catch((error) => {
  console.error(error && error.stack || error);
  process.exit(1);
});
