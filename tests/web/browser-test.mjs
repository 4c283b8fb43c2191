// The browser build as a phone uses it, in Debian's chromium (headless, SwiftShader WebGL 2)
// driven by playwright-core: the page on its own static server on a free loopback port, a fresh
// chromium profile per check, real touch events.
//   node browser-test.mjs --site SITE --game NATIVE_GAME --work FOLDER [--modules DIR]
//                         [--only NAME]
// SITE is the built page (index.html, .js, .wasm, .data); NATIVE_GAME the desktop build, for
// the replays across builds; FOLDER a scratch folder of the test's own; DIR the node_modules
// folder npm installed this folder's package-lock.json into (default: ./node_modules). Exits 1 when a check
// fails, and also when the browser cannot be started: nothing here passes without it.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { findChromium, loadPlaywright, option, startBrowser as start, waitFor } from './chromium.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const { chromium } = await loadPlaywright(option('--modules') || path.join(here, 'node_modules'));
const { serveFolder } = await import(
  pathToFileURL(path.join(here, '..', '..', 'scripts', 'web-serve.mjs')).href);
const site = option('--site');
const game = option('--game');
const work = option('--work');
const only = option('--only');
if (!site || !game || !work) {
  console.error('usage: node browser-test.mjs --site SITE --game NATIVE_GAME --work FOLDER');
  process.exit(2);
}
fs.mkdirSync(work, { recursive: true });
const chromiumPath = findChromium();
if (!chromiumPath) {
  console.error('browser test: no chromium on PATH (Debian package chromium); it cannot run');
  process.exit(1);
}
const startBrowser = (profile) => start(chromium, chromiumPath, profile);

function check(condition, message) {
  if (!condition) throw new Error(message);
}

const state = (page) => page.evaluate(() => Module.gprPage.state());
const widget = (page, name) => waitFor(page, (n) => Module.gprPage.widget(n), `widget ${name}`,
  15000, name);

// Touches through the browser's input pipeline, as a touch screen sends them (one session per
// page: the browser keeps the fingers down between calls).
async function touch(page, type, points) {
  if (!page.touchSession) page.touchSession = await page.context().newCDPSession(page);
  await page.touchSession.send('Input.dispatchTouchEvent', { type, touchPoints: points });
}

async function tap(page, name) {
  const at = await widget(page, name);
  await touch(page, 'touchStart', [{ x: at.x, y: at.y, id: 1 }]);
  await page.waitForTimeout(60);
  await touch(page, 'touchEnd', []);
}

// Every request of the page goes to the page's own server (data: addresses aside).
function watchOrigin(page, origin, strays) {
  page.on('request', (r) => {
    const u = r.url();
    if (!u.startsWith(origin) && !u.startsWith('data:') && !u.startsWith('blob:')) strays.push(u);
  });
}

// Pixels of a screenshot, decoded by the page's own image decoder: [r, g, b] at page points.
async function pixelsAt(page, points) {
  const png = await page.screenshot({ type: 'png' });
  return page.evaluate(async ({ b64, pts, scale }) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    return pts.map((p) => Array.from(g.getImageData(Math.round(p.x * scale),
      Math.round(p.y * scale), 1, 1).data.slice(0, 3)));
  }, { b64: png.toString('base64'), pts: points, scale: await page.evaluate(() => devicePixelRatio) });
}

function runNative(args) {
  const r = spawnSync(game, args, {
    encoding: 'utf8',
    env: { ...process.env, HOME: path.join(work, 'home'), XDG_DATA_HOME: path.join(work, 'data') },
    timeout: 300000,
  });
  return { code: r.status, out: r.stdout.trim(), err: r.stderr };
}

