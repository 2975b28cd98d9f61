// SPDX-License-Identifier: GPL-2.0-or-later
'use strict';
// The page around the host: the bar, the canvas, the keyboard, the mouse,
// the speaker, and pcHost for automation.  Every run is a fresh instance of
// the host, so that runs never share state.
(function () {
  const program = document.documentElement.dataset.program;
  const other = program === 'trimscope' ? 'stickmon' : 'trimscope';
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const context = canvas.getContext('2d');
  const status = $('status');
  const hostLine = $('hostline');

  // KeyboardEvent.code to the host's key names (those scripts use).
  const keyNames = {
    Escape: 'esc', Enter: 'enter', NumpadEnter: 'enter', Space: 'space', Tab: 'tab',
    Backspace: 'backspace', ArrowUp: 'up', ArrowDown: 'down', ArrowLeft: 'left',
    ArrowRight: 'right', Home: 'home', End: 'end', PageUp: 'pgup', PageDown: 'pgdn',
    Insert: 'ins', Delete: 'del', ShiftLeft: 'shift', ShiftRight: 'rshift',
    ControlLeft: 'ctrl', ControlRight: 'ctrl', AltLeft: 'alt', AltRight: 'alt',
    Minus: '-', Equal: '=', BracketLeft: '[', BracketRight: ']', Semicolon: ';', Quote: "'",
    Backquote: '`', Backslash: '\\', IntlBackslash: '\\', Comma: ',', Period: '.', Slash: '/',
    CapsLock: 'capslock', NumLock: 'numlock', ScrollLock: 'scrolllock', Pause: 'break',
    NumpadMultiply: '*', Numpad7: 'home', Numpad8: 'up', Numpad9: 'pgup', Numpad4: 'left',
    Numpad6: 'right', Numpad1: 'end', Numpad2: 'down', Numpad3: 'pgdn', Numpad0: 'ins',
    NumpadDecimal: 'del',
  };
  function keyName(code) {
    if (/^Key[A-Z]$/.test(code)) return code.slice(3).toLowerCase();
    if (/^Digit[0-9]$/.test(code)) return code.slice(5);
    if (/^F([1-9]|1[0-2])$/.test(code)) return code.toLowerCase();
    return keyNames[code];
  }

  async function newInstance(page) {
    const stderr = [];
    const stdout = [];
    const module = await createHost({
      page: page,
      print: (line) => stdout.push(line),
      printErr: (line) => stderr.push(line),
    });
    module.FS.mkdir('/run');
    module.FS.chdir('/run');
    return { module, stdout, stderr };
  }

  // A C string in the instance's memory, for the caller to free.
  function cString(module, text) {
    const bytes = new TextEncoder().encode(String(text));
    const at = module._malloc(bytes.length + 1);
    module.HEAPU8.set(bytes, at);
    module.HEAPU8[at + bytes.length] = 0;
    return at;
  }

  // main through ccall, which waits for the run across its frames.  The
  // page's other calls go to the exports directly: a ccall made while a run
  // waits would take over the run's promise.
  function callMain(module, args) {
    const argv = [program].concat(args).map((text) => cString(module, text));
    const table = module._malloc(4 * (argv.length + 1));
    argv.forEach((at, i) => { module.HEAP32[(table >> 2) + i] = at; });
    module.HEAP32[(table >> 2) + argv.length] = 0;
    return module.ccall('main', 'number', ['number', 'number'], [argv.length, table], { async: true });
  }

  const lines = (list) => list.map((line) => line + '\n').join('');

  function writeFiles(FS, files) {
    const given = new Map();
    for (const [name, content] of Object.entries(files || {})) {
      const bytes = typeof content === 'string' ? new TextEncoder().encode(content) : content;
      const parts = name.split('/').filter(Boolean);
      let folder = name.startsWith('/') ? '' : '/run';
      for (const part of parts.slice(0, -1)) {
        folder += '/' + part;
        if (!FS.analyzePath(folder).exists) FS.mkdir(folder);
      }
      FS.writeFile(name, bytes);
      given.set(FS.analyzePath(name).path, bytes);
    }
    return given;
  }

  // Every file under /run that the run made or changed.
  function writtenFiles(FS, given) {
    const out = {};
    (function walk(folder, prefix) {
      for (const entry of FS.readdir(folder)) {
        if (entry === '.' || entry === '..') continue;
        const path = folder + '/' + entry;
        const mode = FS.stat(path).mode;
        if (FS.isDir(mode)) {
          walk(path, prefix + entry + '/');
        } else if (FS.isFile(mode)) {
          const bytes = FS.readFile(path);
          const before = given.get(path);
          if (!before || before.length !== bytes.length || before.some((b, i) => b !== bytes[i])) {
            out[prefix + entry] = bytes;
          }
        }
      }
    })('/run', '');
    return out;
  }

  function download(name, bytes, type) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  // The speaker through Web Audio, which browsers allow only after a
  // gesture.  Each change of the speaker is scheduled on the audio clock at
  // its own virtual time, ToneDelay behind.  Virtual time maps to the page's
  // clock as the pacer has it (each wait of the run says when its virtual
  // time is due), and the page's clock to the audio clock as the clock's
  // recent advances show it: the audio clock moves in blocks, so the largest
  // lead of its recent readings over the page's clock is the truth.  The
  // offset is taken once the audio clock runs and kept while the two stay
  // within ToneSlack of it, so that what is heard follows the tone log
  // change for change.  The tone's gain carries the changes; the mute gain
  // after it, the Mute box.
  const ToneDelay = 0.02;
  const ToneSlack = 0.03;
  const AudioReadings = 64;
  const FirstReadings = 8;
  const sound = { context: null, tone: null, mute: null, oscillator: null, offset: null,
                  on: false, hz: 0, wall: null, audio: [] };
  function startAudio() {
    if (sound.context || typeof AudioContext === 'undefined') return;
    sound.context = new AudioContext();
    sound.oscillator = sound.context.createOscillator();
    sound.oscillator.type = 'square';
    sound.tone = sound.context.createGain();
    sound.tone.gain.value = 0;
    sound.mute = sound.context.createGain();
    sound.oscillator.connect(sound.tone).connect(sound.mute).connect(sound.context.destination);
    sound.oscillator.start();
    applySound();
    // The speaker as it is now, until its next change.
    if (sound.on && sound.hz > 0) tone(sound.context.currentTime, true, sound.hz);
  }
  function applySound() {
    if (!sound.context) return;
    sound.mute.gain.setValueAtTime($('mute').checked ? 0 : 1, sound.context.currentTime);
  }
  // A fresh run has a virtual clock of its own.
  function forgetAnchor() {
    sound.offset = null;
    sound.wall = null;
  }
  // At a wait of the run: virtual time virtualMs is due in dueInMs.
  function anchorTones(virtualMs, dueInMs) {
    const wallMs = performance.now();
    sound.wall = wallMs + dueInMs - virtualMs;
    // Until the audio clock runs, its time says nothing of the page's.
    if (!sound.context || sound.context.state !== 'running' || sound.context.currentTime === 0) return;
    sound.audio.push(sound.context.currentTime * 1000 - wallMs);
    if (sound.audio.length > AudioReadings) sound.audio.shift();
    if (sound.audio.length < FirstReadings) return;
    const offset = (sound.wall + Math.max(...sound.audio)) / 1000;
    if (sound.offset === null || Math.abs(offset - sound.offset) > ToneSlack) sound.offset = offset;
  }
  function tone(at, on, hz) {
    if (on) sound.oscillator.frequency.setValueAtTime(Math.min(hz, 20000), at);
    sound.tone.gain.setValueAtTime(on ? 0.08 : 0, at);
  }
  function speakerChange(virtualMs, on, hz) {
    sound.on = on;
    sound.hz = hz;
    if (!sound.context) return;
    // Before the audio clock runs: as the speaker is now.
    const at = sound.offset === null ? sound.context.currentTime
                                     : virtualMs / 1000 + sound.offset + ToneDelay;
    tone(at, on && hz > 0, hz);
  }

  let current = null;  // the interactive run: { module, done }

  // Wakes the run when it waits, for input it should take now.
  function wakeRun() {
    if (current && current.module.wake) current.module.wake();
  }

  // The pads: followed by the browser's gamepadconnected and
  // gamepaddisconnected, looked at only while one is connected, and listed
  // below the screen as the last look saw them.  The Gamepad API tells of
  // no move, so while a pad is connected the page looks every PadLookMs and
  // wakes the run when a pad changed: the run itself wakes only for what
  // falls due and for input.
  const PadLookMs = 8;
  const padList = $('pads');
  const pads = {
    generation: 0,
    state: '',  // the connected pads' axes and buttons, as last seen
    timer: 0,
    connected: [],  // { index, id } of the pads there
    looked: new Map(),  // index to { axes, buttons } of the last look
    rows: new Map(),  // index to the pad's row in the list
    padA: -1, padB: -1, bFromA: false,
    all() {
      return typeof navigator.getGamepads === 'function' ? Array.from(navigator.getGamepads() || []) : [];
    },
    changed() {
      pads.connected = pads.all().filter((pad) => pad && pad.connected !== false)
        .map((pad) => ({ index: pad.index, id: String(pad.id) }));
      ++pads.generation;
      pads.redraw();
      clearInterval(pads.timer);
      pads.timer = pads.connected.length > 0 ? setInterval(pads.watch, PadLookMs) : 0;
      wakeRun();
    },
    // The connected pads' axes and buttons in a line of text.
    now() {
      let text = '';
      for (const pad of pads.all()) {
        if (!pad || pad.connected === false) continue;
        text += pad.index + ':' + Array.from(pad.axes).join(',') + ':' +
          Array.from(pad.buttons, (button) => (button.pressed ? 1 : 0)).join('') + ';';
      }
      return text;
    },
    watch() {
      const state = pads.now();
      if (state === pads.state) return;
      pads.state = state;
      wakeRun();
    },
    list() { return pads.connected; },
    poll() {
      if (pads.connected.length === 0) return false;
      pads.looked.clear();
      pads.state = pads.now();
      for (const pad of pads.all()) {
        if (!pad || pad.connected === false) continue;
        pads.looked.set(pad.index, {
          axes: Array.from(pad.axes, Number),
          buttons: Array.from(pad.buttons, (button) => Boolean(button.pressed)),
        });
      }
      pads.redraw();
      return true;
    },
    seen(index) { return pads.looked.get(index) || null; },
    roles(padA, padB, bFromA) {
      pads.padA = padA;
      pads.padB = padB;
      pads.bFromA = bFromA;
      pads.redraw(true);
    },
    // The game-port line that axis or button number of a pad drives, if any.
    line(index, kind, number) {
      const stick = (first) => (kind === 'axis' ? 'XY' : '12')[number - first];
      const pair = number < 2 ? 0 : number < 4 ? 1 : -1;
      if (pair < 0) return '';
      const name = (joystick, first) => kind === 'axis'
        ? `joystick ${joystick} ${stick(first)}` : `joystick ${joystick} button ${stick(first)}`;
      if (index === pads.padA && pair === 0) return name('A', 0);
      if (index === pads.padA && pair === 1 && pads.bFromA) return name('B', 2);
      if (index === pads.padB && pair === 0) return name('B', 0);
      return '';
    },
    role(index) {
      if (index === pads.padA) return pads.bFromA ? 'drives joysticks A and B' : 'drives joystick A';
      if (index === pads.padB) return 'drives joystick B';
      return 'drives no joystick';
    },
    // Builds a pad's row when it comes (or its roles change); otherwise
    // changes only what changed since the last look.
    redraw(rebuild) {
      const there = new Set(pads.connected.map((pad) => pad.index));
      for (const [index, row] of pads.rows) {
        if (!there.has(index)) { row.element.remove(); pads.rows.delete(index); }
      }
      for (const { index, id } of pads.connected) {
        const looked = pads.looked.get(index) || { axes: [], buttons: [] };
        let row = pads.rows.get(index);
        const shape = looked.axes.length + '/' + looked.buttons.length;
        if (!row || rebuild || row.shape !== shape) {
          if (row) row.element.remove();
          row = pads.buildRow(index, id, looked);
          row.shape = shape;
          pads.rows.set(index, row);
          const after = [...pads.rows.keys()].filter((other) => other > index).sort((a, b) => a - b)[0];
          padList.insertBefore(row.element, after === undefined ? null : pads.rows.get(after).element);
        }
        looked.axes.forEach((value, axis) => {
          if (row.axes[axis] === value) return;
          row.axes[axis] = value;
          row.axisText[axis].textContent = (axis % 2 ? 'y ' : 'x ') + value.toFixed(2);
          const dot = row.dots[axis >> 1];
          dot.style[axis % 2 ? 'top' : 'left'] = ((Math.max(-1, Math.min(1, value)) + 1) * 50) + '%';
        });
        looked.buttons.forEach((down, button) => {
          if (row.buttons[button] === down) return;
          row.buttons[button] = down;
          row.buttonBoxes[button].classList.toggle('down', down);
        });
      }
    },
    buildRow(index, id, looked) {
      const element = document.createElement('div');
      element.className = 'pad';
      element.dataset.index = index;
      const title = document.createElement('div');
      title.innerHTML = '<span class="id"></span> <span class="role"></span>';
      title.firstChild.textContent = `pad ${index}: ${id}`;
      title.lastChild.textContent = '- ' + pads.role(index);
      element.appendChild(title);
      const pairs = document.createElement('div');
      pairs.className = 'pairs';
      const row = { element, axes: [], buttons: [], axisText: [], dots: [], buttonBoxes: [] };
      for (let axis = 0; axis < looked.axes.length; axis += 2) {
        const pair = document.createElement('div');
        pair.className = 'pair';
        const square = document.createElement('div');
        square.className = 'square';
        const dot = document.createElement('div');
        dot.className = 'dot';
        square.appendChild(dot);
        pair.appendChild(square);
        row.dots.push(dot);
        for (const number of [axis, axis + 1]) {
          if (number >= looked.axes.length) break;
          const text = document.createElement('div');
          const value = document.createElement('span');
          text.appendChild(value);
          const line = pads.line(index, 'axis', number);
          text.insertAdjacentText('afterbegin', `axis ${number} `);
          if (line) {
            const port = document.createElement('div');
            port.className = 'port';
            port.textContent = '-> ' + line;
            text.appendChild(port);
          }
          pair.appendChild(text);
          row.axisText[number] = value;
        }
        pairs.appendChild(pair);
      }
      element.appendChild(pairs);
      const buttons = document.createElement('div');
      buttons.className = 'buttons';
      looked.buttons.forEach((down, number) => {
        const box = document.createElement('span');
        const line = pads.line(index, 'button', number);
        box.className = 'button' + (line ? ' port' : '');
        box.textContent = `${number}` + (line ? ` -> ${line}` : '');
        box.title = line ? `button ${number} drives ${line}` : `button ${number} reaches no joystick`;
        buttons.appendChild(box);
        row.buttonBoxes[number] = box;
      });
      element.appendChild(buttons);
      return row;
    },
  };
  window.addEventListener('gamepadconnected', () => pads.changed());
  window.addEventListener('gamepaddisconnected', () => pads.changed());

  // The screen at a whole number of device pixels for each of the
  // adapter's pixels across and another down: of the pairs that fit the
  // room, the one closest to the picture's 4:3 shape, the larger of equals.
  // Where not even one device pixel each fits, the picture is scaled down
  // smoothly to fit.
  function screenScale(width, height, roomWidth, roomHeight) {
    const across = Math.floor(roomWidth / width);
    const down = Math.floor(roomHeight / height);
    if (across < 1 || down < 1) return null;
    let best = null;
    for (let x = 1; x <= across; ++x) {
      for (let y = 1; y <= down; ++y) {
        const off = Math.abs(Math.log((width * x) / (height * y) / (4 / 3)));
        if (!best || off < best.off - 1e-9 || (Math.abs(off - best.off) <= 1e-9 && x * y > best.x * best.y)) {
          best = { x, y, off };
        }
      }
    }
    return best;
  }
  const screenbox = $('screenbox');
  function fitScreen() {
    const ratio = window.devicePixelRatio || 1;
    const top = canvas.getBoundingClientRect().top + window.scrollY;
    // Room for the screen: in full screen the whole screen above the button
    // that leaves it; otherwise the page's width, and its height below what
    // comes above the screen, less a little for the lines under it.
    const full = document.fullscreenElement === screenbox;
    const leaving = $('leavefullscreen');
    const roomWidth = full ? screenbox.clientWidth : document.documentElement.clientWidth;
    const roomHeight = full ? screenbox.clientHeight - leaving.offsetHeight - 12
                            : Math.max(120, window.innerHeight - top - 40);
    const scale = screenScale(canvas.width, canvas.height, Math.floor(roomWidth * ratio),
                              Math.floor(roomHeight * ratio));
    let cssWidth;
    let cssHeight;
    if (scale) {
      cssWidth = canvas.width * scale.x / ratio;
      cssHeight = canvas.height * scale.y / ratio;
    } else {
      cssWidth = Math.min(roomWidth, roomHeight * 4 / 3);
      cssHeight = cssWidth * 3 / 4;
    }
    canvas.classList.toggle('smooth', !scale);
    canvas.style.width = cssWidth + 'px';
    canvas.style.height = cssHeight + 'px';
    window.pcHost.screenScale = scale ? { across: scale.x, down: scale.y } : null;
  }
  window.addEventListener('resize', () => fitScreen());
  // Full screen shows the PC's screen alone, at a whole scale as on the
  // page, with a button under it that leaves (the browser's own key does
  // too).
  const fullscreenButton = $('fullscreen');
  const leaveButton = $('leavefullscreen');
  fullscreenButton.hidden = !document.fullscreenEnabled;
  fullscreenButton.addEventListener('click', () => {
    screenbox.requestFullscreen().catch((error) => {
      $('status').textContent = `full screen refused: ${error.message}`;
    });
  });
  leaveButton.addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
  });
  document.addEventListener('fullscreenchange', () => {
    leaveButton.hidden = document.fullscreenElement !== screenbox;
    fitScreen();
    canvas.focus();
  });
  // A change of the device pixel ratio (zoom, another monitor) too.
  (function watchRatio() {
    if (!window.matchMedia) return;
    matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`)
      .addEventListener('change', () => { fitScreen(); watchRatio(); }, { once: true });
  })();

  const page = {
    pads,
    present(rgba, width, height) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        fitScreen();
      }
      context.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
      if (window.pcHost.firstFrameMs === null) window.pcHost.firstFrameMs = performance.now();
    },
    hostLine(text) {
      hostLine.textContent = text;
    },
    // The host's mute, as its keys or ?mute set it.
    muted(flag) {
      $('mute').checked = flag;
      applySound();
    },
    speaker: speakerChange,
    look: anchorTones,
  };

  function queryArguments(search) {
    const args = [];
    for (const [name, value] of new URLSearchParams(search)) {
      args.push(value === '' ? '--' + name : '--' + name + '=' + value);
    }
    return args;
  }

  function replayArguments(search) {
    const query = new URLSearchParams(search);
    const args = [];
    for (const name of ['machine', 'start-mode', 'start-attribute']) {
      if (query.has(name)) args.push('--' + name + ' ' + query.get(name));
    }
    return args.join(' ');
  }

  // What the page is and how to start, above the screen.
  const about = {
    trimscope: 'trimscope calibrates joystick A of an emulated PC\'s game port: it shows the ' +
      'stick\'s range as a growing box, then a flashing square with a tone to centre the stick ' +
      'by its trim knobs.',
    stickmon: 'stickmon monitors the game port of an emulated PC: the X and Y counts of ' +
      'joysticks A and B and their four buttons, until F10.',
  };
  $('about').innerHTML = '<p></p><p class="start"></p>';
  $('about').firstChild.textContent = about[program];
  $('about').lastChild.textContent = 'To start: press a key (or tap "any key" below the screen). ' +
    'To use a gamepad, connect it and press one of its buttons; the list below the screen shows ' +
    'what the page reads of it.';

  // A shared run (#record=...): the page's query, the run's record and the
  // virtual time of the link, compressed with the browser's own
  // CompressionStream, as base64url.
  const LinkLimit = 64 * 1024;
  const base64url = {
    encode(bytes) {
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      }
      return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    },
    decode(text) {
      if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error('it holds characters that base64url has not');
      if (text.length % 4 === 1) throw new Error('it is cut short');
      const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
      return Uint8Array.from(binary, (c) => c.charCodeAt(0));
    },
  };
  async function squeeze(bytes, stream) {
    const piped = new Blob([bytes]).stream().pipeThrough(stream);
    return new Uint8Array(await new Response(piped).arrayBuffer());
  }
  async function encodeRun(run) {
    const text = new TextEncoder().encode(JSON.stringify(run));
    return base64url.encode(await squeeze(text, new CompressionStream('deflate-raw')));
  }
  // The run a fragment holds, or an Error whose message says what is wrong.
  async function decodeRun(fragment) {
    let bytes;
    try {
      bytes = base64url.decode(fragment);
    } catch (error) {
      return new Error(error.message);
    }
    let text;
    try {
      text = new TextDecoder('utf-8', { fatal: true })
        .decode(await squeeze(bytes, new DecompressionStream('deflate-raw')));
    } catch {
      return new Error('it does not decompress (cut short or damaged)');
    }
    let run;
    try {
      run = JSON.parse(text);
    } catch {
      return new Error('what it holds is not the page\'s JSON');
    }
    if (!run || typeof run.query !== 'string' || typeof run.record !== 'string' ||
        !Number.isInteger(run.ms) || run.ms < 0) {
      return new Error('it lacks the query, the record or the virtual time');
    }
    return run;
  }

  let replaying = null;  // the shared run being replayed: { query, record, ms }

  async function startRun() {
    status.className = '';
    status.textContent = 'Starting...';
    $('output').hidden = true;
    const instance = await newInstance(page);
    forgetAnchor();
    if (sound.context) tone(sound.context.currentTime, false, 0);
    const run = { module: instance.module, done: null };
    current = run;
    let args = queryArguments(location.search);
    if (replaying) {
      writeFiles(instance.module.FS, { 'shared-run.txt': replaying.record });
      args = queryArguments(replaying.query).filter((arg) => !/^--(script|timeout|realtime|display)(=|$)/.test(arg))
        .concat(['--script', 'shared-run.txt', '--display', 'window', '--realtime', '--timeout',
                String(replaying.ms)]);
    }
    run.done = callMain(instance.module, args).then((code) => {
      const said = lines(instance.stderr).trim();
      const printed = lines(instance.stdout);
      hostLine.textContent = '';
      if (printed && window.pcHost.firstFrameMs === null) {
        // --help, --version, --list-joysticks: their text instead of a screen.
        $('output').textContent = printed;
        $('output').hidden = false;
        canvas.style.display = 'none';
        status.textContent = program + ' ended with exit status ' + code + '.';
      } else if (code === 64 && window.pcHost.firstFrameMs === null) {
        // A bad option: its message instead of a screen.
        status.className = 'failed';
        status.textContent = said;
        canvas.style.display = 'none';
      } else if (replaying && code === 124) {
        status.textContent = 'The shared run replayed up to the time of its link, ' +
          replaying.ms + ' virtual ms. Restart runs ' + program + ' afresh.';
      } else {
        status.textContent = (said ? said + ' ' : '') + program + ' ended with exit status ' +
          code + '. Restart runs it again.';
      }
      window.pcHost.exitStatus = code;
      return code;
    }, (error) => {
      status.className = 'failed';
      status.textContent = program + ': ' + error;
      throw error;
    });
    setTimeout(() => {
      if (current === run && status.textContent === 'Starting...') {
        status.textContent = replaying ? 'Replaying a shared run...' : 'Running.';
      }
    }, 0);
  }

  async function restart() {
    const run = current;
    current = null;
    if (run) {
      run.module._PageQuit();
      if (run.module.wake) run.module.wake();
      await run.done.catch(() => {});
    }
    window.pcHost.firstFrameMs = null;
    window.pcHost.exitStatus = null;
    canvas.style.display = '';
    await startRun();
    canvas.focus();
  }

  function setQuery(name, value, fallback) {
    const query = new URLSearchParams(location.search);
    if (value === fallback) query.delete(name); else query.set(name, value);
    const text = query.toString();
    history.replaceState(null, '', location.pathname + (text ? '?' + text : ''));
    $('other').href = other + '.html' + location.search;
    replaying = null;
    restart();
  }

  // Keys: to the PC while the page has focus and no control of the bar is
  // being used; the browser's own use of them (F10, Tab, ...) is held back.
  // Keys held, by the key's place on the keyboard: both Ctrl keys are one
  // PC key, which goes up with the last.  The browser's repeats are not
  // passed on.  A shared run being replayed takes no keys.
  const held = new Map();
  function forKeys(event) {
    const tag = event.target && event.target.tagName;
    return tag !== 'SELECT' && tag !== 'INPUT';
  }
  function sendKey(name, down) {
    if (!current || replaying) return;
    const text = cString(current.module, name);
    current.module._PageKey(text, down ? 1 : 0);
    current.module._free(text);
    wakeRun();
  }
  function tapKey(name) {
    sendKey(name, true);
    sendKey(name, false);
  }
  // A host key: Ctrl+], the key, and Esc to end the host's keys.
  function hostKey(name) {
    sendKey('ctrl', true);
    tapKey(']');
    sendKey('ctrl', false);
    tapKey(name);
    tapKey('esc');
  }
  window.addEventListener('keydown', (event) => {
    startAudio();
    const name = keyName(event.code);
    if (!name || !current || !forKeys(event)) return;
    event.preventDefault();
    if (held.has(event.code)) return;
    held.set(event.code, name);
    sendKey(name, true);
  });
  window.addEventListener('keyup', (event) => {
    const name = held.get(event.code);
    if (!name) return;
    event.preventDefault();
    held.delete(event.code);
    sendKey(name, false);
  });
  window.addEventListener('blur', () => {
    // Keys let go while another window has the focus would stay down.
    for (const name of held.values()) sendKey(name, false);
    held.clear();
  });

  // The mouse over the canvas is joystick A; so is a finger dragged on it,
  // which presses no button (the on-screen 1 and 2 do).
  function pointer(event, left, right) {
    if (!current || replaying) return;
    const box = canvas.getBoundingClientRect();
    const x = (event.clientX - box.left) / box.width;
    const y = (event.clientY - box.top) / box.height;
    current.module._PagePointer(x, y, left ? 1 : 0, right ? 1 : 0);
    wakeRun();
  }
  const mouse = (event) => pointer(event, event.buttons & 1, event.buttons & 2);
  canvas.addEventListener('mousemove', mouse);
  canvas.addEventListener('mousedown', (event) => { startAudio(); canvas.focus(); mouse(event); });
  canvas.addEventListener('mouseup', mouse);
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  for (const type of ['touchstart', 'touchmove']) {
    canvas.addEventListener(type, (event) => {
      event.preventDefault();
      startAudio();
      pointer(event.touches[0], false, false);
    }, { passive: false });
  }
  window.addEventListener('click', startAudio);

  // On-screen keys where the device has touch.
  const touchKeys = [
    ['any key', () => tapKey('space')], ['g', () => tapKey('g')], ['Esc', () => tapKey('esc')],
    ['Enter', () => tapKey('enter')], ['F10', () => tapKey('f10')],
    ['A \u2190', () => hostKey('left')], ['A \u2191', () => hostKey('up')],
    ['A \u2193', () => hostKey('down')], ['A \u2192', () => hostKey('right')],
    ['A centre', () => hostKey('c')], ['A button 1', () => hostKey('1')],
    ['A button 2', () => hostKey('2')],
  ];
  if (navigator.maxTouchPoints > 0 || 'ontouchstart' in window) {
    for (const [label, action] of touchKeys) {
      const button = document.createElement('button');
      button.textContent = label;
      if (label.startsWith('A ')) button.className = 'host';
      button.addEventListener('click', () => { startAudio(); action(); });
      $('touch').appendChild(button);
    }
    $('touch').hidden = false;
  }

  // The bar.
  $('program').textContent = program;
  $('other').textContent = other;
  $('other').href = other + '.html' + location.search;
  const query = new URLSearchParams(location.search);
  $('machine').value = query.get('machine') || 'vga';
  $('joystick').value = query.get('joystick') || 'auto';
  $('mute').checked = query.has('mute');
  $('machine').addEventListener('change', (e) => setQuery('machine', e.target.value, 'vga'));
  $('joystick').addEventListener('change', (e) => setQuery('joystick', e.target.value, 'auto'));
  $('restart').addEventListener('click', () => { replaying = null; restart(); });
  $('mute').addEventListener('change', () => {
    // The host's own mute, so that its keys and the box agree.
    if (current && window.pcHost.exitStatus === null && !replaying) hostKey('m');
    applySound();
    canvas.focus();
  });
  $('screenshot').addEventListener('click', () => {
    download(program + '.png', window.pcHost.screenshot(), 'image/png');
    canvas.focus();
  });
  $('record').addEventListener('click', () => {
    download(program + '-run.txt', window.pcHost.record(), 'text/plain');
    canvas.focus();
  });
  $('share').addEventListener('click', async () => {
    const made = await window.pcHost.link();
    if (made.error) {
      status.textContent = made.error;
      return;
    }
    try {
      await navigator.clipboard.writeText(made.link);
      status.textContent = 'A link to this run, up to now, is on the clipboard.';
    } catch {
      status.textContent = 'A link to this run: ' + made.link;
    }
    canvas.focus();
  });

  window.pcHost = {
    firstFrameMs: null,
    exitStatus: null,
    screenScale: null,
    // How far behind its virtual time each change of the speaker is heard,
    // in seconds, and the audio clock's offset from virtual time (null
    // before the first sound).
    get toneTiming() { return { delay: ToneDelay, offset: sound.offset }; },
    // A run of its own, as the native executable runs: args as on a
    // command line, files by name.  Gives the exit status, what the run
    // wrote to standard error, and every file it wrote.
    async run(args, files) {
      const instance = await newInstance(null);
      const given = writeFiles(instance.module.FS, files);
      const code = await callMain(instance.module, args || []);
      return { status: code, stderr: lines(instance.stderr), stdout: lines(instance.stdout),
               files: writtenFiles(instance.module.FS, given) };
    },
    // The interactive run's screen: the dump's JSON text, the PNG bytes.
    dump() {
      return current ? current.module.UTF8ToString(current.module._PageDump()) : '';
    },
    screenshot() {
      if (!current) return new Uint8Array();
      const at = current.module._PageScreenshot();
      return current.module.HEAPU8.slice(at, at + current.module._PageHandedOutSize());
    },
    // What the user did so far as a script that --script replays.
    record() {
      if (!current) return '';
      const body = current.module.UTF8ToString(current.module._PageRecord());
      const search = replaying ? replaying.query : location.search;
      return '# recorded in ' + program + '.html; replay: ' + program + ' ' +
        (replayArguments(search) ? replayArguments(search) + ' ' : '') + '--script FILE\n' + body;
    },
    // A link to the run up to now: { link, ms, dump, record } (the screen
    // now, and the record as a file that replays natively to it with
    // --script FILE --timeout MS), or { error }.
    async link() {
      const ms = current ? current.module._PageVirtualMs() : -1;
      if (ms < 0) return { error: 'There is no run to link to: Restart runs the program again.' };
      if (replaying) return { error: 'This is a shared run already: its link is the address.' };
      const dump = window.pcHost.dump();
      const body = current.module.UTF8ToString(current.module._PageRecord());
      const search = location.search;
      const record = '# recorded in ' + program + '.html; replay: ' + program + ' ' +
        (replayArguments(search) ? replayArguments(search) + ' ' : '') +
        '--script FILE --timeout ' + ms + '\n' + body;
      const fragment = await encodeRun({ query: search, record, ms });
      if (fragment.length > LinkLimit * 4 / 3 + 4) {
        return { error: 'This run is too long for a link (' + Math.round(fragment.length * 3 / 4 / 1024) +
          ' KB compressed, at most 64 KB): "Download the run as a script" keeps it whole.' };
      }
      const link = location.href.replace(/#.*$/, '') + '#record=' + fragment;
      return { link, ms, dump, record };
    },
    restart,
  };

  (async () => {
    const names = await newInstance(null);
    for (const name of names.module.UTF8ToString(names.module._PageMachines()).split('\n')) {
      if (!name) continue;
      const option = document.createElement('option');
      option.value = option.textContent = name;
      $('machine').appendChild(option);
    }
    $('machine').value = query.get('machine') || 'vga';
    pads.changed();
    let warning = '';
    const shared = /^#record=(.*)$/s.exec(location.hash);
    if (shared) {
      const run = await decodeRun(shared[1]);
      if (run instanceof Error) {
        warning = 'The link\'s shared run cannot be replayed: ' + run.message + '.';
      } else {
        replaying = run;
      }
    }
    await startRun();
    if (warning) {
      status.className = 'failed';
      status.textContent = warning;
    }
    canvas.focus();
  })();
})();
