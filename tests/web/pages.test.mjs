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
import zlib from 'node:zlib';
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

// Pads as the Gamepad API gives them, set by the test: navigator.getGamepads
// reports window.testPads, and each change is announced as a browser does.
function presentPads() {
  window.testPads = [];
  navigator.getGamepads = () => window.testPads;
  window.setTestPads = (list) => {
    const there = (pads) => new Set(pads.flatMap((pad, index) => (pad ? [index] : [])));
    const before = there(window.testPads);
    window.testPads = list.map((pad, index) => pad && { ...pad, index, connected: true,
      buttons: pad.buttons.map((pressed) => ({ pressed, value: pressed ? 1 : 0 })) });
    const after = there(window.testPads);
    for (const index of before) {
      if (!after.has(index)) window.dispatchEvent(new Event('gamepaddisconnected'));
    }
    for (const index of after) {
      if (!before.has(index)) window.dispatchEvent(new Event('gamepadconnected'));
    }
  };
}
// A standard-mapping pad: four axes, and buttons (true while down) padded
// to four.
const testPad = (x, y, x2, y2, buttons) => ({
  id: 'Test pad (STANDARD GAMEPAD)', mapping: 'standard', axes: [x, y, x2, y2],
  buttons: [0, 1, 2, 3].map((i) => Boolean(buttons[i])),
});
const settle = () => new Promise((resolve) => setTimeout(resolve, 400));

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
  // Web Audio runs without a gesture: the tone test replays a run itself.
  const args = ['--headless', '--disable-gpu', '--autoplay-policy=no-user-gesture-required',
                '--disable-background-networking',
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
      // Whole device pixels for each of the adapter's pixels, across and down.
      const shape = await page.$eval('#screen', (canvas) => {
        const box = canvas.getBoundingClientRect();
        return { across: box.width * devicePixelRatio / canvas.width,
                 down: box.height * devicePixelRatio / canvas.height,
                 rendering: getComputedStyle(canvas).imageRendering };
      });
      assert.ok(Number.isInteger(shape.across) && Number.isInteger(shape.down) && shape.across >= 1,
                `${program}: whole device pixels: ${JSON.stringify(shape)}`);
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

  test('gamepads drive joysticks A and B as the window maps them, and are followed as they come and go', async () => {
    const page = await browser.newPage();
    page.on('pageerror', (error) => problems.push(`gamepad page: ${error.message}`));
    await page.evaluateOnNewDocument(presentPads);
    await page.goto(`${origin}/stickmon.html`);
    await page.waitForFunction(() => window.pcHost && window.pcHost.firstFrameMs !== null);
    const readings = async () => {
      const text = await textOf(page);
      const numbers = (label) => text.match(new RegExp(`JOYSTICK {2}${label}.*\\n\\s*(\\d+)\\s+(\\d+)\\s+(-?\\d+)`))
        .slice(1).map(Number);
      return { a: numbers('A'), b: numbers('B') };
    };
    // The sticks' last lines in the record: what reached the game port.
    const lastLine = async (stick) => {
      const lines = (await page.evaluate(() => window.pcHost.record())).split('\n')
        .filter((line) => line.includes(`stick ${stick} `));
      return lines[lines.length - 1];
    };
    const setPads = (pads) => page.evaluate((list) => window.setTestPads(list), pads);

    // One pad: its left stick and buttons 0 and 1 for A, its right stick
    // and buttons 2 and 3 for B.
    await setPads([testPad(-1, -1, 1, 1, [true, false, false, false])]);
    await settle();
    let seen = await readings();
    assert.ok(seen.a[0] < 40 && seen.a[1] < 40, `pad 0's left stick low: ${seen.a}`);
    assert.ok(seen.b[0] > 180 && seen.b[1] > 180, `pad 0's right stick is joystick B: ${seen.b}`);
    await setPads([testPad(-1, -1, 1, 1, [false, false, true, false])]);
    await settle();
    assert.match(await page.evaluate(() => window.pcHost.record()), /button b1 down/);

    // Two pads: the second is joystick B, the first's right stick no more.
    await setPads([testPad(-1, -1, -1, -1, []), testPad(1, 1, 1, 1, [])]);
    await settle();
    seen = await readings();
    assert.ok(seen.b[0] > 180, `pad 1 drives joystick B: ${seen.b}`);
    // Pad 0 gone: joystick A unplugged, pad 1 stays on B; back, A again.
    await setPads([null, testPad(1, 1, 1, 1, [])]);
    await settle();
    assert.match(await lastLine('a'), /stick a none$/);
    seen = await readings();
    assert.ok(seen.b[0] > 180, `pad 1 still drives joystick B: ${seen.b}`);
    await setPads([testPad(1, -1, 0, 0, []), testPad(1, 1, 1, 1, [])]);
    await settle();
    seen = await readings();
    assert.ok(seen.a[0] > 180 && seen.a[1] < 40, `pad 0 drives joystick A again: ${seen.a}`);
    // Every pad gone: A stays unplugged, not handed back to the mouse.
    await setPads([]);
    await settle();
    const box = await (await page.$('#screen')).boundingBox();
    await page.mouse.move(box.x + box.width * 0.2, box.y + box.height * 0.2);
    await settle();
    assert.match(await lastLine('a'), /stick a none$/);
    assert.match(await lastLine('b'), /stick b none$/);
    await page.close();
  });

  test('joystick=1 waits for that pad, and only it drives joystick A', async () => {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(presentPads);
    await page.goto(`${origin}/stickmon.html?joystick=1&stick-b=centred`);
    await page.waitForFunction(() => window.pcHost && window.pcHost.firstFrameMs !== null);
    await page.evaluate((list) => window.setTestPads(list), [testPad(-1, -1, 0, 0, [])]);
    await settle();
    const record = () => page.evaluate(() => window.pcHost.record());
    assert.doesNotMatch(await record(), /stick a \d/, 'pad 0 is not the one named');
    await page.evaluate((list) => window.setTestPads(list),
                        [testPad(-1, -1, 0, 0, []), testPad(1, 1, 0, 0, [])]);
    await settle();
    assert.match(await record(), /stick a 100% 100%/);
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

describe('what the page shows, on a phone too, and a run shared as a link', () => {
  test('each pad by its id, what drives which joystick, live', async () => {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(presentPads);
    await page.goto(`${origin}/stickmon.html`);
    await page.waitForFunction(() => window.pcHost && window.pcHost.firstFrameMs !== null);
    await page.evaluate((list) => window.setTestPads(list),
                        [testPad(-1, 0.5, 0, 0, [false, true, false, false])]);
    await settle();
    const row = () => page.$eval('.pad[data-index="0"]', (element) => ({
      text: element.innerText,
      lit: [...element.querySelectorAll('.button')].map((box) => box.classList.contains('down')),
      dot: element.querySelector('.dot').style.left,
    }));
    let shown = await row();
    assert.match(shown.text, /pad 0: Test pad \(STANDARD GAMEPAD\) - drives joysticks A and B/);
    assert.match(shown.text, /axis 0 x -1\.00\s*-> joystick A X/);
    assert.match(shown.text, /axis 3 y 0\.00\s*-> joystick B Y/);
    assert.match(shown.text, /3 -> joystick B button 2/);
    assert.deepEqual(shown.lit, [false, true, false, false]);
    assert.equal(shown.dot, '0%');
    await page.evaluate((list) => window.setTestPads(list),
                        [testPad(1, 0.5, 0, 0, [true, false, false, false])]);
    await settle();
    shown = await row();
    assert.deepEqual(shown.lit, [true, false, false, false]);
    assert.equal(shown.dot, '100%');
    // A second pad takes joystick B: the first's right stick then reaches nothing.
    await page.evaluate((list) => window.setTestPads(list),
                        [testPad(1, 0.5, 0, 0, []), testPad(0, 0, 0, 0, [])]);
    await settle();
    shown = await row();
    assert.match(shown.text, /- drives joystick A\n/);
    assert.doesNotMatch(shown.text, /joystick B/);
    assert.match(await page.$eval('.pad[data-index="1"]', (e) => e.innerText), /- drives joystick B/);
    await page.close();
  });

  test('?help, ?version and ?list-joysticks show their text', async () => {
    for (const option of ['help', 'version', 'list-joysticks']) {
      const expected = spawnSync(native('stickmon'), [`--${option}`], { encoding: 'utf8' });
      const page = await browser.newPage();
      await page.goto(`${origin}/stickmon.html?${option}`);
      await page.waitForFunction(() => window.pcHost && window.pcHost.exitStatus !== null);
      const shown = await page.$eval('#output', (box) => (box.hidden ? '' : box.textContent));
      if (option === 'list-joysticks') {
        assert.ok(shown.startsWith('no host joysticks found\n  Connect a pad'), shown);
      } else {
        assert.equal(shown, expected.stdout);
      }
      await page.close();
    }
  });

  test('the screen at whole device pixels: 640x200 twice as many down as across', async () => {
    // Device pixels counted: at a ratio of 2 the finer steps come closer to
    // 4:3 (1280x1000).
    for (const [ratio, across, down] of [[1, 1, 2], [2, 2, 5]]) {
      const page = await browser.newPage();
      await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: ratio });
      await page.goto(`${origin}/stickmon.html?machine=cga`);
      await page.waitForFunction(() => window.pcHost && window.pcHost.firstFrameMs !== null);
      await waitForText(page, /JOYSTICK {2}A/);
      assert.deepEqual(await page.evaluate(() => window.pcHost.screenScale), { across, down });
      await page.close();
    }
  });

  test('the Full screen button shows the screen alone at a whole scale, and leaves it again', async () => {
    // 640x200 at 1280x1080: on the page, below the bar, 2 across by 4 down
    // fit; the whole screen, above the button that leaves it, takes 2 by 5,
    // exactly 4:3.
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 1080 });
    await page.goto(`${origin}/stickmon.html?machine=cga`);
    await page.waitForFunction(() => window.pcHost && window.pcHost.firstFrameMs !== null);
    await waitForText(page, /JOYSTICK {2}A/);
    assert.deepEqual(await page.evaluate(() => window.pcHost.screenScale), { across: 2, down: 4 });
    const before = await page.evaluate(() => document.getElementById('screen').style.height);
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'screenbox');
    await page.waitForFunction(() => !document.getElementById('leavefullscreen').hidden);
    const shown = await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const box = document.getElementById('screenbox');
      return { scale: window.pcHost.screenScale, width: parseFloat(canvas.style.width),
               height: parseFloat(canvas.style.height), roomWidth: box.clientWidth,
               roomHeight: box.clientHeight, canvasWidth: canvas.width, canvasHeight: canvas.height,
               focused: document.activeElement === canvas };
    });
    assert.deepEqual(shown.scale, { across: 2, down: 5 });
    assert.equal(shown.width, shown.canvasWidth * shown.scale.across);
    assert.equal(shown.height, shown.canvasHeight * shown.scale.down);
    assert.ok(shown.width <= shown.roomWidth && shown.height <= shown.roomHeight,
              `${shown.width}x${shown.height} fits ${shown.roomWidth}x${shown.roomHeight}`);
    assert.ok(shown.focused, 'keys still go to the PC');
    await page.click('#leavefullscreen');
    await page.waitForFunction(() => document.fullscreenElement === null);
    await page.waitForFunction((height) => document.getElementById('screen').style.height === height,
                               {}, before);
    assert.deepEqual(await page.evaluate(() => window.pcHost.screenScale), { across: 2, down: 4 });
    await page.close();
  });

  test('at 390 CSS pixels with touch: keys under the screen, a finger moves stick A', async () => {
    const page = await browser.newPage();
    await page.setViewport({ width: 390, height: 844, hasTouch: true, isMobile: true });
    await page.goto(`${origin}/trimscope.html`);
    await page.waitForFunction(() => window.pcHost && window.pcHost.firstFrameMs !== null);
    await waitForText(page, /graphical joystick calibrating tool/);
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= 390),
              'no scrolling sideways');
    // Not even one device pixel each fits: smoothly down to the room.
    assert.equal(await page.evaluate(() => window.pcHost.screenScale), null);
    const tap = async (label) => {
      const buttons = await page.$$('#touch button');
      for (const button of buttons) {
        if (await button.evaluate((b) => b.textContent) === label) return button.tap();
      }
      assert.fail(`no on-screen key ${label}`);
    };
    await tap('any key');
    await waitForText(page, /Press any or both of the joystick buttons/);
    const box = await (await page.$('#screen')).boundingBox();
    await page.touchscreen.touchStart(box.x + box.width * 0.5, box.y + box.height * 0.5);
    await page.touchscreen.touchMove(box.x + box.width * 0.9, box.y + box.height * 0.1);
    await page.touchscreen.touchEnd();
    await tap('A button 2');
    await settle();
    const record = await page.evaluate(() => window.pcHost.record());
    assert.match(record, /stick a 9\d(\.\d+)?% \d(\.\d+)?%/, 'the finger moved stick A');
    const buttonLines = record.split('\n').filter((line) => / button a/.test(line));
    assert.match(buttonLines[0], /button a2 down/, 'the drag pressed no button, the key button 2');
    await page.close();
  });

  test('small things: the other page keeps the machine, the Mute box follows ?mute and Ctrl+] m',
       async () => {
    const page = await openPage(`${origin}/stickmon.html?mute`);
    assert.equal(await page.$eval('#mute', (box) => box.checked), true);
    await page.select('#machine', 'ega');
    await page.waitForFunction(() => window.pcHost.firstFrameMs !== null);
    assert.match(await page.$eval('#other', (link) => link.href), /trimscope\.html\?mute=?&machine=ega$/);
    await page.focus('#screen');
    await page.keyboard.down('Control');
    await page.keyboard.press('BracketRight');
    await page.keyboard.up('Control');
    await page.keyboard.press('m');
    await page.waitForFunction(() => !document.getElementById('mute').checked);
    await page.keyboard.press('Escape');
    await page.keyboard.press('F10');
    await page.waitForFunction(() => /press a key to leave/.test(document.getElementById('hostline').textContent));
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.pcHost.exitStatus !== null);
    assert.equal(await page.$eval('#hostline', (line) => line.textContent), '');
    await page.close();
  });

  test('a pad-driven run shared as a link replays to the same screen, natively too', async () => {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(presentPads);
    await page.goto(`${origin}/stickmon.html?machine=ega`);
    await page.waitForFunction(() => window.pcHost && window.pcHost.firstFrameMs !== null);
    const moves = [[-1, -1, 1, 1, [true]], [0.5, -0.3, -0.2, 0.7, [false, true, true]], [0.9, 0.1, 0, 0, []]];
    for (const [x, y, x2, y2, buttons] of moves) {
      await page.evaluate((list) => window.setTestPads(list), [testPad(x, y, x2, y2, buttons)]);
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
    await page.keyboard.press('a');
    await new Promise((resolve) => setTimeout(resolve, 200));
    const made = await page.evaluate(() => window.pcHost.link());
    assert.ok(made.link, made.error);
    assert.match(made.link, /#record=[A-Za-z0-9_-]+$/);
    assert.match(made.record, /stick b [\d.]+% [\d.]+%/, 'the second stick drove joystick B');
    await page.close();

    const replay = await browser.newPage();
    replay.on('pageerror', (error) => problems.push(`replay page: ${error.message}`));
    await replay.goto(made.link);
    await replay.waitForFunction(() => window.pcHost && window.pcHost.exitStatus !== null,
                                 { timeout: 30000 });
    assert.equal(await replay.evaluate(() => window.pcHost.dump()), made.dump);
    assert.match(await replay.$eval('#status', (line) => line.textContent), /replayed up to the time/);
    await replay.close();

    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'pages-link-'));
    fs.writeFileSync(path.join(folder, 'run.txt'), made.record);
    const native_ = spawnSync(native('stickmon'), ['--machine', 'ega', '--script', 'run.txt',
                                                   '--timeout', String(made.ms), '--dump', 'd.json'],
                              { cwd: folder, encoding: 'utf8' });
    assert.equal(native_.status, 124, native_.stderr);
    assert.equal(fs.readFileSync(path.join(folder, 'd.json'), 'utf8'), made.dump);
    fs.rmSync(folder, { recursive: true });
  });

  test('every change of a run\'s tone log reaches the oscillator in order, at its time plus the delay',
       async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'pages-tones-'));
    const script = fs.readFileSync(path.join(dataDir, 'trimscope_full.txt'), 'utf8');
    fs.writeFileSync(path.join(folder, 'run.txt'), script);
    const ms = 3500;
    spawnSync(native('trimscope'), ['--script', 'run.txt', '--timeout', String(ms), '--tone-log', 'tones.txt'],
              { cwd: folder });
    const logged = fs.readFileSync(path.join(folder, 'tones.txt'), 'utf8').trim().split('\n')
      .map((line) => line.split(' ')).map(([us, on, hz]) => ({ s: Number(us) / 1e6, on: on === 'on', hz: Number(hz || 0) }));
    fs.rmSync(folder, { recursive: true });
    assert.ok(logged.length > 10, 'the run sounds');

    const page = await browser.newPage();
    // Every value set on the tone's oscillator and gain, as the audio clock has it.
    await page.evaluateOnNewDocument(() => {
      window.toneTrace = [];
      const oscillator = AudioContext.prototype.createOscillator;
      AudioContext.prototype.createOscillator = function () {
        const made = oscillator.call(this);
        made.frequency.traced = 'hz';
        return made;
      };
      const gain = AudioContext.prototype.createGain;
      let gains = 0;
      AudioContext.prototype.createGain = function () {
        const made = gain.call(this);
        // The first is the tone's; the second the Mute box's.
        if (gains++ === 0) made.gain.traced = 'gain';
        window.sampleRate = this.sampleRate;
        return made;
      };
      const set = AudioParam.prototype.setValueAtTime;
      AudioParam.prototype.setValueAtTime = function (value, time) {
        if (this.traced) window.toneTrace.push({ param: this.traced, value, time });
        return set.call(this, value, time);
      };
    });
    const fragment = zlib.deflateRawSync(JSON.stringify({ query: '', record: script, ms })).toString('base64url');
    await page.goto(`${origin}/trimscope.html#record=${fragment}`);
    await page.waitForFunction(() => window.pcHost && window.pcHost.firstFrameMs !== null);
    // The first key sets Web Audio going (the replay takes no keys).
    await page.keyboard.press('Shift');
    await page.waitForFunction(() => window.pcHost.exitStatus !== null, { timeout: 30000 });
    const { trace, timing, rate } = await page.evaluate(() => ({
      trace: window.toneTrace, timing: window.pcHost.toneTiming, rate: window.sampleRate }));
    await page.close();
    assert.ok(timing.offset !== null, 'the audio clock was anchored');
    const quantum = 128 / rate;
    // The changes the run scheduled: from the first logged one's time on.
    const first = logged[0].s + timing.offset + timing.delay - quantum;
    const gains = trace.filter((entry) => entry.param === 'gain' && entry.time >= first);
    const pitches = trace.filter((entry) => entry.param === 'hz' && entry.time >= first);
    // The program's end silences the speaker once more (the log's last is off).
    assert.ok(gains.length === logged.length || gains.length === logged.length + 1,
              `${gains.length} changes of the gain for ${logged.length} logged`);
    logged.forEach((change, i) => {
      const wanted = change.s + timing.offset + timing.delay;
      assert.ok(Math.abs(gains[i].time - wanted) <= quantum,
                `change ${i} at ${gains[i].time} s, wanted ${wanted} s`);
      assert.equal(gains[i].value > 0, change.on, `change ${i} on or off`);
    });
    const sounding = logged.filter((change) => change.on);
    assert.equal(pitches.length, sounding.length);
    sounding.forEach((change, i) => {
      assert.ok(Math.abs(pitches[i].value - change.hz) < 0.5, `pitch ${i}: ${pitches[i].value} for ${change.hz}`);
      assert.ok(Math.abs(pitches[i].time - (change.s + timing.offset + timing.delay)) <= quantum);
    });
  });

  test('a damaged or cut-short link says what is wrong and the page starts as without one', async () => {
    const first = await openPage(`${origin}/stickmon.html`);
    const made = await first.evaluate(() => window.pcHost.link());
    await first.close();
    const fragment = made.link.split('#record=')[1];
    for (const [broken, wanted] of [[fragment.slice(0, fragment.length >> 1), /cut short/],
                                    [fragment.replace(/^.../, '!!!'), /characters that base64url has not/]]) {
      const page = await openPage(`${origin}/stickmon.html#record=${broken}`);
      await waitForText(page, /JOYSTICK {2}A/);
      const shown = await page.$eval('#status', (line) => line.textContent);
      assert.match(shown, /^The link's shared run cannot be replayed: .*\.$/);
      assert.match(shown, wanted);
      await page.close();
    }
  });
});

describe('pcHost.run', () => {
  const outputs = ['--dump', 'end.json', '--screenshot', 'end.png', '--tone-log', 'tones.txt'];
  const cases = [
    ['trimscope', ['--machine', 'vga', '--script', 'trimscope_full.txt', ...outputs]],
    ['trimscope', ['--machine', 'cga', '--script', 'trimscope_full.txt', ...outputs]],
    ['trimscope', ['--machine', 'olivetti-ega', '--script', 'trimscope_esc.txt', ...outputs]],
    ['trimscope', ['--machine', 'hercules', '--start-attribute', '0x70', '--display', 'none',
                   ...outputs]],
    ['trimscope', ['--machine', 'hercules', ...outputs]],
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
