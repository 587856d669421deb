// The page's side of the web console (included before the program's own
// code): the canvas, the sleeps of the game, the sound, and a small hook
// for the page's tests. The program calls these through mkPage.
var mkPage = (function () {
  'use strict';
  var W = 720, H = 400;
  var canvas = null, context = null;
  var image = null, imageBuffer = null, imagePtr = 0;
  var damage = null, frameRequested = false;
  var waker = null;
  var audio = null, audioOut = null;
  var readbackPtr = 0;
  var blocksPlayed = 0, audioRan = false;
  var soundEnd = 0, idleTimer = null;
  var layout = document.getElementById('layout');
  var game = document.getElementById('game');
  var keysPanel = document.getElementById('keys');
  var form = document.getElementById('typing');
  var input = document.getElementById('name');
  var rowsCopy = document.getElementById('rows');
  var live = document.getElementById('live');
  var ready = false;             // the program's console exists
  var consolePtr = 0;            // and where it is, for the presses
  var declaration = null, incoming = null;
  var announced = '', pendingAnnouncement = null, announceTimer = null;
  var touchSeen = false, composing = false, enterSince229 = false;
  var coarse = window.matchMedia ? window.matchMedia('(pointer: coarse)') : null;

  function call(name, types, args) {
    return Module.ccall(name, 'number', types, args);
  }

  // A running audio context works every few milliseconds even in silence:
  // once the last block has played it is suspended, and the next tone
  // resumes it.
  function suspendWhenSilent() {
    if (idleTimer !== null) return;
    var wait = Math.max(0, soundEnd - audio.currentTime) * 1000 + 250;
    idleTimer = setTimeout(function () {
      idleTimer = null;
      if (audio.currentTime < soundEnd) suspendWhenSilent();
      else if (audio.state === 'running') audio.suspend();
    }, wait);
  }
  function resumeAudio() {
    if (audio.state === 'suspended') audio.resume();
    suspendWhenSilent();
  }

  // The screen fills the largest 9:5 box that fits its part of the page
  // (the whole window, less the soft keys when they are shown), at any
  // scale, in whole device pixels, and is drawn without smoothing. The
  // layout is the page's style; this follows it whenever it changes size.
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var width = game.clientWidth, height = game.clientHeight;
    var factor = Math.min(width / W, height / H);
    if (!(factor > 0)) return;
    canvas.style.width = (Math.floor(W * factor * ratio) / ratio) + 'px';
    canvas.style.height = (Math.floor(H * factor * ratio) / ratio) + 'px';
  }
  // The page is as large as what is seen of it: on a phone the visual
  // viewport, which its keyboard shrinks (unless zoomed in).
  function fitLayout() {
    var view = window.visualViewport;
    var seen = view && Math.abs(view.scale - 1) < 0.01;
    var width = seen ? view.width : window.innerWidth, height = seen ? view.height : window.innerHeight;
    var w = Math.round(width) + 'px', h = Math.round(height) + 'px';
    if (layout.style.width !== w) layout.style.width = w;
    if (layout.style.height !== h) layout.style.height = h;
  }

  function takeCanvas() {
    if (canvas) return;
    canvas = document.getElementById('screen');
    context = canvas.getContext('2d', { alpha: false });
    fit();
  }

  // One animation frame puts every rectangle that changed since the last
  // one on the canvas; none is asked for while nothing changes.
  function draw() {
    frameRequested = false;
    if (!damage) return;
    if (!image || imageBuffer !== HEAPU8.buffer) {
      imageBuffer = HEAPU8.buffer;
      image = new ImageData(new Uint8ClampedArray(imageBuffer, imagePtr, W * H * 4), W, H);
    }
    context.putImageData(image, 0, 0, damage.x, damage.y, damage.w, damage.h);
    damage = null;
  }

  function cellsText(cells, width) {
    var rows = [];
    for (var r = 0; r < 25; ++r) {
      var row = '';
      for (var c = 0; c < width; ++c) {
        var ch = cells[2 * (r * width + c)];
        row += ch >= 32 && ch < 127 ? String.fromCharCode(ch) : ch === 0 ? ' ' : '\u00b7';
      }
      rows.push(row);
    }
    return rows;
  }

  // ---- the screen's text for a screen reader, and what it announces ----

  var rowElements = [];
  for (var r = 0; r < 25; ++r) rowElements.push(rowsCopy.appendChild(document.createElement('div')));

  // The page has loaded and a screen reader has found the live region a
  // moment before its first text: only then is a change announced.
  var announceFrom = Infinity;
  function pageLoaded() { announceFrom = performance.now() + 250; flushAnnouncement(); }
  if (document.readyState === 'complete') pageLoaded();
  else window.addEventListener('load', pageLoaded, { once: true });
  function flushAnnouncement() {
    if (pendingAnnouncement === null || announceTimer !== null || announceFrom === Infinity) return;
    var wait = announceFrom - performance.now();
    if (wait > 0) {
      announceTimer = setTimeout(function () { announceTimer = null; flushAnnouncement(); }, wait);
      return;
    }
    live.textContent = pendingAnnouncement;
    pendingAnnouncement = null;
  }
  function announce(text) {
    if (!text || text === announced) return;
    announced = text;
    pendingAnnouncement = text;
    flushAnnouncement();
  }

  // ---- the soft keys ----

  function keysWanted() { return touchSeen || !!(coarse && coarse.matches); }
  function showKeys() {
    var wanted = keysWanted();
    if (keysPanel.hidden === wanted) keysPanel.hidden = !wanted;
  }
  if (coarse) {
    if (coarse.addEventListener) coarse.addEventListener('change', showKeys);
    else if (coarse.addListener) coarse.addListener(showKeys);
  }
  function sawTouch() {
    if (touchSeen) return;
    touchSeen = true;
    showKeys();
  }

  // The declaration's soft keys and Escape, as buttons; a button whose
  // label stays is kept as it is (and keeps the focus).
  function buildKeys() {
    var wanted = [];
    declaration.zones.forEach(function (zone) {
      if (zone.softKey) wanted.push({ index: zone.index, label: zone.label, typing: zone.typing });
    });
    wanted.push({ index: -1, label: 'Escape', typing: false });
    var focused = Array.prototype.indexOf.call(keysPanel.children, document.activeElement);
    for (var i = 0; i < wanted.length; ++i) {
      var button = keysPanel.children[i];
      if (!button) {
        button = keysPanel.appendChild(document.createElement('button'));
        button.type = 'button';
        button.addEventListener('click', pressSoftKey);
      }
      if (button.textContent !== wanted[i].label) button.textContent = wanted[i].label;
      button.mkZone = { index: wanted[i].index, generation: declaration.generation };
    }
    while (keysPanel.children.length > wanted.length) keysPanel.removeChild(keysPanel.lastChild);
    if (focused >= wanted.length) keysPanel.lastChild.focus();
  }
  function pressSoftKey(event) {
    var zone = event.currentTarget.mkZone;
    if (!ready || !zone) return;
    if (zone.index < 0) Module._mk_soft_escape(consolePtr);
    else if (Module._mk_soft_key(consolePtr, zone.index, zone.generation) === 2) focusTyping();
  }
  // A soft key pressed while the name field's text box has the focus
  // leaves the focus there, and the phone's keyboard up.
  keysPanel.addEventListener('mousedown', function (event) {
    if (document.activeElement === input) event.preventDefault();
  });
  keysPanel.addEventListener('contextmenu', function (event) { event.preventDefault(); });

  // ---- presses on the canvas ----

  function pointerAt(event) {
    var box = screenCanvas.getBoundingClientRect();
    return [event.clientX - box.left, event.clientY - box.top, box.width, box.height];
  }
  function counts(event) { return event.isPrimary && (event.pointerType !== 'mouse' || event.button === 0); }
  var screenCanvas = document.getElementById('screen');
  // The soft keys come with the first touch, once its press is over (the
  // layout changes, and with it the place of the screen's cells).
  window.addEventListener('pointerup', function (event) {
    if (event.pointerType === 'touch') sawTouch();
  });
  screenCanvas.addEventListener('pointerdown', function (event) {
    if (!ready || !counts(event)) return;
    Module._mk_pointer_down.apply(null, [consolePtr].concat(pointerAt(event)));
    try { screenCanvas.setPointerCapture(event.pointerId); } catch (e) { /* not captured */ }
  });
  // A release is a gesture that allows sound and the phone's keyboard.
  screenCanvas.addEventListener('pointerup', function (event) {
    if (!ready || !counts(event)) return;
    if (Module._mk_pointer_up.apply(null, [consolePtr].concat(pointerAt(event))) === 2) focusTyping();
  });
  screenCanvas.addEventListener('pointercancel', function () { if (ready) Module._mk_pointer_cancel(consolePtr); });
  // The focus stays where it is (the name field's text box) when the
  // screen is pressed.
  screenCanvas.addEventListener('mousedown', function (event) { event.preventDefault(); });
  game.addEventListener('contextmenu', function (event) { event.preventDefault(); });

  // ---- the name field's text box ----

  function focusTyping() {
    if (document.activeElement !== input) input.focus({ preventScroll: true });
  }
  function takeText() {
    var text = input.value;
    if (!text) return;
    input.value = '';
    if (ready) call('mk_typed_text', ['number', 'string'], [consolePtr, text]);
  }
  function typedKey(key, event) {
    if (!ready) return false;
    return call('mk_typed_key', ['number', 'string', 'number', 'number', 'number', 'number'],
                [consolePtr, key, event && event.shiftKey ? 1 : 0, event && event.ctrlKey ? 1 : 0,
                 event && event.altKey ? 1 : 0, event && event.metaKey ? 1 : 0]) !== 0;
  }
  // Phone keyboards commit text without key events (or with key code 229):
  // the text is taken from the box once it is committed, then the box is
  // emptied.
  input.addEventListener('compositionstart', function () { composing = true; });
  input.addEventListener('compositionend', function () { composing = false; takeText(); });
  input.addEventListener('input', function (event) {
    if (composing || event.isComposing) return;
    takeText();
  });
  input.addEventListener('beforeinput', function (event) {
    if (composing || event.isComposing) return;
    if (event.inputType === 'deleteContentBackward' && input.value === '') {
      event.preventDefault();
      typedKey('Backspace');
    } else if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') {
      event.preventDefault();
      typedKey('Enter');
    }
  });
  // The named keys of a keyboard (Enter, Backspace, Escape, the arrows)
  // go to the game; the characters come as text.
  input.addEventListener('keydown', function (event) {
    enterSince229 = event.keyCode === 229;
    if (composing || event.isComposing || event.keyCode === 229) return;
    if (event.key === 'Tab' || Array.from(event.key).length === 1) return;
    if (typedKey(event.key, event)) event.preventDefault();
  });
  input.addEventListener('keyup', function (event) {
    // A keyboard that sent Enter as key code 229 shows it on the key's release.
    if (enterSince229 && event.key === 'Enter' && !composing) {
      enterSince229 = false;
      typedKey('Enter');
    }
  });
  form.addEventListener('submit', function (event) {
    event.preventDefault();
    takeText();
    if (!enterSince229) typedKey('Enter');
    enterSince229 = false;
  });

  function leaveTyping() {
    if (document.activeElement !== input) return;
    takeText();
    input.blur();
    game.focus({ preventScroll: true });
  }

  // ---- the layout ----

  if (window.ResizeObserver) new ResizeObserver(function () { if (canvas) fit(); }).observe(game);
  else window.addEventListener('resize', function () { if (canvas) fit(); });
  window.addEventListener('resize', fitLayout);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', fitLayout);
  fitLayout();
  showKeys();
  game.focus({ preventScroll: true });

  return {
    monochrome: function () {
      return new URLSearchParams(window.location.search).has('mono');
    },

    damage: function (ptr, x, y, w, h) {
      takeCanvas();
      if (ptr !== imagePtr) { imagePtr = ptr; image = null; }
      if (damage) {
        var right = Math.max(damage.x + damage.w, x + w), bottom = Math.max(damage.y + damage.h, y + h);
        damage.x = Math.min(damage.x, x); damage.y = Math.min(damage.y, y);
        damage.w = right - damage.x; damage.h = bottom - damage.y;
      } else {
        damage = { x: x, y: y, w: w, h: h };
      }
      if (!frameRequested) { frameRequested = true; window.requestAnimationFrame(draw); }
    },

    // The game sleeps for `ms` (forever when negative) or until a key.
    sleep: function (ms, wakeUp) {
      var done = false, timer = null;
      function go() {
        if (done) return;
        done = true;
        if (timer !== null) clearTimeout(timer);
        waker = null;
        wakeUp();
      }
      if (ms >= 0) timer = setTimeout(go, ms);
      // A key wakes the game once its handler has returned.
      waker = function () { Promise.resolve().then(go); };
    },
    wake: function () { if (waker) waker(); },

    // Called at every key press; sound can start only in one. The sample
    // rate once there is a context, 0 without sound.
    audioStart: function () {
      try {
        if (!audio) {
          var Context = window.AudioContext || window.webkitAudioContext;
          if (!Context) return 0;
          audio = new Context();
          audio.addEventListener('statechange', function () {
            if (audio.state === 'running') audioRan = true;
          });
          if (audio.state === 'running') audioRan = true;
          audioOut = audio.createGain();
          audioOut.connect(audio.destination);
        }
        resumeAudio();
        return audio.sampleRate;
      } catch (e) {
        return 0;
      }
    },
    audioTime: function () { return audio ? audio.currentTime : 0; },
    audioPlay: function (ptr, count, at) {
      var buffer = audio.createBuffer(1, count, audio.sampleRate);
      buffer.copyToChannel(HEAPF32.subarray(ptr >> 2, (ptr >> 2) + count), 0);
      var source = audio.createBufferSource();
      source.buffer = buffer;
      source.connect(audioOut);
      source.start(at);
      blocksPlayed++;
      soundEnd = Math.max(soundEnd, at + count / audio.sampleRate);
      resumeAudio();
    },
    // Silences what was handed over and not yet played: its output fades
    // within a few milliseconds; later sound goes through a new one.
    audioSilence: function () {
      if (!audio) return;
      var old = audioOut, t = audio.currentTime;
      old.gain.setValueAtTime(1, t);
      old.gain.linearRampToValueAtTime(0, t + 0.004);
      setTimeout(function () { old.disconnect(); }, 200);
      audioOut = audio.createGain();
      audioOut.connect(audio.destination);
    },

    ended: function () {
      var end = document.getElementById('end');
      end.hidden = false;
      while (keysPanel.firstChild) keysPanel.removeChild(keysPanel.firstChild);
      announce(end.textContent);
    },

    // The declaration of press zones, handed over zone by zone whenever it
    // changes; the rows of the screen come in between, those that changed.
    declareBegin: function (generation, spoken) {
      incoming = { generation: generation, spoken: spoken, zones: [] };
    },
    declareZone: function (index, label, softKey, typing, placed) {
      incoming.zones.push({ index: index, label: label, softKey: softKey, typing: typing, placed: placed });
    },
    row: function (row, text) { rowElements[row].textContent = text; },
    declareEnd: function () {
      declaration = incoming;
      incoming = null;
      buildKeys();
      announce(declaration.spoken);
      if (!declaration.zones.some(function (zone) { return zone.typing; })) leaveTyping();
    },
    // Whether a key belongs to one of the page's own elements now: the text
    // box takes its own, a soft key its Enter and space, and Tab moves
    // between the soft keys while they are shown.
    keyElsewhere: function (key) {
      var active = document.activeElement;
      if (active === input) return true;
      if (active && active.parentNode === keysPanel && (key === 'Enter' || key === ' ')) return true;
      return key === 'Tab' && !keysPanel.hidden;
    },
    // For the page's tests: the declaration last handed over.
    declaration: function () { return declaration; },

    // The sound so far: the audio context's state ('none' before the first
    // key), whether it has ever run, and how many blocks of samples were
    // handed to it.
    audioReport: function () {
      return { state: audio ? audio.state : 'none', ran: audioRan, blocks: blocksPlayed };
    },

    setReadback: function (ptr) { readbackPtr = ptr; },
    setConsole: function (ptr) { consolePtr = ptr; ready = true; },
    // The screen as last drawn: width, display kind, cursor, and the 2000
    // cells as character and attribute bytes.
    readback: function () {
      if (!readbackPtr) return null;
      var p = readbackPtr >> 2;
      var cells = Array.from(HEAPU8.subarray(readbackPtr + 24, readbackPtr + 24 + 4000));
      var width = HEAP32[p];
      return {
        width: width,
        monochrome: HEAP32[p + 1] !== 0,
        cursor: { visible: HEAP32[p + 2] !== 0, row: HEAP32[p + 3], column: HEAP32[p + 4] },
        ended: HEAP32[p + 5] !== 0,
        cells: cells,
        rows: cellsText(cells, width)
      };
    }
  };
})();

// For the page's tests: the screen as the page last drew it, and the sound.
window.mkTest = {
  screen: function () { return mkPage.readback(); },
  declaration: function () { return mkPage.declaration(); },
  audio: function () { return mkPage.audioReport(); }
};

// Served as an installable app (build-web/site: the page with its manifest),
// the page keeps itself for offline play through its service worker, which
// is registered once, after the load. From disk (file://), or as the single
// page without a manifest, there is nothing to register.
(function () {
  'use strict';
  if (!/^https?:$/.test(location.protocol) || !('serviceWorker' in navigator) ||
      !document.querySelector('link[rel="manifest"]')) return;
  function register() {
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('molvelderskampioentje: no offline copy:', e);
    });
  }
  if (document.readyState === 'complete') register();
  else window.addEventListener('load', register, { once: true });
})();
