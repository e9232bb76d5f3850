// The web build in headless Chromium: the page as a player meets it, through real touches, page
// visibility changes and reloads. Each test has its own time limit and says what it waited for.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import {
  HOME, activeInScene, find, launch, openGame, scene, serveBuild, tapGui, waitForScene, waitInPage,
} from "./browser.mjs";

const PLAY = "UI/UIPlayLayer";
const PAUSE = "UI/UIPlayLayer/Root/UIPauseLayer";
const OPTIONS = "UI/UIOptionsLayer";
const SFX = "UI/UIOptionsLayer/Root/Panel/Panel/SFX";

let browser;
let site;

before(async () => {
  site = await serveBuild();
  browser = await launch();
});

after(async () => {
  await browser?.close();
  site?.server.close();
});

// A fresh profile per test: its own IndexedDB, so no test sees another's progress.
async function freshContext() {
  return browser.createBrowserContext();
}

function homeShown(dump) {
  const level = find(dump, `${HOME}/Root/LevelText`);
  return activeInScene(dump, HOME) && level && level.labels.length > 0 && level.labels[0];
}

function label(dump, path) {
  const object = find(dump, path);
  return object && object.labels.length ? object.labels[0] : undefined;
}

// The data folder's writes have reached IndexedDB.
async function waitForStored(page) {
  await page.waitForFunction(() => !Module.rooftopsSyncPending(), { timeout: 10000 });
}

// The page hidden or shown again, as the browser tells it: by its visibility, or (where a browser
// skips that, as on leaving for the back-forward cache) by pagehide and pageshow.
const WAYS_TO_HIDE = ["visibilitychange", "pagehide"];

// Run in the page before it loads: window.setPageHidden(way, hidden) plays the browser's part.
function pageHiding() {
  window.setPageHidden = (way, hidden) => {
    if (way === "visibilitychange") {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
      Object.defineProperty(document, "visibilityState", {
        configurable: true, get: () => (hidden ? "hidden" : "visible"),
      });
      document.dispatchEvent(new Event("visibilitychange"));
    } else {
      window.dispatchEvent(new PageTransitionEvent(hidden ? "pagehide" : "pageshow", { persisted: true }));
    }
  };
}

// The text of a file of the data folder as IndexedDB holds it (null when it holds none).
async function storedFile(page, path) {
  return page.evaluate((file) => new Promise((done, fail) => {
    const request = indexedDB.open("/data");
    request.onerror = () => fail(String(request.error));
    request.onsuccess = () => {
      const db = request.result;
      const get = db.transaction("FILE_DATA").objectStore("FILE_DATA").get(file);
      get.onerror = () => fail(String(get.error));
      get.onsuccess = () => {
        db.close();
        done(get.result && get.result.contents ? new TextDecoder().decode(get.result.contents) : null);
      };
    };
  }), path);
}

// Distinct colours of a PNG, counted by the browser's own decoder.
async function distinctColours(page, png) {
  const other = await browser.newPage();
  try {
    return await other.evaluate(async (data) => {
      const image = new Image();
      image.src = "data:image/png;base64," + data;
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      const pixels = context.getImageData(0, 0, image.width, image.height).data;
      const seen = new Set();
      for (let i = 0; i < pixels.length; i += 4 * 7) seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
      return seen.size;
    }, png.toString("base64"));
  } finally {
    await other.close();
  }
}

