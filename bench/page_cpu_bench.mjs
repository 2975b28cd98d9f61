// SPDX-License-Identifier: GPL-2.0-or-later
// What the web pages cost: each page's size (plain and gzip-compressed), the
// time from opening the page to its first frame, and the host CPU of an idle
// paced page beside the window front end's, measured over the same seconds:
// stickmon monitoring a stick nobody moves, in headless Chromium and in an
// SDL window on a virtual X server (xvfb-run).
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

const args = ['--headless', '--disable-gpu', '--disable-background-networking',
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

// The idle page and the idle window, side by side.
const tab = await browser.newPage();
await tab.goto(pathToFileURL(path.join(webBuild, 'stickmon.html')).href);
await tab.waitForFunction(() => window.pcHost && window.pcHost.firstFrameMs !== null);
const window = spawn('xvfb-run', ['-a', path.join(nativeBuild, 'apps', 'stickmon'), '--display', 'window',
                                  '--joystick', 'mouse'], { stdio: 'ignore' });
await sleep(WarmUpMs);
const browserPid = browser.process().pid;
const pageBefore = treeCpuSeconds(browserPid);
const windowBefore = treeCpuSeconds(window.pid);
const startedAt = Date.now();
await sleep(MeasureMs);
const seconds = (Date.now() - startedAt) / 1000;
const pagePercent = (treeCpuSeconds(browserPid) - pageBefore) / seconds * 100;
const windowPercent = (treeCpuSeconds(window.pid) - windowBefore) / seconds * 100;
console.log(`idle stickmon over the same ${seconds.toFixed(1)} s, CPU of one core:`);
console.log(`  web page (all of headless Chromium, software drawing): ${pagePercent.toFixed(1)} %`);
console.log(`  SDL window (stickmon with Xvfb): ${windowPercent.toFixed(1)} %`);
console.log(`  page / window: ${(pagePercent / windowPercent).toFixed(2)}`);
window.kill('SIGTERM');
await tab.close();

// What the browser alone costs for a page that asks for every frame, as the
// paced page does.
const blank = await browser.newPage();
await blank.setContent('<p>a page that asks for every frame</p>');
await blank.evaluate(() => { const frame = () => requestAnimationFrame(frame); frame(); });
await sleep(WarmUpMs);
const blankBefore = treeCpuSeconds(browserPid);
await sleep(MeasureMs);
console.log(`  for comparison, an empty page asking for every frame: ` +
            `${((treeCpuSeconds(browserPid) - blankBefore) / (MeasureMs / 1000) * 100).toFixed(1)} %`);
await browser.close();
