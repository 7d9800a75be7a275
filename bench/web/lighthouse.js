// The web page's Lighthouse scores, on mobile and on desktop, each the
// median of ROUNDS runs, with the page served compressed (gzip) from a local
// server on a free loopback port; and what a first visit transfers, gzipped
// (the page, its program and course, and what the service worker keeps).
//   node bench/web/lighthouse.js PAGE [ROUNDS]
// Lighthouse as bench/web/package-lock.json pins it, in Debian's Chromium
// (CHROMIUM=... for another); puppeteer-core from tests/web for the visit.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('../../tests/web/node_modules/puppeteer-core');

const [pageDir, roundsText] = process.argv.slice(2);
const ROUNDS = Number(roundsText || 3);
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const FIRST_VISIT_LIMIT = 300 * 1024;
const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.txt': 'text/plain; charset=utf-8',
};
const COMPRESSED = /\.(html|js|wasm|data|webmanifest|txt)$/;

// As a static host with compression serves the page: gzip where the browser
// takes it (PNG as it is), an ETag answered with 304. Keeps the bytes sent
// for each path.
function serve(folder) {
  const sent = new Map();
  const cache = new Map();
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    let name = decodeURIComponent(url.pathname.slice(1)) || 'index.html';
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(folder, name);
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    if (!cache.has(file)) {
      const raw = fs.readFileSync(file);
      cache.set(file, {raw, gzip: zlib.gzipSync(raw, {level: 9}), tag: '"' + require('crypto').createHash('sha1').update(raw).digest('hex') + '"'});
    }
    const entry = cache.get(file);
    const headers = {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', ETag: entry.tag,
                     'Cache-Control': 'no-cache', Vary: 'Accept-Encoding'};
    if (request.headers['if-none-match'] === entry.tag) {
      response.writeHead(304, headers);
      response.end();
      return;
    }
    const gzip = COMPRESSED.test(file) && /\bgzip\b/.test(request.headers['accept-encoding'] || '');
    const body = gzip ? entry.gzip : entry.raw;
    if (gzip) headers['Content-Encoding'] = 'gzip';
    response.writeHead(200, headers);
    response.end(body);
    sent.set(url.pathname, (sent.get(url.pathname) || 0) + body.length);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: 'http://127.0.0.1:' + server.address().port + '/', sent,
    close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
  })));
}

function chromiumFlags() {
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  return ['--headless=new', ...(root ? ['--no-sandbox'] : []), '--disable-dev-shm-usage', '--mute-audio',
          '--no-first-run'];
}

// A first visit in a fresh browser until the service worker keeps the page:
// the bytes sent, per file and in all.
async function firstVisit(server) {
  server.sent.clear();
  const browser = await puppeteer.launch({executablePath: CHROMIUM, headless: true, args: chromiumFlags().slice(1)});
  try {
    const page = await browser.newPage();
    await page.goto(server.url);
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  } finally {
    await browser.close();
  }
  return new Map(server.sent);
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

(async () => {
  const folder = path.resolve(pageDir);
  const server = await serve(folder);
  const {default: lighthouse} = await import('lighthouse');
  const {default: desktopConfig} = await import('lighthouse/core/config/desktop-config.js');
  const chromeLauncher = await import('chrome-launcher');
  const categories = ['performance', 'accessibility', 'best-practices', 'seo'];
  try {
    const visit = await firstVisit(server);
    let total = 0;
    console.log('First visit, gzipped (what the page loads and the service worker keeps):');
    for (const [name, bytes] of [...visit].sort((a, b) => b[1] - a[1])) {
      console.log('  ' + String(bytes).padStart(8) + '  ' + name);
      total += bytes;
    }
    console.log('  ' + String(total).padStart(8) + '  in all (' + (total / 1024).toFixed(1) + ' KB; at most ' +
                FIRST_VISIT_LIMIT / 1024 + ' KB: ' + (total <= FIRST_VISIT_LIMIT ? 'within' : 'OVER') + ')');

    for (const [form, config] of [['mobile', undefined], ['desktop', desktopConfig]]) {
      const scores = Object.fromEntries(categories.map((c) => [c, []]));
      const misses = new Map();
      for (let round = 0; round < ROUNDS; ++round) {
        const chrome = await chromeLauncher.launch({chromePath: CHROMIUM, chromeFlags: chromiumFlags()});
        try {
          const result = await lighthouse(server.url, {port: chrome.port, output: 'json', logLevel: 'error',
                                                       onlyCategories: categories}, config);
          for (const c of categories) {
            const category = result.lhr.categories[c];
            scores[c].push(Math.round(category.score * 100));
            for (const ref of category.auditRefs) {
              const audit = result.lhr.audits[ref.id];
              if (ref.weight > 0 && audit.score !== null && audit.score < 1) {
                misses.set(ref.id, (audit.displayValue ? audit.displayValue + ', ' : '') + 'score ' + audit.score);
              }
            }
          }
        } finally {
          await chrome.kill();
        }
      }
      console.log(form + ' (median of ' + ROUNDS + '): ' +
                  categories.map((c) => c + ' ' + median(scores[c]) + ' [' + scores[c].join(' ') + ']').join(', '));
      for (const [id, what] of misses) console.log('  below full marks in some run: ' + id + ' (' + what + ')');
    }
  } finally {
    await server.close();
  }
})().catch((error) => {
  console.error('lighthouse.js: ' + (error && error.stack || error));
  process.exit(1);
});
