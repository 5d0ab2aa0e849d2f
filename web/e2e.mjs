// End-to-end test of the page in Debian's Chromium (headless, WebGL 2 on SwiftShader), driven by
// playwright-core without a browser download of its own. A phone: 390 x 844 CSS pixels, touch,
// device scale 3.
//
//   node web/e2e.mjs [--page build/web] [--chromium /usr/bin/chromium] [--levels 2] [--out DIR]
//
// It loads the page, waits for the first frame, holds a finger on the touch panel until a cut
// would leave the level's size (the bot's timing, read from the page's probe), expects paint on
// the object's texture, lifts it, expects
// "Win" in the console, expects the worklet to play sound after that first touch, taps NEXT, expects the level label to advance and a reload to start at
// the stored level, takes a screenshot that must not be flat, opens the side menu's link (a new
// tab through window.open), turns the phone to landscape
// (letterboxed, drawn at the new size), then lets the bot (?autoplay=1)
// win `--levels` levels. Any console error or page error fails it. It prints the figures
// (navigation to first frame, frame times, sizes, memory) as one JSON line at the end, and
// exits 0 when every check passed, 1 otherwise.
import { chromium } from 'playwright-core';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const options = { page: 'build/web', chromium: '/usr/bin/chromium', levels: 2, out: 'build/web-e2e' };
for (let i = 2; i < process.argv.length; i += 2) {
  const key = process.argv[i].replace(/^--/, '');
  if (!(key in options) || process.argv[i + 1] === undefined) {
    console.error(`e2e: unknown or incomplete option ${process.argv[i]}`);
    process.exit(2);
  }
  options[key] = key === 'levels' ? Number(process.argv[i + 1]) : process.argv[i + 1];
}
const kTimeout = 120_000;

