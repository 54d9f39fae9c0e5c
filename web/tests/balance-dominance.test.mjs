// The balance lab's judgement of a dominant item: a ratio over two only counts
// when it stands clear of the figures' standard errors, and a best item that is
// itself noise leaves the question open instead of passing it.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { judgeDominance } from '../../tools/balance/report.mjs';

const item = (perThousand, perThousandError) => ({ perThousand, perThousandError });

test('a best item dominates only when it and its margin over twice the next best clear the noise', () => {
  const cases = [
    // [why, best, next best, resolved, dominant]
    ['clearly more than twice', item(1.0, 0.05), item(0.3, 0.05), true, true],
    ['ratio 2.44 inside the noise', item(0.3, 0.2), item(0.123, 0.7), false, false],
    ['ratio 2.5 with a margin of one standard error', item(0.5, 0.05), item(0.2, 0.05), true, false],
    ['ratio 1.45, well apart from zero', item(0.53, 0.06), item(0.36, 0.05), true, false],
    ['best alone above a negative next best', item(0.5, 0.1), item(-0.2, 0.05), true, true],
    ['best that is noise, under twice', item(0.1, 0.2), item(0.08, 0.1), false, false],
    ['a single item measured', item(0.4, 0.1), undefined, true, true],
  ];
  for (const [why, best, next, resolved, dominant] of cases) {
    const j = judgeDominance(best, next);
    assert.equal(j.resolved, resolved, `${why}: resolved`);
    assert.equal(j.dominant, dominant, `${why}: dominant`);
  }
  // The margin and its standard error as the report prints them.
  const j = judgeDominance(item(1.0, 0.06), item(0.3, 0.04));
  assert.ok(Math.abs(j.margin - 0.4) < 1e-12);
  assert.ok(Math.abs(j.marginError - 0.1) < 1e-12);
  assert.deepEqual(judgeDominance(undefined, undefined), { resolved: false, dominant: false, margin: null, marginError: null });
});