// A stand-in for the online games service on the page's own site (what the page may reach):
// it makes an account on sign-in and answers the rest with nothing, and keeps what it was asked.
const serviceRequests = [];
async function gamesService(req, res) {
  if (!req.url.startsWith('/v1/')) return false;
  let body = '';
  for await (const piece of req) body += piece;
  serviceRequests.push({ method: req.method, url: req.url, headers: req.headers, body });
  if (req.method === 'POST' && req.url === '/v1/sign-in') {
    res.writeHead(201, { 'Content-Type': 'application/json' })
      .end(JSON.stringify({ token: 'web-token-1', player: 'web-player' }));
  } else {
    res.writeHead(404, { 'Content-Type': 'application/json' }).end('{}');
  }
  return true;
}
const { server, url } = await serveFolder(site, { api: gamesService });
const origin = url.replace(/\/$/, '');
const strays = [];
// A fresh profile each time: a profile remembers that a person played on the page before, and
// lets it start sound without a touch.
const newProfile = () => fs.mkdtempSync(path.join(work, 'profile-'));

async function withBrowser(body, profile = newProfile()) {
  const b = await startBrowser(profile);
  try {
    return await body(b);
  } finally {
    await b.close();
  }
}

async function phonePage(b, viewport, scale) {
  const context = await b.browser.newContext({
    viewport, deviceScaleFactor: scale, hasTouch: true, isMobile: true,
  });
  const page = await context.newPage();
  watchOrigin(page, origin, strays);
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.lines = lines;
  return page;
}

async function menuShown(page) {
  await waitFor(page, () => {
    const s = Module.gprPage && Module.gprPage.state();
    return s && s.scene === 'MainMenu' && s.frame > 10 && Module.gprPage.widget('PlayButton');
  }, 'the main menu');
}

