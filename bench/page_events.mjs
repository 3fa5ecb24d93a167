// What the page's picture costs an event: the sessions of complements of 10, 50 and 100
// elements (the page's own trace, --trace=both, from the native program) applied by
// web/picture.js as the page applies them. An event's cost should not grow with the
// stacks: a push or a pop touches one node, a frame only itself.
//
// usage: node bench/page_events.mjs PROGRAM_BINARY [PICTURE_JS]   (prints figures, judges nothing)
import fs from "node:fs";
import vm from "node:vm";
import path from "node:path";
import { spawnSync } from "node:child_process";

const here = path.dirname(new URL(import.meta.url).pathname);
const [binary, pictureFile = path.join(here, "../web/picture.js")] = process.argv.slice(2);
const context = vm.createContext({});
vm.runInContext(`${fs.readFileSync(pictureFile, "utf8")}\nthis.Picture = Picture;`, context);
const { Picture } = context;

for (const size of [10, 50, 100]) {
  const input = `s 0 ${size} 1\ns 1 ${size} 2\nw 0 1 2\nx\n`;
  const run = spawnSync(binary, ["--trace=both"], { input, maxBuffer: 1 << 30 });
  const events = run.stderr.toString().split("\n").filter((line) => line.startsWith("{")).map((line) => JSON.parse(line));
  const passes = [];
  for (let pass = 0; pass < 7; pass += 1) {
    const started = process.hrtime.bigint();
    const state = Picture.fresh("skelvar");
    for (const event of events) Picture.apply(state, event);
    passes.push(Number(process.hrtime.bigint() - started) / 1e6);
  }
  const median = passes.sort((a, b) => a - b)[3];
  console.log(`figure: the ${size}-element complement's session, ${events.length} events: applied in ${median.toFixed(2)} ms ` +
              `(median of 7), ${((median * 1e6) / events.length).toFixed(0)} ns an event`);
}
