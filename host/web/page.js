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

  // The speaker through Web Audio, which browsers allow only after a gesture.
  const sound = { context: null, gain: null, oscillator: null, on: false, hz: 0 };
  function startAudio() {
    if (sound.context || typeof AudioContext === 'undefined') return;
    sound.context = new AudioContext();
    sound.oscillator = sound.context.createOscillator();
    sound.oscillator.type = 'square';
    sound.gain = sound.context.createGain();
    sound.gain.gain.value = 0;
    sound.oscillator.connect(sound.gain).connect(sound.context.destination);
    sound.oscillator.start();
    applySound();
  }
  function applySound() {
    if (!sound.context) return;
    const now = sound.context.currentTime;
    const audible = sound.on && sound.hz > 0 && !$('mute').checked;
    if (audible) sound.oscillator.frequency.setValueAtTime(Math.min(sound.hz, 20000), now);
    sound.gain.gain.setValueAtTime(audible ? 0.08 : 0, now);
  }

  let current = null;  // the interactive run: { module, done }

  const page = {
    present(rgba, width, height) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      context.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
      if (window.pcHost.firstFrameMs === null) window.pcHost.firstFrameMs = performance.now();
    },
    hostLine(text) {
      hostLine.textContent = text;
    },
    speaker(on, hz) {
      sound.on = on;
      sound.hz = hz;
      applySound();
    },
  };

  function queryArguments() {
    const args = [];
    for (const [name, value] of new URLSearchParams(location.search)) {
      args.push(value === '' ? '--' + name : '--' + name + '=' + value);
    }
    return args;
  }

  function replayArguments() {
    const query = new URLSearchParams(location.search);
    const args = [];
    for (const name of ['machine', 'start-mode', 'start-attribute']) {
      if (query.has(name)) args.push('--' + name + ' ' + query.get(name));
    }
    return args.join(' ');
  }

  async function startRun() {
    status.className = '';
    status.textContent = 'Starting...';
    const instance = await newInstance(page);
    const run = { module: instance.module, done: null };
    current = run;
    run.done = callMain(instance.module, queryArguments()).then((code) => {
      const said = lines(instance.stderr).trim();
      if (code === 64 && window.pcHost.firstFrameMs === null) {
        // A bad option: its message instead of a screen.
        status.className = 'failed';
        status.textContent = said;
        canvas.style.display = 'none';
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
      if (current === run && status.textContent === 'Starting...') status.textContent = 'Running.';
    }, 0);
  }

  async function restart() {
    const run = current;
    current = null;
    if (run) {
      run.module._PageQuit();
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
    restart();
  }

  // Keys: to the PC while the page has focus and no control of the bar is
  // being used; the browser's own use of them (F10, Tab, ...) is held back.
  // Keys held, by the key's place on the keyboard: both Ctrl keys are one
  // PC key, which goes up with the last.  The browser's repeats are not
  // passed on.
  const held = new Map();
  function forKeys(event) {
    const tag = event.target && event.target.tagName;
    return tag !== 'SELECT' && tag !== 'INPUT';
  }
  function sendKey(name, down) {
    if (!current) return;
    const text = cString(current.module, name);
    current.module._PageKey(text, down ? 1 : 0);
    current.module._free(text);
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

  // The mouse over the canvas is joystick A.
  function mouse(event) {
    if (!current) return;
    const box = canvas.getBoundingClientRect();
    const x = (event.clientX - box.left) / box.width;
    const y = (event.clientY - box.top) / box.height;
    current.module._PagePointer(x, y, event.buttons & 1 ? 1 : 0, event.buttons & 2 ? 1 : 0);
  }
  canvas.addEventListener('mousemove', mouse);
  canvas.addEventListener('mousedown', (event) => { startAudio(); canvas.focus(); mouse(event); });
  canvas.addEventListener('mouseup', mouse);
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  window.addEventListener('click', startAudio);

  // The bar.
  $('program').textContent = program;
  $('other').textContent = other;
  $('other').href = other + '.html' + location.search;
  const query = new URLSearchParams(location.search);
  $('machine').value = query.get('machine') || 'vga';
  $('joystick').value = query.get('joystick') || 'auto';
  $('machine').addEventListener('change', (e) => setQuery('machine', e.target.value, 'vga'));
  $('joystick').addEventListener('change', (e) => setQuery('joystick', e.target.value, 'auto'));
  $('restart').addEventListener('click', () => restart());
  $('mute').addEventListener('change', () => { applySound(); canvas.focus(); });
  $('screenshot').addEventListener('click', () => {
    download(program + '.png', window.pcHost.screenshot(), 'image/png');
    canvas.focus();
  });
  $('record').addEventListener('click', () => {
    download(program + '-run.txt', window.pcHost.record(), 'text/plain');
    canvas.focus();
  });

  window.pcHost = {
    firstFrameMs: null,
    exitStatus: null,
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
      return '# recorded in ' + program + '.html; replay: ' + program + ' ' +
        (replayArguments() ? replayArguments() + ' ' : '') + '--script FILE\n' + body;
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
    await startRun();
    canvas.focus();
  })();
})();
