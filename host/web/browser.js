// SPDX-License-Identifier: GPL-2.0-or-later
// The browser's side of the host's page imports (browser.h).  Module.page is
// set by the page for the instance that drives its canvas.
mergeInto(LibraryManager.library, {
  $pageGamepads: function () {
    return typeof navigator !== 'undefined' && navigator.getGamepads ? Array.from(navigator.getGamepads()) : [];
  },
  page_wait__deps: ['$safeSetTimeout'],
  page_wait: function (delayMs) {
    Asyncify.handleSleep(function (wakeUp) {
      var deadline = performance.now() + delayMs;
      function tick() {
        if (performance.now() >= deadline) return wakeUp();
        if (typeof document === 'undefined' || document.hidden) {
          safeSetTimeout(tick, Math.max(1, deadline - performance.now()));
        } else {
          requestAnimationFrame(tick);
        }
      }
      tick();
    });
  },
  page_has_canvas: function () {
    return Module.page ? 1 : 0;
  },
  page_present: function (rgba, width, height) {
    if (Module.page) Module.page.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
  },
  page_host_line: function (line) {
    if (Module.page) Module.page.hostLine(UTF8ToString(line));
  },
  page_speaker: function (on, hz) {
    if (Module.page) Module.page.speaker(on !== 0, hz);
  },
  page_gamepads__deps: ['$pageGamepads'],
  page_gamepads: function (first, second, axes, buttons) {
    var all = pageGamepads();
    var pads = first < 0 ? all.filter(Boolean) : [all[first], second >= 0 ? all[second] : null];
    var connected = 0;
    for (var p = 0; p < 2; ++p) {
      var pad = pads[p];
      if (!pad) continue;
      connected |= 1 << p;
      for (var i = 0; i < 4; ++i) {
        HEAPF64[(axes >> 3) + p * 4 + i] = i < pad.axes.length ? pad.axes[i] : 0;
        HEAP32[(buttons >> 2) + p * 4 + i] = i < pad.buttons.length && pad.buttons[i].pressed ? 1 : 0;
      }
    }
    return connected;
  },
  page_gamepad_count__deps: ['$pageGamepads'],
  page_gamepad_count: function () {
    return pageGamepads().length;
  },
  page_gamepad_info__deps: ['$pageGamepads'],
  page_gamepad_info: function (index, name, capacity, axes, buttons) {
    var pad = pageGamepads()[index];
    if (!pad) return 0;
    stringToUTF8(pad.id, name, capacity);
    HEAP32[axes >> 2] = pad.axes.length;
    HEAP32[buttons >> 2] = pad.buttons.length;
    return 1;
  },
});
