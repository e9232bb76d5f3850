// The web build's figures in Debian's headless Chromium (make bench runs this through
// scripts/bench/web.sh): navigation to the first boot frame and to the game frame, the page's
// transfer size raw and gzip, the busiest crossing's drawn frame (the built-in benchmark run in
// the page), and the page's heap. Figures, not tests: nothing here passes or fails on a number.
// With an X display (web.sh gives it one through xvfb-run), also the busiest crossing's whole
// frame: headful Chromium drawing through ANGLE on desktop GL, so Mesa's llvmpipe as the
// desktop window, each frame waited for with gl.finish() (the GPU process's drawing included).
import { readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import puppeteer from "puppeteer-core";
import { CHROMIUM, launch, openGame, serveBuild } from "./browser.mjs";

const folder = process.env.ROOFTOPS_WEB_DIR || "build-web";
const starts = Number(process.env.ROOFTOPS_WEB_STARTS || 5);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// The page's files as a browser fetches them.
let raw = 0;
let gzip = 0;
for (const name of readdirSync(folder).filter((file) => /^rooftops\.(html|js|wasm|data)$/.test(file))) {
  const bytes = readFileSync(join(folder, name));
  raw += bytes.length;
  gzip += gzipSync(bytes, { level: 9 }).length;
}
console.log(`web transfer: raw_mb=${(raw / 1e6).toFixed(2)} gzip_mb=${(gzip / 1e6).toFixed(2)}`);

const site = await serveBuild();
const browser = await launch();
try {
  // From navigation to the first drawn frame, and to the first drawn frame of the game's home
  // screen; each start in a fresh profile (nothing cached, nothing stored).
  const boot = [];
  const game = [];
  let heap = 0;
  for (let run = 0; run < starts; ++run) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 540, height: 960, hasTouch: true, isMobile: true });
    await page.evaluateOnNewDocument(() => {
      window.rooftopsTimes = {};
      window.Module = window.Module || {};
      // Called by the web backend after each drawn frame.
      window.rooftopsFrameDrawn = () => {
        const times = window.rooftopsTimes;
        if (times.boot === undefined) times.boot = performance.now();
        if (times.game === undefined && window.rooftopsGuiCenter && window.rooftopsGuiCenter("UI/UIHomeLayer/Root/TouchToPlay"))
          times.game = performance.now();
      };
    });
    await page.goto(site.url);
    const times = await page.waitForFunction(() => window.rooftopsTimes.game !== undefined && window.rooftopsTimes, { timeout: 60000 }).then((handle) => handle.jsonValue());
    boot.push(times.boot);
    game.push(times.game);
    heap = Math.max(heap, await page.evaluate(() => (performance.memory ? performance.memory.usedJSHeapSize : 0) + (window.rooftopsHeapBytes ? window.rooftopsHeapBytes() : 0)));
    await context.close();
  }
  console.log(`web startup: starts=${starts} boot_frame_ms=${median(boot).toFixed(0)} game_frame_ms=${median(game).toFixed(0)} (min ${Math.min(...game).toFixed(0)}, max ${Math.max(...game).toFixed(0)}) peak_heap_mb=${(heap / 1e6).toFixed(1)}`);

  // The busiest crossing, drawn: the same built-in benchmark as `rooftops --benchmark busiest`.
  const page = await openGame(browser, site.url, { query: "?benchmark=busiest" });
  const end = Date.now() + 180000;
  let figure;
  while (!figure && Date.now() < end) {
    figure = page.logs.find((text) => text.startsWith("benchmark busiest"));
    await new Promise((done) => setTimeout(done, 200));
  }
  const wasm = await page.evaluate(() => (window.rooftopsHeapBytes ? window.rooftopsHeapBytes() : 0));
  console.log(`web ${figure || "busiest: no figure within 180 s"} wasm_heap_mb=${(wasm / 1e6).toFixed(1)}`);
} finally {
  await browser.close();
}

// The busiest crossing again, each drawn frame finished before the next starts: the interval
// between frames is the page's whole frame (its logic and drawing, and the GPU process's).
// The benchmark's own figure here includes the wait, so it is printed only for its frame count.
async function wholeFrame() {
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: false,
    protocolTimeout: 120000,
    args: [
      "--no-sandbox",
      "--use-gl=angle",
      "--use-angle=gl",
      "--ignore-gpu-blocklist",
      "--disable-gpu-vsync",
      "--disable-frame-rate-limit",
      "--no-first-run",
      "--disable-background-timer-throttling",
      "--disable-renderer-backgrounding",
      "--window-size=540,960",
    ],
  });
  try {
    const page = await openGame(browser, site.url, {
      query: "?benchmark=busiest",
      beforeLoad: () => {
        window.rooftopsWholeFrames = [];
        let gl;
        window.rooftopsFrameDrawn = () => {
          if (!gl) {
            const canvas = document.querySelector("canvas");
            gl = canvas && (canvas.getContext("webgl2") || canvas.getContext("webgl"));
          }
          if (!gl) return;
          gl.finish();
          window.rooftopsWholeFrames.push(performance.now());
          window.rooftopsDrawnSize = `${gl.drawingBufferWidth}x${gl.drawingBufferHeight}`;
        };
      },
    });
    const end = Date.now() + 180000;
    let figure;
    while (!figure && Date.now() < end) {
      figure = page.logs.find((text) => text.startsWith("benchmark busiest"));
      await new Promise((done) => setTimeout(done, 200));
    }
    if (!figure) return "no figure within 180 s";
    const seen = await page.evaluate(() => {
      const canvas = document.querySelector("canvas");
      const gl = canvas.getContext("webgl2") || canvas.getContext("webgl");
      const info = gl.getExtension("WEBGL_debug_renderer_info");
      return {
        renderer: info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER),
        size: window.rooftopsDrawnSize,
        times: window.rooftopsWholeFrames,
      };
    });
    // The benchmark's timed frames are the last ones drawn.
    const frames = Number(/frames=(\d+)/.exec(figure)[1]);
    const times = seen.times.slice(-frames);
    if (times.length < 2) return `too few frames (${times.length})`;
    const gaps = times.slice(1).map((time, i) => time - times[i]);
    const mean = (times[times.length - 1] - times[0]) / gaps.length;
    return `frames=${times.length} whole_frame_ms=${mean.toFixed(3)} (median ${median(gaps).toFixed(3)}, max ${Math.max(...gaps).toFixed(3)}) drawn=${seen.size} renderer="${seen.renderer}"`;
  } finally {
    await browser.close();
  }
}

try {
  console.log(`web busiest whole frame: ${process.env.DISPLAY ? await wholeFrame() : "no X display (web.sh runs it under xvfb-run)"}`);
} finally {
  site.server.close();
}
