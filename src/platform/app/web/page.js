// The page's side of the browser build (WebPage.cpp is the game's): the canvas, the command
// line from the page's address, the saves folder kept in the browser's storage, the messages
// the page shows, the game's state for the page, and the back gesture.
// Runs before the rest of the game's script (emscripten's --pre-js).
Module.gprPage = (function () {
  'use strict';
  // Where the game keeps its stores: the default preference location under the browser
  // build's home folder, so the games service and the best runs beside it are kept too.
  const savesFolder = '/home/web_user/.local/share/gravel-peak-rally';
  // A browser that never answers the storage (some private modes) is taken as refusing it.
  const storageTimeoutMs = 8000;
  const statusBox = document.getElementById('status');
  const noticeBox = document.getElementById('notice');

  let storage = 'starting';  // 'starting', 'kept' or 'refused'
  let syncing = false;
  let syncAgain = false;
  let syncedSignature = '';
  let state = '{}';
  let ended = null;
  let lastErrors = [];
  // Milliseconds since the page's navigation began.
  const timings = { navigationToFirstFrameMs: null, mainStartMs: null, endMs: null };
  let frameTimes = null;

  function showStatus(text, failed) {
    if (!statusBox) return;
    statusBox.textContent = text;
    statusBox.hidden = !text;
    statusBox.classList.toggle('failed', !!failed);
  }

  // A message over the game that does not stop it, said once.
  function notice(text) {
    if (!noticeBox || noticeBox.dataset.said) return;
    noticeBox.dataset.said = '1';
    noticeBox.textContent = text;
    noticeBox.hidden = false;
    noticeBox.addEventListener('click', () => { noticeBox.hidden = true; });
  }

  // The game cannot go on: one message in place of the canvas, never a blank page.
  function fail(text) {
    if (ended) return;
    ended = { code: -1, error: text };
    const canvas = document.getElementById('canvas');
    if (canvas) canvas.hidden = true;
    showStatus(text, true);
  }

  function refuseStorage(why) {
    if (storage === 'refused') return;
    storage = 'refused';
    notice('This browser does not let the game keep its progress (' + why +
           '). You can play, but nothing will be saved.');
  }

  function query() {
    const params = new URLSearchParams(window.location.search);
    // The command line, for tests and measurements: ?args=--scene%20Level1%20--autopilot.
    const args = params.get('args');
    return args ? args.split(/\s+/).filter((a) => a.length > 0) : [];
  }

  function hasWebGl2() {
    try {
      const probe = document.createElement('canvas');
      return !!probe.getContext('webgl2');
    } catch (e) {
      return false;
    }
  }

  // Every file of the saves folder with its time and size: what a write changes.
  function signature() {
    const parts = [];
    const walk = (path) => {
      for (const name of FS.readdir(path)) {
        if (name === '.' || name === '..') continue;
        const full = path + '/' + name;
        const st = FS.stat(full);
        if (FS.isDir(st.mode)) walk(full);
        else parts.push(full + ':' + st.mtime.getTime() + ':' + st.size);
      }
    };
    walk(savesFolder);
    return parts.sort().join('|');
  }

  // Writes the saves folder through to the browser's storage when a file in it changed
  // since the last write finished. One write at a time; a change during a write is written
  // after it, so the storage is never more than one write behind the game.
  function persist() {
    if (storage !== 'kept') return;
    const now = signature();
    if (now === syncedSignature) return;
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) {
        refuseStorage(err.name || err.message || String(err));
        return;
      }
      syncedSignature = now;
      if (syncAgain) {
        syncAgain = false;
        persist();
      }
    });
  }

  // Before the game starts: the saves folder is filled from the browser's storage.
  function mountSaves() {
    FS.mkdirTree(savesFolder);
    let idb = null;
    try {
      idb = window.indexedDB;
    } catch (e) {
      idb = null;
    }
    if (!idb) {
      refuseStorage('no IndexedDB');
      return;
    }
    FS.mount(IDBFS, {}, savesFolder);
    addRunDependency('gpr-saves');
    let settled = false;
    const settle = (err) => {
      if (settled) return;
      settled = true;
      if (err) {
        refuseStorage(err.name || err.message || String(err));
      } else {
        storage = 'kept';
        syncedSignature = signature();
        if (navigator.storage && navigator.storage.persist) navigator.storage.persist();
      }
      removeRunDependency('gpr-saves');
    };
    setTimeout(() => settle(new Error('the storage did not answer')), storageTimeoutMs);
    try {
      FS.syncfs(true, settle);
    } catch (e) {
      settle(e);
    }
  }

  // The back gesture: one history entry is kept for the game; going back from it gives the
  // game an Esc (inside a level: the pause view) and keeps the page, unless no screen of the
  // game takes Esc (the menu), when the browser goes back for real.
  function watchBack() {
    if (!window.history || !window.history.pushState) return;
    window.history.pushState({ gpr: true }, '');
    window.addEventListener('popstate', () => {
      if (ended) return;
      const taken = Module._gpr_web_back ? Module._gpr_web_back() : 0;
      if (taken) window.history.pushState({ gpr: true }, '');
      else window.history.back();
    });
  }

  if (!hasWebGl2()) {
    fail('This browser cannot run the game: it has no WebGL 2 (OpenGL ES 3.0) for drawing.');
    throw new Error('no WebGL 2');
  }

  Module.canvas = document.getElementById('canvas');
  Module.arguments = query();
  Module.preRun = Module.preRun || [];
  Module.preRun.push(mountSaves);
  Module.preRun.push(() => addOnPreMain(() => { timings.mainStartMs = performance.now(); }));
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => {
    console.error(text);
    lastErrors.push(text);
    if (lastErrors.length > 5) lastErrors.shift();
  };
  Module.setStatus = (text) => {
    if (!ended) showStatus(text ? 'Loading the game… ' + text.replace(/^Downloading data\.*/, '') : '');
  };
  Module.onAbort = (what) => fail('The game stopped: ' + what);
  Module.onExit = (code) => {
    timings.endMs = performance.now();
    if (ended) return;
    ended = { code: code, error: code === 0 ? '' : lastErrors.join('\n') };
    if (code === 0) showStatus('The game has ended. Reload the page to play again.', false);
    else fail('The game stopped (status ' + code + ').' +
              (ended.error ? '\n' + ended.error : ''));
  };
  // A data bundle or script that fails to load throws outside the game's code; so does the
  // page's side of a game that stops later.
  const started = () => timings.navigationToFirstFrameMs !== null;
  const thrown = (what) => fail((started() ? 'The game stopped: ' : 'The game could not load: ') +
                                what);
  window.addEventListener('error', (e) => thrown(e.message || 'a file of the game is missing'));
  window.addEventListener('unhandledrejection', (e) => {
    thrown(e.reason && e.reason.message ? e.reason.message : String(e.reason));
  });
  watchBack();
  // A long press on the canvas is a held pedal, not a request for the page's menu.
  document.addEventListener('contextmenu', (e) => e.preventDefault());
  // A phone may take the graphics away from a page in the background. The game's textures
  // and buffers are gone with them: when the browser gives them back the page starts again
  // (the saves are written through already), rather than drawing nothing.
  Module.canvas.addEventListener('webglcontextlost', (e) => e.preventDefault());
  Module.canvas.addEventListener('webglcontextrestored', () => {
    showStatus('The browser reset the graphics; starting again…', false);
    window.location.reload();
  });

  return {
    // Called by the game after every call of its frame loop.
    setState(json, workMs) {
      state = json;
      if (frameTimes) frameTimes.push([performance.now(), workMs]);
      if (timings.navigationToFirstFrameMs === null) {
        timings.navigationToFirstFrameMs = performance.now();
        // Browsers hold sound until the first touch or click, when the game's audio resumes.
        timings.soundAtFirstFrame = typeof AL !== 'undefined' && AL.currentCtx
          ? AL.currentCtx.audioCtx.state : 'none';
        showStatus('');
        console.log('gravel-peak-rally: first frame');
      }
    },
    persist: persist,
    ended(code, error) {
      if (error) lastErrors.push(error);
    },
    // For the page's tests and measurements.
    // The frame loop's state, with what the game's screens show (the truck, the level views).
    state() {
      const s = JSON.parse(state);
      if (Module._gpr_web_probe) {
        s.game = JSON.parse(Module.ccall('gpr_web_probe', 'string', [], []));
      }
      return s;
    },
    storage() { return storage; },
    timings() { return timings; },
    // [time, work] of each call of the frame loop from now until the next call: when it
    // returned and how long it took, in milliseconds (for measurements).
    recordFrames() {
      const taken = frameTimes || [];
      frameTimes = [];
      return taken;
    },
    savesFolder: savesFolder,
    // Writes still to go to the browser's storage (0 when it holds every committed value).
    pendingWrites() {
      if (storage !== 'kept') return 0;
      return (syncing || syncAgain || signature() !== syncedSignature) ? 1 : 0;
    },
    result() { return ended; },
    // A stored integer of the game's (null when absent).
    storedInt(key) {
      return JSON.parse(Module.ccall('gpr_web_stored_int', 'string', ['string'], [key]));
    },
    // Where the widget of that name is, in the page's pixels (null when it is not shown), so
    // a test can touch it as a finger would.
    widget(name) {
      const at = JSON.parse(Module.ccall('gpr_web_widget', 'string', ['string'], [name]));
      if (!at) return null;
      const box = Module.canvas.getBoundingClientRect();
      return {
        x: box.left + at.x * box.width, y: box.top + at.y * box.height,
        width: at.width * box.width, height: at.height * box.height,
      };
    },
  };
})();
