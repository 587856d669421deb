// The page's side of the kept match (included before the program's own
// code, after page.js): the record in the browser's storage for the page's
// origin, and a last store whenever the page is hidden or left (a reload,
// a tab put in the background, which the browser may discard, the
// installed app closed). The program stores the record itself whenever a
// key has changed it; what it stores and when it drops it is the
// program's. Without storage (turned off, full, or a page from disk in a
// browser that gives it none), nothing is kept and the game plays as ever.
var mkSavedMatch = (function () {
  'use strict';
  var KEY = 'molvelderskampioentje.match';
  var loaded = null;   // the text taken up at the start, until copied
  var keeper = 0;      // the program's keeper, once it runs

  function storage() {
    try { return window.localStorage || null; } catch (e) { return null; }
  }

  function flush() {
    if (!keeper) return;
    try { Module._mk_saved_match_flush(keeper); } catch (e) { /* the program has gone */ }
  }
  window.addEventListener('pagehide', flush);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') flush();
  });

  return {
    // The record's length in bytes (it is ASCII), or -1 when there is none.
    load: function () {
      loaded = null;
      try {
        var s = storage();
        loaded = s ? s.getItem(KEY) : null;
      } catch (e) {
        loaded = null;
      }
      return loaded === null ? -1 : lengthBytesUTF8(loaded);
    },
    copy: function (ptr, size) {
      if (loaded !== null) stringToUTF8(loaded, ptr, size);
      loaded = null;
    },
    store: function (text) {
      try {
        var s = storage();
        if (s) s.setItem(KEY, text);
      } catch (e) {
        // Full or refused: what was kept before stays, an earlier moment
        // of the same match.
      }
    },
    drop: function () {
      try {
        var s = storage();
        if (s && s.getItem(KEY) !== null) s.removeItem(KEY);
      } catch (e) { /* nothing kept */ }
    },
    setKeeper: function (ptr) { keeper = ptr; },
    // For the page's tests: the name the record is kept under.
    key: KEY
  };
})();
