// Thunderhold in the browser. Each animation frame: advance the core by the
// real seconds that passed, read its frame, draw the 3D view and the widgets,
// play the frame's sounds and vibrations, show the advertisement overlay and
// the banner. Everything the game decides happens in the core.
import './style.css';

import { Sounds } from './audio';
import { Core } from './core';
import { Input } from './input';
import type { Frame } from './snapshot';
import { AdOverlay } from './ui/AdOverlay';
import { Widgets } from './ui/Widgets';
import { WorldLabels } from './ui/WorldLabels';
import { setShading } from './view/kit';
import { REF_H, REF_W, World } from './view/World';

const $ = <T extends HTMLElement>(id: string) => document.getElementById(id) as T;

interface Perf {
  stepMs: number;      // the core's frame (fixed steps and frame steps), averaged
  snapshotMs: number;  // writing and parsing the frame snapshot, averaged
  drawMs: number;      // handing the frame to three.js and the widgets (the GPU's own time not included)
  fps: number;         // frames drawn per second
}

async function main(): Promise<void> {
  const boot = $('boot');
  const game = $<HTMLDivElement>('game');
  const ui = $<HTMLDivElement>('ui');
  const banner = $<HTMLDivElement>('banner');

  const core = await Core.load(new URL('core/thunderhold_web.mjs', document.baseURI).href, (line) => {
    if (line.startsWith('event ')) console.info(line);
  });
  const params = new URLSearchParams(location.search);
  const seed = Number(params.get('seed') ?? Math.floor(Math.random() * 2 ** 31));
  // Tests drive time themselves (?manual=1): the page draws but never steps the core on its own,
  // so what a test sees does not depend on how fast the machine is at that moment.
  const manual = params.get('manual') === '1';
  const failure = core.init(seed);
  if (failure) {
    boot.textContent = `游戏无法启动：${failure}`;
    boot.classList.add('error');
    return;
  }

  // Shading baked into the models draws at a fraction of the cost of real lights and looks the
  // same on these low-poly shapes; ?shading=lit brings the lights back.
  setShading(params.get('shading') === 'lit' ? 'lit' : 'baked');
  // A software renderer (no GPU, or a blocked one) starts with fewer pixels and no antialiasing.
  const software = softwareRenderer();
  const world = new World($<HTMLCanvasElement>('view'), params.get('aa') !== '0' && !software,
    params.has('pr') ? Number(params.get('pr')) : undefined);
  if (software && !params.has('pr')) world.setQuality(0.6);
  const widgets = new Widgets($('widgets'));
  const floats = new WorldLabels($('floats'));
  const sounds = new Sounds();
  const ads = new AdOverlay(game, (watched) => core.adFinish(watched));
  new Input(game, core, () => sounds.unlock());

  let frame: Frame = core.frame();
  let bannerShown = false;
  const layout = () => {
    const w = window.innerWidth;
    const h = window.innerHeight;
    // The game keeps the portrait shape of its reference screen; the banner
    // takes a strip below it while shown.
    const bannerShare = bannerShown ? 150 / REF_W : 0;
    const gw = Math.floor(Math.min(w, h / (REF_H / REF_W + bannerShare)));
    const gh = Math.floor((gw * REF_H) / REF_W);
    game.style.width = `${gw}px`;
    game.style.height = `${gh}px`;
    banner.style.width = `${gw}px`;
    banner.style.height = bannerShown ? `${Math.round(gw * bannerShare)}px` : '0px';
    ui.style.transform = `scale(${gw / REF_W})`;
    world.resize(gw, gh);
    // A resize clears the view; with time held, draw the frame again as it stands.
    if (manual) world.update(frame, 0);
  };
  window.addEventListener('resize', layout);
  layout();

  // Progress is saved every frame it changes; write what is pending when the page goes away.
  const flush = () => core.flush();
  window.addEventListener('pagehide', flush);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') flush();
  });

  let wakeLock: { release(): Promise<void> } | null = null;
  const keepAwake = async (on: boolean) => {
    const nav = navigator as Navigator & { wakeLock?: { request(t: 'screen'): Promise<{ release(): Promise<void> }> } };
    if (on && !wakeLock && nav.wakeLock) {
      wakeLock = await nav.wakeLock.request('screen').catch(() => null);
    } else if (!on && wakeLock) {
      await wakeLock.release().catch(() => undefined);
      wakeLock = null;
    }
  };

  const perf: Perf = { stepMs: 0, snapshotMs: 0, drawMs: 0, fps: 0 };
  let last = performance.now();
  let sinceDrawn = 0;
  let running = true;
  let broken: string | null = null;

  const tick = (now: number) => {
    if (!running || manual) return;
    requestAnimationFrame(tick);
    const dt = Math.min(0.25, Math.max(0, (now - last) / 1000));
    last = now;
    // The game may ask for a lower frame rate; frames in between are skipped.
    sinceDrawn += dt;
    if (frame.fps > 0 && sinceDrawn < 1 / frame.fps - 0.004) return;
    const step = sinceDrawn;
    sinceDrawn = 0;

    const t0 = performance.now();
    if (!core.step(step)) {
      broken = core.error();
      boot.textContent = `出错了：${broken}`;
      boot.classList.add('error', 'on');
      running = false;
      return;
    }
    const t1 = performance.now();
    frame = core.frame();
    const t2 = performance.now();
    present(frame, step);
    const t3 = performance.now();
    perf.stepMs += (t1 - t0 - perf.stepMs) * 0.05;
    perf.snapshotMs += (t2 - t1 - perf.snapshotMs) * 0.05;
    perf.drawMs += (t3 - t2 - perf.drawMs) * 0.05;
    perf.fps += ((step > 0 ? 1 / step : 0) - perf.fps) * 0.05;
    adapt(step);
  };

  // Fewer pixels while frames come slowly, more again once they are quick: a
  // weak phone (or a software renderer) keeps a playable frame rate.
  let slowFor = 0;
  let quickFor = 0;
  const adapt = (step: number) => {
    if (params.has('pr')) return;
    const wanted = frame.fps > 0 ? 1 / frame.fps : 1 / 60;
    slowFor = step > Math.max(1 / 28, wanted * 1.6) ? slowFor + step : Math.max(0, slowFor - step);
    quickFor = step < 1 / 50 ? quickFor + step : 0;
    if (slowFor > 1) {
      world.setQuality(world.getQuality() - 0.15);
      slowFor = 0;
    } else if (quickFor > 3) {
      world.setQuality(world.getQuality() + 0.1);
      quickFor = 0;
    }
  };

  const present = (f: Frame, dt: number) => {
    floats.update(world.update(f, dt));
    widgets.update(f);
    for (const [, clip] of f.sounds) sounds.play(clip);
    if (f.vibrations.length && navigator.vibrate) navigator.vibrate(Math.max(...f.vibrations));
    ads.update(f.ad);
    if ((f.banner === 1) !== bannerShown) {
      bannerShown = f.banner === 1;
      banner.classList.toggle('on', bannerShown);
      layout();
    }
    void keepAwake(f.awake === 1);
  };

  boot.classList.remove('on');
  if (manual) present(frame, 0);
  requestAnimationFrame((t) => {
    last = t;
    requestAnimationFrame(tick);
  });

  // For tests and the curious: the frame, timings, and a way to fast-forward.
  Object.assign(window, {
    thunderhold: {
      core,
      world,
      frame: () => frame,
      manual,
      perf: () => ({ ...perf, ...world.stats() }),
      sounds: () => sounds.played.slice(),
      error: () => broken,
      widget: (name: string) => frame.widgets.find((w) => w.n === name && w.on === 1) ?? null,
      element: (id: number) => widgets.element(id),
      // Where the page draws a point of the core's world, in page pixels.
      screenOf: (x: number, y: number, z: number) => {
        const p = world.project(x, y, z);
        if (!p) return null;
        const r = game.getBoundingClientRect();
        return { x: r.left + (p.x / REF_W) * r.width, y: r.top + (p.y / REF_H) * r.height };
      },
      // The widget a tap at a page point lands on ({ id, name }), or null when the world gets it.
      widgetAt: (x: number, y: number) => {
        const r = game.getBoundingClientRect();
        const id = core.widgetAt(((x - r.left) / r.width) * REF_W, REF_H - ((y - r.top) / r.height) * REF_H);
        if (!id) return null;
        return { id, name: frame.widgets.find((w) => w.id === id)?.n ?? '' };
      },
      // Runs `seconds` of real time at once (in frames of `frameLength`) and draws the result.
      advance: (seconds: number, frameLength = 1 / 30) => {
        core.advance(seconds, frameLength);
        frame = core.frame();
        present(frame, frameLength);
        return frame;
      },
    },
  });
}

// Whether WebGL is drawn by the CPU (SwiftShader, llvmpipe and the like).
function softwareRenderer(): boolean {
  try {
    const gl = document.createElement('canvas').getContext('webgl2') ?? document.createElement('canvas').getContext('webgl');
    if (!gl) return true;
    const ext = gl.getExtension('WEBGL_debug_renderer_info');
    const name = String(gl.getParameter(ext ? ext.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
    gl.getExtension('WEBGL_lose_context')?.loseContext();
    return /swiftshader|llvmpipe|softpipe|software/i.test(name);
  } catch {
    return false;
  }
}

const start = new URLSearchParams(location.search).has('gallery')
  ? import('./gallery').then((g) => {
    document.getElementById('boot')?.classList.remove('on');
    g.showGallery(document.body);
  })
  : main();
void start.catch((e: unknown) => {
  const boot = document.getElementById('boot');
  if (boot) {
    boot.textContent = `游戏无法启动：${e instanceof Error ? e.message : String(e)}`;
    boot.classList.add('error', 'on');
  }
  console.error(e);
});