// ---- a static server for the page, on the loopback only --------------------------------------
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
const root = path.resolve(options.page);
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  const file = path.join(root, name === '/' ? 'index.html' : name);
  if (!file.startsWith(root + path.sep) || !fs.existsSync(file)) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}/`;

// ---- checks and console ------------------------------------------------------------------------
const failures = [];
const check = (ok, what) => {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
  return ok;
};
const problems = [];
function watch(page) {
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
}
const waitForLine = (page, match, timeout = kTimeout) =>
  page.waitForEvent('console', { predicate: (m) => match(m.text()), timeout }).then((m) => m.text());

const browser = await chromium.launch({
  executablePath: options.chromium,
  headless: true,
  args: ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox', '--no-first-run',
         '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic'],
});
const figures = {};
try {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
  const page = await context.newPage();
  watch(page);
  const cdp = await context.newCDPSession(page);
  const probe = () => page.evaluate(() => window.grinder.probe());
  // Screen pixels from the lower left (the game's) -> CSS pixels of the page.
  const toPage = (at) => page.evaluate(({ x, y }) => {
    const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
    return { x: r.left + (x / c.width) * r.width, y: r.top + (1 - y / c.height) * r.height };
  }, at);
  const firstFrame = async () => {
    await page.waitForFunction(() => window.grinder && window.grinder.firstFrameMs !== null, null, { timeout: kTimeout });
    return page.evaluate(() => window.grinder.firstFrameMs);
  };

  // 1. The page loads and draws.
  await page.goto(base + '?fixed-dt');
  figures.firstFrameMs = Math.round(await firstFrame());
  check(true, `first frame ${figures.firstFrameMs} ms after navigation`);
  const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  check(size[0] === 1170 && size[1] === 2532, `the canvas is 390 x 844 at device scale 3 (${size.join(' x ')} pixels)`);
  let state = await probe();
  check(state.level === 'LEVEL 1', `a new player starts at "LEVEL 1" (${state.level})`);

  // 2. A finger held on the touch panel until a cut would leave the level's size, then lifted.
  const at = await toPage(state.panel);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: at.x, y: at.y, id: 1 }] });
  await page.waitForFunction(() => {
    const s = window.grinder.probe();
    return s && s.cut !== null && s.cut <= s.target + s.zone * 0.5;
  }, null, { polling: 'raf', timeout: kTimeout });
  // The pen painted the object on the GPU (float targets in WebGL 2) before the cut.
  const paint = await page.evaluate(() => Module._grinder_paint_probe());
  check(paint > 200, `the held finger painted the object (${paint} texels differ from its unpainted image)`);
  const win = waitForLine(page, (t) => /^\[info\] (Win|Lose)$/.test(t));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  check((await win) === '[info] Win', `releasing at the level's size logs "Win" (${await win})`);
  figures.frameMs = await page.evaluate(() => window.grinder.frameMs());

  // Sound starts with that first gesture, and what the worklet plays is not silence (the theme).
  const audio = await page.waitForFunction(() => window.grinder.audio.peak > 0.001 && window.grinder.audio, null, { timeout: 20_000 })
    .then((h) => h.jsonValue(), () => page.evaluate(() => window.grinder.audio));
  check(audio.state === 'running' && audio.kind === 'worklet' && audio.framesPlayed > 0 && audio.peak > 0.001,
        `Web Audio runs after the first touch and the worklet plays sound (${JSON.stringify(audio)})`);

  // 3. NEXT: the label advances and the stored level survives a reload.
  await page.waitForFunction(() => window.grinder.probe().next && window.grinder.probe().next.active, null, { timeout: kTimeout });
  state = await probe();
  const next = await toPage(state.next);
  await page.touchscreen.tap(next.x, next.y);
  await page.waitForFunction(() => window.grinder.probe().level !== 'LEVEL 1', null, { timeout: kTimeout }).catch(() => {});
  check((await probe()).level === 'LEVEL 2', `NEXT advances the label to "LEVEL 2" (${(await probe()).level})`);
  await page.waitForFunction(() => window.grinder.storage.syncs > 0 && window.grinder.storage.pending === 0, null, { timeout: 20_000 }).catch(() => {});
  const storage = await page.evaluate(() => window.grinder.storage);
  check(storage.persistent && storage.syncs > 0 && storage.failures === 0, `the progress is copied to IndexedDB (${JSON.stringify(storage)})`);

  fs.mkdirSync(options.out, { recursive: true });
  const shot = await page.screenshot({ path: path.join(options.out, 'phone.png') });
  const spread = Spread(shot);
  check(spread.colours >= 64 && spread.deviation >= 8, `the screenshot is not flat (${spread.colours} colours, luminance deviation ${spread.deviation.toFixed(1)})`);

  await page.reload();
  await firstFrame();
  check((await probe()).level === 'LEVEL 2', `a reload starts at the stored level (${(await probe()).level})`);

  // The side menu's link opens a new tab through window.open (served here: the test is offline).
  await context.route('https://example.com/**', (route) => route.fulfill({ contentType: 'text/html', body: '<title>link</title>' }));
  await page.waitForFunction(() => window.grinder.probe().menu, null, { timeout: kTimeout });
  const menu = await toPage((await probe()).menu);
  await page.touchscreen.tap(menu.x, menu.y);
  // Open once the row is active and has stopped sliding, on the canvas.
  await page.waitForFunction(() => {
    const l = window.grinder.probe().link, c = document.getElementById('canvas');
    const still = l && window.lastLinkX === l.x;
    window.lastLinkX = l ? l.x : null;
    return still && l.active && l.x > 0 && l.x < c.width;
  }, null, { polling: 250, timeout: 20_000 }).catch(() => {});
  const link = (await probe()).link;
  const tab = context.waitForEvent('page', { timeout: 20_000 }).catch(() => null);
  const linkAt = await toPage(link);
  await page.touchscreen.tap(linkAt.x, linkAt.y);
  const opened = await tab;
  if (opened) await opened.waitForLoadState().catch(() => {});
  check(opened !== null && opened.url() === link.url, `the side menu's link opens ${link.url} in a new tab (${opened ? opened.url() : 'none'})`);
  if (opened) await opened.close();

  // Turned to landscape: the portrait screen is letterboxed and drawn at the new size.
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForFunction(() => document.getElementById('canvas').height === 390 * 3, null, { timeout: 20_000 }).catch(() => {});
  const drawn = await page.evaluate(() => window.grinder.frames);
  await page.waitForFunction((n) => window.grinder.frames > n + 2, drawn, { timeout: 20_000 }).catch(() => {});
  const turned = await page.evaluate(() => {
    const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
    return { width: c.width, height: c.height, left: r.left, right: innerWidth - r.right, frames: window.grinder.frames };
  });
  check(turned.height === 1170 && Math.abs(turned.width - 1170 * 9 / 16) <= 3 && Math.abs(turned.left - turned.right) <= 1 &&
        turned.frames > drawn, `landscape letterboxes the portrait screen and keeps drawing (${JSON.stringify(turned)})`);
  await page.close();

  // 4. The bot plays on by itself.
  const botPage = await context.newPage();
  watch(botPage);
  const levels = [];
  botPage.on('console', (m) => {
    const r = /^\[info\] autoplay: level (\d+) (won|lost)$/.exec(m.text());
    if (r) levels.push(r[2]);
  });
  await botPage.goto(base + '?autoplay=1&fixed-dt');
  await botPage.waitForFunction(() => window.grinder && window.grinder.firstFrameMs !== null, null, { timeout: kTimeout });
  const deadline = Date.now() + kTimeout * Math.max(1, options.levels);
  while (levels.length < options.levels && Date.now() < deadline) await botPage.waitForTimeout(250);
  check(levels.length >= options.levels && levels.slice(0, options.levels).every((r) => r === 'won'),
        `the bot wins ${options.levels} levels in a row (${levels.join(', ') || 'none'})`);
  figures.levelsPlayed = levels.length;
  figures.memoryBytes = await botPage.evaluate(() => window.grinder.memoryBytes());
  figures.jsHeapBytes = await botPage.evaluate(() => (performance.memory ? performance.memory.usedJSHeapSize : null));
  await context.close();
} catch (e) {
  check(false, `the run went through (${e.message.split('\n')[0]})`);
} finally {
  await browser.close();
  server.close();
}

