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
  var schedule = [];  // the latest blocks handed over: [start, seconds]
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
  // The name field as the text box holds it: the field's text (as the game
  // has it, or as it will once the keys sent are taken) and the cursor.
  var boxText = '', boxCaret = 0, fieldShown = false;
  var zoomed = false, side = false;
  var gameEnded = false;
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
  //
  // While the name field is typed into with a phone's keyboard up (the
  // visual viewport well short of the layout viewport) and its rows would
  // be drawn less than 12 CSS px tall, the screen is shown larger than its
  // box, around the field's cursor.
  var kTypingRow = 12;
  function keyboardUp() {
    var view = window.visualViewport;
    return !!view && document.activeElement === input && !keysPanel.hidden &&
      view.height < 0.85 * document.documentElement.clientHeight;
  }
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var width = game.clientWidth, height = game.clientHeight;
    var factor = Math.min(width / W, height / H);
    if (!(factor > 0)) return;
    var zoom = fieldShown && keyboardUp() && factor * H / 25 < kTypingRow;
    if (zoom) factor = kTypingRow * 25 / H;
    var cssWidth = Math.floor(W * factor * ratio) / ratio, cssHeight = Math.floor(H * factor * ratio) / ratio;
    canvas.style.width = cssWidth + 'px';
    canvas.style.height = cssHeight + 'px';
    if (zoom !== zoomed) { zoomed = zoom; canvas.classList.toggle('zoomed', zoom); }
    if (zoom) {
      var shown = mkPage.readback();
      var columns = shown ? shown.width : 80;
      var row = shown ? shown.cursor.row : 13, column = shown ? shown.cursor.column : 40;
      var x = (column - 0.5) * cssWidth / columns, y = (row - 0.5) * cssHeight / 25;
      var left = Math.min(0, Math.max(width - cssWidth, width / 2 - x));
      var top = Math.min(0, Math.max(height - cssHeight, height / 2 - y));
      canvas.style.left = Math.round(left * ratio) / ratio + 'px';
      canvas.style.top = Math.round(top * ratio) / ratio + 'px';
    } else {
      canvas.style.left = canvas.style.top = '';
    }
    fitPixels(Math.round(cssWidth * ratio), Math.round(cssHeight * ratio));
  }
  // The page is as large as what is seen of it: on a phone the visual
  // viewport, which its keyboard shrinks (unless zoomed in). Whether the
  // soft keys go beside the screen or below it follows the way the phone is
  // held: the layout viewport, which the keyboard leaves as it is (or, where
  // a browser shrinks that too while the text box is typed into, the
  // screen's orientation).
  function fitLayout() {
    var view = window.visualViewport;
    var seen = view && Math.abs(view.scale - 1) < 0.01;
    var width = seen ? view.width : window.innerWidth, height = seen ? view.height : window.innerHeight;
    var w = Math.round(width) + 'px', h = Math.round(height) + 'px';
    if (layout.style.width !== w) layout.style.width = w;
    if (layout.style.height !== h) layout.style.height = h;
    var root = document.documentElement;
    var held = root.clientWidth > root.clientHeight;
    var orientation = window.screen && window.screen.orientation && window.screen.orientation.type;
    if (document.activeElement === input && orientation && !keysPanel.hidden) held = /^landscape/.test(orientation);
    if (held !== side) { side = held; layout.classList.toggle('side', side); }
    if (canvas) fit();
    fitLabels();
  }

  // Drawn at its own size or larger, the canvas holds the program's 720 x
  // 400 pixels and the browser enlarges them without smoothing, which keeps
  // every pixel. Smaller, it holds as many pixels as it is shown with, made
  // by the program's line-keeping reduction (a nearest-pixel reduction by
  // the browser would drop the board's one-pixel lines).
  var reduced = null;  // { w, h } while the canvas is drawn smaller
  function fitPixels(w, h) {
    var want = w < W || h < H ? { w: Math.max(1, w), h: Math.max(1, h) } : null;
    if (JSON.stringify(want) === JSON.stringify(reduced)) return;
    reduced = want;
    canvas.width = reduced ? reduced.w : W;
    canvas.height = reduced ? reduced.h : H;
    image = null;
    damage = { x: 0, y: 0, w: W, h: H };
    if (!frameRequested) { frameRequested = true; window.requestAnimationFrame(draw); }
  }

  // The canvas and the page's layout are taken and fitted in the first
  // animation frame that draws: the layout is worked out once, with the
  // frame's, not while the script and the program start.
  function takeCanvas() {
    if (canvas) return;
    canvas = document.getElementById('screen');
    context = canvas.getContext('2d', { alpha: false });
    fitLayout();
    // The text the first frame does not show, after it.
    setTimeout(afterFirstFrame, 0);
  }

  function showTextBox() {
    if (form.hidden) form.hidden = false;
  }

  // The rows' copy for a screen reader and the name field's text box are
  // put into the page after the frame that first shows the screen: laid
  // out before it, their text (the page's first) held that frame back by
  // a few milliseconds. Until then each row's latest text waits here.
  var waitingRows = [];
  function afterFirstFrame() {
    showTextBox();
    var rows = waitingRows;
    waitingRows = null;
    rows.forEach(function (text, row) { rowElements[row].textContent = text; });
  }

  // One animation frame puts every rectangle that changed since the last
  // one on the canvas; none is asked for while nothing changes.
  function draw() {
    frameRequested = false;
    if (!damage || !imagePtr) return;
    takeCanvas();
    if (reduced) {
      if (!ready) return;
      var ptr = Module._mk_reduced(consolePtr, reduced.w, reduced.h);
      var bytes = new Uint8ClampedArray(HEAPU8.buffer, ptr, reduced.w * reduced.h * 4);
      context.putImageData(new ImageData(bytes, reduced.w, reduced.h), 0, 0);
      damage = null;
      return;
    }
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
    // The same text again (a summary asked for twice) is still a change.
    if (live.textContent === pendingAnnouncement) pendingAnnouncement += '\u00a0';
    live.textContent = pendingAnnouncement;
    pendingAnnouncement = null;
  }
  function announce(text) {
    if (!text || text === announced) return;
    announced = text;
    pendingAnnouncement = text;
    flushAnnouncement();
  }
  // Said whether or not it was said before: what the player asked for.
  function speak(text) {
    if (!text) return;
    announced = text;
    pendingAnnouncement = text;
    flushAnnouncement();
  }

  // ---- the soft keys ----

  function keysWanted() { return touchSeen || !!(coarse && coarse.matches); }
  function showKeys() {
    var wanted = keysWanted();
    if (keysPanel.hidden === wanted) keysPanel.hidden = !wanted;
    fitLabels();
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

  // The declaration's soft keys, "Bord" where the screen has a summary,
  // and Escape where it acts and no soft key stands for it already, as
  // buttons; a button whose label stays is kept as it is (and keeps the
  // focus). The arrows go where a keyboard has them.
  var kOverview = -2, kEscape = -1;
  function buildKeys() {
    var wanted = [], arrows = false, escape = declaration.escapeActs;
    declaration.zones.forEach(function (zone) {
      if (!zone.softKey) return;
      wanted.push({ index: zone.index, label: zone.label, role: zone.role });
      if (zone.role === 'escape') escape = false;
      if (zone.role && zone.role !== 'escape') arrows = true;
    });
    if (declaration.overview) wanted.push({ index: kOverview, label: 'Bord', role: '' });
    if (escape && wanted.length > 0) wanted.push({ index: kEscape, label: 'Escape', role: '' });
    var focused = Array.prototype.indexOf.call(keysPanel.children, document.activeElement);
    for (var i = 0; i < wanted.length; ++i) {
      var button = keysPanel.children[i];
      if (!button) {
        button = keysPanel.appendChild(document.createElement('button'));
        button.type = 'button';
        button.addEventListener('click', pressSoftKey);
      }
      if (button.textContent !== wanted[i].label) button.textContent = wanted[i].label;
      var role = wanted[i].role === 'escape' ? '' : wanted[i].role;
      if (button.className !== role) button.className = role;
      button.mkZone = { index: wanted[i].index, generation: declaration.generation };
    }
    while (keysPanel.children.length > wanted.length) keysPanel.removeChild(keysPanel.lastChild);
    if (keysPanel.classList.contains('arrows') !== arrows) keysPanel.classList.toggle('arrows', arrows);
    if (focused >= wanted.length && keysPanel.lastChild) keysPanel.lastChild.focus();
    fitLabels();
  }
  // A label too long for its key ("1. Molvelderskampioentje spelen" in a
  // narrow column) is set smaller until it fits whole words, down to 11 px;
  // only then is a word broken.
  function fitLabels() {
    if (keysPanel.hidden) return;
    Array.prototype.forEach.call(keysPanel.children, function (button) {
      var over = function () {
        return button.scrollHeight > button.clientHeight + 1 || button.scrollWidth > button.clientWidth + 1;
      };
      if (button.style.fontSize) button.style.fontSize = '';
      if (button.style.overflowWrap) button.style.overflowWrap = '';
      var size = parseFloat(getComputedStyle(button).fontSize);
      while (size > 11 && over()) {
        size -= 1;
        button.style.fontSize = size + 'px';
      }
      if (over()) button.style.overflowWrap = 'break-word';
    });
  }
  function pressSoftKey(event) {
    var zone = event.currentTarget.mkZone;
    if (!ready || !zone) return;
    if (zone.index === kOverview) {
      if (declaration && declaration.generation === zone.generation) speak(declaration.overview);
      return;
    }
    // What the text box holds goes to the game first, a composition too,
    // which ends here: Enter ends the name as typed.
    if (document.activeElement === input) commitTyping();
    if (zone.index === kEscape) Module._mk_soft_escape(consolePtr);
    else if (Module._mk_soft_key(consolePtr, zone.index, zone.generation) === 2) focusTyping(true);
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
    if (Module._mk_pointer_up.apply(null, [consolePtr].concat(pointerAt(event))) === 2) focusTyping(true);
  });
  screenCanvas.addEventListener('pointercancel', function () { if (ready) Module._mk_pointer_cancel(consolePtr); });
  // The focus stays where it is (the name field's text box) when the
  // screen is pressed.
  screenCanvas.addEventListener('mousedown', function (event) { event.preventDefault(); });
  game.addEventListener('mousedown', function (event) {
    if (document.activeElement === input) event.preventDefault();
  });
  game.addEventListener('contextmenu', function (event) { event.preventDefault(); });

  // ---- the name field's text box ----

  // `pressed`: in a press's handler, which may raise a phone's keyboard
  // where a focus given outside one did not (iOS): the box is focused
  // anew then.
  function focusTyping(pressed) {
    if (document.activeElement === input && pressed && !composing) input.blur();
    if (document.activeElement !== input) {
      showTextBox();
      input.focus({ preventScroll: true });
      mirrorField();
      fitLayout();
    }
  }
  // (Called directly: while the game sleeps, ccall answers with a promise.)
  function typeable(text) {
    var size = 3 * text.length + 1, ptr = Module._malloc(size);
    stringToUTF8(text, ptr, size);
    var out = UTF8ToString(Module._mk_typeable(consolePtr, ptr));
    Module._free(ptr);
    return out;
  }
  function sendText(text) {
    if (text) call('mk_typed_text', ['number', 'string'], [consolePtr, text]);
  }
  function typedKey(key, event) {
    if (!ready) return false;
    return call('mk_typed_key', ['number', 'string', 'number', 'number', 'number', 'number'],
                [consolePtr, key, event && event.shiftKey ? 1 : 0, event && event.ctrlKey ? 1 : 0,
                 event && event.altKey ? 1 : 0, event && event.metaKey ? 1 : 0]) !== 0;
  }
  // The text box holds the name field's text with its cursor, as an edit
  // box that a screen reader reads; what the player's keyboard changes in
  // it (typed, composed, pasted, corrected, deleted) goes to the game as
  // the keys that make the same change in the field, and the box then
  // takes the field's text back from the game. During a composition the
  // box is left to the keyboard, and each composed letter reaches the game
  // as it comes.
  var sentSinceDeclared = false;  // keys the game has not yet taken
  function mirrorField() {
    if (composing || !fieldShown || sentSinceDeclared) return;
    var text = declaration.fieldText, caret = Math.max(0, declaration.fieldCaret);
    while (text.length < caret) text += ' ';
    boxText = text;
    boxCaret = caret;
    if (input.value !== text) input.value = text;
    if (document.activeElement === input && (input.selectionStart !== caret || input.selectionEnd !== caret))
      input.setSelectionRange(caret, caret);
  }
  function takeText() {
    if (!ready || !fieldShown) return;
    var now = typeable(input.value), was = boxText;
    if (now === was) return;
    var start = 0;
    while (start < now.length && start < was.length && now[start] === was[start]) ++start;
    var end = 0;
    while (end < now.length - start && end < was.length - start &&
           now[now.length - 1 - end] === was[was.length - 1 - end]) ++end;
    var removed = was.length - start - end, inserted = Array.from(now.slice(start, now.length - end));
    // To the end of what went, Backspace over it, then what came: typed
    // over blanks made by Insert where text follows (the field types over).
    var to = start + removed;
    for (; boxCaret < to; ++boxCaret) typedKey('ArrowRight');
    for (; boxCaret > to; --boxCaret) typedKey('ArrowLeft');
    for (var i = 0; i < removed; ++i) typedKey('Backspace');
    for (var k = 0; k < inserted.length; ++k) {
      if (end > 0) typedKey('Insert');
      sendText(inserted[k]);
    }
    sentSinceDeclared = true;
    boxText = now;
    boxCaret = start + inserted.length;
  }
  // The box as the field will be once the keys sent are taken, less what
  // the field cannot hold.
  function tidyBox() {
    if (composing || input.value === boxText) return;
    input.value = boxText;
    input.setSelectionRange(boxCaret, boxCaret);
  }
  // A soft key while the box has the focus: the box's text is the game's
  // first, and a composition ends as it stands.
  function commitTyping() {
    takeText();
    if (composing) {
      composing = false;
      input.blur();
      input.focus({ preventScroll: true });
      mirrorField();
    }
  }
  // Phone keyboards commit text without key events (or with key code 229),
  // and compose words in the box: each change is taken as it comes.
  input.addEventListener('compositionstart', function () { composing = true; });
  input.addEventListener('compositionend', function () {
    if (!composing) return;
    composing = false;
    takeText();
    tidyBox();
    mirrorField();
  });
  input.addEventListener('input', function () {
    takeText();
    tidyBox();
  });
  input.addEventListener('beforeinput', function (event) {
    if (composing || event.isComposing) return;
    if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') {
      event.preventDefault();
      typedKey('Enter');
    }
  });
  // The named keys of a keyboard (Enter, Backspace, Escape, the arrows)
  // go to the game; the characters come as text. A dead key is the box's:
  // the character it makes with the next key comes as text.
  input.addEventListener('keydown', function (event) {
    enterSince229 = event.keyCode === 229;
    if (composing || event.isComposing || event.keyCode === 229) return;
    // Tab moves between the soft keys while they are shown; otherwise it
    // is the game's, as it is outside the box.
    if ((event.key === 'Tab' && !keysPanel.hidden) || event.key === 'Dead' || Array.from(event.key).length === 1) return;
    takeText();
    if (typedKey(event.key, event)) event.preventDefault();
  });
  input.addEventListener('keyup', function (event) {
    // A keyboard that sent Enter as key code 229 shows it on the key's release.
    if (enterSince229 && event.key === 'Enter' && !composing) {
      enterSince229 = false;
      takeText();
      typedKey('Enter');
    }
  });
  form.addEventListener('submit', function (event) {
    event.preventDefault();
    takeText();
    if (!enterSince229) typedKey('Enter');
    enterSince229 = false;
  });
  input.addEventListener('focus', fitLayout);
  input.addEventListener('blur', fitLayout);

  function leaveTyping() {
    composing = false;
    if (input.value !== '') input.value = '';
    boxText = '';
    boxCaret = 0;
    if (document.activeElement !== input) return;
    input.blur();
    game.focus({ preventScroll: true });
  }

  // ---- after the end: "Opnieuw spelen" ----

  var endPanel = document.getElementById('end');
  var again = document.getElementById('again');
  function playAgain() {
    if (gameEnded && ready) Module._mk_restart(consolePtr);
  }
  again.addEventListener('click', function (event) { event.stopPropagation(); playAgain(); });
  window.addEventListener('keydown', function (event) {
    if (gameEnded && event.key === 'Enter' && event.target !== again) {
      event.preventDefault();
      playAgain();
    }
  });
  window.addEventListener('pointerup', function (event) {
    if (gameEnded && event.isPrimary && event.target !== again) playAgain();
  });

  // ---- the layout ----

  if (window.ResizeObserver) new ResizeObserver(function () { if (canvas) fit(); }).observe(game);
  else window.addEventListener('resize', function () { if (canvas) fit(); });
  window.addEventListener('resize', fitLayout);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', fitLayout);
  if (window.screen && window.screen.orientation && window.screen.orientation.addEventListener)
    window.screen.orientation.addEventListener('change', fitLayout);
  showKeys();
  game.focus({ preventScroll: true });

  return {
    monochrome: function () {
      return new URLSearchParams(window.location.search).has('mono');
    },

    damage: function (ptr, x, y, w, h) {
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

    // The game sleeps for `programMs` (forever when negative) or until a
    // key. Its picture changes by itself `pictureMs` from now (none when
    // negative) and, told by the program, again at each moment after:
    // those before the program's moment are shown here, the program left
    // asleep; the program shows the screen itself whenever it runs.
    sleep: function (programMs, pictureMs, wakeUp) {
      var done = false, timer = null;
      var programAt = programMs >= 0 ? performance.now() + programMs : Infinity;
      function go() {
        if (done) return;
        done = true;
        if (timer !== null) clearTimeout(timer);
        waker = null;
        wakeUp();
      }
      // The next timer: the picture's moment while it comes before the
      // program's (never early: the moments are rounded up), else the
      // program's.
      function arm(ms) {
        timer = null;
        var left = programAt === Infinity ? -1 : Math.max(0, Math.ceil(programAt - performance.now()));
        if (ms >= 0 && (left < 0 || ms < left)) timer = setTimeout(picture, ms);
        else if (left >= 0) timer = setTimeout(go, left);
      }
      function picture() {
        if (done) return;
        arm(Module._mk_show_picture(consolePtr));
      }
      arm(pictureMs);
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
      schedule.push([at, count / audio.sampleRate]);
      if (schedule.length > 400) schedule.shift();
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
      gameEnded = true;
      endPanel.hidden = false;
      while (keysPanel.firstChild) keysPanel.removeChild(keysPanel.firstChild);
      again.focus({ preventScroll: true });
      announce(document.getElementById('end-text').textContent);
    },
    restarted: function () {
      gameEnded = false;
      endPanel.hidden = true;
      announced = '';
      game.focus({ preventScroll: true });
    },
    speak: speak,

    // The declaration of press zones, handed over zone by zone whenever it
    // changes; the rows of the screen come in between, those that changed.
    declareBegin: function (generation, spoken, overview, fieldText, fieldCaret, escapeActs) {
      incoming = { generation: generation, spoken: spoken, overview: overview, fieldText: fieldText,
                   fieldCaret: fieldCaret, escapeActs: escapeActs, zones: [] };
    },
    declareZone: function (index, label, softKey, typing, placed, role) {
      incoming.zones.push({ index: index, label: label, softKey: softKey, typing: typing, placed: placed,
                            role: role });
    },
    row: function (row, text) {
      if (waitingRows) waitingRows[row] = text;
      else rowElements[row].textContent = text;
    },
    declareEnd: function () {
      var editing = fieldShown && document.activeElement === input;
      sentSinceDeclared = false;
      declaration = incoming;
      incoming = null;
      buildKeys();
      fieldShown = declaration.zones.some(function (zone) { return zone.typing; });
      // Once the name field has its question said, what an edit changes is
      // read from the text box, which holds the field's text and cursor,
      // not said again in the live region.
      if (fieldShown && editing) announced = declaration.spoken;
      else announce(declaration.spoken);
      if (fieldShown) {
        // The text box takes the keys, so that a dead key or a keyboard's
        // composition makes its character as in any text field.
        focusTyping();
        mirrorField();
        if (zoomed && canvas) fit();
      } else {
        leaveTyping();
      }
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
    // key), whether it has ever run, how many blocks of samples were handed
    // to it, and when the latest of them play ([start, seconds] on the
    // audio clock).
    audioReport: function () {
      return { state: audio ? audio.state : 'none', ran: audioRan, blocks: blocksPlayed,
               schedule: schedule.slice() };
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

// The program's main returns to the browser at its first wait (its stack
// put aside until the wait is over) and the runtime stays alive; the
// runtime says so by throwing its exit status and catching it again, which
// cost the start a millisecond. That exit returns quietly; any other is
// thrown as before.
Module['quit'] = function (status, toThrow) {
  if (toThrow instanceof ExitStatus && keepRuntimeAlive()) return;
  throw toThrow;
};
