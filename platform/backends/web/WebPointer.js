// The page's side of the web backend's mouse and typed text (WebPointer.cpp):
// pointer events over the canvas in its own pixels (a touch or a pen is the
// left button), the wheel, and the characters typed, composed ones too.
// Linked with --js-library.

mergeInto(LibraryManager.library, {
  $quorvelPointer__postset: 'quorvelPointer.init();',
  $quorvelPointer: {
    // Each [kind, x, y, button, notches, text]: kinds as SPointerEvent's.
    events: [],
    // The running sums DirectInput's mouse reads: travel, notches, buttons.
    mouse: { x: 0, y: 0, seen: false, travelX: 0, travelY: 0, notches: 0, buttons: [0, 0, 0] },
    typing: null,
    canvas: function () {
      return Module['canvas'] || document.getElementById('canvas');
    },
    // The canvas pixel under a point of the page, and whether it lies on the canvas.
    place: function (e) {
      var canvas = quorvelPointer.canvas();
      if (!canvas || !canvas.width || !canvas.height) return null;
      var rect = canvas.getBoundingClientRect();
      if (rect.width <= 0 || rect.height <= 0) return null;
      var x = Math.floor((e.clientX - rect.left) * canvas.width / rect.width);
      var y = Math.floor((e.clientY - rect.top) * canvas.height / rect.height);
      var inside = x >= 0 && y >= 0 && x < canvas.width && y < canvas.height;
      return {
        x: Math.min(Math.max(x, 0), canvas.width - 1),
        y: Math.min(Math.max(y, 0), canvas.height - 1),
        inside: inside
      };
    },
    push: function (kind, x, y, button, notches, text) {
      quorvelPointer.events.push([kind, x, y, button, notches, text || '']);
      if (typeof quorvelWeb !== 'undefined') quorvelWeb.event(-1);
    },
    moveTo: function (at) {
      var mouse = quorvelPointer.mouse;
      if (mouse.seen) {
        mouse.travelX += at.x - mouse.x;
        mouse.travelY += at.y - mouse.y;
      }
      mouse.x = at.x;
      mouse.y = at.y;
      mouse.seen = true;
      quorvelPointer.push(0, at.x, at.y, 0, 0);
    },
    // A browser's buttons (0 main, 1 middle, 2 secondary) as the host's (left, right, middle).
    button: function (e) {
      if (e.pointerType === 'touch' || e.pointerType === 'pen') return 0;
      return e.button === 0 ? 0 : e.button === 2 ? 1 : e.button === 1 ? 2 : -1;
    },
    // Text goes to the program a few characters at a time, as it is typed.
    pushText: function (text) {
      var characters = Array.from(text || '');
      for (var i = 0; i < characters.length; i += 32)
        quorvelPointer.push(4, 0, 0, 0, 0, characters.slice(i, i + 32).join(''));
    },
    // An unseen text field takes the keyboard's text while the page has it,
    // so that an input method composes into it; what it gets goes on at once.
    focusTyping: function () {
      var pointer = quorvelPointer;
      if (!pointer.typing && document.body) {
        var field = document.createElement('textarea');
        field.setAttribute('aria-hidden', 'true');
        field.setAttribute('autocomplete', 'off');
        field.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;opacity:0;border:0;padding:0;' +
                              'resize:none;pointer-events:none;';
        field.addEventListener('input', function (e) {
          if (e.isComposing) return;
          pointer.pushText(e.data !== null && e.data !== undefined ? e.data : field.value);
          field.value = '';
        });
        field.addEventListener('compositionend', function (e) {
          pointer.pushText(e.data);
          field.value = '';
        });
        document.body.appendChild(field);
        pointer.typing = field;
      }
      if (pointer.typing && document.activeElement !== pointer.typing) pointer.typing.focus({ preventScroll: true });
    },
    init: function () {
      if (typeof window === 'undefined') return;
      var pointer = quorvelPointer;
      var onCanvas = function (e) {
        var canvas = pointer.canvas();
        return canvas && e.target === canvas;
      };
      window.addEventListener('pointermove', function (e) {
        var at = pointer.place(e);
        var held = pointer.mouse.buttons[0] || pointer.mouse.buttons[1] || pointer.mouse.buttons[2];
        if (at && (at.inside || held)) pointer.moveTo(at);
      }, true);
      window.addEventListener('pointerdown', function (e) {
        if (!onCanvas(e)) return;
        var at = pointer.place(e);
        var button = pointer.button(e);
        if (!at || button < 0) return;
        pointer.moveTo(at);
        pointer.mouse.buttons[button] = 1;
        pointer.push(1, at.x, at.y, button, 0);
        // The button's release comes here even off the canvas.
        if (e.target.setPointerCapture) e.target.setPointerCapture(e.pointerId);
        pointer.focusTyping();
        e.preventDefault();
      }, true);
      var release = function (e) {
        var button = pointer.button(e);
        if (button < 0 || !pointer.mouse.buttons[button]) return;
        var at = pointer.place(e) || { x: pointer.mouse.x, y: pointer.mouse.y };
        pointer.mouse.buttons[button] = 0;
        pointer.push(2, at.x, at.y, button, 0);
      };
      window.addEventListener('pointerup', release, true);
      window.addEventListener('pointercancel', release, true);
      window.addEventListener('contextmenu', function (e) {
        if (onCanvas(e)) e.preventDefault();
      }, true);
      window.addEventListener('wheel', function (e) {
        if (!onCanvas(e)) return;
        // A notch is about three lines, or a hundred pixels; a wheel that
        // turns in finer steps still turns a notch at each event.
        var steps = e.deltaMode === 1 ? e.deltaY / 3 : e.deltaMode === 2 ? e.deltaY * 3 : e.deltaY / 100;
        var notches = steps < 0 ? Math.max(1, Math.round(-steps)) : steps > 0 ? -Math.max(1, Math.round(steps)) : 0;
        e.preventDefault();
        if (!notches) return;
        pointer.mouse.notches += notches;
        pointer.push(3, pointer.mouse.x, pointer.mouse.y, 0, notches);
      }, { capture: true, passive: false });
      // Typing before the page's text field has the keyboard: the key's own character.
      window.addEventListener('keydown', function (e) {
        if (e.isComposing || e.ctrlKey || e.metaKey || e.altKey) return;
        // The page keeps Space from scrolling it, which keeps it from the text field too.
        var field = pointer.typing && document.activeElement === pointer.typing;
        if (field && e.code !== 'Space') return;
        if (typeof e.key === 'string' && Array.from(e.key).length === 1) pointer.pushText(e.key);
      }, true);
      window.addEventListener('focus', function () { pointer.focusTyping(); });
      var canvas = pointer.canvas();
      if (canvas) canvas.style.touchAction = 'none';
    }
  },

  quorvel_web_next_pointer__deps: ['$quorvelPointer'],
  // The next event's kind, or -1 for none: x, y, button and notches into
  // pValues, its text in UTF-8 into pText, nRoom bytes.
  quorvel_web_next_pointer: function (pValues, pText, nRoom) {
    var event = quorvelPointer.events.shift();
    if (!event) return -1;
    HEAP32[pValues >> 2] = event[1];
    HEAP32[(pValues >> 2) + 1] = event[2];
    HEAP32[(pValues >> 2) + 2] = event[3];
    HEAP32[(pValues >> 2) + 3] = event[4];
    stringToUTF8(event[5], pText, nRoom);
    return event[0];
  },

  quorvel_web_read_mouse__deps: ['$quorvelPointer'],
  // Travel x, travel y, notches, and the three buttons, as doubles.
  quorvel_web_read_mouse: function (pValues) {
    var mouse = quorvelPointer.mouse;
    var values = [mouse.travelX, mouse.travelY, mouse.notches, mouse.buttons[0], mouse.buttons[1], mouse.buttons[2]];
    for (var i = 0; i < values.length; ++i) HEAPF64[(pValues >> 3) + i] = values[i];
  },

  quorvel_web_show_pointer__deps: ['$quorvelPointer'],
  quorvel_web_show_pointer: function (bShown) {
    var canvas = quorvelPointer.canvas();
    if (canvas) canvas.style.cursor = bShown ? '' : 'none';
  }
});
