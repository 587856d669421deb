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

  // The largest whole multiple of 720 x 400 device pixels that fits the
  // window, centred by the page's style; a smaller window shrinks it.
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var factor = Math.min(window.innerWidth * ratio / W, window.innerHeight * ratio / H);
    if (factor >= 1) factor = Math.floor(factor);
    canvas.style.width = (W * factor / ratio) + 'px';
    canvas.style.height = (H * factor / ratio) + 'px';
  }

  function takeCanvas() {
    if (canvas) return;
    canvas = document.getElementById('screen');
    context = canvas.getContext('2d', { alpha: false });
    fit();
    window.addEventListener('resize', fit);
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
      document.getElementById('end').hidden = false;
    },

    // The sound so far: the audio context's state ('none' before the first
    // key), whether it has ever run, and how many blocks of samples were
    // handed to it.
    audioReport: function () {
      return { state: audio ? audio.state : 'none', ran: audioRan, blocks: blocksPlayed };
    },

    setReadback: function (ptr) { readbackPtr = ptr; },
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
  audio: function () { return mkPage.audioReport(); }
};
