// What the web pages cost: each page's size (plain and gzip-compressed), the
// time from opening the page to its first frame, the host CPU of a still
// stickmon page (without a pad, and with one connected) beside an empty page
// that only listens for pads and the window front end's, measured in the
// same run, and a pad's move to the changed canvas.
//
//   scripts/bench-web.sh
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const root = path.resolve(process.env.PROJECT_ROOT || '.');
const webBuild = path.resolve(process.env.WEB_BUILD || path.join(root, 'build-web'));
const nativeBuild = path.resolve(process.env.NATIVE_BUILD || path.join(root, 'build'));
const Loads = 5;
const WarmUpMs = 2000;
// Before the CPU is measured: the browser compiles the page's WebAssembly
// again, optimised, for some seconds after it loads (its thread pool busy);
// an idle page is what is left after that.
const SettleMs = 12000;
const MeasureMs = 10000;
const ticks = 100;  // clock ticks a second of /proc/PID/stat (USER_HZ)

// CPU seconds of a process and all its descendants, from /proc.
function treeCpuSeconds(pid) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = Number(fields[1]);
      const cpu = (Number(fields[11]) + Number(fields[12])) / ticks;
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push({ pid: Number(entry), cpu });
      if (Number(entry) === pid) children.set(-pid, cpu);
    } catch {
      // The process ended while being read.
    }
  }
  let total = children.get(-pid) || 0;
  const walk = (id) => {
    for (const child of children.get(id) || []) {
      total += child.cpu;
      walk(child.pid);
    }
  };
  walk(pid);
  return total;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

for (const program of ['trimscope', 'stickmon']) {
  const page = fs.readFileSync(path.join(webBuild, `${program}.html`));
  console.log(`${program}.html: ${page.length} bytes, ${zlib.gzipSync(page, { level: 9 }).length} ` +
              'gzip-compressed (-9)');
}

const args = ['--headless', '--disable-gpu', '--autoplay-policy=no-user-gesture-required',
              '--disable-background-networking',
              '--disable-component-update', '--disable-sync', '--no-first-run',
              '--user-data-dir=' + fs.mkdtempSync(path.join(os.tmpdir(), 'bench-chromium-'))];
if (process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', args });

for (const program of ['trimscope', 'stickmon']) {
  const times = [];
  for (let load = 0; load < Loads; ++load) {
    const tab = await browser.newPage();
    await tab.goto(pathToFileURL(path.join(webBuild, `${program}.html`)).href);
    await tab.waitForFunction(() => window.pcHost && window.pcHost.firstFrameMs !== null);
    times.push(await tab.evaluate(() => window.pcHost.firstFrameMs));
    await tab.close();
  }
  times.sort((a, b) => a - b);
  console.log(`${program}.html from disk to the first frame: median ${times[Loads >> 1].toFixed(0)} ms ` +
              `(${times.map((t) => t.toFixed(0)).join(', ')} ms over ${Loads} loads)`);
}

// Pads as the Gamepad API gives them, announced as a browser does; every
// putImageData on the page's canvas timestamped.
function instrument() {
  window.testPads = [];
  navigator.getGamepads = () => window.testPads;
  window.setTestPad = (x, y, button = false) => {
    const had = window.testPads.length > 0;
    window.testPads = [{ index: 0, id: 'bench pad', connected: true, axes: [x, y, 0, 0],
                         buttons: [0, 1, 2, 3].map((i) => ({ pressed: i === 0 && button, value: 0 })) }];
    window.padSetAt = performance.now();
    if (!had) window.dispatchEvent(new Event('gamepadconnected'));
  };
  // Each pitch the oscillator is given, with when it takes it, on the
  // page's clock (the audio clock's time converted at the call).
  window.pitches = [];
  const oscillator = AudioContext.prototype.createOscillator;
  AudioContext.prototype.createOscillator = function () {
    const made = oscillator.call(this);
    made.frequency.audio = this;
    return made;
  };
  const setValue = AudioParam.prototype.setValueAtTime;
  AudioParam.prototype.setValueAtTime = function (value, time) {
    if (this.audio) {
      window.pitches.push({ hz: value, at: performance.now() + (time - this.audio.currentTime) * 1000 });
    }
    return setValue.call(this, value, time);
  };
  window.presentedAt = [];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    window.presentedAt.push(performance.now());
    return put.apply(this, args);
  };
}

const browserPid = browser.process().pid;
async function measure(label, windowPid) {
  await sleep(SettleMs);
  const pageBefore = treeCpuSeconds(browserPid);
  const windowBefore = windowPid ? treeCpuSeconds(windowPid) : 0;
  const startedAt = Date.now();
  await sleep(MeasureMs);
  const seconds = (Date.now() - startedAt) / 1000;
  const percent = (treeCpuSeconds(browserPid) - pageBefore) / seconds * 100;
  const windowPercent = windowPid ? (treeCpuSeconds(windowPid) - windowBefore) / seconds * 100 : null;
  console.log(`  ${label}: ${percent.toFixed(2)} % of a core over ${seconds.toFixed(1)} s` +
              (windowPid ? `; the SDL window (stickmon on Xvfb) meanwhile: ${windowPercent.toFixed(2)} %` : ''));
  return percent;
}

