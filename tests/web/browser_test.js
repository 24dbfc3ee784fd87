// The browser build in a real headless Chromium: a first visit over a phone's link stays within its
// size and time, the game installs and plays offline, level 1 plays with scripted input, the
// picture is not blank, saved progress survives a reload, the back gesture pauses, and on a phone
// held either way the level shows the map's whole height with the touch buttons off the action.
//
//   node tests/web/browser_test.js BUILD_WEB_DIR [--screenshot FILE.png] [--phone-shots DIR]
//
// Exit 77 (skipped) when the page has not been built (make web) or no Chromium is installed.
// Also prints what the page costs: the first visit's download per file (as sent, compressed), the
// time to the first frame on the phone's link and on the second visit, and the frame time.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const { execFileSync, spawn } = require('child_process');
const { Browser } = require('./devtools');

const SKIP = 77;
const PLAY_FRAMES = 420;  // 7 seconds of play at 60 frames a second
// The page's message in place of the game (the text, or '' while none is shown).
const shownMessage = 'document.getElementById("message").hidden ? "" : document.getElementById("message").textContent';

function fail(message) {
  console.error('FAIL: ' + message);
  process.exit(1);
}

function check(condition, message) {
  if (!condition) fail(message);
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch (e) { /* next */ }
  }
  return null;
}

// The site as a static host serves it (scripts/serve-web: precompressed files, cache headers) on the
// loopback address, with the test's own input scripts under /tests/web/. Every response it sends is
// logged with its size on the wire: `sent(from)` lists those since `from` (an earlier length of it).
function serve(buildDir) {
  const script = path.join(__dirname, '..', '..', 'scripts', 'serve-web');
  const child = spawn('/usr/bin/python3', [script, '0', '--build', buildDir, '--mount', `/tests/web/=${__dirname}`],
                      { stdio: ['ignore', 'pipe', 'inherit'] });
  process.on('exit', () => child.kill());  // also when a check fails
  const log = [];
  let buffer = '';
  return new Promise((resolve, reject) => {
    child.on('exit', code => reject(new Error(`scripts/serve-web exited (${code})`)));
    child.stdout.on('data', chunk => {
      buffer += chunk;
      let end;
      while ((end = buffer.indexOf('\n')) >= 0) {
        const line = buffer.slice(0, end);
        buffer = buffer.slice(end + 1);
        const started = /^serving .* on (http:\/\/[^ ]+)$/.exec(line);
        if (started) resolve({ url: started[1], child, log });
        const [method, url, status, bytes] = line.split(' ');
        if (bytes !== undefined) log.push({ method, url, status: +status, bytes: +bytes });
      }
    });
  });
}

// The pixels of an 8-bit RGB or RGBA PNG (what Chromium's screenshots are).
function decodePng(png) {
  let offset = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < png.length) {
    const length = png.readUInt32BE(offset);
    const type = png.toString('latin1', offset + 4, offset + 8);
    const body = png.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      check(body[8] === 8 && (body[9] === 2 || body[9] === 6) && body[12] === 0, 'screenshot: unexpected PNG kind');
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = v & 255;
    }
  }
  return { width, height, channels, pixels };
}

// A picture of the game, not a black or one-coloured page: many colours, few black pixels in
// the middle of the window (between `top` and `bottom`, fractions of its height).
function checkNotBlank(png, top = 0.25, bottom = 0.75) {
  const { width, height, channels, pixels } = decodePng(png);
  const colours = new Set();
  let black = 0, counted = 0;
  for (let y = Math.floor(height * top); y < height * bottom; y += 2) {
    for (let x = Math.floor(width / 4); x < (3 * width) / 4; x += 2) {
      const i = (y * width + x) * channels;
      colours.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
      if (pixels[i] + pixels[i + 1] + pixels[i + 2] < 24) black++;
      counted++;
    }
  }
  check(colours.size >= 16, `screenshot is blank: ${colours.size} colours in the middle of the window`);
  check(black < counted / 2, `screenshot is mostly black (${Math.round((100 * black) / counted)}%)`);
  return colours.size;
}

// The page prints the game's state as one JSON line when a run limited by ?frames= ends.
async function runUntilState(page, url, timeoutMs) {
  const from = page.console.length;
  await page.goto(url);
  const line = await page.waitForConsole(t => t.startsWith('{"scene"'), timeoutMs, from);
  const problems = page.console.slice(from).filter(t => /^uncaught|\[error\]|Aborted/.test(t));
  check(problems.length === 0, `the page reported errors:\n  ${problems.join('\n  ')}`);
  return JSON.parse(line);
}

