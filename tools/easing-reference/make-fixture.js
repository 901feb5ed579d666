'use strict';
// Prints the Penner easing reference fixture (JSON) used by tests/engine/tween/EaseTest.cpp.
// The values come from the tween-functions package, a plain port of Robert Penner's
// equations, so the fixture does not depend on our C++ code. See README.md.

const fs = require('fs');
const path = require('path');
const tween = require('tween-functions');

const pinned = require('./package.json').dependencies['tween-functions'];
const installed = JSON.parse(
  fs.readFileSync(path.join(__dirname, 'node_modules', 'tween-functions', 'package.json'), 'utf8')).version;
if (installed !== pinned) {
  throw new Error(`tween-functions ${installed} is installed but ${pinned} is pinned; run npm ci`);
}

// Our names -> the package's functions (begin, end, duration) = (0, 1, 1).
const families = ['Sine', 'Quad', 'Cubic', 'Quart', 'Quint', 'Expo', 'Circ', 'Elastic', 'Back', 'Bounce'];
const curves = { Linear: tween.linear };
for (const family of families) {
  for (const kind of ['In', 'Out', 'InOut']) {
    const fn = tween['ease' + kind + family];
    if (typeof fn !== 'function') throw new Error('missing ease' + kind + family);
    curves[kind + family] = fn;
  }
}

// 0, 0.05, ..., 1 (as i / 20, so each is the nearest double), then irregular points off the
// grid: near both ends, either side of the InOut midpoint, and beside the Bounce branch edges
// 1/2.75, 2/2.75 and 2.5/2.75.
const t = [];
for (let i = 0; i <= 20; ++i) t.push(i / 20);
t.push(0.013, 0.333, 0.3636, 0.499, 0.501, 0.667, 0.7272, 0.909, 0.987);

const out = {
  source: `tween-functions ${installed}`,
  generator: 'tools/easing-reference/make-fixture.js',
  t,
  curves: {},
};
for (const [name, fn] of Object.entries(curves)) {
  out.curves[name] = t.map((x) => fn(x, 0, 1, 1));
}
// One line per curve keeps diffs of the fixture readable.
const lines = Object.entries(out.curves).map(([name, v]) => `  ${JSON.stringify(name)}: ${JSON.stringify(v)}`);
process.stdout.write('{\n' +
  ` "source": ${JSON.stringify(out.source)},\n` +
  ` "generator": ${JSON.stringify(out.generator)},\n` +
  ` "t": ${JSON.stringify(out.t)},\n` +
  ' "curves": {\n' + lines.join(',\n') + '\n }\n}\n');
