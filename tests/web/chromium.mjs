// Debian's chromium for the browser test and the browser benchmarks: found on PATH (or
// GPR_CHROMIUM), never a browser of the driver's own; started headless with SwiftShader's
// WebGL 2 on a profile folder of the caller's, and driven through playwright-core.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

// The value after a command-line option, or undefined.
export function option(name) {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : undefined;
}

// playwright-core from a node_modules folder.
export async function loadPlaywright(modules) {
  return import(pathToFileURL(path.join(path.resolve(modules), 'playwright-core', 'index.mjs')).href);
}

export function findChromium() {
  if (process.env.GPR_CHROMIUM) return process.env.GPR_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (found.status === 0 && found.stdout.trim()) return found.stdout.trim();
  }
  return null;
}

const kFlags = [
  '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  // No connections of the browser's own: this machine's network is closed.
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run', '--no-default-browser-check', '--disable-features=Translate',
];

// A chromium of the caller's own on the profile folder; kill() ends it as a crash would.
export async function startBrowser(chromium, chromiumPath, profile) {
  fs.mkdirSync(profile, { recursive: true });
  const portFile = path.join(profile, 'DevToolsActivePort');
  fs.rmSync(portFile, { force: true });
  const args = [...kFlags, `--user-data-dir=${profile}`, '--remote-debugging-port=0'];
  // Chromium refuses to start as root with its sandbox; nobody else needs this.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const proc = spawn(chromiumPath, [...args, 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  proc.stderr.on('data', (d) => { stderr = (stderr + d).slice(-4000); });
  const deadline = Date.now() + 30000;
  while (!fs.existsSync(portFile) || fs.readFileSync(portFile, 'utf8').split('\n').length < 2) {
    if (proc.exitCode !== null || Date.now() > deadline) {
      proc.kill('SIGKILL');
      throw new Error(`chromium did not start: ${stderr}`);
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  const port = fs.readFileSync(portFile, 'utf8').split('\n')[0].trim();
  const browser = await chromium.connectOverCDP(`http://127.0.0.1:${port}`);
  return {
    browser,
    kill() {
      proc.kill('SIGKILL');
      return new Promise((r) => proc.once('exit', r));
    },
    async close() {
      await browser.close().catch(() => {});
      if (proc.exitCode === null) proc.kill('SIGKILL');
    },
  };
}

// Polls fn(arg) in the page until it gives something true; fails after ms with the last answer.
export async function waitFor(page, fn, what, ms = 30000, arg = undefined) {
  const deadline = Date.now() + ms;
  let last;
  while (Date.now() < deadline) {
    last = await page.evaluate(fn, arg).catch((e) => ({ error: e.message }));
    if (last && !last.error) return last;
    await page.waitForTimeout(100);
  }
  throw new Error(`timed out waiting for ${what} (last: ${JSON.stringify(last)})`);
}
