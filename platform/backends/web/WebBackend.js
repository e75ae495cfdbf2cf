// The page's side of the web backend (WebBackend.cpp): the canvas, the
// keyboard, focus, sound and the stored files. Linked with --js-library.

mergeInto(LibraryManager.library, {
  $quorvelWeb__postset: 'quorvelWeb.init();',
  $quorvelWeb: {
    canvas: null,
    keys: null,
    events: [],
    audio: null,
    // For the page and its tests: frames shown, and when the first one was.
    stats: { presents: 0, firstPresent: -1, waits: 0 },
    // The keys of the keyboard by KeyboardEvent.code, as USB usages.
    usages: (function () {
      var map = {};
      var letters = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ';
      for (var i = 0; i < 26; ++i) map['Key' + letters[i]] = 4 + i;
      for (var d = 1; d <= 9; ++d) map['Digit' + d] = 29 + d;
      map['Digit0'] = 39;
      for (var f = 1; f <= 12; ++f) map['F' + f] = 57 + f;
      for (var n = 1; n <= 9; ++n) map['Numpad' + n] = 88 + n;
      var named = {
        Enter: 40, Escape: 41, Backspace: 42, Tab: 43, Space: 44, Minus: 45, Equal: 46,
        BracketLeft: 47, BracketRight: 48, Backslash: 49, Semicolon: 51, Quote: 52,
        Backquote: 53, Comma: 54, Period: 55, Slash: 56, CapsLock: 57, PrintScreen: 70,
        ScrollLock: 71, Pause: 72, Insert: 73, Home: 74, PageUp: 75, Delete: 76, End: 77,
        PageDown: 78, ArrowRight: 79, ArrowLeft: 80, ArrowDown: 81, ArrowUp: 82,
        NumLock: 83, NumpadDivide: 84, NumpadMultiply: 85, NumpadSubtract: 86,
        NumpadAdd: 87, NumpadEnter: 88, Numpad0: 98, NumpadDecimal: 99,
        IntlBackslash: 100, ContextMenu: 101, NumpadEqual: 103, F13: 104, F14: 105,
        F15: 106, AudioVolumeMute: 127, AudioVolumeUp: 128, AudioVolumeDown: 129,
        NumpadComma: 133, IntlRo: 135, KanaMode: 136, IntlYen: 137, Convert: 138,
        NonConvert: 139, ControlLeft: 224, ShiftLeft: 225, AltLeft: 226, MetaLeft: 227,
        ControlRight: 228, ShiftRight: 229, AltRight: 230, MetaRight: 231,
        MediaTrackNext: 258, MediaTrackPrevious: 259, MediaStop: 260, MediaPlayPause: 261,
        LaunchMail: 265, BrowserSearch: 268, BrowserHome: 269, BrowserBack: 270,
        BrowserForward: 271, BrowserStop: 272, BrowserRefresh: 273, BrowserFavorites: 274,
        Sleep: 282
      };
      for (var name in named) map[name] = named[name];
      return map;
    })(),
    // Keys that would scroll or leave the page instead of reaching the program.
    pageKeys: { Space: 1, ArrowUp: 1, ArrowDown: 1, ArrowLeft: 1, ArrowRight: 1, PageUp: 1,
                PageDown: 1, Home: 1, End: 1, Backspace: 1 },
    // Wakes the program after a time: a timer, whose end is handed on as a
    // message, so that the program resumes outside any timer and the
    // browser's clamping of timers set from timers never lengthens its waits.
    waking: null,
    channel: null,
    wake: function () {
      var wakeUp = quorvelWeb.waking;
      quorvelWeb.waking = null;
      if (wakeUp) wakeUp();
    },
    wakeAfter: function (milliseconds, wakeUp, onEvents) {
      var web = quorvelWeb;
      if (!web.channel) {
        web.channel = new MessageChannel();
        web.channel.port1.onmessage = web.wake;
      }
      web.waking = wakeUp;
      web.wakeOnEvents = onEvents;
      ++web.stats.waits;
      // Timers count whole milliseconds: a part of one is waited as one, or
      // the wait would end before its time.
      if (milliseconds <= 0) web.channel.port2.postMessage(0);
      else setTimeout(function () { web.channel.port2.postMessage(0); }, Math.ceil(milliseconds));
    },
    // Something happened that a program waiting for events wants to know now.
    event: function (kind) {
      var web = quorvelWeb;
      if (kind >= 0) web.events.push(kind);
      if (web.waking && web.wakeOnEvents) web.wake();
    },
    init: function () {
      if (typeof window === 'undefined') return;
      var web = quorvelWeb;
      web.keys = new Uint8Array(512);
      Module['quorvelStats'] = web.stats;
      var key = function (down) {
        return function (e) {
          var usage = web.usages[e.code];
          if (usage !== undefined) {
            web.keys[usage] = down ? 1 : 0;
            web.event(-1);
          }
          if (web.pageKeys[e.code]) e.preventDefault();
          // The first key or click lets the page's sound start.
          if (down && web.audio && web.audio.context.state !== 'running') web.audio.context.resume();
        };
      };
      window.addEventListener('keydown', key(true), true);
      window.addEventListener('keyup', key(false), true);
      window.addEventListener('pointerdown', function () {
        if (web.audio && web.audio.context.state !== 'running') web.audio.context.resume();
      }, true);
      // Keys held when the page loses the keyboard never come up there.
      window.addEventListener('blur', function () { web.keys.fill(0); web.event(1); });
      window.addEventListener('focus', function () { if (!document.hidden) web.event(0); });
      // A page hidden without losing the focus (another tab, a phone's
      // screen turned off) stands still as a page without the focus does.
      document.addEventListener('visibilitychange', function () {
        if (document.hidden) {
          web.keys.fill(0);
          web.event(1);
        } else if (document.hasFocus()) {
          web.event(0);
        }
      });
      window.addEventListener('resize', function () { web.fit(); });
      if (document.body) web.addControls();
      else document.addEventListener('DOMContentLoaded', web.addControls);
      if (window.screen.orientation)
        window.screen.orientation.addEventListener('change', function () { web.fit(); });
    },
    // The canvas shown whole and as large as the page allows, its pixels
    // scaled to the nearest: by a whole number of device pixels wherever one
    // fits, and placed on whole device pixels.
    fit: function () {
      var canvas = quorvelWeb.canvas;
      if (!canvas || !canvas.width || !canvas.height) return;
      var ratio = window.devicePixelRatio || 1;
      var room = quorvelWeb.room();
      var across = room.width * ratio, down = room.height * ratio;
      var scale = Math.min(across / canvas.width, down / canvas.height);
      // A whole multiple that leaves much of the room unused gives way to
      // the largest scale that fits, and so does any on a dense screen (a
      // phone's), whose pixels are too small for uneven ones to show.
      if (scale >= 1 && ratio < 2 && Math.floor(scale) >= 0.75 * scale) scale = Math.floor(scale);
      var width = Math.floor(canvas.width * scale), height = Math.floor(canvas.height * scale);
      var style = canvas.style;
      style.position = 'absolute';
      style.width = width / ratio + 'px';
      style.height = height / ratio + 'px';
      style.left = (room.left * ratio + Math.floor((across - width) / 2)) / ratio + 'px';
      style.top = (room.top * ratio + Math.floor((down - height) / 2)) / ratio + 'px';
    },
    // The part of the page the picture may take, in CSS pixels: beside the
    // on-screen controls where there are some.
    room: function () {
      var width = window.innerWidth, height = window.innerHeight;
      var bar = quorvelWeb.controlBar;
      if (!bar) return { left: 0, top: 0, width: width, height: height };
      var canvas = quorvelWeb.canvas;
      var aspect = canvas && canvas.height ? canvas.width / canvas.height : 4 / 3;
      var style = bar.style;
      if (width > height) {
        // Held sideways: a column at the right, as wide as the picture leaves.
        var across = Math.round(Math.min(Math.max(width - height * aspect, 120), 240, width / 2));
        style.left = (width - across) + 'px'; style.top = '0px';
        style.width = across + 'px'; style.height = height + 'px';
        style.flexDirection = 'column';
        return { left: 0, top: 0, width: width - across, height: height };
      }
      var down = Math.round(Math.min(Math.max(height - width / aspect, 100), 200, height / 2));
      style.left = '0px'; style.top = (height - down) + 'px';
      style.width = width + 'px'; style.height = down + 'px';
      style.flexDirection = 'row';
      return { left: 0, top: 0, width: width, height: height - down };
    },
    controlBar: null,
    // On a touch screen, a button for each key that the program's build
    // describes (Module.quorvelControls: [{ key: 'KeyZ', label: '...' }]),
    // each held down while any finger is on it.
    addControls: function () {
      var web = quorvelWeb;
      var controls = Module['quorvelControls'];
      var touch = (navigator.maxTouchPoints || 0) > 0 ||
        (window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
      if (!controls || !controls.length || !touch || !document.body) return;
      var bar = document.createElement('div');
      bar.id = 'quorvel-controls';
      bar.style.cssText = 'position:fixed;display:flex;gap:8px;padding:8px;box-sizing:border-box;' +
        'touch-action:none;user-select:none;-webkit-user-select:none';
      controls.forEach(function (control) {
        var usage = web.usages[control.key];
        if (usage === undefined) return;
        var button = document.createElement('div');
        button.className = 'quorvel-control';
        button.setAttribute('data-key', control.key);
        button.setAttribute('role', 'button');
        button.textContent = control.label || control.key;
        button.style.cssText = 'flex:1;display:flex;align-items:center;justify-content:center;text-align:center;' +
          'white-space:pre-line;border:2px solid #c8c8ff;border-radius:12px;color:#c8c8ff;' +
          'font:bold 18px sans-serif;touch-action:none';
        var fingers = {};
        var held = 0;
        var down = function (e) {
          e.preventDefault();
          if (fingers[e.pointerId]) return;
          fingers[e.pointerId] = 1;
          if (held++ === 0) {
            web.keys[usage] = 1;
            button.style.background = '#303060';
            button.setAttribute('data-down', '1');
            web.event(-1);
          }
          if (web.audio && web.audio.context.state !== 'running') web.audio.context.resume();
        };
        var up = function (e) {
          if (!fingers[e.pointerId]) return;
          delete fingers[e.pointerId];
          if (--held === 0) {
            web.keys[usage] = 0;
            button.style.background = '';
            button.removeAttribute('data-down');
            web.event(-1);
          }
        };
        button.addEventListener('pointerdown', down);
        button.addEventListener('pointerup', up);
        button.addEventListener('pointercancel', up);
        button.addEventListener('pointerleave', up);
        bar.appendChild(button);
      });
      document.body.appendChild(bar);
      web.controlBar = bar;
      // No scrolling, zooming or text selection by touch while playing.
      document.documentElement.style.touchAction = 'none';
      document.body.style.touchAction = 'none';
      var still = function (e) { if (e.touches && e.touches.length > 1 || e.type === 'touchmove') e.preventDefault(); };
      document.addEventListener('touchmove', still, { passive: false });
      document.addEventListener('touchstart', still, { passive: false });
      document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
      document.addEventListener('contextmenu', function (e) { if (e.target.closest && e.target.closest('#quorvel-controls')) e.preventDefault(); });
    }
  },

  // Gives the page the thread for that long (fractions of a millisecond
  // too), or until something happens when onEvents is set.
  quorvel_web_wait__deps: ['$quorvelWeb'],
  quorvel_web_wait: function (milliseconds, onEvents) {
    return Asyncify.handleSleep(function (wakeUp) {
      quorvelWeb.wakeAfter(milliseconds, wakeUp, onEvents);
    });
  },

  quorvel_web_open__deps: ['$quorvelWeb'],
  quorvel_web_open: function () {
    if (typeof document === 'undefined') return 0;
    var canvas = Module['canvas'] || document.getElementById('canvas');
    if (!canvas || !canvas.getContext) return 0;
    quorvelWeb.canvas = canvas;
    quorvelWeb.context = canvas.getContext('2d', { alpha: false });
    canvas.style.imageRendering = 'pixelated';
    return quorvelWeb.context ? 1 : 0;
  },

  quorvel_web_desktop__deps: ['$quorvelWeb'],
  quorvel_web_desktop: function (pWidth, pHeight) {
    // Room for the page's screen held either way up, and for a window of
    // 640 x 480 with its frame on the smallest one; the backend grows it for
    // larger windows.
    var side = Math.max(window.screen.width | 0, window.screen.height | 0);
    HEAP32[pWidth >> 2] = Math.max(side, 1024);
    HEAP32[pHeight >> 2] = Math.max(side, 768);
  },

  quorvel_web_set_window__deps: ['$quorvelWeb'],
  quorvel_web_set_window: function (szTitle, nWidth, nHeight, bVisible) {
    var canvas = quorvelWeb.canvas;
    document.title = UTF8ToString(szTitle);
    if (!canvas) return 0;
    var cleared = canvas.width !== nWidth || canvas.height !== nHeight;
    if (cleared) {
      canvas.width = nWidth;
      canvas.height = nHeight;
    }
    canvas.style.visibility = bVisible && nWidth > 0 ? 'visible' : 'hidden';
    quorvelWeb.fit();
    return cleared ? 1 : 0;
  },

  // 0xAARRGGBB pixels, row by row from the top; none leaves the page's own.
  quorvel_web_set_icon: function (pPixels, nWidth, nHeight) {
    var link = document.querySelector('link[rel~="icon"]');
    if (!link) {
      link = document.createElement('link');
      link.rel = 'icon';
      document.head.appendChild(link);
    }
    if (nWidth <= 0 || nHeight <= 0) {
      link.href = 'data:,';
      return;
    }
    var canvas = document.createElement('canvas');
    canvas.width = nWidth;
    canvas.height = nHeight;
    var context = canvas.getContext('2d');
    var picture = context.createImageData(nWidth, nHeight);
    var pixels = HEAPU32.subarray(pPixels >> 2, (pPixels >> 2) + nWidth * nHeight);
    for (var i = 0; i < pixels.length; ++i) {
      var p = pixels[i];
      picture.data[4 * i] = (p >>> 16) & 0xff;
      picture.data[4 * i + 1] = (p >>> 8) & 0xff;
      picture.data[4 * i + 2] = p & 0xff;
      picture.data[4 * i + 3] = p >>> 24;
    }
    context.putImageData(picture, 0, 0);
    link.type = 'image/png';
    link.href = canvas.toDataURL('image/png');
  },

  quorvel_web_has_focus: function () {
    return document.hasFocus() && !document.hidden ? 1 : 0;
  },

  quorvel_web_present__deps: ['$quorvelWeb'],
  // Shows rows nTop to nBottom (exclusive) of the window's pixels; the rest
  // of the canvas keeps what it showed.
  quorvel_web_present: function (pRgba, nWidth, nHeight, nTop, nBottom) {
    var web = quorvelWeb;
    if (!web.context) return;
    if (nBottom > nTop) {
      var pixels = new Uint8ClampedArray(HEAPU8.buffer, pRgba, nWidth * nHeight * 4);
      web.context.putImageData(new ImageData(pixels, nWidth, nHeight), 0, 0, 0, nTop, nWidth, nBottom - nTop);
    }
    if (web.stats.presents++ === 0) web.stats.firstPresent = performance.now();
  },

  quorvel_web_read_keys__deps: ['$quorvelWeb'],
  quorvel_web_read_keys: function (pKeys, nCount) {
    HEAPU8.set(quorvelWeb.keys.subarray(0, nCount), pKeys);
  },

  quorvel_web_next_event__deps: ['$quorvelWeb'],
  quorvel_web_next_event: function () {
    return quorvelWeb.events.length ? quorvelWeb.events.shift() : -1;
  },

  // The sound's processor, run on the browser's audio thread. It asks the page
  // for chunks of the program's samples through its port and keeps no more than
  // a fixed number of frames queued or asked for, so that a page that has been
  // busy catches up without the sound falling ever further behind. Made into a
  // Blob URL in the page, so that the deployed files stay the same.
  $quorvelFeedSource: function () {
    return [
      'class QuorvelFeed extends AudioWorkletProcessor {',
      '  constructor(options) {',
      '    super();',
      '    this.chunkFrames = options.processorOptions.chunkFrames;',
      '    this.aheadFrames = options.processorOptions.aheadFrames;',
      '    this.chunks = [];',
      '    this.offset = 0;',
      '    this.queued = 0;',
      '    this.asked = 0;',
      '    this.starved = 0;',
      '    this.port.onmessage = (e) => {',
      '      const chunk = e.data;',
      '      this.chunks.push(chunk);',
      '      this.queued += chunk.length >> 1;',
      '      this.asked -= chunk.length >> 1;',
      '    };',
      '    this.ask();',
      '  }',
      '  ask() {',
      '    while (this.queued + this.asked + this.chunkFrames <= this.aheadFrames) {',
      '      this.port.postMessage({ frames: this.chunkFrames, starved: this.starved });',
      '      this.asked += this.chunkFrames;',
      '    }',
      '  }',
      '  process(inputs, outputs) {',
      '    const left = outputs[0][0];',
      '    const right = outputs[0][1];',
      '    const n = left.length;',
      '    let i = 0;',
      '    while (i < n && this.chunks.length) {',
      '      const chunk = this.chunks[0];',
      '      const take = Math.min(n - i, (chunk.length >> 1) - this.offset);',
      '      for (let j = 0; j < take; ++j, ++i) {',
      '        left[i] = chunk[2 * (this.offset + j)] / 32768;',
      '        right[i] = chunk[2 * (this.offset + j) + 1] / 32768;',
      '      }',
      '      this.offset += take;',
      '      this.queued -= take;',
      '      if (this.offset === chunk.length >> 1) { this.chunks.shift(); this.offset = 0; }',
      '    }',
      '    if (i < n) {',
      '      left.fill(0, i);',
      '      right.fill(0, i);',
      '      ++this.starved;',
      '    }',
      '    this.ask();',
      '    return true;',
      '  }',
      '}',
      "registerProcessor('quorvel-feed', QuorvelFeed);"
    ].join('\n');
  },

  // The ScriptProcessorNode, for a browser without AudioWorklet or where the
  // processor would not load. A block of 2048 frames: the program's mixer is
  // asked on the page's own thread, between its frames.
  $quorvelScriptFeed__deps: ['$quorvelWeb'],
  $quorvelScriptFeed: function (context) {
    var node = context.createScriptProcessor(2048, 0, 2);
    node.onaudioprocess = function (e) {
      var left = e.outputBuffer.getChannelData(0);
      var right = e.outputBuffer.getChannelData(1);
      var n = left.length;
      var p = _quorvel_web_render_audio(n);
      if (!p) { left.fill(0); right.fill(0); return; }
      var frames = HEAP16.subarray(p >> 1, (p >> 1) + 2 * n);
      for (var i = 0; i < n; ++i) {
        left[i] = frames[2 * i] / 32768;
        right[i] = frames[2 * i + 1] / 32768;
      }
    };
    return node;
  },

  // The worklet's node: each chunk it asks for is rendered by the program's
  // mixer on the page's thread, copied out of the heap and handed over.
  $quorvelWorkletFeed: function (context, audio) {
    // Chunks of 512 frames, at most 2048 ahead: the same 2048 frames the
    // ScriptProcessorNode's block holds, filled in smaller steps.
    var node = new AudioWorkletNode(context, 'quorvel-feed', {
      numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2],
      processorOptions: { chunkFrames: 512, aheadFrames: 2048 }
    });
    node.port.onmessage = function (e) {
      var n = e.data.frames;
      audio.starved = e.data.starved;
      var p = _quorvel_web_render_audio(n);
      var chunk = p ? HEAP16.slice(p >> 1, (p >> 1) + 2 * n) : new Int16Array(2 * n);
      node.port.postMessage(chunk, [chunk.buffer]);
    };
    return node;
  },

  quorvel_web_open_audio__deps: ['$quorvelWeb', '$quorvelFeedSource', '$quorvelScriptFeed', '$quorvelWorkletFeed'],
  quorvel_web_open_audio: function (nFramesPerSecond) {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var context;
    try {
      context = new Context({ sampleRate: nFramesPerSecond });
    } catch (e) {
      return 0;
    }
    // The node is made once the processor has loaded; until then the context
    // is there for a key or click to resume.
    var audio = { context: context, node: null, path: null, starved: 0 };
    quorvelWeb.audio = audio;
    var play = function (node, path) {
      if (quorvelWeb.audio !== audio) return;
      node.connect(context.destination);
      audio.node = node;
      audio.path = path;
      // For the page and its tests: the sound's context, its node and which
      // of the two feeds it plays through.
      Module['quorvelAudio'] = audio;
    };
    var fallBack = function () {
      if (quorvelWeb.audio === audio) play(quorvelScriptFeed(context), 'script');
    };
    if (typeof AudioWorkletNode === 'function' && context.audioWorklet) {
      var url = URL.createObjectURL(new Blob([quorvelFeedSource()], { type: 'text/javascript' }));
      context.audioWorklet.addModule(url).then(function () {
        URL.revokeObjectURL(url);
        if (quorvelWeb.audio !== audio) return;
        var node;
        try {
          node = quorvelWorkletFeed(context, audio);
        } catch (e) {
          fallBack();
          return;
        }
        play(node, 'worklet');
      }, function () {
        URL.revokeObjectURL(url);
        fallBack();
      });
    } else {
      fallBack();
    }
    // A page that has had its first key or click already may play at once.
    if (navigator.userActivation && navigator.userActivation.hasBeenActive) context.resume();
    return 1;
  },

  quorvel_web_close_audio__deps: ['$quorvelWeb'],
  quorvel_web_close_audio: function () {
    var audio = quorvelWeb.audio;
    if (!audio) return;
    if (audio.node) {
      if (audio.path === 'worklet') audio.node.port.onmessage = null;
      else audio.node.onaudioprocess = null;
      audio.node.disconnect();
    }
    audio.context.close();
    quorvelWeb.audio = null;
    Module['quorvelAudio'] = null;
  },

  quorvel_web_store_files: function () {
    if (Module['quorvelStoreFiles']) Module['quorvelStoreFiles']();
  }
});
