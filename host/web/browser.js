// SPDX-License-Identifier: GPL-2.0-or-later
// The browser's side of the host's page imports (browser.h).  Module.page is
// set by the page for the instance that drives its canvas.
mergeInto(LibraryManager.library, {
  $pageGamepads: function () {
    return typeof navigator !== 'undefined' && navigator.getGamepads ? Array.from(navigator.getGamepads()) : [];
  },
  // A timer for the step's deadline: the page wakes for what is due or for
  // the person (Module.wake, which the page calls after passing input on),
  // never at the display's rate.
  page_wait__deps: ['$safeSetTimeout'],
  page_wait: function (delayMs) {
    return Asyncify.handleSleep(function (wakeUp) {
      var timer = 0;
      var woken = false;
      function end(byInput) {
        if (woken) return;
        woken = true;
        clearTimeout(timer);
        Module.wake = null;
        wakeUp(byInput);
      }
      timer = safeSetTimeout(function () { end(0); }, Math.max(0, delayMs));
      Module.wake = function () { Promise.resolve().then(function () { end(1); }); };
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
  page_muted: function (muted) {
    if (Module.page) Module.page.muted(muted !== 0);
  },
  page_speaker: function (atMs, on, hz) {
    if (Module.page) Module.page.speaker(atMs, on !== 0, hz);
  },
  page_look: function (atMs, dueInMs) {
    if (Module.page) Module.page.look(atMs, dueInMs);
  },
  page_pad_generation: function () {
    return Module.page ? Module.page.pads.generation : 0;
  },
  page_pad_list: function (list, capacity) {
    var text = '';
    if (Module.page) {
      Module.page.pads.list().forEach(function (pad) { text += pad.index + '\t' + pad.id + '\n'; });
    }
    stringToUTF8(text, list, capacity);
  },
  page_pads_poll: function () {
    return Module.page && Module.page.pads.poll() ? 1 : 0;
  },
  page_pad_read: function (index, axes, axisCapacity, buttons, buttonCapacity, axisCount, buttonCount) {
    var pad = Module.page ? Module.page.pads.seen(index) : null;
    if (!pad) return 0;
    var a = Math.min(pad.axes.length, axisCapacity);
    var b = Math.min(pad.buttons.length, buttonCapacity);
    for (var i = 0; i < a; ++i) HEAPF64[(axes >> 3) + i] = pad.axes[i];
    for (var j = 0; j < b; ++j) HEAP32[(buttons >> 2) + j] = pad.buttons[j] ? 1 : 0;
    HEAP32[axisCount >> 2] = a;
    HEAP32[buttonCount >> 2] = b;
    return 1;
  },
  page_pad_roles: function (padA, padB, bFromA) {
    if (Module.page) Module.page.pads.roles(padA, padB, bFromA !== 0);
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
