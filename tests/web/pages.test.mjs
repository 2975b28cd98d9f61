// SPDX-License-Identifier: GPL-2.0-or-later
// The web pages in headless Chromium: opened from disk and from a local
// server, played with the keyboard and the mouse, and pcHost.run against the
// native executables byte for byte.
//
//   scripts/test-web.sh (PROJECT_ROOT, WEB_BUILD and NATIVE_BUILD name the folders)
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const root = path.resolve(process.env.PROJECT_ROOT || path.join(path.dirname(fileURLToPath(import.meta.url)), '../..'));
const webBuild = path.resolve(process.env.WEB_BUILD || path.join(root, 'build-web'));
const nativeBuild = path.resolve(process.env.NATIVE_BUILD || path.join(root, 'build'));
const dataDir = path.join(root, 'tests/data');
const native = (program) => path.join(nativeBuild, 'apps', program);

let browser;
let server;
let origin;
const problems = [];  // console errors and page errors of every page opened

async function openPage(url) {
  const page = await browser.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`${url}: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`${url}: ${error.message}`));
  page.on('request', (request) => {
    const target = request.url();
    if (!target.startsWith('file:') && !target.startsWith(origin) && !target.startsWith('data:') &&
        !target.startsWith('blob:')) {
      problems.push(`${url}: a request outside the page: ${target}`);
    }
  });
  await page.goto(url);
  await page.waitForFunction(() => window.pcHost && window.pcHost.firstFrameMs !== null,
                             { timeout: 30000 });
  return page;
}

const dumpOf = async (page) => JSON.parse(await page.evaluate(() => window.pcHost.dump()));
const textOf = async (page) => (await dumpOf(page)).text.join('\n');

async function waitForText(page, wanted, timeout = 10000) {
  const until = Date.now() + timeout;
  let text = '';
  while (Date.now() < until) {
    text = await textOf(page);
    if (wanted.test(text)) return text;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.fail(`the screen never showed ${wanted}:\n${text}`);
}

before(async () => {
  const args = ['--headless', '--disable-gpu', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--no-first-run',
                '--user-data-dir=' + fs.mkdtempSync(path.join(os.tmpdir(), 'pages-chromium-'))];
  if (process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', args });
  server = http.createServer((request, response) => {
    const name = path.basename(new URL(request.url, 'http://x').pathname);
    const file = path.join(webBuild, name);
    if (!name.endsWith('.html') || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': 'text/html' }).end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
});

after(async () => {
  await browser?.close();
  server?.close();
});

describe('a person at the page', () => {
  test('opened from disk, each page shows its program', async () => {
    for (const [program, wanted] of [['trimscope', /Trimscope - a graphical joystick calibrating tool/],
                                     ['stickmon', /PRESS F10 TO EXIT/]]) {
      const page = await openPage(pathToFileURL(path.join(webBuild, `${program}.html`)).href);
      await waitForText(page, wanted);
      const shape = await page.$eval('#screen', (canvas) => {
        const box = canvas.getBoundingClientRect();
        return { ratio: box.width / box.height, rendering: getComputedStyle(canvas).imageRendering };
      });
      assert.ok(Math.abs(shape.ratio - 4 / 3) < 0.01, `${program}: the screen is 4:3`);
      assert.equal(shape.rendering, 'pixelated');
      await page.close();
    }
  });

  test('served, a key reaches the button test and the mouse moves stick A', async () => {
    const trimscope = await openPage(`${origin}/trimscope.html`);
    await waitForText(trimscope, /graphical joystick calibrating tool/);
    await trimscope.keyboard.press('Space');
    await waitForText(trimscope, /Press any or both of the joystick buttons/);
    await trimscope.close();

    const stickmon = await openPage(`${origin}/stickmon.html?machine=cga`);
    // The row of numbers below joystick A's labels.
    const readingOfA = async () => (await textOf(stickmon)).match(/JOYSTICK {2}A.*\n\s*(\d+)\s+(\d+)/);
    await waitForText(stickmon, /JOYSTICK {2}A/);
    const box = await (await stickmon.$('#screen')).boundingBox();
    await stickmon.mouse.move(box.x + box.width * 0.05, box.y + box.height * 0.05);
    await new Promise((resolve) => setTimeout(resolve, 400));
    const topLeft = await readingOfA();
    await stickmon.mouse.move(box.x + box.width * 0.95, box.y + box.height * 0.95);
    await new Promise((resolve) => setTimeout(resolve, 400));
    const bottomRight = await readingOfA();
    const [x1, y1] = topLeft.slice(1).map(Number);
    const [x2, y2] = bottomRight.slice(1).map(Number);
    assert.ok(x2 > x1 + 100 && y2 > y1 + 100, `stick A followed the mouse: ${topLeft} / ${bottomRight}`);
    await stickmon.close();
  });

  test('gamepads drive joysticks A and B, and are followed as they come and go', async () => {
    const page = await browser.newPage();
    page.on('pageerror', (error) => problems.push(`gamepad page: ${error.message}`));
    // Pads as the Gamepad API gives them, set by the test.
    await page.evaluateOnNewDocument(() => {
      window.testPads = [];
      navigator.getGamepads = () => window.testPads;
    });
    await page.goto(`${origin}/stickmon.html`);
    await page.waitForFunction(() => window.pcHost && window.pcHost.firstFrameMs !== null);
    const pad = (x, y, pressed) => ({ id: 'test pad', axes: [x, y],
                                      buttons: [{ pressed }, { pressed: false }] });
    const readings = async () => {
      const text = await textOf(page);
      const numbers = (label) => text.match(new RegExp(`JOYSTICK {2}${label}.*\\n\\s*(\\d+)\\s+(\\d+)\\s+(-?\\d+)`))
        .slice(1).map(Number);
      return { a: numbers('A'), b: numbers('B') };
    };
    const settle = () => new Promise((resolve) => setTimeout(resolve, 400));
    await page.evaluate((low, high) => { window.testPads = [low, high]; },
                        pad(-1, -1, true), pad(1, 1, false));
    await settle();
    const both = await readings();
    assert.ok(both.a[0] < 40 && both.a[1] < 40, `pad 0 low: ${both.a}`);
    assert.notEqual(both.a[2], 0, 'pad 0\'s button 1 is joystick A\'s');
    assert.ok(both.b[0] > 180 && both.b[1] > 180, `pad 1 high: ${both.b}`);
    await page.evaluate((low) => { window.testPads = [low, null]; }, pad(-1, -1, true));
    await settle();
    // Joystick B is unplugged with its pad (what stickmon then shows is the
    // program's: the native replay test covers it).
    assert.match(await page.evaluate(() => window.pcHost.record()), /stick b none\n$/);
    await page.evaluate((high) => { window.testPads = [null, high]; }, pad(1, 1, false));
    await settle();
    const back = await readings();
    assert.ok(back.a[0] > 180, `the first pad there drives joystick A: ${back.a}`);
    await page.close();
  });

  test('a bad option in the address shows the executable\'s message', async () => {
    const expected = spawnSync(native('trimscope'), ['--machine=ega-256'], { encoding: 'utf8' });
    assert.equal(expected.status, 64);
    const page = await browser.newPage();
    page.on('pageerror', (error) => problems.push(`bad option page: ${error.message}`));
    await page.goto(pathToFileURL(path.join(webBuild, 'trimscope.html')).href + '?machine=ega-256');
    await page.waitForFunction(() => window.pcHost && window.pcHost.exitStatus !== null);
    const shown = await page.$eval('#status', (line) => line.textContent);
    assert.equal(shown, expected.stderr.trim());
    assert.equal(await page.$eval('#screen', (canvas) => canvas.style.display), 'none');
    await page.close();
  });

  test('a run played in the page replays natively to the same screen', async () => {
    const page = await openPage(`${origin}/stickmon.html?machine=ega`);
    await waitForText(page, /JOYSTICK {2}A/);
    const box = await (await page.$('#screen')).boundingBox();
    await page.mouse.move(box.x + box.width * 0.3, box.y + box.height * 0.7);
    await page.mouse.down();
    await new Promise((resolve) => setTimeout(resolve, 300));
    await page.mouse.move(box.x + box.width * 0.8, box.y + box.height * 0.2);
    await new Promise((resolve) => setTimeout(resolve, 300));
    await page.mouse.up();
    await page.keyboard.press('a');
    await new Promise((resolve) => setTimeout(resolve, 200));
    await page.keyboard.press('F10');
    // The last screen stays, with the exit status, until the next key.
    await page.waitForFunction(() => /exit status 0/.test(document.getElementById('hostline').textContent),
                               { timeout: 10000 });
    assert.equal(await page.evaluate(() => window.pcHost.exitStatus), null);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.pcHost.exitStatus !== null, { timeout: 10000 });
    const record = await page.evaluate(() => window.pcHost.record());
    const pageDump = await page.evaluate(() => window.pcHost.dump());
    const pageShot = Buffer.from(await page.evaluate(() => Array.from(window.pcHost.screenshot())));
    assert.match(record, /button a1 down/);
    assert.match(record, /down f10/);

    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'pages-replay-'));
    fs.writeFileSync(path.join(folder, 'run.txt'), record);
    const replay = spawnSync(native('stickmon'), ['--machine', 'ega', '--script', 'run.txt', '--dump',
                                                  'd.json', '--screenshot', 's.png'],
                             { cwd: folder, encoding: 'utf8' });
    assert.equal(replay.status, await page.evaluate(() => window.pcHost.exitStatus), replay.stderr);
    assert.equal(fs.readFileSync(path.join(folder, 'd.json'), 'utf8'), pageDump);
    assert.ok(fs.readFileSync(path.join(folder, 's.png')).equals(pageShot), 'the same screenshot');
    fs.rmSync(folder, { recursive: true });
    await page.close();
  });
});

describe('pcHost.run', () => {
  const outputs = ['--dump', 'end.json', '--screenshot', 'end.png', '--tone-log', 'tones.txt'];
  const cases = [
    ['trimscope', ['--machine', 'vga', '--script', 'trimscope_full.txt', ...outputs]],
    ['trimscope', ['--machine', 'cga', '--script', 'trimscope_full.txt', ...outputs]],
    ['trimscope', ['--machine', 'olivetti-ega', '--script', 'trimscope_esc.txt', ...outputs]],
    ['trimscope', ['--machine', 'hercules', '--start-attribute', '0x70', ...outputs]],
    ['trimscope', ['--machine', 'vga-mono', '--script', 'trimscope_no_stick.txt', '--timeout', '3000',
                   ...outputs]],
    ['trimscope', ['--script', 'bad_key.txt']],
    ['trimscope', ['--machine', 'ega-256']],
    ['stickmon', ['--machine', 'mcga', '--script', 'stickmon_monitor.txt', ...outputs]],
    ['stickmon', ['--machine', 'mda', '--script', 'stickmon_keys.txt', '--timeout', '1000', ...outputs]],
    ['stickmon', ['--machine', 'ega-64k', '--script', 'stickmon_no_adapter.txt', ...outputs]],
  ];
  const pages = {};
  before(async () => {
    for (const program of ['trimscope', 'stickmon']) {
      pages[program] = await openPage(pathToFileURL(path.join(webBuild, `${program}.html`)).href);
    }
  });
  after(async () => Promise.all(Object.values(pages).map((page) => page.close())));

  for (const [program, args] of cases) {
    test(`${program} ${args.join(' ')}`, async () => {
      const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'pages-run-'));
      const files = {};
      for (const name of args.filter((arg) => arg.endsWith('.txt') && arg !== 'tones.txt')) {
        fs.copyFileSync(path.join(dataDir, name), path.join(folder, name));
        files[name] = fs.readFileSync(path.join(folder, name), 'utf8');
      }
      const before = new Set(fs.readdirSync(folder));
      const expected = spawnSync(native(program), args, { cwd: folder, encoding: 'utf8' });
      const written = fs.readdirSync(folder).filter((name) => !before.has(name)).sort();

      const actual = await pages[program].evaluate(async (runArgs, runFiles) => {
        const result = await window.pcHost.run(runArgs, runFiles);
        const files = {};
        for (const [name, bytes] of Object.entries(result.files)) files[name] = Array.from(bytes);
        return { status: result.status, stderr: result.stderr, files };
      }, args, files);

      assert.equal(actual.status, expected.status);
      assert.equal(actual.stderr, expected.stderr);
      assert.deepEqual(Object.keys(actual.files).sort(), written);
      for (const name of written) {
        assert.ok(Buffer.from(actual.files[name]).equals(fs.readFileSync(path.join(folder, name))),
                  `${name} is byte-identical`);
      }
      fs.rmSync(folder, { recursive: true });
    });
  }
});

test('no page wrote an error to its console or asked for anything outside itself', () => {
  assert.deepEqual(problems, []);
});