// The game's state right now (the page prints it on request).
async function stateNow(page) {
  const from = page.console.length;
  await page.evaluate('Module._castle_print_state()');
  return JSON.parse(await page.waitForConsole(t => t.startsWith('{"scene"'), 5000, from));
}

// Polls the state until `test` passes; fails with the last state seen.
async function waitForState(page, test, what, timeoutMs = 30000) {
  let state = null;
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    state = await stateNow(page).catch(() => null);
    if (state && test(state)) return state;
    await new Promise(r => setTimeout(r, 100));
  }
  fail(`${what}: the state stayed ${JSON.stringify(state)}`);
}

function median(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}
function percentile(values, p) {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

// The performance mark the page sets at its first drawn game frame, in ms since it was opened.
async function firstFrame(page, timeoutMs) {
  return page.waitFor('(performance.getEntriesByName("first-frame")[0] || {}).startTime', timeoutMs);
}

async function main() {
  const args = process.argv.slice(2);
  const buildDir = path.resolve(args[0] || 'build-web');
  const shotAt = args.indexOf('--screenshot');
  const shotFile = shotAt >= 0 ? args[shotAt + 1] : null;
  const phoneShotsAt = args.indexOf('--phone-shots');
  const phoneShots = phoneShotsAt >= 0 ? args[phoneShotsAt + 1] : null;
  if (!fs.existsSync(path.join(buildDir, 'index.html'))) {
    console.log(`SKIP: no web build in ${buildDir} (run make web)`);
    process.exit(SKIP);
  }
  const chromium = findChromium();
  if (!chromium) {
    console.log('SKIP: no chromium on PATH (scripts/install-deps web installs it; or set CHROMIUM)');
    process.exit(SKIP);
  }

  const server = await serve(buildDir);
  const base = `${server.url}index.html`;
  const browser = await Browser.launch(chromium);
  try {
    // A first visit over a phone's link (9 Mbit/s, 150 ms each way and back): everything it
    // downloads, compressed, and the time to the game's first frame; then the second visit, the
    // offline cache, installability and a reload with no network that plays level 1.
    const KIB = 1024, LINK = { offline: false, latency: 150, downloadThroughput: 9e6 / 8, uploadThroughput: 2e6 / 8 };
    // (In the browser's own profile: a private one never installs anything.)
    const visitor = await browser.newPage();
    await visitor.send('Network.enable');
    await visitor.send('Network.emulateNetworkConditions', LINK);
    const fromFirst = server.log.length;
    await visitor.goto(base);
    const first = await firstFrame(visitor, 60000);
    await visitor.waitFor('navigator.serviceWorker.controller !== null', 30000)
      .catch(() => fail('no service worker took the page over after the first visit'));
    const firstVisit = server.log.slice(fromFirst);
    const byFile = {};
    for (const r of firstVisit) byFile[r.url] = (byFile[r.url] || 0) + r.bytes;
    const downloaded = firstVisit.reduce((n, r) => n + r.bytes, 0);
    check(firstVisit.every(r => r.status === 200), `the first visit met errors: ${JSON.stringify(firstVisit.filter(r => r.status !== 200))}`);
    check(downloaded <= 1.5 * 1024 * KIB, `the first visit downloads ${(downloaded / KIB).toFixed(0)} KiB, more than 1.5 MiB`);
    check(first <= 3000, `the first frame on the phone's link came after ${first.toFixed(0)} ms, more than 3 s`);
    const installErrors = (await visitor.send('Page.getInstallabilityErrors')).installabilityErrors;
    check(installErrors.length === 0, `the browser would not install the game: ${JSON.stringify(installErrors)}`);
    const fromSecond = server.log.length;
    await visitor.goto(base);
    const second = await firstFrame(visitor, 30000);
    check(second <= 500, `the second visit's first frame came after ${second.toFixed(0)} ms, more than 0.5 s`);
    const secondBytes = server.log.slice(fromSecond).filter(r => r.url.includes('game-')).length;
    check(secondBytes === 0, 'the second visit downloaded the game again');
    await visitor.send('Network.emulateNetworkConditions', { ...LINK, offline: true });
    const fromOffline = server.log.length;
    const offline = await runUntilState(visitor, `${base}?level=1&frames=120`, 30000);
    check(offline.scene === 'Game' && offline.frames === 120, `offline, level 1 did not play: ${JSON.stringify(offline)}`);
    check(server.log.length === fromOffline, 'offline, the page still reached the server');
    const caches = await visitor.evaluate('caches.keys().then(k => JSON.stringify(k))');
    check(JSON.parse(caches).length === 1, `one build's files in the offline cache, found ${caches}`);
    // The rest starts from a first visit again: no saved progress, no service worker, no cache.
    await visitor.send('Network.emulateNetworkConditions', { ...LINK, offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await visitor.send('Storage.clearDataForOrigin', { origin: new URL(base).origin, storageTypes: 'all' });
    await visitor.close();

    const page = await browser.newPage();

    // A first visit: home, the privacy terms, level 1, then a few seconds of play with scripted
    // input (the character runs right and jumps).
    const input = '/tests/web/home_to_level1.txt';
    const played = await runUntilState(page, `${base}?frames=${PLAY_FRAMES}&input=${input}`, 90000);
    check(played.scene === 'Game', `expected the play scene, got ${played.scene}`);
    check(played.frames === PLAY_FRAMES, `expected ${PLAY_FRAMES} frames, got ${played.frames}`);
    // Frames take real time here, so how far he gets varies; he runs right, or meets an enemy or
    // a pit on the way and is back at the start with a heart less.
    check(played.player && (played.player.x > 6 || played.hearts < 3),
          `the character did not run right: ${JSON.stringify(played.player)}, hearts ${played.hearts}`);
    const saved = played.settings || {};
    check(saved.agreementdone === 1 && saved.CurrentLevel === 1, `choices not stored: ${JSON.stringify(saved)}`);
    const shot = await page.screenshot();
    if (shotFile) fs.writeFileSync(shotFile, shot);
    const colours = checkNotBlank(shot);
    const frames = await page.evaluate('JSON.stringify(Module.castleFrames)').then(JSON.parse);

    // The next visit, on a touch screen, opens at home with what the first one saved, so no
    // privacy dialog. Its sound starts suspended, as browsers want, until the first touch.
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    const again = await runUntilState(page, `${base}?frames=30`, 60000);
    const sound = 'Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state';
    check(await page.evaluate(sound) === 'suspended', `sound should wait for a touch: ${await page.evaluate(sound)}`);
    await page.tap(40, 40);
    await page.waitFor(`(${sound}) === 'running'`, 5000).catch(() => fail('the first touch did not start the sound'));
    check(again.scene === 'Home', `the next visit should open at home, got ${again.scene}`);
    check(JSON.stringify(again.settings) === JSON.stringify(saved),
          `saved progress lost on reload: ${JSON.stringify(again.settings)}, was ${JSON.stringify(saved)}`);
    check(again.dialog === null, `a dialog is in the way on the next visit: ${again.dialog}`);

    // Level 1 on a phone sideways and upright (2.6 device pixels to the CSS pixel, touch): the view
    // holds the map's whole height, and no touch button lies over the picture's rows down to the
    // feet of whoever walks the main ground (sideways) or over the picture at all (upright). The
    // picture spans the screen's width; its height follows from the view's shape.
    const phones = [];
    for (const [width, height] of [[915, 412], [412, 915]]) {
      const what = `${width}x${height}`;
      await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 2.6, mobile: true });
      const s = await runUntilState(page, `${base}?level=1&frames=200`, 60000);
      const { view, touch, player } = s;
      check(view && touch && player && s.scene === 'Game', `${what}: no level in play: ${JSON.stringify(s)}`);
      check(Math.abs(view.top) < 1e-3 && Math.abs(view.height - 18) < 1e-3,
            `${what}: the view does not hold the map's 18 rows: ${JSON.stringify(view)}`);
      const picture = Math.min(1, width / (view.width / view.height) / height);
      const upright = height > width;
      const feet = ((view.top - player.y) / view.height) * picture;
      check(player.grounded && feet > 0.5 * picture && feet < picture, `${what}: the character is not on the ground in view: ${JSON.stringify(player)}`);
      const clearOf = upright ? picture : feet;
      check(touch.length === 6, `${what}: ${touch.length} touch buttons`);
      for (const b of touch)
        check(b.top >= clearOf - 0.005 && b.top + b.height <= 1.0001 && b.left >= 0 && b.left + b.width <= 1.0001,
              `${what}: the ${b.name} button (top ${b.top.toFixed(3)}) covers the ${upright ? 'picture' : 'ground row'}, clear below ${clearOf.toFixed(3)}`);
      const shot = await page.screenshot();
      checkNotBlank(shot, 0.25 * picture, 0.75 * picture);
      if (phoneShots) {
        fs.mkdirSync(phoneShots, { recursive: true });
        fs.writeFileSync(path.join(phoneShots, `phone_${what}.png`), shot);
      }
      phones.push(`${what}: view ${view.width.toFixed(1)}x${view.height} units, buttons clear below ${(100 * clearOf).toFixed(0)}% of the height`);
    }
    await page.send('Emulation.clearDeviceMetricsOverride');

    // Two tabs of the game share the saved progress, and neither loses a key the other wrote. The
    // first opens on a first visit and stands still (as a tab does behind another) with its copy
    // of the empty store, and it hears no word of other tabs' changes (as when the word is still on
    // its way); the second agrees to the terms, opens the levels and starts level 1. Then the first
    // goes on: it agrees and switches the sound off, writing from a copy that knows nothing of the
    // second's keys.
    const context = await browser.newContext();
    const oldBrowser = await browser.newPage({ context, newWindow: true });
    await oldBrowser.whileInEveryPage('Object.defineProperty(BroadcastChannel.prototype, "onmessage", { set() {}, get() { return null; } })', async () => {
      await oldBrowser.goto(`${base}?input=/tests/web/tabs_first.txt`);
      await oldBrowser.waitFor('Module.castleFrames && Module.castleFrames.count > 0', 60000);
    });
    await oldBrowser.evaluate('Module.pauseMainLoop()');
    const other = await browser.newPage({ context, newWindow: true });
    await other.goto(`${base}?input=/tests/web/tabs_second.txt`);
    const inLevel = await waitForState(other, s => s.scene === 'Game', 'the second tab did not start level 1');
    const secondKeys = { CurrentLevel: 1, Level: 1, agreementdone: 1 };
    check(JSON.stringify(inLevel.settings) === JSON.stringify(secondKeys), `the second tab saved ${JSON.stringify(inLevel.settings)}`);
    await oldBrowser.evaluate('Module.resumeMainLoop()');
    const everyKey = { CurrentLevel: 1, Level: 1, Sound: 1, agreementdone: 1 };
    const keepsAll = s => JSON.stringify(s.settings) === JSON.stringify(everyKey);
    await waitForState(oldBrowser, keepsAll, 'the first tab lost keys of the second');
    // The second tab hears of the first's change and takes it in without writing anything.
    await waitForState(other, keepsAll, 'the second tab did not take in the first tab\'s change');
    const third = await browser.newPage({ context, newWindow: true });
    const reopened = await runUntilState(third, `${base}?frames=30`, 60000);
    check(keepsAll(reopened), `two tabs lost saved keys: ${JSON.stringify(reopened.settings)}, want ${JSON.stringify(everyKey)}`);
    for (const tab of [oldBrowser, other, third]) await tab.close();
    await browser.send('Target.disposeBrowserContext', { browserContextId: context });

    // Playing in a tab that goes to the background: the sound stops there at once, though the page
    // runs no frames; back in front, the level is paused, as when the window loses the focus.
    await page.activate();
    await page.goto(`${base}?input=/tests/web/later_level1.txt`);
    await waitForState(page, s => s.scene === 'Game', 'level 1 did not start');
    await page.press('F2', 'F2', 113);
    await page.waitFor(`(${sound}) === 'running'`, 5000).catch(() => fail('a key press did not start the sound'));
    const front = await browser.newPage();
    check(await page.evaluate('document.visibilityState') === 'hidden', 'the game\'s tab is not hidden behind the new one');
    await page.waitFor(`(${sound}) === 'suspended'`, 5000).catch(() => fail('the sound plays on in a hidden tab'));
    await page.activate();
    await front.close();
    const back = await waitForState(page, s => s.dialog === 'pause', 'back in front, the level is not paused');
    await page.waitFor(`(${sound}) === 'running'`, 5000).catch(() => fail('the sound did not come back with the tab'));
    check(back.scene === 'Game', `back in front: ${back.scene}`);

    // Fullscreen shows what the browser did: a press of the button by the script is no tap of a
    // person, so the browser refuses and the label says OFF; a real tap goes full screen, and
    // leaving full screen the browser's way turns the label back to OFF.
    await page.goto(`${base}?input=/tests/web/options_fullscreen.txt`);
    await waitForState(page, s => s.fullscreenLabel !== null && s.frames > 40, 'the options did not open');
    const scripted = await stateNow(page);
    check(scripted.fullscreenLabel === 'OFF' && !(await page.evaluate('!!document.fullscreenElement')),
          `a refused full screen shows ${scripted.fullscreenLabel}`);

    // A page cannot close itself: quitting at home says that the game has ended.
    await page.goto(`${base}?input=/tests/web/quit.txt`);
    const quit = await page.waitFor(shownMessage, 15000);
    check(/Reload the page to play again/.test(quit), `quitting should say the game has ended: "${quit}"`);

    // A level the game does not have, or one still locked, opens the home screen with a word why.
    for (const [level, why] of [[99, /There is no level 99/], [2, /Level 2 is still locked/]]) {
      const home = await runUntilState(page, `${base}?level=${level}&frames=30`, 30000);
      const notice = await page.evaluate('document.getElementById("notice").hidden ? "" : document.getElementById("notice").textContent');
      check(home.scene === 'Home' && why.test(notice), `?level=${level}: ${home.scene}, notice "${notice}"`);
    }

    // The phone's back gesture: in a level it pauses, on the pause dialog it resumes, and only on
    // the home screen does it leave the page. (A key press first: browsers let a page keep its
    // history entry only once the player has done something.)
    const goBack = async () => {
      const { currentIndex, entries } = await page.send('Page.getNavigationHistory');
      await page.send('Page.navigateToHistoryEntry', { entryId: entries[currentIndex - 1].id });
    };
    await page.goto(`${base}?level=1`);
    await waitForState(page, s => s.scene === 'Game' && s.frames > 10, 'level 1 did not start');
    await page.press('F2', 'F2', 113);
    await goBack();
    await waitForState(page, s => s.dialog === 'pause', 'the back gesture did not pause the game');
    await goBack();
    await waitForState(page, s => s.dialog === null, 'the back gesture did not close the pause dialog');
    check(await page.evaluate('location.search') === '?level=1', 'the back gesture left the game while it played');
    await page.goto(base);
    await waitForState(page, s => s.scene === 'Home' && s.frames > 10, 'the home screen did not open');
    await page.press('F2', 'F2', 113);
    await goBack();
    await page.waitFor('location.search === "?level=1"', 10000).catch(() => fail('the back gesture at home did not leave the page'));

    // Without storage (private mode, storage switched off) the game plays and says that nothing
    // is kept; without WebAssembly the page says why the game cannot start.
    const noStorage = await page.whileInEveryPage('Object.defineProperty(window, "indexedDB", { get: () => undefined })',
                                                  () => runUntilState(page, `${base}?frames=30`, 60000));
    check(noStorage.scene === 'Home', `without storage the game should still open, got ${noStorage.scene}`);
    const notice = await page.evaluate('document.getElementById("notice").hidden ? "" : document.getElementById("notice").textContent');
    check(/not be saved/.test(notice), `no word that progress is not saved without storage: "${notice}"`);
    const noWasm = await page.whileInEveryPage('delete window.WebAssembly', async () => {
      await page.goto(base);
      return page.waitFor(shownMessage, 15000);
    });
    check(/WebAssembly/.test(noWasm), `no clear message without WebAssembly: "${noWasm}"`);

    const playing = frames.work.slice(60);
    const intervals = frames.ends.slice(61).map((t, i) => t - frames.ends[60 + i]);
    console.log(`first visit: ${(downloaded / 1048576).toFixed(2)} MiB on the wire (` +
                Object.entries(byFile).map(([n, b]) => `${n.replace(/^\/game-[0-9a-f]+/, '')} ${(b / KIB).toFixed(0)} KiB`).join(', ') + ')');
    console.log(`first frame on 9 Mbit/s with 150 ms latency: ${first.toFixed(0)} ms; second visit: ${second.toFixed(0)} ms; ` +
                `on the local link: ${frames.first.toFixed(0)} ms`);
    console.log(`frame time while playing: median ${median(playing).toFixed(2)} ms, ` +
                `95th percentile ${percentile(playing, 95).toFixed(2)} ms of work per frame; ` +
                `median ${median(intervals).toFixed(2)} ms between frames`);
    console.log(`phones: ${phones.join('; ')}`);
    console.log(`screenshot: ${colours} colours; state after ${played.frames} frames: player at ` +
                `(${played.player.x.toFixed(2)}, ${played.player.y.toFixed(2)}), ${played.hearts} hearts`);
  } finally {
    await browser.close();
    server.child.kill();
  }
}

main().then(() => process.exit(0), e => fail(e.stack || String(e)));
