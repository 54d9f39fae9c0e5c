// Thunderhold in the browser. Each animation frame: advance the core by the
// real seconds that passed, read its frame, draw the 3D view and the widgets,
// play the frame's sounds and vibrations, show the advertisement overlay and
// the banner. Everything the game decides happens in the core.
import './style.css';

import { Sounds } from './audio';
import coreUrl from '../core/thunderhold_web.mjs?url';
import wasmUrl from '../core/thunderhold_web.wasm?url';

import { Core } from './core';
import type { FrameView } from './FrameReader';
import { Input } from './input';
import { browserEnvironment, Keeper } from './keeping';
import { Music } from './music';
import { SaveGuard } from './storage';
import { Access } from './ui/Access';
import { AdOverlay } from './ui/AdOverlay';
import { Desktop } from './ui/Desktop';
import { Keyboard } from './ui/Keyboard';
import { applyViewSettings, calm, onViewSettings } from './ui/ViewSettings';
import { addViewSettings } from './ui/ViewSettingsPanel';
import { UpdatePrompt } from './ui/UpdatePrompt';
import { Widgets } from './ui/Widgets';
import { WorldLabels } from './ui/WorldLabels';
import { setShading } from './view/kit';
import { safeInsets, screenShape, type Shape } from './ui/ScreenShape';
import { drawnHeight, drawScale } from './view/DrawScale';
import { battlePicture, PanelEdge } from './view/BattleFraming';
import { pixelRatioParam, World } from './view/World';

const $ = <T extends HTMLElement>(id: string) => document.getElementById(id) as T;

// Milliseconds per frame, averaged.
interface Perf {
  stepMs: number;      // the core's frame (fixed steps and frame steps)
  snapshotMs: number;  // the frame's hand-over: the core writing it and the page reading it
  viewMs: number;      // the page setting the 3D view, the widgets and the floating texts from it
  renderMs: number;    // three.js issuing the draw (the GPU's own time not included)
  drawMs: number;      // view and render together
  scriptMs: number;    // the page's own script time: step, hand-over and view
  fps: number;         // frames drawn per second
}