console.log(`CPU of the whole headless Chromium (software drawing), one tab at a time, ${SettleMs / 1000} s after each change:`);
const empty = await browser.newPage();
await empty.setContent('<p>an empty page that only listens for pads</p>');
await empty.evaluate(() => window.addEventListener('gamepadconnected', () => {}));
const emptyPercent = await measure('an empty page listening for pads');
await empty.close();

const tab = await browser.newPage();
await tab.evaluateOnNewDocument(instrument);
await tab.goto(pathToFileURL(path.join(webBuild, 'stickmon.html')).href);
await tab.waitForFunction(() => window.pcHost && window.pcHost.firstFrameMs !== null);
const window_ = spawn('xvfb-run', ['-a', path.join(nativeBuild, 'apps', 'stickmon'), '--display', 'window',
                                   '--joystick', 'mouse'], { stdio: 'ignore' });
const still = await measure('stickmon still, no pad', window_.pid);
await tab.evaluate(() => window.setTestPad(0, 0));
const withPad = await measure('stickmon still, a pad connected');
window_.kill('SIGTERM');
console.log(`  above the empty page: no pad ${(still - emptyPercent).toFixed(2)} %, ` +
            `a pad ${(withPad - emptyPercent).toFixed(2)} %`);

// A pad's move to the changed canvas.
const latencies = [];
for (let move = 0; move < 40; ++move) {
  const x = move % 2 ? 0.8 : -0.8;
  const latency = await tab.evaluate(async (value) => {
    const before = window.presentedAt.length;
    window.setTestPad(value, value);
    const until = performance.now() + 1000;
    while (window.presentedAt.length === before && performance.now() < until) {
      await new Promise((resolve) => setTimeout(resolve, 1));
    }
    return window.presentedAt.length > before ? window.presentedAt[before] - window.padSetAt : null;
  }, x);
  if (latency !== null) latencies.push(latency);
  await sleep(100 + (move * 37) % 50);
}
function summary(what, values) {
  values.sort((a, b) => a - b);
  const at = (q) => values[Math.min(values.length - 1, Math.floor(q * values.length))];
  const mean = values.reduce((a, b) => a + b, 0) / values.length;
  console.log(`${what} over ${values.length} moves: median ${at(0.5).toFixed(1)} ms, ` +
              `mean ${mean.toFixed(1)} ms, 95th percentile ${at(0.95).toFixed(1)} ms, ` +
              `maximum ${values[values.length - 1].toFixed(1)} ms`);
}
summary('a pad\'s move to the changed canvas', latencies);
await tab.close();

// A pad's move to its new pitch in trimscope's centering aid: to when the
// oscillator takes the pitch (the page's fixed delay included; the audio
// device's own latency not).
const tone = await browser.newPage();
await tone.evaluateOnNewDocument(instrument);
await tone.goto(pathToFileURL(path.join(webBuild, 'trimscope.html')).href);
await tone.waitForFunction(() => window.pcHost && window.pcHost.firstFrameMs !== null);
await tone.evaluate(() => window.setTestPad(0, 0));
await tone.keyboard.press('Space');
await sleep(500);
await tone.keyboard.press('g');
await sleep(1500);
for (const [x, y] of [[-1, -1], [1, -1], [1, 1], [-1, 1], [0, 0]]) {
  await tone.evaluate((px, py) => window.setTestPad(px, py), x, y);
  await sleep(150);
}
await tone.evaluate(() => window.setTestPad(0, 0, true));
await sleep(300);
await tone.evaluate(() => window.setTestPad(0, 0, false));
await sleep(1500);
const pitchLatencies = [];
for (let move = 0; move < 30; ++move) {
  const place = move % 2 ? 0.3 : -0.3;
  const latency = await tone.evaluate(async (value) => {
    const last = window.pitches.filter((p) => p.hz !== 1000).pop();
    const before = window.pitches.length;
    window.setTestPad(value, value);
    const setAt = window.padSetAt;
    const until = performance.now() + 2000;
    for (;;) {
      const fresh = window.pitches.slice(before).find((p) => p.hz !== 1000 && (!last || p.hz !== last.hz));
      if (fresh) return fresh.at - setAt;
      if (performance.now() > until) return null;
      await new Promise((resolve) => setTimeout(resolve, 5));
    }
  }, place);
  if (latency !== null) pitchLatencies.push(latency);
  await sleep(150 + (move * 29) % 60);
}
if (pitchLatencies.length > 0) {
  summary('a pad\'s move to its new pitch (trimscope\'s centering aid)', pitchLatencies);
} else {
  console.log('a pad\'s move to its new pitch: no pitch changed (is the page in the centering aid?)');
}
await tone.close();
await browser.close();