test("the page reaches the home screen, sharp and with no console error", { timeout: 90000 }, async () => {
  const context = await freshContext();
  const page = await openGame(browser, site.url, { context, density: 2 });
  const level = await waitForScene(page, "the home screen with its level", homeShown, 60);
  assert.equal(level, "Level 1");
  await new Promise((done) => setTimeout(done, 500));
  const canvas = await page.evaluate(() => {
    const element = document.getElementById("canvas");
    const box = element.getBoundingClientRect();
    return { width: element.width, height: element.height, cssWidth: box.width, cssHeight: box.height };
  });
  // The viewport is 540 x 960 CSS pixels at twice the density: the canvas fills it, one canvas
  // pixel per device pixel.
  assert.deepEqual(canvas, { width: 1080, height: 1920, cssWidth: 540, cssHeight: 960 });
  const png = await page.screenshot();
  assert.ok((await distinctColours(page, png)) > 200, "the screenshot shows a drawn scene, not a flat fill");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a tap plays; a held touch grows the ladder part by part and lifting it launches it", { timeout: 90000 }, async () => {
  const context = await freshContext();
  const page = await openGame(browser, site.url, { context });
  await waitForScene(page, "the home screen", homeShown, 60);
  await tapGui(page, `${HOME}/Root/TouchToPlay`);
  await waitForScene(page, "the play layer after the tap", (dump) => activeInScene(dump, PLAY), 10);

  const partsOf = (dump) => dump.objects.filter((o) => o.path.startsWith("Ladder/") && o.activeInHierarchy && /Part/.test(o.name) && !/Holder/.test(o.name));
  const before = partsOf(await scene(page)).length;
  await page.touchscreen.touchStart(270, 700);
  const grown = await waitForScene(page, "the held ladder to gain three parts", (dump) => partsOf(dump).length >= before + 3 && partsOf(dump).length, 10);
  // Held longer, it grows further: part by part, not all at once.
  await waitForScene(page, "one more part while still held", (dump) => partsOf(dump).length > grown, 10);
  const held = partsOf(await scene(page));
  const top = held[held.length - 1];
  await page.touchscreen.touchEnd();
  // Launched, the ladder swings over the gap: its top part comes down and forward.
  await waitForScene(page, "the ladder's top part to swing after the lift", (dump) => {
    const now = find(dump, top.path);
    return now && Math.hypot(now.position[1] - top.position[1], now.position[2] - top.position[2]) > 1;
  }, 10);
  const after = partsOf(await scene(page)).length;
  assert.ok(after >= held.length, `no part taken back after the lift (${after} < ${held.length})`);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a stage cleared by autoplay is kept: a reload shows the next level and the coins", { timeout: 240000 }, async () => {
  const context = await freshContext();
  const page = await openGame(browser, site.url, { context, query: "?seed=3&autoplay=1&stages=1" });
  const summary = await waitForScene(page, "the autoplay summary", () => page.logs.find((line) => line.startsWith("autoplay:")), 200);
  assert.ok(page.logs.find((line) => line.startsWith("stage-clear")), `a cleared stage (${summary})`);
  await waitForStored(page);

  // The same seed draws the same stage on the desktop build (libstdc++) as in the page (libc++),
  // and the same coins are stored. The bot's own coin count is not compared: it watches the
  // chest on frames of the display's timing in the page, fixed steps headless.
  let coins = Number(/total=(\d+)/.exec(page.logs.find((line) => line.startsWith("stage-clear")))[1]);
  const desktop = process.env.ROOFTOPS_DESKTOP || "build/rooftops";
  if (existsSync(desktop)) {
    const folder = mkdtempSync(join(tmpdir(), "rooftops-web-test-"));
    try {
      const run = (args) => execFileSync(desktop, ["--headless", "--data-dir", folder, ...args], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
      const out = run(["--seed", "3", "--autoplay", "--stages", "1"]);
      // Where the ladder ends hangs on the frame times; the stage and the planned ladders do not.
      const crossings = (lines) => lines.filter((line) => line.startsWith("crossing")).map((line) => /stage=\d+ from=\d+ to=\d+ parts=\d+/.exec(line)[0]);
      assert.deepEqual(crossings(page.logs), crossings(out.split("\n")));
      run(["--frames", "120", "--dump-scene", join(folder, "scene.json")]);
      const home = JSON.parse(readFileSync(join(folder, "scene.json"), "utf8"));
      coins = Number(label(home, `${HOME}/Root/CoinText/Text`));
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  }

  await page.goto(site.url);
  const dump = await waitForScene(page, "the home screen after the reload", (d) => homeShown(d) && d, 60);
  assert.equal(label(dump, `${HOME}/Root/LevelText`), "Level 2");
  assert.equal(label(dump, `${HOME}/Root/CoinText/Text`), String(coins));
  assert.deepEqual(page.errors, []);
  await context.close();
});

// The pauses the data folder holds in IndexedDB: the analytics events of a pause in play.
async function storedPauses(page) {
  const outbox = (await storedFile(page, "/data/rooftops/analytics-outbox.jsonl")) || "";
  return outbox.split("\n").filter((line) => line.trim()).map((line) => JSON.parse(line))
    .filter((record) => record.name === "lose_focus" && record.value === "PLAY").length;
}

test("hiding the page pauses a game in play at once and stores it; shown again, Resume continues", { timeout: 180000 }, async () => {
  const context = await freshContext();
  const page = await openGame(browser, site.url, { context, beforeLoad: pageHiding });
  await waitForScene(page, "the home screen", homeShown, 60);
  await tapGui(page, `${HOME}/Root/TouchToPlay`);
  for (const [round, way] of WAYS_TO_HIDE.entries()) {
    await waitForScene(page, `the play layer before the ${way}`, (dump) => activeInScene(dump, PLAY) && !activeInScene(dump, PAUSE), 10);
    // A hidden page gets no frames, so the pause must come with the event itself: the frame
    // loop is stopped first, and the scene read in the same turn of the page's event loop.
    const hidden = await page.evaluate((how) => {
      Module.pauseMainLoop();
      const frames = window.rooftopsFrames;
      window.setPageHidden(how, true);
      return { frames, dump: window.rooftopsScene() };
    }, way);
    assert.ok(activeInScene(hidden.dump, PAUSE), `paused by the ${way} itself, with no frame run`);
    // While hidden the frames stay stopped, and the pause reaches IndexedDB all the same.
    await waitForStored(page);
    assert.equal(await storedPauses(page), round + 1, `the pause stored while hidden (${way})`);
    assert.equal(await page.evaluate(() => window.rooftopsFrames), hidden.frames, "no frame ran while hidden");

    await page.evaluate((how) => {
      window.setPageHidden(how, false);
      Module.resumeMainLoop();
    }, way);
    await new Promise((done) => setTimeout(done, 500));
    assert.ok(activeInScene(await scene(page), PAUSE), "still paused once shown, until the player resumes");
    await waitForScene(page, "the Resume button to settle", (dump) => activeInScene(dump, `${PAUSE}/Root/Resume`), 10);
    await new Promise((done) => setTimeout(done, 700));
    await tapGui(page, `${PAUSE}/Root/Resume`);
    await waitForScene(page, `the pause layer to close after Resume (${way})`, (dump) => !activeInScene(dump, PAUSE) && activeInScene(dump, PLAY), 10);
  }
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("the options panel switches sound off, and it stays off after a reload", { timeout: 120000 }, async () => {
  const context = await freshContext();
  const page = await openGame(browser, site.url, { context });
  await waitForScene(page, "the home screen", homeShown, 60);
  await tapGui(page, `${HOME}/Root/OptionsButton`);
  await waitForScene(page, "the options panel", (dump) => activeInScene(dump, SFX), 10);
  assert.ok(activeInScene(await scene(page), `${SFX}/Enabled`), "sound starts on");
  await new Promise((done) => setTimeout(done, 700));
  await tapGui(page, `${SFX}`);
  await waitForScene(page, "the sound switch to show off", (dump) => activeInScene(dump, `${SFX}/Disabled`), 10);
  await waitForStored(page);

  await page.reload();
  await waitForScene(page, "the home screen after the reload", homeShown, 60);
  await tapGui(page, `${HOME}/Root/OptionsButton`);
  const dump = await waitForScene(page, "the options panel after the reload", (d) => activeInScene(d, SFX) && d, 10);
  assert.ok(activeInScene(dump, `${SFX}/Disabled`), "sound is still off");
  assert.ok(!activeInScene(dump, `${SFX}/Enabled`));
  assert.deepEqual(page.errors, []);
  await context.close();
});

// A browser without WebGL2: one with WebGL switched off, one with every 3D interface taken away.
for (const flag of ["--disable-webgl", "--disable-3d-apis"]) {
  test(`without WebGL2 (${flag}) the page says so in a plain line`, { timeout: 60000 }, async () => {
    const plain = await launch({ extra: [flag] });
    try {
      const page = await openGame(plain, site.url);
      const shown = await waitInPage(page, "the page's message", () => {
        const message = document.getElementById("message");
        const loading = document.getElementById("loading");
        return message.textContent && { text: message.textContent, shown: getComputedStyle(loading).display !== "none" };
      }, 30);
      assert.match(shown.text, /^Rooftops needs WebGL2, which this browser/);
      assert.ok(shown.shown, "the message is on the page, not behind the canvas");
    } finally {
      await plain.close();
    }
  });
}

// Run in the page before it loads: navigator.vibrate records each call in window.vibrations.
function recordVibrations() {
  window.vibrations = [];
  Object.defineProperty(Navigator.prototype, "vibrate", {
    configurable: true,
    value: (pattern) => { window.vibrations.push(pattern); return true; },
  });
}

const VIBRATION = "UI/UIOptionsLayer/Root/Panel/Panel/Vibration";

// The option switched off in the options panel, which is then closed again.
async function switchVibrationOff(page) {
  await tapGui(page, `${HOME}/Root/OptionsButton`);
  await waitForScene(page, "the options panel", (dump) => activeInScene(dump, VIBRATION), 10);
  await new Promise((done) => setTimeout(done, 700));  // the panel's pop-in settles
  await tapGui(page, VIBRATION);
  const dump = await waitForScene(page, "the vibration switch to show off", (d) => activeInScene(d, `${VIBRATION}/Disabled`) && d, 10);
  const close = dump.objects.find((object) => object.path.startsWith(OPTIONS) && object.name === "ButtonClose" && object.activeInHierarchy);
  assert.ok(close, "the options panel has a close button");
  await tapGui(page, close.path);
  await waitForScene(page, "the options panel to close", (d) => !activeInScene(d, OPTIONS) && homeShown(d), 10);
}

for (const vibration of [true, false]) {
  test(`a launch ${vibration ? "vibrates the phone with vibration on" : "never vibrates with vibration off"}`, { timeout: 120000 }, async () => {
    const context = await freshContext();
    const page = await openGame(browser, site.url, { context, beforeLoad: recordVibrations });
    await waitForScene(page, "the home screen", homeShown, 60);
    if (!vibration) await switchVibrationOff(page);
    await tapGui(page, `${HOME}/Root/TouchToPlay`);
    await waitForScene(page, "the play layer", (dump) => activeInScene(dump, PLAY), 10);
    await page.touchscreen.touchStart(270, 700);
    await new Promise((done) => setTimeout(done, 600));
    await page.touchscreen.touchEnd();
    const lifted = await page.evaluate(() => window.rooftopsFrames);
    if (vibration) {
      // The kick lands half a second after the lift, with one heavy pulse.
      await waitInPage(page, "the kick's vibration", () => window.vibrations.length > 0, 10);
    } else {
      // Two seconds of frames after the lift: the kick has landed by then.
      await waitInPage(page, "two seconds of frames after the lift", (from) => window.rooftopsFrames >= from + 120, 20, lifted);
    }
    await new Promise((done) => setTimeout(done, 300));
    assert.deepEqual(await page.evaluate(() => window.vibrations), vibration ? [120] : []);
    assert.deepEqual(page.errors, []);
    await context.close();
  });
}

test("a second tab says the game is open in another tab, and starts with its progress once that closes", { timeout: 180000 }, async () => {
  const context = await freshContext();
  const first = await openGame(browser, site.url, { context });
  await waitForScene(first, "the home screen in the first tab", homeShown, 60);
  const second = await openGame(browser, site.url, { context });
  const notice = await waitInPage(second, "the second tab's notice", () => document.getElementById("message").textContent, 30);
  assert.match(notice, /open in another tab/);
  // The first tab plays on and stores; the second has not started (nor read the folder).
  await first.bringToFront();
  await tapGui(first, `${HOME}/Root/OptionsButton`);
  await waitForScene(first, "the options panel in the first tab", (dump) => activeInScene(dump, SFX), 10);
  await new Promise((done) => setTimeout(done, 700));
  await tapGui(first, SFX);
  await waitForScene(first, "the sound switch to show off", (dump) => activeInScene(dump, `${SFX}/Disabled`), 10);
  await waitForStored(first);
  assert.equal(await second.evaluate(() => Boolean(window.Module && Module.calledRun)), false, "the second tab's game waits");

  await first.close();
  await second.bringToFront();
  await waitForScene(second, "the home screen in the second tab once the first closed", homeShown, 60);
  assert.equal(await second.evaluate(() => document.getElementById("message").textContent), "");
  await tapGui(second, `${HOME}/Root/OptionsButton`);
  const dump = await waitForScene(second, "the options panel in the second tab", (d) => activeInScene(d, SFX) && d, 10);
  assert.ok(activeInScene(dump, `${SFX}/Disabled`), "the second tab has the first one's setting");
  assert.deepEqual(second.errors, []);
  await context.close();
});