async function main(): Promise<void> {
  const boot = $('boot');
  const game = $<HTMLDivElement>('game');
  const ui = $<HTMLDivElement>('ui');
  const banner = $<HTMLDivElement>('banner');

  const params = new URLSearchParams(location.search);
  // ?tools=1: the core with the script runner and the bot, for the browser suite (served by
  // serve.mjs when it is started with the tools build); players get the lean one.
  const tools = params.get('tools') === '1';
  const toolsUrl = (file: string) => new URL(`tools/${file}`, document.baseURI).href;
  const core = await Core.load(tools ? toolsUrl('thunderhold_tools.mjs') : new URL(coreUrl, document.baseURI).href,
    tools ? toolsUrl('thunderhold_tools.wasm') : new URL(wasmUrl, document.baseURI).href, (line) => {
      if (line.startsWith('event ')) console.info(line);
    });
  const seed = Number(params.get('seed') ?? Math.floor(Math.random() * 2 ** 31));
  // Tests drive time themselves (?manual=1): the page draws but never steps the core on its own,
  // so what a test sees does not depend on how fast the machine is at that moment.
  const manual = params.get('manual') === '1';
  // One tab plays at a time: wait here while another tab has the game, until the player takes it over.
  const saves = new SaveGuard(core, game);
  await saves.claim();
  const failure = core.init(seed);
  if (failure) {
    boot.textContent = `游戏无法启动：${failure}`;
    boot.classList.add('error');
    return;
  }

  // Shading baked into the models draws at a fraction of the cost of real lights and looks the
  // same on these low-poly shapes; ?shading=lit brings the lights back.
  setShading(params.get('shading') === 'lit' ? 'lit' : 'baked');
  // The device's full resolution; fewer pixels only once frames measure too slow (adapt below). A
  // software renderer (no GPU, or a blocked one) goes without antialiasing.
  const software = softwareRenderer();
  const world = new World($<HTMLCanvasElement>('view'), params.get('aa') !== '0' && !software,
    pixelRatioParam(params.get('pr')));
  applyViewSettings();
  const widgets = new Widgets($('widgets'));
  const access = new Access($('widgets'), addViewSettings);
  widgets.observer = access;
  onViewSettings(() => widgets.resizeTexts());
  const keeper = new Keeper(browserEnvironment(), game, widgets);
  saves.onExport = () => keeper.exported();
  const floats = new WorldLabels($('floats'));
  const sounds = new Sounds();
  const music = new Music(sounds);
  const ads = new AdOverlay(game, (watched) => core.adFinish(watched));
  // Hover, the pointer cursor and keys. A key's press shows in the frame read right after it,
  // which is presented (its sounds played) and drawn like any other.
  let lastAd = false;
  // A page point in the core's canvas pixels (origin bottom left), as the widgets are laid out.
  const toCanvas = (x: number, y: number) => {
    const r = ui.getBoundingClientRect();
    return { x: (x - r.left) / shape.scale, y: shape.canvasH - (y - r.top) / shape.scale };
  };
  const desktop = new Desktop(game, core, widgets, toCanvas, () => {
    const f = readFrame();
    present(f, 0);
    world.render();
    return f.speed;
  }, () => lastAd || !saves.owned);
  new Keyboard(game, $('widgets'), core, access, () => {
    present(readFrame(), 0);
    world.render();
  }, toCanvas, (el) => sayNo(el), () => lastAd || !saves.owned);
  let bannerShown = false;
  let shape: Shape = screenShape(window.innerWidth, window.innerHeight, safeInsets(), false);
  new Input(game, ui, core, () => shape, () => sounds.unlock(), (x, y) => tapAssist(x, y),
    (x, y, released, dragged) => tapFeedback(x, y, released, dragged));
  const layout = () => {
    shape = screenShape(window.innerWidth, window.innerHeight, safeInsets(), bannerShown);
    const s = shape;
    game.style.height = `${s.gameH}px`;
    banner.style.height = `${s.bannerH}px`;
    ui.style.width = `${s.canvasW}px`;
    ui.style.height = `${s.canvasH}px`;
    ui.style.left = `${s.left}px`;
    ui.style.top = `${s.top}px`;
    ui.style.transform = `scale(${s.scale})`;
    core.screen(s.canvasW, s.canvasH, s.view);
    world.resize(s.gameW, s.gameH, s.view, s.canvasH);
    frameBattle();
    // A resize clears the view; with time held, draw the frame again as it stands.
    if (manual) world.render();
  };
  // The battle's picture framed clear of the widgets over it (the in-run panel where it is drawn,
  // raised or lowered), the same for the core's rays.
  const panelEdge = new PanelEdge();
  const frameBattle = (edges = panelEdge.current()) => {
    const picture = battlePicture(shape, edges);
    core.picture(picture);
    world.frame(picture);
  };
  window.addEventListener('resize', layout);
  layout();

  // Progress is saved every frame it changes; write what is pending when the page goes away.
  const flush = () => core.flush();
  window.addEventListener('pagehide', flush);
  // A newer build waits for the player's word; progress is written before the switch.
  new UpdatePrompt(document.body, flush).start();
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

  // A tap near a drawn first-aid kit or mine reaches it: within the pickup's drawn size, and never
  // less than a thumb's width (22 CSS px) from its middle, unless a widget is under the finger.
  // The tap goes to the pickup's own place (a sunken mine's trigger lies under the ground it is
  // drawn on, where a finger on the drawing would miss it).
  const THUMB = 22;
  const tapAssist = (x: number, y: number): { x: number; y: number } | null => {
    // The whole frame, written on asking: a tap is rare enough to afford it.
    const frame = core.describe();
    for (const w of frame.widgets) {
      if (!w.hit || w.on !== 1) continue;
      const el = widgets.element(w.id);
      if (!el || el.getClientRects().length === 0) continue;
      const r = el.getBoundingClientRect();
      if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return null;
    }
    const g = game.getBoundingClientRect();
    let best: { x: number; y: number } | null = null;
    let bestD = Infinity;
    for (const m of frame.models) {
      if (m[1] !== 'kit' && m[1] !== 'mine') continue;
      const height = drawnHeight(m[1], m[4]);
      const c = world.project(m[3], height, m[5]);
      const e = world.project(m[3] + 0.9 * m[10] * drawScale(m[1]), height, m[5]);
      const own = world.project(m[3], m[4], m[5]);
      if (!c || !e || !own) continue;
      const u = ui.getBoundingClientRect();
      const cx = u.left + c.x * shape.scale;
      const cy = u.top + c.y * shape.scale;
      if (cx < g.left || cx > g.right || cy < g.top || cy > g.bottom) continue;
      const reach = Math.max(THUMB, Math.hypot(e.x - c.x, e.y - c.y) * shape.scale);
      const d = Math.hypot(cx - x, cy - y);
      if (d <= reach && d < bestD) {
        bestD = d;
        best = { x: u.left + own.x * shape.scale, y: u.top + own.y * shape.scale };
      }
    }
    return best;
  };

  // Every tap on a control answers: one that cannot be used now says no (a short low sound and a
  // shake); one that can, and whose action makes no sound of its own, clicks. Both follow the
  // game's sound setting.
  let tapPending = 0;  // frames left for the game's own sound of a tap
  const soundOn = () => /1|true/.test(core.script('print SoundManager.canPlaySound\n'));
  // The button a point is on, as the core's hit test finds it (a row scrolled out of its list's
  // view is not there to be hit): the topmost widget there that stops taps, or the button it is
  // part of; and whether it sits in a list, where a press may turn into a scroll.
  const buttonAt = (x: number, y: number) => {
    const p = toCanvas(x, y);
    const id = core.controlAt(p.x, p.y);
    if (!id) return null;
    const frame = core.describe();
    const byId = new Map(frame.widgets.map((w) => [w.id, w]));
    const w = byId.get(id);
    const el = widgets.element(id);
    if (!w?.btn || !el) return null;
    let inList = false;
    for (let a = byId.get(w.p); a && !inList; a = byId.get(a.p)) inList = a.clip === 1;
    return { w, el, inList };
  };
  const tapFeedback = (x: number, y: number, released: boolean, dragged = false) => {
    if (dragged) return;  // the list scrolled: nothing was tapped
    const hit = buttonAt(x, y);
    if (!hit?.w.btn || !hit.el) return;
    if (hit.w.btn.ia === 0) {
      // In a list the "no" waits for the finger to come up without scrolling.
      if (released !== hit.inList) return;
      sayNo(hit.el);
    } else if (released) {
      tapPending = 3;
    }
  };
  // A control that cannot be used now says no: a short low sound and a shake (with motion
  // turned down, no shake).
  const sayNo = (el: HTMLElement) => {
    if (soundOn()) sounds.play('btn_refuse');
    if (calm()) return;
    el.animate(
      [{ translate: '0 0' }, { translate: '-10px 0' }, { translate: '9px 0' }, { translate: '-6px 0' }, { translate: '0 0' }],
      { duration: 260, easing: 'ease-out' });
  };
  const answerTap = (f: FrameView) => {
    if (tapPending === 0) return;
    if (f.sounds.length > 0) tapPending = 0;
    else if (--tapPending === 0 && soundOn()) sounds.play('btn_tap_light');
  };

  const perf: Perf = { stepMs: 0, snapshotMs: 0, viewMs: 0, renderMs: 0, drawMs: 0, scriptMs: 0, fps: 0 };
  // The first frame read carries the whole widget tree; every later one what changed.
  let whole = true;
  const readFrame = (): FrameView => {
    const f = core.frame(whole)!;
    whole = false;
    return f;
  };
  let fps = 0;
  let last = performance.now();
  let sinceDrawn = 0;
  let running = true;
  let broken: string | null = null;

  const tick = (now: number) => {
    if (!running || manual) return;
    requestAnimationFrame(tick);
    const dt = Math.min(0.25, Math.max(0, (now - last) / 1000));
    last = now;
    if (!saves.owned) return; // another tab has the game
    // The game may ask for a lower frame rate; frames in between are skipped.
    sinceDrawn += dt;
    if (fps > 0 && sinceDrawn < 1 / fps - 0.004) return;
    const step = sinceDrawn;
    sinceDrawn = 0;

    if (!playFrame(step)) return;
    perf.fps += ((step > 0 ? 1 / step : 0) - perf.fps) * 0.05;
    adapt(step);
  };

  // One frame as the real-time loop plays it, timed: the core's step, the frame's hand-over, the
  // view and widgets set from it, the draw. False once the core has failed.
  // worldMs: the 3D view's own part of viewMs (World.update and the floating numbers).
  const totals = { frames: 0, stepMs: 0, snapshotMs: 0, viewMs: 0, renderMs: 0, worldMs: 0 };
  const playFrame = (step: number): boolean => {
    const t0 = performance.now();
    if (!core.step(step)) {
      broken = core.error();
      boot.textContent = `出错了：${broken}`;
      boot.classList.add('error', 'on');
      running = false;
      return false;
    }
    const t1 = performance.now();
    const frame = readFrame();
    const t2 = performance.now();
    present(frame, step);
    const t3 = performance.now();
    world.render();
    const t4 = performance.now();
    const k = 0.05;
    perf.stepMs += (t1 - t0 - perf.stepMs) * k;
    perf.snapshotMs += (t2 - t1 - perf.snapshotMs) * k;
    perf.viewMs += (t3 - t2 - perf.viewMs) * k;
    perf.renderMs += (t4 - t3 - perf.renderMs) * k;
    perf.drawMs += (t4 - t2 - perf.drawMs) * k;
    perf.scriptMs += (t3 - t0 - perf.scriptMs) * k;
    totals.frames++;
    totals.stepMs += t1 - t0;
    totals.snapshotMs += t2 - t1;
    totals.viewMs += t3 - t2;
    totals.renderMs += t4 - t3;
    return true;
  };

  // Fewer pixels while frames come slowly, more again once they are quick: a
  // weak phone (or a software renderer) keeps a playable frame rate.
  let slowFor = 0;
  let quickFor = 0;
  const adapt = (step: number) => {
    if (params.has('pr')) return;
    const wanted = fps > 0 ? 1 / fps : 1 / 60;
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

  // Sets the view, the widgets and the device's outputs from a frame; world.render() draws.
  const present = (f: FrameView, dt: number) => {
    fps = f.fps;
    const w0 = performance.now();
    floats.update(world.update(f, dt));
    totals.worldMs += performance.now() - w0;
    widgets.update(f);
    if (panelEdge.update(f.widgets, shape.canvasH)) frameBattle();
    answerTap(f);
    lastAd = !!f.ad;
    desktop.update(f.speed);
    for (const [, clip] of f.sounds) sounds.play(clip);
    music.want(musicOf(f));
    // With motion turned down the device keeps still too.
    if (f.vibrations.length && navigator.vibrate && !calm()) navigator.vibrate(Math.max(...f.vibrations));
    access.setCovered(!!f.ad);
    ads.update(f.ad);
    if ((f.banner === 1) !== bannerShown) {
      bannerShown = f.banner === 1;
      banner.classList.toggle('on', bannerShown);
      layout();
    }
    void keepAwake(f.awake === 1);
    saves.afterFrame();
    keeper.afterFrame();
  };
  // After a take-over or an import: the game starts afresh from what the storage holds.
  saves.onRestart = () => {
    const again = core.init(seed);
    if (again) {
      broken = again;
      boot.textContent = `出错了：${again}`;
      boot.classList.add('error', 'on');
      running = false;
      return;
    }
    // A new game: its first frame carries the whole widget tree again.
    whole = true;
    present(readFrame(), 0);
    world.render();
  };

  boot.classList.remove('on');
  void keeper.start();
  if (manual) {
    present(readFrame(), 0);
    world.render();
  }
  requestAnimationFrame((t) => {
    last = t;
    requestAnimationFrame(tick);
  });

  // For tests and the curious: the frame (as JSON, written on asking), timings, and a way to
  // fast-forward.
  Object.assign(window, {
    thunderhold: {
      core,
      world,
      frame: () => core.describe(),
      manual,
      perf: () => ({ ...perf, ...world.stats() }),
      sounds: () => sounds.played.slice(),
      music: () => music.state(),
      error: () => broken,
      widget: (name: string) => core.describe().widgets.find((w) => w.n === name && w.on === 1) ?? null,
      element: (id: number) => widgets.element(id),
      // Where the page draws a point of the core's world, in page pixels.
      screenOf: (x: number, y: number, z: number) => {
        const p = world.project(x, y, z);
        if (!p) return null;
        const r = ui.getBoundingClientRect();
        return { x: r.left + p.x * shape.scale, y: r.top + p.y * shape.scale };
      },
      // Frames the battle as for the in-run panel's edges given (canvas pixels from the top), until
      // the panel next moves: what a lowered panel leaves the battle, for the layout tests.
      frameFor: (edges: { content: number; handle: number } | null) => frameBattle(edges),
      // Where the view draws an object's model this frame (between the core's steps), in page pixels.
      drawnOf: (id: number) => {
        const p = world.drawnAt(id);
        if (!p) return null;
        const r = ui.getBoundingClientRect();
        return { x: r.left + p.x * shape.scale, y: r.top + p.y * shape.scale };
      },
      // Where a tap at a page point goes: the middle of the kit or mine it reaches, or null.
      tapAssist: (x: number, y: number) => tapAssist(x, y),
      // The widget a tap at a page point lands on ({ id, name }), or null when the world gets it.
      widgetAt: (x: number, y: number) => {
        const p = toCanvas(x, y);
        const id = core.widgetAt(p.x, p.y);
        if (!id) return null;
        return { id, name: core.describe().widgets.find((w) => w.id === id)?.n ?? '' };
      },
      // Plays `frames` frames of `frameLength` one after another as the real-time loop does, and
      // says what each cost on average in milliseconds (the page's own script time: step,
      // hand-over and view; the draw apart).
      play: (frames: number, frameLength = 1 / 30) => {
        Object.assign(totals, { frames: 0, stepMs: 0, snapshotMs: 0, viewMs: 0, renderMs: 0, worldMs: 0 });
        for (let i = 0; i < frames && playFrame(frameLength); i++);
        const n = Math.max(1, totals.frames);
        const ms = { stepMs: totals.stepMs / n, snapshotMs: totals.snapshotMs / n, viewMs: totals.viewMs / n,
          renderMs: totals.renderMs / n, worldMs: totals.worldMs / n };
        return { ...ms, frames: totals.frames, scriptMs: ms.stepMs + ms.snapshotMs + ms.viewMs };
      },
      // Runs `seconds` of real time at once (in frames of `frameLength`) and draws the result.
      advance: (seconds: number, frameLength = 1 / 30) => {
        core.advance(seconds, frameLength);
        present(readFrame(), frameLength);
        world.render();
        return core.describe();
      },
    },
  });
}

// The tune of the shown music object (the core hides it while sound is off).
function musicOf(f: FrameView): string | null {
  for (let i = 0; i < f.models; i++) if (f.kind(i) === 'sound.music') return f.material(i);
  return null;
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