const checks = {
  // The menu fills the phone's screen in both orientations at the device's pixel density,
  // and shows its colours: sky at the top, the green PLAY button, the yellow title.
  async 'menu on a phone, upright and sideways'() {
    await withBrowser(async (b) => {
      for (const [viewport, scale] of [[{ width: 390, height: 844 }, 3],
        [{ width: 844, height: 390 }, 2]]) {
        const page = await phonePage(b, viewport, scale);
        await page.goto(url);
        await menuShown(page);
        const layout = await page.evaluate(() => ({
          canvas: [Module.canvas.width, Module.canvas.height],
          page: [innerWidth, innerHeight], dpr: devicePixelRatio,
          scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
          status: document.getElementById('status').hidden,
        }));
        const want = [viewport.width * scale, viewport.height * scale];
        check(layout.canvas[0] === want[0] && layout.canvas[1] === want[1],
          `canvas ${layout.canvas} for a ${viewport.width}x${viewport.height} screen at ${scale}x`);
        check(layout.scroll[0] <= viewport.width && layout.scroll[1] <= viewport.height,
          `the page scrolls: ${layout.scroll}`);
        check(layout.status, 'a message is shown over the menu');
        // Below the button's label, inside the button.
        const play = await widget(page, 'PlayButton');
        const [sky, green] = await pixelsAt(page, [{ x: viewport.width / 2, y: 4 },
          { x: play.x, y: play.y + play.height * 0.38 }]);
        check(sky[2] > sky[0] + 60 && sky[2] > 150, `no sky at the top: ${sky}`);
        check(green[1] > green[0] + 40 && green[1] > green[2] + 20, `PLAY is not green: ${green}`);
        // A swipe over the canvas moves no page.
        await touch(page, 'touchStart', [{ x: 20, y: viewport.height - 20, id: 4 }]);
        await touch(page, 'touchMove', [{ x: 20, y: 20, id: 4 }]);
        await touch(page, 'touchEnd', []);
        const scrolled = await page.evaluate(() => [scrollX, scrollY, visualViewport.scale]);
        check(scrolled[0] === 0 && scrolled[1] === 0 && scrolled[2] === 1,
          `the page moved under a finger: ${scrolled}`);
        // Turning the phone: the canvas follows.
        await page.setViewportSize({ width: viewport.height, height: viewport.width });
        const turned = await waitFor(page, (w) => Module.canvas.width === w && Module.canvas.height,
          'the canvas turning with the screen', 5000, viewport.height * scale);
        check(turned === viewport.width * scale, `turned canvas height ${turned}`);
        await page.context().close();
      }
    });
  },

  // Fingers enter level 1, hold the gas (the truck moves), hold a second button at the same
  // time; hiding the page, losing the focus and the back gesture each pause the level, and
  // coming back shows the pause view with the truck standing. Sound starts on the first touch.
  async 'touch drives a level; leaving and back pause it'() {
    await withBrowser(async (b) => {
      const page = await phonePage(b, { width: 844, height: 390 }, 2);
      // Nothing is asked of the page before its first frame: the driver's calls count as a
      // person's activation of the page, which would let sound start before a touch.
      const firstFrame = page.waitForEvent('console',
        (m) => m.text() === 'gravel-peak-rally: first frame');
      await page.goto(url);
      await firstFrame;
      await menuShown(page);
      const audio = () => page.evaluate(() => (typeof AL !== 'undefined' && AL.currentCtx
        ? AL.currentCtx.audioCtx.state : 'none'));
      const before = await page.evaluate(() => Module.gprPage.timings().soundAtFirstFrame);
      check(before === 'suspended', `sound before any touch: ${before}`);
      check(await page.evaluate(() => document.getElementById('status').hidden &&
        document.getElementById('notice').hidden), 'a message before the first touch');
      await tap(page, 'PlayButton');
      await page.waitForTimeout(600);
      check(await audio() === 'running', `sound after the first touch: ${await audio()}`);
      await tap(page, 'Level1Button');
      await waitFor(page, () => {
        const s = Module.gprPage.state();
        return s.scene === 'Level1' && s.game.truckX !== null && s.report.time > 1;
      }, 'level 1 running');
      const gas = await widget(page, 'GasButton');
      const tilt = await widget(page, 'TiltLeftButton');
      const x0 = (await state(page)).game.truckX;
      await touch(page, 'touchStart', [{ x: gas.x, y: gas.y, id: 1 }]);
      await page.waitForTimeout(1500);
      // A second finger down beside the first; a touch end names the fingers it lifts.
      await touch(page, 'touchStart', [{ x: gas.x, y: gas.y, id: 1 }, { x: tilt.x, y: tilt.y, id: 2 }]);
      const held = async (names) => {
        const want = [...names].sort().join();
        try {
          return await waitFor(page, (w) => {
            const s = Module.gprPage.state();
            return [...s.game.held].sort().join() === w ? s : null;
          }, `held buttons ${want}`, 3000, want);
        } catch (e) {
          throw new Error(`${e.message}; held: ${(await state(page)).game.held}`);
        }
      };
      const both = await held(['GasButton', 'TiltLeftButton']);
      await touch(page, 'touchEnd', [{ x: gas.x, y: gas.y, id: 1 }]);
      await held(['TiltLeftButton']);
      await touch(page, 'touchEnd', [{ x: tilt.x, y: tilt.y, id: 2 }]);
      await held([]);
      check(both.game.truckX > x0 + 5, `the gas moved the truck from ${x0} to ${both.game.truckX}`);

      const leave = {
        hidden: () => page.evaluate(() => {
          Object.defineProperty(document, 'hidden', { value: true, configurable: true });
          Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
          document.dispatchEvent(new Event('visibilitychange'));
        }),
        shown: () => page.evaluate(() => {
          Object.defineProperty(document, 'hidden', { value: false, configurable: true });
          Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
          document.dispatchEvent(new Event('visibilitychange'));
        }),
        blur: () => page.evaluate(() => window.dispatchEvent(new FocusEvent('blur'))),
        focus: () => page.evaluate(() => window.dispatchEvent(new FocusEvent('focus'))),
      };
      for (const [away, back] of [['hidden', 'shown'], ['blur', 'focus'], ['back', null]]) {
        if (away === 'back') await page.evaluate(() => history.back());
        else await leave[away]();
        const paused = await waitFor(page, () => {
          const s = Module.gprPage.state();
          return s.timeScale === 0 && s.game.pauseView ? s : null;
        }, `the pause after ${away}`, 5000);
        if (back) await leave[back]();
        await page.waitForTimeout(700);
        const later = await state(page);
        check(later.timeScale === 0 && later.game.pauseView,
          `back from ${away}: the level runs again (${JSON.stringify(later)})`);
        check(Math.abs(later.game.truckX - paused.game.truckX) < 0.05,
          `the truck moved while paused after ${away}`);
        check(page.url().startsWith(url), `the page left: ${page.url()}`);
        await tap(page, 'ResumeButton');
        await waitFor(page, () => Module.gprPage.state().timeScale > 0, 'resume', 5000);
      }
    });
  },

  // A finished level's progress, best score and coins outlast a reload and a killed browser.
  async 'progress survives a reload and a killed browser'() {
    const profile = newProfile();
    let stored;
    await withBrowser(async (b) => {
      const page = await b.browser.contexts()[0].newPage();
      watchOrigin(page, origin, strays);
      const lines = [];
      page.on('console', (m) => lines.push(m.text()));
      await page.goto(url + '?args=' + encodeURIComponent('--headless --scene Level1 --autopilot --report --seed 2'));
      await waitFor(page, () => Module.gprPage.result(), 'the autopilot run', 120000);
      const report = JSON.parse(lines.find((l) => l.startsWith('{"outcome"')));
      check(report.outcome === 'finished', `the run did not finish: ${JSON.stringify(report)}`);
      await waitFor(page, () => Module.gprPage.pendingWrites() === 0 && Module.gprPage.storage() === 'kept',
        'the saves written through');
      await page.goto(url);
      await menuShown(page);
      stored = await page.evaluate(() => ({
        level2: Module.gprPage.storedInt('Level_2'), best: Module.gprPage.storedInt('HighScore1'),
        coins: Module.gprPage.storedInt('Coins'),
      }));
      check(stored.level2 === 1 && stored.best === report.score && stored.coins > 0,
        `after a reload: ${JSON.stringify(stored)}, the run scored ${report.score}`);
      await waitFor(page, () => Module.gprPage.pendingWrites() === 0, 'the menu\'s writes');
      await b.kill();
    }, profile);
    await withBrowser(async (b) => {
      const page = await b.browser.contexts()[0].newPage();
      await page.goto(url);
      await menuShown(page);
      const again = await page.evaluate(() => ({
        level2: Module.gprPage.storedInt('Level_2'), best: Module.gprPage.storedInt('HighScore1'),
        coins: Module.gprPage.storedInt('Coins'),
      }));
      check(JSON.stringify(again) === JSON.stringify(stored),
        `after a killed browser: ${JSON.stringify(again)}, before ${JSON.stringify(stored)}`);
    }, profile);
  },

  // A run recorded in the browser replays on the desktop build to the same report and truck
  // hash, and the other way round.
  async 'runs replay across the browser and the desktop'() {
    await withBrowser(async (b) => {
      const page = await phonePage(b, { width: 844, height: 390 }, 1);
      await page.goto(url + '?args=' + encodeURIComponent('--headless --scene Level3 --autopilot --report --seed 4'));
      await waitFor(page, () => Module.gprPage.result(), 'the browser run', 120000);
      const report = page.lines.find((l) => l.startsWith('{"outcome"'));
      const bytes = await page.evaluate(() => Array.from(
        FS.readFile(Module.gprPage.savesFolder + '/best-runs/level3.run')));
      const file = path.join(work, 'browser-level3.run');
      fs.writeFileSync(file, Buffer.from(bytes));
      const replay = runNative(['--replay', file, '--prefs', path.join(work, 'none', 'p.sqlite')]);
      check(replay.code === 0, `the desktop replay of the browser's run: ${replay.err}`);
      check(replay.out === report, `desktop ${replay.out}\n  browser ${report}`);
    });
    const prefs = path.join(work, 'native', 'prefs.sqlite');
    const native = runNative(['--headless', '--scene', 'Level3', '--autopilot', '--report',
      '--seed', '9', '--car', '1', '--prefs', prefs]);
    check(native.code === 0, `the desktop run: ${native.err}`);
    const run = Array.from(fs.readFileSync(path.join(work, 'native', 'best-runs', 'level3.run')));
    await withBrowser(async (b) => {
      const page = await phonePage(b, { width: 844, height: 390 }, 1);
      await page.addInitScript((data) => {
        window.Module = { preRun: [() => FS.writeFile('/tmp/desktop.run', new Uint8Array(data))] };
      }, run);
      await page.goto(url + '?args=' + encodeURIComponent('--replay /tmp/desktop.run'));
      const result = await waitFor(page, () => Module.gprPage.result(), 'the browser replay', 120000);
      const report = page.lines.find((l) => l.startsWith('{"outcome"'));
      check(result.code === 0, `the browser replay of the desktop's run: ${page.lines.slice(-3)}`);
      check(report === native.out, `browser ${report}\n  desktop ${native.out}`);
    });
  },

  // The online games client's HTTP is the page's fetch: it signs in to the service and the
  // account it was given comes back with the next request.
  async 'the games service through the page\'s fetch'() {
    await withBrowser(async (b) => {
      const page = await phonePage(b, { width: 844, height: 390 }, 1);
      await page.goto(url + '?args=' + encodeURIComponent(`--games-service ${origin}`));
      await menuShown(page);
      const deadline = Date.now() + 20000;
      let signIn;
      let later;
      while (Date.now() < deadline && !later) {
        signIn = serviceRequests.find((r) => r.method === 'POST' && r.url === '/v1/sign-in');
        later = serviceRequests.find((r) => r.headers.authorization === 'Bearer web-token-1');
        await page.waitForTimeout(100);
      }
      check(signIn, `no sign-in reached the service: ${JSON.stringify(serviceRequests)}`);
      check(signIn.headers['content-type'] === 'application/json' && signIn.body === '{}',
        `the sign-in: ${JSON.stringify(signIn)}`);
      check(later, `the account's token came back with no request: ${JSON.stringify(serviceRequests)}`);
    });
  },

  // What cannot work says so once on the page, in place of a blank canvas: a data bundle that
  // does not load, no WebGL 2; storage the browser refuses is said and the game plays on.
  async 'bad starts say what is wrong'() {
    await withBrowser(async (b) => {
      const shown = (page) => page.evaluate(() => {
        const s = document.getElementById('status');
        return { text: s.hidden ? '' : s.textContent, canvas: !Module.canvas || Module.canvas.hidden };
      });
      let page = await phonePage(b, { width: 844, height: 390 }, 1);
      await page.route('**/gravel-peak-rally.data', (r) => r.fulfill({ status: 404, body: 'gone' }));
      await page.goto(url);
      let said = await waitFor(page, () => document.getElementById('status').classList.contains('failed')
        && document.getElementById('status').textContent, 'the bundle message');
      check(/could not load/.test(said), `a missing bundle says: ${said}`);
      check((await shown(page)).canvas, 'the blank canvas stays up');
      await page.context().close();

      page = await phonePage(b, { width: 844, height: 390 }, 1);
      await page.addInitScript(() => {
        const get = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
        };
      });
      await page.goto(url);
      said = await waitFor(page, () => document.getElementById('status').textContent.includes('WebGL 2')
        && document.getElementById('status').textContent, 'the WebGL 2 message');
      check((await shown(page)).canvas, `no WebGL 2 leaves a blank canvas (${said})`);
      await page.context().close();

      page = await phonePage(b, { width: 844, height: 390 }, 1);
      await page.addInitScript(() => {
        IDBFactory.prototype.open = () => { throw new DOMException('refused', 'SecurityError'); };
      });
      await page.goto(url);
      await menuShown(page);
      const notice = await page.evaluate(() => {
        const n = document.getElementById('notice');
        return n.hidden ? '' : n.textContent;
      });
      check(/nothing will be saved/.test(notice), `refused storage says: "${notice}"`);
      check(await page.evaluate(() => Module.gprPage.storage()) === 'refused', 'storage state');
      await page.context().close();
    });
  },
};

let failed = 0;
for (const [name, body] of Object.entries(checks)) {
  if (only && !name.includes(only)) continue;
  const started = Date.now();
  try {
    await body();
    console.log(`ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failed += 1;
    console.log(`FAIL ${name}: ${e.stack || e}`);
  }
}
if (strays.length > 0) {
  failed += 1;
  console.log(`FAIL the page asked other origins: ${[...new Set(strays)].join(', ')}`);
}
server.close();
console.log(failed === 0 ? 'browser test: all checks passed' : `browser test: ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
