// SPDX-License-Identifier: GPL-2.0-or-later
// What the web pages cost: each page's size (plain and gzip-compressed), the
// time from opening the page to its first frame, the host CPU of a still
// stickmon page (without a pad, and with one connected) beside an empty page
// that only listens for pads and the window front end's, measured in the
// same run, a pad's move to the changed canvas, and a pad's move to its new
// pitch beside what the program itself takes for it (the native tone log of
// the same moves in virtual time).  With BASELINE_WEB (another build's
// pages, e.g. main's) the CPU and the pitch figures are measured for both,
// ROUNDS times in turn, and their medians printed side by side.
//
//   scripts/bench-web.sh
//   BASELINE_WEB=/path/to/main/build-web ROUNDS=3 scripts/bench-web.sh
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const root = path.resolve(process.env.PROJECT_ROOT || '.');
const webBuild = path.resolve(process.env.WEB_BUILD || path.join(root, 'build-web'));
const nativeBuild = path.resolve(process.env.NATIVE_BUILD || path.join(root, 'build'));
const baselineWeb = process.env.BASELINE_WEB ? path.resolve(process.env.BASELINE_WEB) : null;
const Rounds = Number(process.env.ROUNDS || 3);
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

const median = (values) => {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted[sorted.length >> 1];
};
function summary(what, values) {
  values.sort((a, b) => a - b);
  const at = (q) => values[Math.min(values.length - 1, Math.floor(q * values.length))];
  const mean = values.reduce((a, b) => a + b, 0) / values.length;
  console.log(`${what} over ${values.length} moves: median ${at(0.5).toFixed(1)} ms, ` +
              `mean ${mean.toFixed(1)} ms, 95th percentile ${at(0.95).toFixed(1)} ms, ` +
              `maximum ${values[values.length - 1].toFixed(1)} ms`);
}

async function emptyPage() {
  const empty = await browser.newPage();
  await empty.setContent('<p>an empty page that only listens for pads</p>');
  await empty.evaluate(() => window.addEventListener('gamepadconnected', () => {}));
  const percent = await measure('an empty page listening for pads');
  await empty.close();
  return percent;
}

async function openPage(web, program) {
  const tab = await browser.newPage();
  await tab.evaluateOnNewDocument(instrument);
  await tab.goto(pathToFileURL(path.join(web, `${program}.html`)).href);
  await tab.waitForFunction(() => window.pcHost && window.pcHost.firstFrameMs !== null);
  return tab;
}

// A still stickmon without a pad and with one; the tab is left open, a pad
// connected.
async function stickmonCpu(web, label, windowPid) {
  const tab = await openPage(web, 'stickmon');
  const still = await measure(`${label}stickmon still, no pad`, windowPid);
  await tab.evaluate(() => window.setTestPad(0, 0));
  const withPad = await measure(`${label}stickmon still, a pad connected`);
  return { tab, still, withPad };
}

// A pad's move to its new pitch in trimscope's centering aid: to when the
// oscillator takes the pitch (the page's fixed delay included; the audio
// device's own latency not).  The moves come 150 to 209 ms apart.
const PitchMoves = 30;
const moveGap = (move) => 150 + (move * 29) % 60;
const MovePlace = (move) => (move % 2 ? 0.3 : -0.3);
async function pitchLatencies(web) {
  const tone = await openPage(web, 'trimscope');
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
  const latencies = [];
  for (let move = 0; move < PitchMoves; ++move) {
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
    }, MovePlace(move));
    if (latency !== null) latencies.push(latency);
    await sleep(moveGap(move));
  }
  await tone.close();
  return latencies;
}