check(problems.length === 0, `no console or page errors${problems.length ? ':\n  ' + problems.join('\n  ') : ''}`);
const ms = (figures.frameMs || []).slice(5).sort((a, b) => a - b);
const pick = (q) => (ms.length ? Math.round(ms[Math.min(ms.length - 1, Math.floor(q * ms.length))] * 10) / 10 : null);
const sizes = Object.fromEntries(['index.html', 'index.js', 'index.wasm', 'index.data'].map((f) => {
  const p = path.join(root, f);
  return [f, fs.existsSync(p) ? fs.statSync(p).size : null];
}));
delete figures.frameMs;
console.log(JSON.stringify({ ...figures, frameP50Ms: pick(0.5), frameP99Ms: pick(0.99), frames: ms.length, sizes,
                             totalBytes: Object.values(sizes).reduce((a, b) => a + (b || 0), 0) }));
console.log(failures.length ? `${failures.length} checks failed` : 'all checks passed');
process.exit(failures.length ? 1 : 0);

// The number of distinct colours and the deviation of the luminance of a PNG (8-bit RGB or RGBA,
// as Chromium writes its screenshots).
function Spread(png) {
  let offset = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < png.length) {
    const length = png.readUInt32BE(offset), type = png.toString('ascii', offset + 4, offset + 8);
    const body = png.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[body[9]];
      if (body[8] !== 8 || !channels || body[12] !== 0) throw new Error('e2e: unexpected screenshot format');
    } else if (type === 'IDAT') data.push(body);
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels, pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0, b = y ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y ? pixels[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      pixels[y * stride + x] = (line[x] + predictor) & 255;
    }
  }
  const colours = new Set();
  let sum = 0, sum2 = 0;
  for (let i = 0; i < pixels.length; i += channels) {
    colours.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
    const l = 0.2126 * pixels[i] + 0.7152 * pixels[i + 1] + 0.0722 * pixels[i + 2];
    sum += l;
    sum2 += l * l;
  }
  const n = pixels.length / channels;
  return { colours: colours.size, deviation: Math.sqrt(Math.max(0, sum2 / n - (sum / n) ** 2)) };
}
