// Shared by the browser tests and the page figures: Debian's Chromium, headless, with WebGL2
// from its software renderer, driving the web build served from 127.0.0.1.
import puppeteer from "puppeteer-core";
import { serve } from "./serve.mjs";

export const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";

// `extra`: more of Chromium's switches (e.g. one that takes WebGL away).
export async function launch({ sound = false, extra = [] } = {}) {
  const args = [
    "--headless=new",
    "--no-sandbox",
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--ignore-gpu-blocklist",
    "--no-first-run",
    "--disable-background-timer-throttling",
    "--disable-renderer-backgrounding",
  ];
  if (sound) args.push("--autoplay-policy=no-user-gesture-required");
  args.push(...extra);
  return puppeteer.launch({ executablePath: CHROMIUM, args, protocolTimeout: 120000 });
}

export async function serveBuild() {
  return serve(process.env.ROOFTOPS_WEB_DIR || "build-web");
}

// A page of the game at `url` (with `query`, e.g. "?seed=3"), 540 x 960 CSS pixels at the given
// pixel density, touch enabled; its console errors are gathered in page.errors. `beforeLoad`
// runs in the page before any of its own scripts; window.rooftopsFrames counts the drawn frames.
export async function openGame(browser, url, { query = "", density = 1, context, beforeLoad } = {}) {
  const page = await (context || browser).newPage();
  page.errors = [];
  page.logs = [];
  page.on("console", (message) => {
    page.logs.push(message.text());
    if (message.type() === "error") page.errors.push(message.text());
  });
  page.on("pageerror", (error) => page.errors.push(String(error)));
  await page.setViewport({ width: 540, height: 960, deviceScaleFactor: density, hasTouch: true, isMobile: true });
  await page.evaluateOnNewDocument(() => {
    window.rooftopsFrames = 0;
    window.rooftopsFrameDrawn = () => ++window.rooftopsFrames;
  });
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  await page.goto(url + query);
  return page;
}

// The live scene, as --dump-scene writes it.
export async function scene(page) {
  return page.evaluate(() => (window.rooftopsScene ? window.rooftopsScene() : { objects: [] }));
}

export function find(dump, path) {
  return dump.objects.find((object) => object.path === path);
}

export function activeInScene(dump, path) {
  const object = find(dump, path);
  return Boolean(object && object.activeInHierarchy);
}

// Polls `check(dump)` until it gives a true value or `seconds` pass; says what it waited for.
export async function waitForScene(page, what, check, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < end) {
    last = await scene(page);
    const result = check(last);
    if (result) return result;
    await new Promise((done) => setTimeout(done, 100));
  }
  throw new Error(`waited ${seconds} s for ${what}; errors: ${page.errors.join(" | ")}`);
}

// Polls `check()` in the page until it gives a true value or `seconds` pass; says what it
// waited for.
export async function waitInPage(page, what, check, seconds = 30, ...args) {
  try {
    const handle = await page.waitForFunction(check, { timeout: seconds * 1000, polling: 100 }, ...args);
    return await handle.jsonValue();
  } catch (error) {
    throw new Error(`waited ${seconds} s for ${what}: ${error.message}; errors: ${page.errors.join(" | ")}`);
  }
}

export const HOME = "UI/UIHomeLayer";

// Where the page shows the GUI object at `path`: CSS pixels in the viewport.
export async function guiPoint(page, path) {
  return page.evaluate((target) => {
    const text = window.rooftopsGuiCenter(target);
    if (!text) return null;
    const [x, y] = text.split(" ").map(Number);
    const canvas = document.getElementById("canvas");
    const box = canvas.getBoundingClientRect();
    return {
      x: box.left + (x * box.width) / canvas.width,
      y: box.top + ((canvas.height - y) * box.height) / canvas.height,
    };
  }, path);
}

// A real tap (touch start and end through the browser's input) on a GUI object.
export async function tapGui(page, path) {
  const point = await guiPoint(page, path);
  if (!point) throw new Error(`no active GUI object at ${path}`);
  await page.touchscreen.tap(point.x, point.y);
}
