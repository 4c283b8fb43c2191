// Benchmarks of the browser build, measured by the page in Debian's chromium (headless,
// SwiftShader WebGL 2, so frames are drawn by the processor):
//   - navigation to the menu's first frame (median of 5 fresh loads);
//   - frame times of level 1 driven by the autopilot at 1280x720 and on a phone's screen
//     (844x390 at 2x): the interval between frames (the display's 16.7 ms is its floor) and
//     the game's own work per frame, p50 and p99;
//   - simulated seconds per wall second of a headless autopilot run of level 1 in the page,
//     beside the desktop build's on this machine (the ratio);
//   - what a player downloads: index.html, the .js, the .wasm and the data bundle, raw, gzip
//     and brotli (goal: under 8 MB compressed).
// node bench/web/web-bench.mjs --site SITE --game NATIVE_GAME --modules NODE_MODULES [--json]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { findChromium, loadPlaywright, option, startBrowser, waitFor } from
  '../../tests/web/chromium.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = option('--site');
const game = option('--game');
const modules = option('--modules');
if (!site || !game || !modules) {
  console.error('usage: node web-bench.mjs --site SITE --game NATIVE_GAME --modules NODE_MODULES');
  process.exit(2);
}
const { chromium } = await loadPlaywright(modules);
const { serveFolder } = await import(
  pathToFileURL(path.join(here, '..', '..', 'scripts', 'web-serve.mjs')).href);
const chromiumPath = findChromium();
if (!chromiumPath) {
  console.error('web-bench: no chromium on PATH');
  process.exit(1);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'gpr-web-bench-'));
const { server, url } = await serveFolder(site);

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}
const median = (v) => percentile(v, 50);
const ms = (v) => `${v.toFixed(1)} ms`;

const results = {};
const b = await startBrowser(chromium, chromiumPath, fs.mkdtempSync(path.join(work, 'profile-')));
try {
  // Navigation to the first frame of the menu, each load in a fresh context (no cache).
  const firstFrames = [];
  for (let i = 0; i < 5; i++) {
    const context = await b.browser.newContext({ viewport: { width: 844, height: 390 } });
    const page = await context.newPage();
    const first = page.waitForEvent('console', (m) => m.text() === 'gravel-peak-rally: first frame');
    await page.goto(url);
    await first;
    firstFrames.push(await page.evaluate(() => Module.gprPage.timings().navigationToFirstFrameMs));
    await context.close();
  }
  results.navigationToMenuMs = { median: median(firstFrames), max: Math.max(...firstFrames) };

  // Frame times of level 1 as the autopilot drives it.
  results.levelFrames = {};
  for (const [name, viewport, scale] of [['1280x720', { width: 1280, height: 720 }, 1],
    ['phone 844x390@2x', { width: 844, height: 390 }, 2]]) {
    const context = await b.browser.newContext({ viewport, deviceScaleFactor: scale });
    const page = await context.newPage();
    await page.goto(url + '?args=' + encodeURIComponent('--scene Level1 --autopilot --seed 1'));
    await waitFor(page, () => Module.gprPage.state().scene === 'Level1' &&
      Module.gprPage.state().report.time > 2, 'level 1 running');
    await page.evaluate(() => Module.gprPage.recordFrames());
    await page.waitForTimeout(10000);
    const frames = await page.evaluate(() => Module.gprPage.recordFrames());
    const intervals = frames.slice(1).map((f, i) => f[0] - frames[i][0]);
    const work = frames.map((f) => f[1]);
    results.levelFrames[name] = {
      frames: frames.length,
      intervalP50: percentile(intervals, 50), intervalP99: percentile(intervals, 99),
      workP50: percentile(work, 50), workP99: percentile(work, 99),
    };
    await context.close();
  }

  // Simulated seconds per wall second of a headless autopilot run, browser and desktop.
  const context = await b.browser.newContext();
  const page = await context.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  await page.goto(url + '?args=' + encodeURIComponent('--headless --scene Level1 --autopilot --report --seed 1 --prefs /tmp/bench/prefs.sqlite'));
  const timing = await waitFor(page, () => Module.gprPage.result() && Module.gprPage.timings(),
    'the headless run', 120000);
  const report = JSON.parse(lines.find((l) => l.startsWith('{"outcome"')));
  const browserWall = (timing.endMs - timing.mainStartMs) / 1000;
  await context.close();
  const nativeRuns = [];
  for (let i = 0; i < 3; i++) {
    const prefs = fs.mkdtempSync(path.join(work, 'native-'));
    const t0 = process.hrtime.bigint();
    const r = spawnSync(game, ['--headless', '--scene', 'Level1', '--autopilot', '--report',
      '--seed', '1', '--prefs', path.join(prefs, 'prefs.sqlite')], {
      encoding: 'utf8', env: { ...process.env, HOME: prefs, XDG_DATA_HOME: prefs },
    });
    if (r.status !== 0) throw new Error(`native run failed: ${r.stderr}`);
    nativeRuns.push(Number(process.hrtime.bigint() - t0) / 1e9);
  }
  const nativeWall = median(nativeRuns);
  results.headlessLevel1 = {
    simSeconds: report.simSeconds,
    browserSimPerWall: report.simSeconds / browserWall,
    nativeSimPerWall: report.simSeconds / nativeWall,
    ratio: (report.simSeconds / browserWall) / (report.simSeconds / nativeWall),
  };
} finally {
  await b.close();
  server.close();
}

// The download.
const files = ['index.html', 'gravel-peak-rally.js', 'gravel-peak-rally.wasm', 'gravel-peak-rally.data'];
results.download = { raw: 0, gzip: 0, brotli: 0, files: {} };
for (const f of files) {
  const data = fs.readFileSync(path.join(site, f));
  const gz = zlib.gzipSync(data, { level: 9 }).length;
  const br = zlib.brotliCompressSync(data, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  results.download.files[f] = { raw: data.length, gzip: gz, brotli: br };
  results.download.raw += data.length;
  results.download.gzip += gz;
  results.download.brotli += br;
}
fs.rmSync(work, { recursive: true, force: true });

if (process.argv.includes('--json')) {
  console.log(JSON.stringify(results, null, 2));
} else {
  const mb = (n) => `${(n / 1048576).toFixed(2)} MB`;
  console.log(`navigation to the menu's first frame: median ${ms(results.navigationToMenuMs.median)}, max ${ms(results.navigationToMenuMs.max)}`);
  for (const [name, f] of Object.entries(results.levelFrames)) {
    console.log(`level 1 at ${name}: ${f.frames} frames in 10 s; interval p50 ${ms(f.intervalP50)}, p99 ${ms(f.intervalP99)} (floor 16.7 ms); the game's work p50 ${ms(f.workP50)}, p99 ${ms(f.workP99)}`);
  }
  const h = results.headlessLevel1;
  console.log(`headless level 1 (${h.simSeconds} simulated s): browser ${h.browserSimPerWall.toFixed(1)} sim s per wall s, desktop ${h.nativeSimPerWall.toFixed(1)}; ratio ${h.ratio.toFixed(2)}`);
  console.log(`download: ${mb(results.download.raw)} raw, ${mb(results.download.gzip)} gzip, ${mb(results.download.brotli)} brotli (goal: under 8 MB compressed)`);
  for (const [f, s] of Object.entries(results.download.files)) {
    console.log(`  ${f}: ${mb(s.raw)} raw, ${mb(s.gzip)} gzip, ${mb(s.brotli)} brotli`);
  }
}
