// The page's side of the games client's HTTP (FetchTransport.cpp): one request by the page's
// fetch, its answer handed back to the game through _gpr_fetch_done. No redirects followed, no
// cookies sent, at most maxBytes of answer, and the request's time limit.
// Runs before the rest of the game's script (emscripten's --pre-js).
Module.gprFetch = function (id, method, url, headers, body, timeoutMs, maxBytes) {
  'use strict';
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), timeoutMs);
  const init = {
    method: method, headers: headers, redirect: 'error', credentials: 'omit', cache: 'no-store',
    signal: abort.signal,
  };
  if (body.length > 0) {
    init.body = body;
    init.headers['Content-Type'] = 'application/json';
  }
  const done = (status, answer, error) => {
    clearTimeout(timer);
    const a = allocateUTF8(answer);
    const e = allocateUTF8(error);
    Module._gpr_fetch_done(id, status, a, e);
    _free(a);
    _free(e);
  };
  // The answer is read in pieces, so one over the limit stops there.
  const read = async (response) => {
    const reader = response.body.getReader();
    const parts = [];
    let size = 0;
    for (;;) {
      const piece = await reader.read();
      if (piece.done) break;
      size += piece.value.length;
      if (size > maxBytes) {
        reader.cancel();
        throw new Error('the answer is longer than ' + maxBytes + ' bytes');
      }
      parts.push(piece.value);
    }
    const all = new Uint8Array(size);
    let at = 0;
    for (const p of parts) {
      all.set(p, at);
      at += p.length;
    }
    done(response.status, new TextDecoder().decode(all), '');
  };
  fetch(url, init).then(read).catch((e) => {
    done(0, '', abort.signal.aborted ? 'timed out' : String(e.message || e));
  });
};