// What the program itself takes from a move to its new pitch: the same
// moves in a native scripted run, from the virtual time each enters the PC
// to the first new pitch in the tone log.
function programPitchDelays() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'bench-tones-'));
  const lines = ['at 300 key space', 'at 400 key g', 'at 1500 stick a 10% 10%', 'at 1600 stick a 90% 10%',
                 'at 1700 stick a 90% 90%', 'at 1800 stick a 10% 90%', 'at 2000 button a1 down',
                 'at 2050 button a1 up', 'at 2100 stick a 50% 50%'];
  const moves = [];
  for (let move = 0, at = 3000; move < PitchMoves; at += moveGap(move), ++move) {
    const place = `${Math.round((MovePlace(move) + 1) * 50)}%`;
    lines.push(`at ${at} stick a ${place} ${place}`);
    moves.push(at * 1000);
  }
  fs.writeFileSync(path.join(folder, 'run.txt'), lines.join('\n') + '\n');
  spawnSync(path.join(nativeBuild, 'apps', 'trimscope'),
            ['--script', 'run.txt', '--timeout', String(Math.ceil(moves.at(-1) / 1000) + 1000), '--tone-log', 'tones.txt'],
            { cwd: folder });
  const tones = fs.readFileSync(path.join(folder, 'tones.txt'), 'utf8').trim().split('\n')
    .map((line) => line.split(' ')).map(([us, on, hz]) => ({ us: Number(us), on: on === 'on', hz: Number(hz || 0) }));
  fs.rmSync(folder, { recursive: true });
  const pitched = tones.filter((tone) => tone.on && tone.hz !== 1000);
  return moves.flatMap((at) => {
    const before = pitched.filter((tone) => tone.us < at).pop();
    const fresh = pitched.find((tone) => tone.us >= at && (!before || tone.hz !== before.hz));
    return fresh ? [(fresh.us - at) / 1000] : [];
  });
}

const window_ = spawn('xvfb-run', ['-a', path.join(nativeBuild, 'apps', 'stickmon'), '--display', 'window',
                                   '--joystick', 'mouse'], { stdio: 'ignore' });
console.log(`CPU of the whole headless Chromium (software drawing), one tab at a time, ${SettleMs / 1000} s after each change:`);
let tab;
if (!baselineWeb) {
  const emptyPercent = await emptyPage();
  const measured = await stickmonCpu(webBuild, '', window_.pid);
  tab = measured.tab;
  console.log(`  above the empty page: no pad ${(measured.still - emptyPercent).toFixed(2)} %, ` +
              `a pad ${(measured.withPad - emptyPercent).toFixed(2)} %`);
} else {
  // Each round: the empty page, then the baseline's stickmon and this one's.
  const figures = { empty: [], baseline: { still: [], withPad: [] }, current: { still: [], withPad: [] } };
  for (let round = 0; round < Rounds; ++round) {
    console.log(` round ${round + 1} of ${Rounds}:`);
    figures.empty.push(await emptyPage());
    for (const [which, web] of [['baseline', baselineWeb], ['current', webBuild]]) {
      const measured = await stickmonCpu(web, `${which}: `, window_.pid);
      await measured.tab.close();
      figures[which].still.push(measured.still);
      figures[which].withPad.push(measured.withPad);
    }
  }
  const empty = median(figures.empty);
  console.log(`medians over ${Rounds} rounds: the empty page ${empty.toFixed(2)} %`);
  for (const which of ['baseline', 'current']) {
    const still = median(figures[which].still);
    const withPad = median(figures[which].withPad);
    console.log(`  ${which} (${which === 'baseline' ? baselineWeb : webBuild}): no pad ${still.toFixed(2)} % ` +
                `(${(still - empty).toFixed(2)} above the empty page), a pad ${withPad.toFixed(2)} % ` +
                `(${(withPad - empty).toFixed(2)} above)`);
  }
  tab = await openPage(webBuild, 'stickmon');
  await tab.evaluate(() => window.setTestPad(0, 0));
  await sleep(1000);
}
window_.kill('SIGTERM');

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
summary('a pad\'s move to the changed canvas', latencies);
await tab.close();

summary('the program\'s own share: a move entering the PC to its new pitch (native tone log, virtual time)',
        programPitchDelays());
const pitchBuilds = baselineWeb ? [['baseline', baselineWeb], ['current', webBuild]] : [['', webBuild]];
for (const [which, web] of pitchBuilds) {
  const pitches = await pitchLatencies(web);
  const what = `a pad's move to its new pitch (trimscope's centering aid${which ? ', ' + which : ''})`;
  if (pitches.length > 0) {
    summary(what, pitches);
  } else {
    console.log(`${what}: no pitch changed (is the page in the centering aid?)`);
  }
}
await browser.close();
