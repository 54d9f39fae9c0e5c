// Thunderhold in the browser. Each animation frame: advance the core by the
// real seconds that passed, read its frame, draw the 3D view and the widgets,
// play the frame's sounds and vibrations, show the advertisement overlay and
// the banner. Everything the game decides happens in the core.
import './style.css';

import { Sounds } from './audio';
import coreUrl from '../core/thunderhold_web.mjs?url';
import wasmUrl from '../core/thunderhold_web.wasm?url';

import { Core } from './core';
import { M, MODEL_FLOATS, type FrameView } from './FrameReader';
import { Input } from './input';
import { browserEnvironment, Keeper } from './keeping';
import { Music } from './music';
import { RunKeeper, startOrResume } from './runKeeper';
import type { SnapshotTaker } from './runSnapshot';
import { ScreenAwake } from './screenAwake';
import { SaveGuard } from './storage';
import { Access } from './ui/Access';
import { AdOverlay } from './ui/AdOverlay';
import { Desktop } from './ui/Desktop';
import { HitShake } from './ui/HitShake';
import { PickupFlights } from './ui/PickupFlights';
import { sideways, SidewaysPrompt, touchFirst } from './ui/Sideways';
import { Keyboard } from './ui/Keyboard';
import { applyViewSettings, calm, onViewSettings } from './ui/ViewSettings';
import { addViewSettings } from './ui/ViewSettingsPanel';
import { UpdatePrompt } from './ui/UpdatePrompt';
import { Widgets } from './ui/Widgets';
import { WorldLabels } from './ui/WorldLabels';
import { setShading } from './view/kit';
import { safeInsets, screenShape, type Shape } from './ui/ScreenShape';
import { drawnHeight, drawScale, Role } from './view/DrawScale';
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
  // A run that was in progress when the page went away is offered first, and rebuilt paused.
  // The core's build, whose snapshots alone may be put back into it (its file name carries its hash).
  const build = tools ? toolsUrl('thunderhold_tools.wasm') : wasmUrl;
  const start = await startOrResume(core, seed, document.body, build);
  const failure = start.error;
  let snapshots: SnapshotTaker | null = null;
  const runKeeper = new RunKeeper(core, saves, () => import('./runSnapshot').then((m) => {
    snapshots = new m.SnapshotTaker(core, saves, build);
    return snapshots;
  }));
  if (start.kept) runKeeper.adopt(start.kept);
  if (failure) {
    boot.textContent = `游戏无法启动：${failure}`;
    boot.classList.add('error');
    return;
  }

  // Shading baked into the models draws at a fraction of the cost of real lights and looks the
  // same on these low-poly shapes; ?shading=lit brings the lights back.
  setShading(params.get('shading') === 'lit' ? 'lit' : 'baked');
  // Without WebGL there is no battle to draw: the player reads what to try.
  if (!webglAvailable()) {
    boot.textContent = NO_WEBGL;
    boot.classList.add('error');
    return;
  }
  // The device's full resolution; fewer pixels only once frames measure too slow (adapt below). A
  // software renderer (no GPU, or a blocked one) goes without antialiasing.
  const software = softwareRenderer();
  const world = new World($<HTMLCanvasElement>('view'), params.get('aa') !== '0' && !software,
    pixelRatioParam(params.get('pr')));
  applyViewSettings();
  const widgets = new Widgets($('widgets'));
  const keeper = new Keeper(browserEnvironment(), game);
  saves.onExport = () => keeper.exported();
  const access = new Access($('widgets'), (dialog) => {
    addViewSettings(dialog);
    keeper.dialogOpened(dialog);
  });
  widgets.observer = access;
  onViewSettings(() => widgets.resizeTexts());
  // A page rectangle in the widgets' canvas pixels (origin top left).
  const canvasRect = (r: DOMRect) => {
    const u = ui.getBoundingClientRect();
    return { x: (r.left - u.left) / shape.scale, y: (r.top - u.top) / shape.scale, w: r.width / shape.scale,
      h: r.height / shape.scale };
  };
  const flights = new PickupFlights($('floats'), widgets, canvasRect);
  const floats = new WorldLabels($('floats'), (kind, x, y) => flights.picked(kind, x, y));
  const hitShake = new HitShake($('view'));
  const sounds = new Sounds();
  // Sound may start only inside a user activation, and by the HTML rules a touch's pointerdown is
  // none (pointerup, touchend, click and keydown are; Safari starts audio only inside one). Each
  // of them unlocks it, before any handler of the page's own, so the first tap on a phone is heard.
  for (const type of ['pointerdown', 'pointerup', 'touchend', 'click', 'keydown']) {
    window.addEventListener(type, () => sounds.unlock(), { capture: true, passive: true });
  }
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
  new Input(game, ui, core, () => shape, (x, y) => tapAssist(x, y),
    (x, y, released, dragged) => tapFeedback(x, y, released, dragged));
  // A phone on its side: the game stops behind a word asking for it upright (a run goes under its
  // pause screen first, so turning back finds the battle waiting for the player).
  const sidewaysPrompt = new SidewaysPrompt(document.body);
  const turned = () => {
    const on = sideways(window.innerWidth, window.innerHeight, touchFirst());
    if (on && !sidewaysPrompt.shown && widgets.shownNamed('btnPause') && !widgets.shownNamed('panelPause') &&
        !widgets.shownNamed('panelSettingsIG')) {
      core.widgetPointer(3, widgets.idNamed('btnPause'));
      present(readFrame(), 0);
    }
    sidewaysPrompt.show(on);
  };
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
  const frameBattle = () => {
    const picture = battlePicture(shape, panelEdge.current());
    core.picture(picture);
    world.frame(picture);
  };
  window.addEventListener('resize', () => {
    layout();
    turned();
  });
  layout();

  // Progress is saved every frame it changes, and the run kept; both are written out when the
  // page goes away.
  const flush = () => {
    core.flush();
    if (saves.owned) runKeeper.afterFrame(true);
  };
  window.addEventListener('pagehide', flush);
  // A newer build waits for the player's word; progress is written before the switch.
  new UpdatePrompt(document.body, flush).start();
  // Out of sight the battle pauses, as a phone game does: coming back finds it paused.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState !== 'hidden') return;
    if (saves.owned && core.pauseBattle()) {
      present(readFrame(), 0);
      world.render();
    }
    flush();
  });

  const screenAwake = new ScreenAwake();

  // A tap near a drawn first-aid kit or mine reaches it: within the pickup's drawn size, and never
  // less than a thumb's width (22 CSS px) from its middle, unless a widget is under the finger.
  // The tap goes to the pickup's own place (a sunken mine's trigger lies under the ground it is
  // drawn on, where a finger on the drawing would miss it).
  const THUMB = 22;
  // The kits and mines of the frame last drawn, as [kind, x, y, z, scale] each (kind 0 a kit, 1 a
  // mine): what a finger can reach is what the player sees.
  const PICKUP_KINDS = ['kit', 'mine'] as const;
  const pickups: number[] = [];
  const notePickups = (f: FrameView) => {
    pickups.length = 0;
    for (let i = 0; i < f.models; i++) {
      const role = world.info(f, i).role;
      if (role !== Role.Pickup && role !== Role.Mine) continue;
      const kind = role === Role.Pickup ? 0 : 1;
      const at = i * MODEL_FLOATS;
      pickups.push(kind, f.floats[at + M.px], f.floats[at + M.py], f.floats[at + M.pz], f.floats[at + M.sx]);
    }
  };
  const tapAssist = (x: number, y: number): { x: number; y: number } | null => {
    // A widget under the finger takes the tap, as the core's hit test finds it.
    const p = toCanvas(x, y);
    if (core.widgetAt(p.x, p.y) !== 0) return null;
    const g = game.getBoundingClientRect();
    const u = ui.getBoundingClientRect();
    let best: { x: number; y: number } | null = null;
    let bestD = Infinity;
    for (let i = 0; i < pickups.length; i += 5) {
      const kind = PICKUP_KINDS[pickups[i]];
      const [px, py, pz, scale] = [pickups[i + 1], pickups[i + 2], pickups[i + 3], pickups[i + 4]];
      const height = drawnHeight(kind, py);
      const c = world.project(px, height, pz);
      const e = world.project(px + 0.9 * scale * drawScale(kind), height, pz);
      const own = world.project(px, py, pz);
      if (!c || !e || !own) continue;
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
  // game's sound setting. The button is the one the core's hit test finds (a row scrolled out of
  // its list's view is not there to be hit).
  let tapPending = 0;  // frames left for the game's own sound of a tap
  const tapFeedback = (x: number, y: number, released: boolean, dragged = false) => {
    if (dragged) return;  // the list scrolled: nothing was tapped
    const p = toCanvas(x, y);
    const target = core.tapTarget(p.x, p.y);
    if (target.button === 'refuses') {
      // In a list the "no" waits for the finger to come up without scrolling.
      if (released !== target.inList) return;
      const el = widgets.element(core.controlAt(p.x, p.y));
      if (el) sayNo(el);
    } else if (target.button === 'acts' && released) {
      tapPending = 3;
    }
  };
  // A control that cannot be used now says no: a short low sound and a shake (with motion
  // turned down, no shake).
  const sayNo = (el: HTMLElement) => {
    if (core.soundOn()) sounds.play('btn_refuse');
    if (calm()) return;
    el.animate(
      [{ translate: '0 0' }, { translate: '-10px 0' }, { translate: '9px 0' }, { translate: '-6px 0' }, { translate: '0 0' }],
      { duration: 260, easing: 'ease-out' });
  };
  const answerTap = (f: FrameView) => {
    if (tapPending === 0) return;
    if (f.sounds.length > 0) tapPending = 0;
    else if (--tapPending === 0 && core.soundOn()) sounds.play('btn_tap_light');
  };

  const perf: Perf = { stepMs: 0, snapshotMs: 0, viewMs: 0, renderMs: 0, drawMs: 0, scriptMs: 0, fps: 0 };
  // The first frame read carries the whole widget tree; every later one what changed. A new game
  // in the core (a fresh engine after a run) starts the tree afresh.
  let whole = true;
  let games = core.games();
  const readFrame = (): FrameView => {
    if (core.games() !== games) {
      games = core.games();
      whole = true;
    }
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
    if (sidewaysPrompt.shown) return; // the phone is on its side: the game waits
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
    notePickups(f);
    widgets.update(f);
    if (panelEdge.update(f.widgets, shape.canvasH)) frameBattle();
    hitShake.update(f);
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
    screenAwake.want(f.awake === 1);
    saves.afterFrame(widgets.shownNamed('panelSettingsHome'));
    if (saves.owned) runKeeper.afterFrame();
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
  turned();
  void keeper.start();
  if (manual) {
    present(readFrame(), 0);
    world.render();
  }
  requestAnimationFrame((t) => {
    last = t;
    requestAnimationFrame(tick);
  });

  // The page's test hooks, for the browser suite and the curious. Each one reads or plays the game
  // as it stands; none is part of the game. `toolsScript` needs the tools core (?tools=1).
  Object.assign(window, {
    thunderhold: {
      // The 3D view, for tests of what is drawn (the model kind drawn for an id, the sky).
      world,
      // The frame as JSON, written on asking.
      frame: () => core.describe(),
      // Whether time is held (?manual=1): the test plays every frame itself.
      manual,
      // Frame timings (milliseconds, averaged) and what the view holds.
      perf: () => ({ ...perf, ...world.stats() }),
      // The sounds the page played, whether sound is unlocked, how often a hit shook the view, and
      // the music's state.
      sounds: () => sounds.played.slice(),
      audio: () => sounds.state(),
      shakes: () => hitShake.count,
      music: () => music.state(),
      // The core's failure, once it has failed.
      error: () => broken,
      // The digest of the game's state now, and how long the last rebuild of a kept run took.
      digest: () => core.digest(),
      resumeMs: () => (window as unknown as { thunderholdResumeMs?: number }).thunderholdResumeMs ?? null,
      // What the last rebuild came back from ('snapshot' or 'journal'), the journal offset of the
      // last snapshot written (0 before one), how long its copy held the page, and whether none is
      // on its way.
      resumedFrom: () => (window as unknown as { thunderholdResumedFrom?: string }).thunderholdResumedFrom ?? null,
      snapshotWritten: () => snapshots?.written ?? 0,
      snapshotPauseMs: () => snapshots?.pauseMs ?? 0,
      snapshotSettled: () => snapshots?.settled ?? true,
      // The first shown widget of a name (its frame entry), and the element drawn for a widget id.
      widget: (name: string) => core.describe().widgets.find((w) => w.n === name && w.on === 1) ?? null,
      element: (id: number) => widgets.element(id),
      // Where the page draws a point of the core's world, in page pixels.
      screenOf: (x: number, y: number, z: number) => {
        const p = world.project(x, y, z);
        if (!p) return null;
        const r = ui.getBoundingClientRect();
        return { x: r.left + p.x * shape.scale, y: r.top + p.y * shape.scale };
      },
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
      // Writes unsaved progress now, as the page does when it is hidden.
      flush: () => core.flush(),
      // The save as the storage holds it, one character per byte (what a player exports).
      save: () => Array.from(core.exportSave(), (b) => String.fromCharCode(b)).join(''),
      // Scenario-script lines run on the live game, and what they print: state a test must
      // script. Only the tools core has the script runner; the player's core throws.
      toolsScript: (text: string) => core.toolsScript(text),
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

const NO_WEBGL = '游戏无法启动：这个浏览器现在画不出三维战场（WebGL 不可用）。' +
  '请在浏览器设置中打开硬件加速后重新载入，或换一个浏览器再试。';

// Whether the browser gives the page a WebGL context at all.
function webglAvailable(): boolean {
  try {
    const canvas = document.createElement('canvas');
    const gl = canvas.getContext('webgl2') ?? canvas.getContext('webgl');
    gl?.getExtension('WEBGL_lose_context')?.loseContext();
    return gl !== null;
  } catch {
    return false;
  }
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
