// On the player's own page and core: the screen is kept awake with one lock, asked for once however
// many frames go by before the browser answers, and asked for again when the page comes back into
// sight (the browser lets a lock go whenever the page is hidden).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { GamePage, newContext, launchForFile } from './helpers.mjs';

const host = launchForFile();

test('the screen is kept awake by one lock, asked for again after the page was out of sight', async () => {
  const context = await newContext(host.browser);
  // A wake lock that notes every request and answers only when the test says so, as a browser
  // may take several frames to; a hidden page has its lock let go, as browsers do.
  await context.addInitScript(() => {
    const locks = { requests: 0, held: 0, waiting: [] };
    window.locks = locks;
    const lock = () => {
      const listeners = [];
      const sentinel = {
        released: false,
        addEventListener: (type, fn) => type === 'release' && listeners.push(fn),
        release: async () => {
          if (sentinel.released) return;
          sentinel.released = true;
          locks.held--;
          for (const fn of listeners) fn();
        },
      };
      return sentinel;
    };
    window.answerLocks = () => {
      for (const answer of locks.waiting.splice(0)) {
        locks.held++;
        answer.resolve(answer.lock);
      }
    };
    Object.defineProperty(navigator, 'wakeLock', { configurable: true, value: {
      request: () => {
        locks.requests++;
        return new Promise((resolve) => {
          const l = lock();
          locks.waiting.push({ resolve, lock: l });
          window.lastLock = l;
        });
      },
    } });
  });
  const g = await GamePage.open(context, host.base, 'seed=3');
  const locks = () => g.page.evaluate(() => ({ requests: window.locks.requests, held: window.locks.held }));

  await g.advance(2);
  assert.deepEqual(await locks(), { requests: 1, held: 0 }, 'one request, however many frames before the answer');
  await g.page.evaluate(() => window.answerLocks());
  await g.advance(2);
  assert.deepEqual(await locks(), { requests: 1, held: 1 }, 'one lock held');

  // Out of sight the browser lets the lock go; back in sight the page asks again.
  const sight = (state) => g.page.evaluate(async (s) => {
    Object.defineProperty(document, 'visibilityState', { value: s, configurable: true });
    if (s === 'hidden') await window.lastLock.release();
    document.dispatchEvent(new Event('visibilitychange'));
  }, state);
  await sight('hidden');
  await g.advance(1);
  assert.deepEqual(await locks(), { requests: 1, held: 0 }, 'no request while hidden');
  await sight('visible');
  await g.advance(1);
  await g.page.evaluate(() => window.answerLocks());
  await g.advance(1);
  assert.deepEqual(await locks(), { requests: 2, held: 1 }, 'asked for again in sight');
});
