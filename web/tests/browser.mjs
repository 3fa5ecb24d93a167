// The browser suite: the real programs in the page, in headless Chromium.
//
// usage: node web/tests/browser.mjs SITE_DIR SOURCE_DIR [SCREENSHOT]
//
// A static server on 127.0.0.1 serves the site. Every transcript is typed into the
// page one line each time the program waits, and the dialogue must equal the
// expected output byte for byte; for the traced sessions, after each request the
// stacks drawn must be those of the JSON trace's request event, and the step control
// must walk the last request's events back to its start and forward to its end. One
// session is typed through the input field itself, with a screenshot kept.
import { chromium } from "playwright-core";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { execFileSync, spawnSync } from "node:child_process";
import { serve } from "./serve.mjs";

const [siteGiven, source, screenshot = "browser-session.png"] = process.argv.slice(2);
const site = path.resolve(siteGiven);
const failures = [];
const fail = (what) => { failures.push(what); console.log(`FAILED: ${what}`); };

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch { /* not this one */ }
  }
  throw new Error("no chromium on PATH (set CHROMIUM)");
}

const { server, base } = await serve(site);

const browser = await chromium.launch({
  executablePath: findChromium(),
  args: ["--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--no-first-run", "--disable-quic", "--js-flags=--expose-gc", "--enable-precise-memory-info"],
});
// This suite holds the stacks drawn as columns (tests/heap.mjs holds the linked lists)
// and counts a request's events as its steps (the lines of code between them have a
// test of their own, on a page opened with openPage): every page it opens starts with
// that view and "a step is an event" chosen, as a reader who chose them would.
const openPage = browser.newPage.bind(browser);
browser.newPage = async (...options) => {
  const page = await openPage(...options);
  await page.addInitScript(() => {
    try {
      localStorage.setItem("stack-demos-view", "columns");
      localStorage.setItem("stack-demos-step", "event");
    } catch { /* none */ }
  });
  return page;
};

// The input in the pieces the page is given: a line each, the last one as it ends.
function lines(bytes) {
  const pieces = [];
  for (let start = 0; start < bytes.length;) {
    let end = bytes.indexOf(10, start);
    end = end < 0 ? bytes.length : end + 1;
    pieces.push([...bytes.subarray(start, end)]);
    start = end;
  }
  return pieces;
}

// Until the page has drawn what it was given: two frames later.
const framesLater = (page) => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
const waitFor = (page, test, timeout = 30000) => page.waitForFunction(test, null, { timeout, polling: 5 });
const ended = (page) => page.evaluate(() => window.stackDemosPage.exitStatus() !== null);

// The stacks the page draws, each as the texts of its boxes.
const drawn = (page) => page.evaluate(() => Object.fromEntries([...document.querySelectorAll("#stacks .stack")]
  .map((stack) => [stack.dataset.name, [...stack.querySelectorAll(".box")].map((box) => box.textContent)])));

// The stacks after the last request, rebuilt from the events alone (and held against
// each checkpoint on the way), each as the texts of its first boxes.
function expectedBoxes(events, records) {
  const stacks = new Map();
  let last = null;
  for (const event of events) {
    const entries = stacks.get(event.stack) || [];
    const entry = event.element !== undefined ? event.element : { key: event.key, record: event.record };
    if (event.event === "create") stacks.set(event.stack, []);
    else if (event.event === "release") stacks.delete(event.stack);
    else if (event.event === "slot") stacks.set(event.stack, stacks.get(event.from) || []);
    else if (event.event === "push") stacks.set(event.stack, [entry, ...entries]);
    else if (event.event === "pop") stacks.set(event.stack, entries.slice(1));
    else if (event.event === "request") {
      last = event;
      for (const stack of event.stacks)
        if (stack.entries && JSON.stringify(stack.entries) !== JSON.stringify(stacks.get(stack.name)))
          fail(`request ${event.index}: the checkpoint of ${stack.name} is not the stack rebuilt from the events`);
    }
  }
  const text = (entry) => typeof entry === "number" ? String(entry)
    : `${entry.key} \u2192 ${entry.record}`;
  return Object.fromEntries(last.stacks.map((stack) => [stack.name, (stacks.get(stack.name) || []).slice(0, 24).map(text)]));
}

// Every request's cost as the table predicts it equals what the run measured.
let costsChecked = 0;
async function checkCosts(page, program) {
  const costs = await page.evaluate(() => window.stackDemosPage.costs());
  for (const cost of costs)
    if (cost.predicted.join(" ") !== cost.measured.join(" "))
      fail(`${program}: request ${cost.index} (${cost.letter}): the table predicts ${cost.predicted}, the run made ${cost.measured}`);
  return costs.length;
}

async function runTranscript(program, input, expected, traced) {
  const page = await browser.newPage();
  // The runtime ends a program by throwing ExitStatus: that is its exit, not an error.
  page.on("pageerror", (error) => { if (error.name !== "ExitStatus" && error.message !== "ExitStatus") fail(`${program}: page error ${error.message}`); });
  await page.goto(`${base}?program=${program}`);
  let checkedRequests = 0;
  for (const piece of lines(input)) {
    await waitFor(page, () => window.stackDemosPage && (window.stackDemosPage.waiting() || window.stackDemosPage.exitStatus() !== null));
    if (await ended(page)) break;
    await page.evaluate((bytes) => window.stackDemosPage.giveBytes(bytes), piece);
    if (traced) {
      await waitFor(page, () => window.stackDemosPage.waiting() || window.stackDemosPage.exitStatus() !== null);
      await framesLater(page);
      const events = await page.evaluate(() => window.stackDemosPage.events());
      const requests = events.filter((event) => event.event === "request");
      if (requests.length > checkedRequests && !(await ended(page))) {
        checkedRequests = requests.length;
        const records = new Map(events.filter((event) => event.event === "make").map((event) => [event.record, event]));
        const want = expectedBoxes(events, records);
        const got = await drawn(page);
        for (const [name, boxes] of Object.entries(want))
          if (JSON.stringify(got[name]) !== JSON.stringify(boxes))
            fail(`${program}: after request ${requests.length}, stack ${name} drawn ${JSON.stringify(got[name])}, trace says ${JSON.stringify(boxes)}`);
        const last = requests[requests.length - 1];
        const counts = await page.evaluate(() => document.getElementById("counts").textContent);
        if (!counts.startsWith(`The last request: ${last.pushes} pushes, ${last.pops} pops.`))
          fail(`${program}: after request ${requests.length} the counts say "${counts}", its event ${last.pushes} pushes, ${last.pops} pops`);
      }
    }
  }
  if (!(await ended(page))) await page.evaluate(() => window.stackDemosPage.endInput());
  await waitFor(page, () => window.stackDemosPage.exitStatus() !== null);
  costsChecked += await checkCosts(page, program);
  if (traced) {
    // A traced transcript holds both streams in one pipe: the page's trace must be its
    // JSON lines of the stack events, of the recursive utilities' locals, of the free store and of the
    // output, in order, to the byte (the code's other events are the JSON trace's alone).
    const code = /^\{"event":"(enter|leave|line|condition|local|output)"/;
    const lines = expected.toString("latin1").split("\n").filter((line) => line.startsWith("{\"event\""));
    const utilities = new Set(lines.filter((line) => line.startsWith("{\"event\":\"call\"")).map((line) => JSON.parse(line).function));
    const kept = (line) => !code.test(line) || line.startsWith("{\"event\":\"output\"") ||
      (line.startsWith("{\"event\":\"local\"") && utilities.has(JSON.parse(line).function));
    const want = lines.filter(kept).join("\n") + "\n";
    const got = Buffer.from(await page.evaluate(() => window.stackDemosPage.trace()), "utf-8").toString("latin1");
    if (got !== want) fail(`${program}: the trace differs from the transcript's JSON lines`);
  } else {
    const dialogue = Buffer.from(await page.evaluate(() => window.stackDemosPage.dialogueBytes()));
    if (!dialogue.equals(expected))
      fail(`${program}: the dialogue differs from the transcript (${dialogue.length} bytes against ${expected.length})`);
  }
  return { page, checkedRequests };
}

let transcripts = 0;
let requestsChecked = 0;
for (const program of ["skelvar", "brannoch"]) {
  for (const kind of ["transcripts", "json_traces"]) {
    const folder = path.join(source, "tests", program, kind);
    for (const name of fs.readdirSync(folder).filter((file) => file.endsWith(".in")).sort()) {
      const input = fs.readFileSync(path.join(folder, name));
      const expected = fs.readFileSync(path.join(folder, name.replace(/\.in$/, ".out")));
      const started = Date.now();
      const { page, checkedRequests } = await runTranscript(program, input, expected, kind === "json_traces");
      requestsChecked += checkedRequests;
      transcripts += 1;
      console.log(`${program} ${kind}/${name}: ${Date.now() - started} ms`);
      await page.close();
    }
  }
}

// Once a run in a worker gives what the page took, the program hands the page its
// events as records of their own channel, not JSON lines: read back, they must be the
// steps the JSON lines of the same run make, every field of every one (the records of
// a call, a return with each result, a local, the free store's, a name not UTF-8 ...).
{
  const canonical = (value) => JSON.stringify(value, (key, held) => (held && typeof held === "object" && !Array.isArray(held)
    ? Object.fromEntries(Object.keys(held).sort().map((name) => [name, held[name]])) : held));
  const sessions = [
    ["skelvar", ["s 0 12 1", "s 1 9 2", "l 0", "b 1", "c 0 3", "t 7 0", "t 1000 1", "d 7 0", "d 1000 3", "w 0 1 2", "w 1 0 4", "q", "z", "a"]],
    ["brannoch", ["e", "a", "1001 Anne 1", "a", "1002 B\u00f6b 3", "a", [0x31, 0x30, 0x30, 0x33, 0x20, 0x58, 0xff, 0x59, 0x20, 0x32, 0x0a], "p", "s", "r", "e", "r", "r", "m"]],
  ];
  for (const [program, lines] of sessions) {
    const page = await browser.newPage();
    page.on("pageerror", (error) => { if (error.message !== "ExitStatus") fail(`${program}: page error ${error.message}`); });
    await page.goto(`${base}?program=${program}`);
    await waitFor(page, () => window.stackDemosPage && window.stackDemosPage.waiting() && !window.stackDemosPage.traceKept());
    await page.evaluate(() => {
      window.recordBytes = 0;
      const take = Trace.takeRecords;
      Trace.takeRecords = (bytes) => { window.recordBytes += bytes.length; take(bytes); };
    });
    const before = await page.evaluate(() => window.stackDemosPage.events().length);
    for (const line of lines) {
      const bytes = typeof line === "string" ? [...Buffer.from(`${line}\n`)] : line;
      await page.evaluate((given) => window.stackDemosPage.giveBytes(given), bytes);
      await waitFor(page, () => window.stackDemosPage.waiting());
    }
    const { held, made, recordBytes } = await page.evaluate(async () => ({
      held: window.stackDemosPage.events(),
      made: window.stackDemosPage.folded(await window.stackDemosPage.trace()),
      recordBytes: window.recordBytes,
    }));
    if (recordBytes === 0) fail(`${program}: no event came as a record once the JSON lines were no longer kept`);
    const differs = made.findIndex((step, index) => canonical(step) !== canonical(held[index]));
    if (held.length !== made.length || differs >= 0)
      fail(`${program}: the page's steps from records differ from the JSON lines' (${held.length} against ${made.length}; ` +
           `step ${differs}: ${canonical(held[differs])} against ${canonical(made[differs])})`);
    else console.log(`${program}: ${made.length - before} steps from ${recordBytes} bytes of records, each the JSON lines' own`);
    await page.close();
  }
}

// The step control on a complement: back to the request's start, forward to its end.
{
  // The legend's example, typed as it says, makes a complement that calls each utility
  // it uses, Delete_R among them.
  const page = await browser.newPage();
  await page.goto(`${base}?program=skelvar`);
  const example = await page.evaluate(() => [...document.querySelectorAll("[data-example] code")].map((c) => c.textContent));
  await waitFor(page, () => window.stackDemosPage.waiting());
  for (const line of example) await page.evaluate((typed) => window.stackDemosPage.give(`${typed}\n`), line);
  await page.waitForFunction((count) => window.stackDemosPage.events().filter((e) => e.event === "request").length === count &&
    window.stackDemosPage.waiting(), example.length, { timeout: 30000, polling: 5 });
  const called = new Set(await page.evaluate(() => window.stackDemosPage.events().filter((e) => e.event === "call").map((e) => e.function)));
  for (const utility of ["Complement_R", "Q_Member_R", "Delete_R", "Copy_Stack_R"])
    if (!called.has(utility)) fail(`the legend's example (${example.join(", ")}) never calls ${utility}`);
  console.log(`the legend's example (${example.join(", ")}) calls ${[...called].sort().join(", ")}`);
  await page.close();
}
{
  const page = await browser.newPage();
  await page.goto(`${base}?program=skelvar&input=${encodeURIComponent("s 0 5 1\ns 1 3 2\nw 0 1 2\n")}`);
  await waitFor(page, () => window.stackDemosPage.events().filter((e) => e.event === "request").length === 3 && window.stackDemosPage.waiting());
  const atEnd = await drawn(page);
  await page.check("input[value=step]");
  const total = await page.evaluate(() => window.stackDemosPage.cursor());
  await page.click("#forward");
  let steps = 0;
  const events = await page.evaluate(() => window.stackDemosPage.events().length);
  const all = await page.evaluate(() => window.stackDemosPage.events());
  const sources = new Map();
  const sourceLine = (file, line) => {
    if (!sources.has(file)) sources.set(file, fs.readFileSync(path.join(source, file), "utf8").split("\n"));
    return sources.get(file)[line - 1];
  };
  let heldShown = 0;
  let localsShown = 0;
  const localsNamed = new Set();
  let codeShown = 0;
  let returnsShown = 0;
  // Each step is named, its line of code marked (the line of the source as built), and
  // an element a utility pops is held in its frame, under its local's name, until it goes back.
  const checkStep = async () => {
    await framesLater(page);
    const at = await page.evaluate(() => window.stackDemosPage.cursor());
    const event = all[at - 1];
    const seen = await page.evaluate(() => ({
      step: document.getElementById("step").textContent,
      where: document.getElementById("code-where").textContent,
      now: document.querySelector("[data-current-line]")?.textContent ?? null,
      nowAt: document.querySelector("[data-current-line]") ?
        `${document.querySelector("[data-current-line]").dataset.file}:${document.querySelector("[data-current-line]").dataset.line}` : null,
      frames: [...document.querySelectorAll("[data-frame]")].map((li) => ({ text: li.textContent, holds: li.dataset.holds })),
      changed: document.querySelector("#stacks .box.changed")?.closest(".stack").dataset.name ?? null,
      popped: document.querySelector("#stacks .stack.popped")?.dataset.name ?? null,
      returning: document.querySelector("#frames [data-returning]")?.dataset.returning ?? null,
    }));
    if (!event) return;
    if (seen.step === "") fail(`step ${at}: the ${event.event} shown is not named`);
    // The stack the step changed is marked: the box pushed, or the column popped from.
    if (seen.changed !== (event.event === "push" ? event.stack : null) ||
        seen.popped !== (event.event === "pop" ? event.stack : null))
      fail(`step ${at}: a ${event.event} marks ${seen.changed} as pushed and ${seen.popped} as popped`);
    // A call that returns is still drawn at its return, with its answer; gone after it.
    const answer = event.event !== "return" ? null : event.result === null ? "nothing"
      : typeof event.result === "object" ? event.result.stack : String(event.result);
    if (event.event === "return" ? !(seen.returning ?? "").startsWith(answer) : seen.returning !== null)
      fail(`step ${at}: a ${event.event} (${answer}) shows a returning frame ${JSON.stringify(seen.returning)}`);
    returnsShown += event.event === "return" ? 1 : 0;
    if (!event.file && (seen.where !== "No line of code for this step." || seen.now !== null)) {
      fail(`step ${at}: a ${event.event}, which has no line, marks ${JSON.stringify(seen.now)} (${seen.where})`);
    } else if (event.file) {
      if (seen.where !== `${event.file}, line ${event.line}`) fail(`step ${at}: the code pane says "${seen.where}"`);
      else if (seen.now !== null) {
        codeShown += 1;
        if (seen.now !== sourceLine(event.file, event.line) || seen.nowAt !== `${event.file}:${event.line}`)
          fail(`step ${at}: the marked line is ${JSON.stringify(seen.now)} (${seen.nowAt}), not line ${event.line} of ${event.file}`);
      }
    }
    // Every frame's held elements, rebuilt from the events alone up to this step.
    const frames = [];
    for (const e of all.slice(0, at)) {
      if (e.event === "call") frames.push({ function: e.function, held: [] });
      else if (e.event === "return") frames.pop();
      else if (e.event === "request_start") frames.length = 0;
      // The local a frame holds its elements in: the first its own code gives an element.
      else if (e.event === "local" && frames[e.depth - 1]?.function === e.function) {
        if (typeof e.value === "number") frames[e.depth - 1].local ??= e.name;
        (frames[e.depth - 1].locals ??= {})[e.name] = e.value;
      }
      else if ((e.event === "pop" || e.event === "push") && e.depth >= 1 && frames[e.depth - 1].local) {
        const held = frames[e.depth - 1].held;
        if (e.event === "pop") held.push({ element: e.element, stack: e.stack });
        else {
          const back = held.findIndex((h) => h.element === e.element && h.stack === e.stack);
          if (back >= 0) held.splice(back, 1);
        }
      }
    }
    const shownHolds = seen.frames.map((f) => f.holds).reverse();  // innermost first on the page
    const rebuilt = frames.map((f) => f.held.map((h) => String(h.element)).join(" "));
    if (JSON.stringify(shownHolds) !== JSON.stringify(rebuilt.slice(-shownHolds.length)))
      fail(`step ${at}: the frames hold ${JSON.stringify(shownHolds)}; rebuilt from the events, ${JSON.stringify(rebuilt)}`);
    heldShown += rebuilt.filter((h) => h !== "").length;
    // And each frame's other locals, as the code last set them.
    const shownTexts = seen.frames.map((f) => f.text).reverse();
    frames.slice(-shownTexts.length).forEach((frame, index) => {
      for (const [name, value] of Object.entries(frame.locals ?? {})) {
        if (name === frame.local) continue;
        const said = value === null ? "nullptr" : typeof value === "object" ? `the stack ${value.stack}` : String(value);
        localsShown += 1;
        if (!shownTexts[index].includes(`${name} = ${said}`)) fail(`step ${at}: a ${frame.function} frame says ${JSON.stringify(shownTexts[index])}, not ${name} = ${said}`);
      }
    });
    if (event.event === "pop" && event.depth >= 1 && frames[event.depth - 1]?.local) {
      const frame = seen.frames[seen.frames.length - event.depth];
      localsNamed.add(frames[event.depth - 1].local);
      if (!frame.text.includes(`holds ${frames[event.depth - 1].local} = `))
        fail(`step ${at}: the frame at depth ${event.depth} does not name its local: ${frame.text}`);
    }
  };
  await checkStep();
  while ((await page.evaluate(() => window.stackDemosPage.cursor())) < events && steps < 5000) {
    await page.click("#forward");
    await checkStep();
    steps += 1;
  }
  await page.fill("#request-choice", "2");
  await page.dispatchEvent("#request-choice", "change");
  // A step inside the complement's first membership call.
  const complementStart = all.findLastIndex((e) => e.event === "request_start");
  const memberCall = all.findIndex((e, i) => i > complementStart && e.event === "call" && e.function === "Q_Member_R");
  await page.evaluate((at) => { const s = document.getElementById("slider"); s.value = String(at); s.dispatchEvent(new Event("input")); },
                      memberCall + 2 - complementStart);
  await framesLater(page);
  // The picture of this step as SVG: it parses and holds the stacks drawn.
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("[data-export=svg]")]);
  const svgText = fs.readFileSync(await download.path(), "utf8");
  const inSvg = await page.evaluate((text) => {
    const svg = new DOMParser().parseFromString(text, "image/svg+xml");
    if (svg.querySelector("parsererror")) return null;
    return Object.fromEntries([...svg.querySelectorAll("g.stack")].map((g) => [g.dataset.name,
      [...g.querySelectorAll("text.box")].map((t) => t.textContent)]));
  }, svgText);
  const drawnNow = await drawn(page);
  if (JSON.stringify(inSvg) !== JSON.stringify(drawnNow)) fail(`the SVG holds ${JSON.stringify(inSvg)}; drawn: ${JSON.stringify(drawnNow)}`);
  else console.log(`SVG export: parses, and holds the ${Object.keys(inSvg).length} stacks of the step`);
  // And the line of code the step marks, and the element each membership call seeks.
  const inSvgText = await page.evaluate((text) => {
    const svg = new DOMParser().parseFromString(text, "image/svg+xml");
    return [...svg.querySelectorAll("text")].map((t) => t.textContent);
  }, svgText);
  const stepped = all[(await page.evaluate(() => window.stackDemosPage.cursor())) - 1];
  const wantCode = stepped.file ? `${stepped.file}:${stepped.line}: ${sourceLine(stepped.file, stepped.line).trim()}` : null;
  const soughtFrames = (await page.evaluate(() => [...document.querySelectorAll("[data-frame]")].map((f) => f.textContent)))
    .filter((text) => text.startsWith("Q_Member_R(")).map((text) => text.slice(0, text.indexOf(",")));
  if ((wantCode && !inSvgText.includes(wantCode)) || soughtFrames.length === 0 || !soughtFrames.every((call) => inSvgText.some((t) => t.startsWith(call + ","))))
    fail(`the SVG's texts ${JSON.stringify(inSvgText.slice(0, 3))} lack the line ${JSON.stringify(wantCode)} or the calls ${JSON.stringify(soughtFrames)}`);
  else console.log(`SVG export: the line ${wantCode}, and ${soughtFrames.length} membership calls with the element they seek`);
  // A link to this moment opens at it.
  const here = await page.evaluate(() => ({ step: document.getElementById("controls").dataset.step, link: window.stackDemosPage.link() }));
  const opened = await browser.newPage();
  await opened.goto(here.link);
  await waitFor(opened, () => window.stackDemosPage && window.stackDemosPage.exitStatus() !== null);
  await framesLater(opened);
  const there = await opened.evaluate(() => ({ step: document.getElementById("controls").dataset.step,
    request: document.getElementById("request-choice").value }));
  if (there.step !== here.step || there.request !== "2" || !here.link.includes("&request=2&step="))
    fail(`the link ${here.link} opens at request ${there.request}, step ${there.step}; it was step ${here.step}`);
  else console.log(`a link with its step: opens at request 2, step ${there.step}`);
  await opened.close();
  const midway = screenshot.replace(/(\.png)?$/, "-complement-midway.png");
  await page.screenshot({ path: midway, fullPage: true });
  console.log(`the complement mid-way: screenshot in ${midway}`);
  // A frame clicked shows the line that made its call.
  await page.evaluate((index) => { const s = document.getElementById("slider"); s.value = String(index); s.dispatchEvent(new Event("input")); }, 40);
  await framesLater(page);
  const clicked = await page.evaluate(() => {
    const frame = document.querySelector("[data-frame]");
    if (!frame) return null;
    frame.click();
    return { want: `${frame.dataset.file}, line ${frame.dataset.line}`, got: document.getElementById("code-where").textContent,
             marked: document.querySelector("[data-current-line]")?.dataset.line };
  });
  if (!clicked || clicked.want !== clicked.got || !clicked.want.endsWith(`line ${clicked.marked}`))
    fail(`a frame clicked shows ${JSON.stringify(clicked)}`);
  // The listing keeps what it pops in NextEl, the complement's utilities in TopEl, as
  // the code names them.
  const utilities = fs.readFileSync(path.join(source, "skelvar/rec_util.cpp"), "utf8");
  const named = [...localsNamed].sort();
  if (JSON.stringify(named) !== '["NextEl","TopEl"]' || !named.every((local) => utilities.includes(`const Element_T ${local} = Top(`)))
    fail(`the frames name their locals ${JSON.stringify(named)}`);
  if (heldShown === 0 || codeShown === 0) fail(`the step control showed ${heldShown} held elements, ${codeShown} lines of code`);
  if (localsShown === 0) fail("the step control showed no frame's other locals");
  console.log(`step control: ${heldShown} held elements, ${localsShown} other locals and ${codeShown} marked lines checked against the source, ` +
              `${returnsShown} returning frames with their answers`);
  // The jumps land where they say, the keys and the slider too.
  const place = () => page.evaluate(() => ({ step: Number(document.getElementById("controls").dataset.step),
    events: Number(document.getElementById("controls").dataset.events), cursor: window.stackDemosPage.cursor() }));
  await page.focus("#picture");
  await page.keyboard.press("Home");
  await framesLater(page);
  const home = await place();
  if (home.step !== 0 || all[home.cursor].event !== "request_start") fail(`Home lands on step ${home.step}`);
  // Step 0 is the request's start: no step of it is named yet, nor the last request's end.
  const startWords = await page.evaluate(() => document.getElementById("step").textContent);
  if (startWords !== "") fail(`step 0 of a request says "${startWords}"`);
  await page.click("#next-call");
  await framesLater(page);
  const called = await place();
  if (all[called.cursor - 1].event !== "call") fail(`next call lands after a ${all[called.cursor - 1].event}`);
  await page.click("#return");
  await framesLater(page);
  const returned = await place();
  const back = all[returned.cursor - 1];
  if (back.event !== "return" || back.depth !== all[called.cursor - 1].depth || back.function !== all[called.cursor - 1].function)
    fail(`the return of ${all[called.cursor - 1].function} lands after ${JSON.stringify(back)}`);
  await page.evaluate(() => { const s = document.getElementById("slider"); s.value = "7"; s.dispatchEvent(new Event("input")); });
  await framesLater(page);
  if ((await place()).step !== 7) fail(`the slider at 7 shows step ${(await place()).step}`);
  await page.focus("#picture");
  await page.keyboard.press("ArrowRight");
  await framesLater(page);
  if ((await place()).step !== 8) fail("ArrowRight does not step");
  await page.keyboard.press("End");
  await framesLater(page);
  const last = await place();
  if (last.step !== last.events || all[last.cursor - 1].event !== "request") fail(`End lands on step ${last.step} of ${last.events}`);
  // An earlier request can be stepped through: its own events, from its request_start.
  await page.fill("#request-choice", "0");
  await page.dispatchEvent("#request-choice", "change");
  await framesLater(page);
  const first = await place();
  const firstEvents = all.findIndex((e) => e.event === "request") + 1 - all.findIndex((e) => e.event === "request_start");
  if (first.step !== 0 || first.events !== firstEvents || all[first.cursor].index !== 0)
    fail(`request 0 chosen: step ${first.step} of ${first.events}, it has ${firstEvents} events`);
  // Play: a request typed meanwhile waits until the one played (the latest) has been played out.
  await page.fill("#request-choice", "2");
  await page.dispatchEvent("#request-choice", "change");
  await page.evaluate(() => { document.getElementById("speed").value = "0"; });
  await page.check("input[value=play]");
  await page.evaluate(() => window.stackDemosPage.give("b 0\n"));
  await waitFor(page, () => window.stackDemosPage.waiting() && window.stackDemosPage.events().filter((e) => e.event === "request").length === 4);
  await framesLater(page);
  const playing = await page.evaluate(() => document.getElementById("request-choice").value);
  if (playing !== "2") fail(`a request typed during play moved play from request 2 to ${playing}`);
  await page.check("input[value=step]");
  await page.fill("#request-choice", "2");
  await page.dispatchEvent("#request-choice", "change");
  await page.focus("#picture");
  await page.keyboard.press("End");
  console.log("jumps: Home, next call, return of this call, the slider, ArrowRight, End and an earlier request land where they say");
  for (let back = 0; back < 10; ++back) await page.click("#back");
  for (let forward = 0; forward < 10; ++forward) await page.click("#forward");
  await framesLater(page);
  const again = await drawn(page);
  if (JSON.stringify(again) !== JSON.stringify(atEnd)) fail("the step control does not end where it began");
  console.log(`step control: from event ${total} through ${steps + 1} steps forward, 10 back and 10 forward`);
  await page.close();
}

// A step is a line of code by default: through a request of each program, the steps
// forward mark the lines and conditions the JSON trace says ran, in its order, each
// after the event it follows; the steps back retrace them; "an event" steps the events
// alone; and the jumps to the next push or pop and over a call land where they say.
// The lines come from the page's own channel, or, once it has let them go, from a run
// in a worker: the same lines.
for (const [program, input, request, from] of [["skelvar", "s 0 2 1\ns 1 1 2\nw 0 1 2\n", 2, "channel"],
                                               ["brannoch", "a\n1001 Anne 1\na\n1002 Bob 3\ns\n", 2, "channel"],
                                               ["skelvar", "s 0 2 1\ns 1 1 2\nw 0 1 2\n", 2, "worker"]]) {
  const page = await openPage();  // nothing chosen: the defaults
  await page.goto(`${base}?program=${program}&input=${encodeURIComponent(input)}`);
  await waitFor(page, () => window.stackDemosPage.linkLeft() === 0 && window.stackDemosPage.waiting());
  if (from === "worker") await page.evaluate(() => window.stackDemosPage.forgetLines());
  await page.check("input[value=step]");
  await page.fill("#request-choice", String(request));
  await page.dispatchEvent("#request-choice", "change");
  const isDefault = await page.evaluate(() => document.getElementById("step-by").value === "line");
  // From the page's channel the lines are there at the first draw; a worker's come later.
  const atOnce = await page.evaluate(async () => {
    await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
    return document.getElementById("controls").dataset.lines !== "";
  });
  if (atOnce !== (from === "channel")) fail(`${program}: the lines from the ${from} there at the first draw: ${atOnce}`);
  try {
    await waitFor(page, () => document.getElementById("controls").dataset.lines !== "", 60000);
  } catch {
    fail(`${program}: the lines of request ${request} never came: ${await page.textContent("#where")}`);
    await page.close();
    continue;
  }
  // What ran, from the JSON trace: its lines and conditions, each after as many of the
  // page's steps (--trace=both's events but the free store's) as came before it.
  const run = (trace) => spawnSync("node", [path.join(site, `${program}.js`), `--trace=${trace}`], { input, maxBuffer: 1 << 28 })
    .stderr.toString().split("\n").filter((line) => line.startsWith("{"));
  const both = run("both");
  const expected = [];
  let matched = 0;
  let steps = -1;
  let requests = 0;
  for (const line of run("json")) {
    const event = JSON.parse(line);
    if (line === both[matched]) {
      matched += 1;
      if (event.event === "request_start" && requests === request) steps = 0;
      if (steps >= 0 && !["new", "set", "delete"].includes(event.event)) steps += 1;
      if (event.event === "request" && requests++ === request) break;
    } else if (steps >= 0 && (event.event === "line" || event.event === "condition")) {
      expected.push(`${steps} ${event.file}:${event.line} ${event.outcome ?? ""}`.trim());
    }
  }
  // Stepped in the page, a frame a step: forward to the request's end, then back.
  const { seen, back } = await page.evaluate(async () => {
    const place = () => {
      const { step, line, events } = document.getElementById("controls").dataset;
      const now = document.querySelector("[data-current-line]");
      return { step: Number(step), line: Number(line), events: Number(events), words: document.getElementById("step").textContent,
               at: now ? `${now.dataset.file}:${now.dataset.line}` : null };
    };
    const frame = () => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
    await frame();
    const forward = [place()];
    while (forward[forward.length - 1].step < forward[forward.length - 1].events && forward.length < 20000) {
      document.getElementById("forward").click();
      await frame();
      forward.push(place());
    }
    const backward = [];
    for (let moves = 0; moves < forward.length - 1; moves += 1) {
      document.getElementById("back").click();
      await frame();
      backward.push(place());
    }
    return { seen: forward, back: backward };
  });
  const marked = seen.filter((here) => here.line > 0)
    .map((here) => `${here.step} ${here.at} ${/ is (true|false)$/.exec(here.words)?.[1] ?? ""}`.trim());
  const first = marked.findIndex((here, i) => here !== expected[i]);
  if (!isDefault || marked.length !== expected.length || first >= 0)
    fail(`${program}: the lines stepped are not those the trace ran (by default: ${isDefault}; ${marked.length} against ` +
         `${expected.length}; first apart at ${first}: ${marked[first]} against ${expected[first]})`);
  if (JSON.stringify(back.reverse()) !== JSON.stringify(seen.slice(0, -1)))
    fail(`${program}: the steps back do not retrace the lines stepped forward`);
  // An event a step again; and the jumps.
  await page.selectOption("#step-by", "event");
  await page.click("#forward");
  await framesLater(page);
  const byEvent = await page.evaluate(() => {
    const { step, line } = document.getElementById("controls").dataset;
    return { step: Number(step), line: Number(line) };
  });
  await page.click("#next-push-pop");
  await framesLater(page);
  const all = await page.evaluate(() => window.stackDemosPage.events());
  const atPushOrPop = await page.evaluate(() => window.stackDemosPage.cursor());
  const callAt = all.findIndex((event, i) => i >= atPushOrPop && event.event === "call");
  let over = null;
  if (callAt >= 0) {
    await page.evaluate((index) => Stepper.moveTo(index), callAt);
    await page.click("#over-call");
    await framesLater(page);
    const landed = await page.evaluate(() => window.stackDemosPage.cursor());
    over = { returned: all[landed - 1], depth: all[callAt].depth,
             inside: all.slice(callAt + 1, landed - 1).every((event) => event.depth > all[callAt].depth || event.event !== "return") };
  }
  if (byEvent.line !== 0 || byEvent.step !== 1 || !["push", "pop"].includes(all[atPushOrPop - 1]?.event) ||
      (over && (over.returned?.event !== "return" || over.returned.depth !== over.depth || !over.inside)))
    fail(`${program}: by event ${JSON.stringify(byEvent)}, next push or pop ${all[atPushOrPop - 1]?.event}, over a call ${JSON.stringify(over)}`);
  // A screenshot for the build: the first test of a recursive utility, with its outcome.
  const test = seen.findIndex((here) => / of \w+_R is (true|false)$/.test(here.words));
  if (program === "skelvar" && from === "channel" && test > 0) {
    await page.selectOption("#step-by", "line");
    await page.click("#first");
    await page.evaluate(async (moves) => {
      for (let move = 0; move < moves; move += 1) {
        document.getElementById("forward").click();
        await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
      }
    }, test);
    const shot = screenshot.replace(/(\.png)?$/, "-complement-by-line.png");
    await page.locator("#picture").screenshot({ path: shot });
    console.log(`skelvar: "${seen[test].words}" at step ${seen[test].step}: screenshot in ${shot}`);
  }
  console.log(`${program}: request ${request} stepped by line (its lines from the ${from}), ${expected.length} lines and conditions after its ` +
              `${seen[seen.length - 1].events} events, each the trace's, and back; by event, the next push or pop and over a call land where they say`);
  await page.close();
}

// The page keeps the lines run of its latest requests only: a 100-element
// complement's are there at once when it is stepped; after a second one they have
// been let go, and a worker makes them again, the same lines.
{
  const page = await openPage();
  await page.goto(`${base}?program=skelvar&input=${encodeURIComponent("s 0 100 1\ns 1 100 2\nw 0 1 2\n")}`);
  await waitFor(page, () => window.stackDemosPage.linkLeft() === 0 && window.stackDemosPage.waiting(), 60000);
  await page.check("input[value=step]");
  const stepped = async (request) => {
    await page.fill("#request-choice", String(request));
    await page.dispatchEvent("#request-choice", "change");
    const atOnce = await page.evaluate(async () => {
      await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
      return document.getElementById("controls").dataset.lines !== "";
    });
    await waitFor(page, () => document.getElementById("controls").dataset.lines !== "", 60000);
    return page.evaluate((atOnce) => ({ atOnce, steps: Session.lines.steps, lines: Session.lines.places.length,
      places: Array.from(Session.lines.places, (place) => JSON.stringify(Session.lines.table[place])).join(),
      starts: Array.from(Session.lines.starts).join() }), atOnce);
  };
  const first = await stepped(2);
  await page.evaluate(() => window.stackDemosPage.give("w 1 0 3\n"));
  await waitFor(page, () => window.stackDemosPage.waiting(), 60000);
  const latest = await stepped(3);
  const again = await stepped(2);
  if (!first.atOnce || !latest.atOnce || again.atOnce || again.places !== first.places || again.starts !== first.starts)
    fail(`lines kept: a complement's there at once ${first.atOnce} (${first.lines} lines), the next one's ${latest.atOnce}; ` +
         `the first's made again ${!again.atOnce}, ${again.lines} lines, the same ${again.places === first.places && again.starts === first.starts}`);
  else console.log(`lines kept: a complement's ${first.lines} lines there at once, and the next one's; the first's then let go, ` +
                   "made again by a worker, the same");
  await page.close();
}

// A right-to-left override in a typed name cannot reorder the line: it is shown as \u202E.
{
  const page = await browser.newPage();
  await page.goto(`${base}?program=brannoch`);
  await waitFor(page, () => window.stackDemosPage && window.stackDemosPage.waiting());
  await page.evaluate(() => window.stackDemosPage.give("a 1 \u202Eevil\u202C 2\n"));
  await waitFor(page, () => window.stackDemosPage.waiting() && window.stackDemosPage.dialogue().includes("Next request [1]"));
  await framesLater(page);
  const screen = await page.evaluate(() => window.stackDemosPage.shownDialogue());
  if (/[\u202A-\u202E]/.test(screen) || !screen.includes("a 1 \\u202Eevil\\u202C 2")) fail(`a typed override is shown as ${JSON.stringify(screen.slice(screen.indexOf("a 1"), screen.indexOf("a 1") + 30))}`);
  else console.log("a right-to-left override in a typed name shown as \\u202E, the line in its order");
  await page.close();
}

// Leaving a typed session asks first; leaving a link's asks nothing (the link brings it back).
{
  const asked = async (url, typing) => {
    const page = await browser.newPage();
    await page.goto(url);
    await waitFor(page, () => window.stackDemosPage && window.stackDemosPage.waiting(), 60000);
    if (typing) await page.evaluate(() => window.stackDemosPage.give("s 0 3 1\n"));
    await waitFor(page, () => window.stackDemosPage.waiting());
    await page.click("body");  // a page the person never touched may leave without asking
    let dialog = null;
    page.on("dialog", (shown) => { dialog = shown.type(); shown.accept(); });
    await page.goto("about:blank");  // leaving runs the page's beforeunload, as a reload does
    await page.close();
    return dialog;
  };
  const typedLeaving = await asked(`${base}?program=skelvar`, true);
  const linkLeaving = await asked(`${base}?program=skelvar#in=${Buffer.from("s 0 3 1\n").toString("base64url")}`, false);
  if (typedLeaving !== "beforeunload" || linkLeaving !== null) fail(`leaving a typed session asks ${typedLeaving}, a link's ${linkLeaving}`);
  else console.log("leaving a typed session asks first; leaving a link's does not");
}

// A screen reader hears the answer with the next question, not the question alone.
{
  const page = await browser.newPage();
  await page.goto(`${base}?program=skelvar`);
  await waitFor(page, () => window.stackDemosPage && window.stackDemosPage.waiting());
  await page.evaluate(() => window.stackDemosPage.give("s 0 3 1\nb 0\n"));
  await waitFor(page, () => window.stackDemosPage.waiting() && window.stackDemosPage.dialogue().includes("Next request [2]"));
  const said = await page.evaluate(() => document.getElementById("said").textContent);
  if (!said.includes("Size of stack number 0 is 3") || !said.endsWith("==>")) fail(`after b 0 the screen reader hears ${JSON.stringify(said)}`);
  else console.log(`a screen reader hears the answer and the question: ${JSON.stringify(said.replace(/\s+/g, " "))}`);
  await page.close();
}

// Stepping an earlier request shows its part of the dialogue and of the text trace.
{
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(`${base}?program=skelvar`);
  await waitFor(page, () => window.stackDemosPage && window.stackDemosPage.waiting());
  await page.click("#trace-pane summary");
  for (let k = 0; k < 12; ++k) {
    await page.evaluate((line) => window.stackDemosPage.give(line), `s ${k % 6} 20 ${k + 1}\np ${k % 6}\n`);
    await waitFor(page, () => window.stackDemosPage.waiting());
  }
  await page.check("input[value=step]");
  const inSight = () => page.evaluate((request) => {
    const within = (pane, top) => { const r = pane.getBoundingClientRect(); return top >= r.top && top < r.bottom; };
    const mark = document.querySelector(`#dialogue [data-request="${request}"]`);
    const trace = document.getElementById("trace");
    const header = `| request ${request}:`;  // the session's requests are numbered from 0, as here
    const at = `\n${trace.textContent}`.indexOf(`\n${header}`);
    const range = document.createRange();
    if (at >= 0) { range.setStart(trace.firstChild, at); range.setEnd(trace.firstChild, at + header.length); }
    return { dialogue: mark !== null && within(document.getElementById("dialogue"), mark.getBoundingClientRect().top),
             trace: at >= 0 && within(trace, range.getBoundingClientRect().top) };
  }, Number(request));
  let request = "0";
  for (request of ["3", "20", "0"]) {
    await page.fill("#request-choice", request);
    await page.dispatchEvent("#request-choice", "change");
    await framesLater(page);
    const seen = await inSight();
    if (!seen.dialogue || !seen.trace) fail(`request ${request} stepped: in sight, its dialogue ${seen.dialogue}, its trace ${seen.trace}`);
  }
  console.log("an earlier request stepped: its dialogue and its text trace scrolled into sight (requests 3, 20, 0 of 24)");
  await page.close();
}

// One session through the input field itself, as a student types it.
{
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(`${base}?program=skelvar`);
  for (const line of ["s 0 8 3", "s 1 4 3", "w 0 1 2", "a"]) {
    await waitFor(page, () => window.stackDemosPage && window.stackDemosPage.waiting());
    await page.fill("#line", line);
    await page.press("#line", "Enter");
  }
  await waitFor(page, () => window.stackDemosPage.waiting());
  const text = await page.evaluate(() => window.stackDemosPage.dialogue());
  if (!text.includes("\nPushes ==> ")) fail("the typed session shows no statistics");
  // axe-core (pinned in the lock file) finds nothing, after the session and mid-way through a step.
  await page.addScriptTag({ path: path.join(path.dirname(new URL(import.meta.url).pathname), "node_modules/axe-core/axe.min.js") });
  const audit = async (when) => {
    const found = await page.evaluate(async () => (await axe.run(document)).violations
      .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`));
    for (const violation of found) fail(`axe-core, ${when}: ${violation}`);
    return found.length;
  };
  let violations = await audit("after the session");
  await page.check("input[value=step]");
  for (let i = 0; i < 40; ++i) await page.click("#forward");
  violations += await audit("stepping");
  console.log(`axe-core: ${violations} violations after the session and while stepping`);
  await page.screenshot({ path: screenshot, fullPage: true });
  console.log(`typed session: screenshot in ${screenshot}`);
  await page.close();
}

// Links: the input's bytes exactly, in the fragment, with the end of input after them.
// What the page shows must be what the same program gives under node for those bytes.
const underNode = (program, bytes) => execFileSync("node", [path.join(site, `${program}.js`)], { input: bytes });
const b64url = (bytes) => Buffer.from(bytes).toString("base64").replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
// The JS heap in use, in MB, once the garbage has been collected.
const heapAfterCollection = (page) => page.evaluate(() => {
  if (typeof gc === "function") gc();
  return performance.memory ? Math.round(performance.memory.usedJSHeapSize / 1e6) : -1;
});

async function openLink(link, timeout = 300000) {
  const page = await browser.newPage();
  page.on("pageerror", (error) => { if (error.name !== "ExitStatus" && error.message !== "ExitStatus") fail(`link: page error ${error.message}`); });
  const started = Date.now();
  await page.goto(link);
  await waitFor(page, () => window.stackDemosPage && window.stackDemosPage.exitStatus() !== null, timeout);
  return { page, ms: Date.now() - started };
}
{
  // Not UTF-8, and no line break after the last request: both must reach the program.
  const bytes = Buffer.from("a 7 \xe9t\xe9 2\np", "latin1");
  const { page } = await openLink(`${base}?program=brannoch#in=${b64url(bytes)}&end=1`);
  const got = Buffer.from(await page.evaluate(() => window.stackDemosPage.dialogueBytes()));
  if (!got.equals(underNode("brannoch", bytes))) fail("a link of bytes that are not UTF-8, ended, is not the program's dialogue for them");
  if (!(await page.evaluate(() => document.getElementById("line").disabled))) fail("the input field stays open after the input has ended");
  else console.log("link: bytes that are not UTF-8 and a last line without a line break, read exactly, input ended");
  await framesLater(page);
  const screen = await page.evaluate(() => window.stackDemosPage.shownDialogue());
  if (!screen.includes("Name is  \\xE9t\\xE9\n")) fail("a name that is not UTF-8 is not shown as its bytes");
  else console.log("link: a name that is not UTF-8 shown as its bytes (\\xE9t\\xE9)");
  await page.close();
}
{
  // While a link's input is typed, the field takes nothing (a line typed then ran as one
  // of the link's requests); once the link is used up, it takes lines again.
  const input = Buffer.from("s 0 100 1\nw 0 0 1\n".repeat(40));
  const page = await browser.newPage();
  await page.goto(`${base}?program=skelvar#in=${b64url(input)}`);
  await waitFor(page, () => window.stackDemosPage && window.stackDemosPage.events().length > 0, 60000);
  const during = await page.evaluate(() => ({ closed: document.getElementById("line").disabled, left: window.stackDemosPage.linkLeft() }));
  await waitFor(page, () => window.stackDemosPage.waiting(), 300000);
  const after = await page.evaluate(() => document.getElementById("line").disabled);
  if ((!during.closed && during.left > 0) || after)
    fail(`while a link is typed (${during.left} of its lines left) the field is ${during.closed ? "closed" : "open"}, after it ${after ? "closed" : "open"}`);
  else console.log("link: the field takes no line while the link's input is typed, and lines again after it");
  await page.close();
}
{
  // The page holds no JSON line once a run in a worker gave its first ones again: what
  // it gives back, and what its download holds, a run on the input made again, must be
  // every JSON line the program wrote, megabytes of them.
  const bytes = Buffer.from("m\n".repeat(3000));
  const { page } = await openLink(`${base}?program=skelvar#in=${b64url(bytes)}&end=1`);
  const run = spawnSync("node", [path.join(site, "skelvar.js"), "--trace=both"], { input: bytes, maxBuffer: 1 << 28 });
  const want = run.stderr.toString("latin1").split("\n").filter((line) => line.startsWith("{")).join("\n") + "\n";
  const got = Buffer.from(await page.evaluate(() => window.stackDemosPage.trace()), "utf-8").toString("latin1");
  const [download] = await Promise.all([page.waitForEvent("download"), page.evaluate(() => document.getElementById("export-trace").click())]);
  const saved = fs.readFileSync(await download.path()).toString("latin1");
  const kept = await page.evaluate(() => window.stackDemosPage.traceKept());
  if (kept) fail("served over HTTP, the page still keeps the trace's lines: no run in a worker gave them again");
  if (got !== want || saved !== want)
    fail(`a trace of ${(want.length / 1e6).toFixed(1)} MB: the page gives back ${got.length} bytes, its download ${saved.length}, ` +
         `${got === want ? "the same" : "not the same"} and ${saved === want ? "the same" : "not the same"} as the program's`);
  else console.log(`link: a trace of ${(want.length / 1e6).toFixed(1)} MB made again in a worker, given back and saved exactly`);
  await page.close();
}
{
  // A session past the page's budget of steps: the earliest requests are let go, and
  // one stepped again is made again by a run in a worker, step for step what a page
  // that never let it go shows (the step's words, the stacks, the calls, the dialogue in
  // step): request 2 from the start, request 66 from the state kept at request 63's end,
  // the 64 requests before it left out of the worker's trace.
  const round = "s 0 100 1\ns 1 100 2\nw 0 1 2\np 0\n";
  const prefix = `${round}${"p 0\n".repeat(62)}w 0 1 2\n`;
  const opened = async (input) => (await openLink(`${base}?program=skelvar#in=${b64url(Buffer.from(input))}&end=1`)).page;
  const long = await opened(prefix + "w 0 1 2\n".repeat(6));
  const short = await opened(prefix);
  const look = (page, request, steps) => page.evaluate(async ([request, wanted]) => {
    document.querySelector("input[value=step]").click();
    const choice = document.getElementById("request-choice");
    choice.value = String(request);
    choice.dispatchEvent(new Event("change"));
    const status = document.getElementById("status");
    while ((Stepper.span()[0] !== Session.requestStarts[request] || !Session.events.holds(...Stepper.span())) &&
           !status.textContent.includes("could not be made again"))
      await new Promise((later) => setTimeout(later, 10));
    const seen = [];
    for (const at of wanted) {
      const slider = document.getElementById("slider");
      slider.value = String(at);
      slider.dispatchEvent(new Event("input"));
      await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
      seen.push(["step", "stacks", "frames", "step-output"].map((id) => document.getElementById(id).textContent).join(" | "));
    }
    return { seen, span: Stepper.span(), base: Session.events.base, held: Session.events.list.length, status: status.textContent };
  }, [request, steps]);
  const steps = Array.from({ length: 25 }, (_, i) => i * 1960).concat([1, 2, 47028]);
  for (const request of [2, 66]) {
    const [again, first] = [await look(long, request, steps), await look(short, request, steps)];
    const differ = steps.filter((_, i) => again.seen[i] !== first.seen[i]);
    if (again.base <= first.span[1] || again.span.join() !== first.span.join() || differ.length > 0)
      fail(`past the budget (${again.held} steps held from ${again.base}): request ${request} made again spans ` +
           `${again.span}, first ${first.span}; it differs at steps ${differ.slice(0, 5)} (${again.status})`);
    else console.log(`past the budget: ${again.held} steps held, the first ${again.base} let go; request ${request} made ` +
                     `again in a worker, the same as first made at ${steps.length} of its steps`);
  }
  // The states kept at the requests' ends hold what was alive then, not every record
  // and node the session ever made: no chunk of theirs is empty.
  const kept = await long.evaluate(() => {
    const states = Session.checkpoints.filter((state) => state !== undefined);
    const chunks = states.flatMap((state) => [...state.heap.chunks(), ...state.records.chunks()]);
    return { states: states.length, chunks: chunks.length, empty: chunks.filter((chunk) => chunk.every((v) => v === undefined)).length };
  });
  if (kept.empty > 0) fail(`past the budget: ${kept.empty} of the ${kept.chunks} chunks of its ${kept.states} states kept are empty`);
  else console.log(`past the budget: ${kept.states} states kept, ${kept.chunks} chunks in all, none empty`);
  await long.close();
  await short.close();
}
{
  // The dialogue's bytes are kept packed a block at a time, and given back exactly: a
  // real dialogue (the menu again and again packs to a small part of itself), bytes
  // that do not pack, a byte repeated (copies that overlap what they copy), a short
  // pattern with a change now and then, each appended in pieces of many lengths.
  const menu = underNode("skelvar", Buffer.from("m\np 0\nm\n".repeat(400)));
  const { page } = await openLink(`${base}?program=skelvar#in=${b64url(Buffer.from("m\n"))}&end=1`);
  const kept = await page.evaluate((menu) => {
    let seed = 7;
    const random = () => (seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) >>> 24;
    const inputs = {
      "a real dialogue": Uint8Array.from(menu),
      "bytes that do not pack": Uint8Array.from({ length: 300000 }, random),
      "a byte repeated": new Uint8Array(200000).fill(65),
      "a pattern with changes": Uint8Array.from({ length: 250000 }, (_, i) => (i % 997 === 0 ? random() : 97 + (i % 3))),
    };
    const wrong = [];
    for (const [name, input] of Object.entries(inputs)) {
      const store = Dialogue.bytes();
      for (let at = 0, piece = 1; at < input.length; at += piece, piece = (piece * 7 + 3) % 9000 + 1)
        store.append(input.subarray(at, at + piece));
      const all = store.all();
      const tail = store.tail(input.length - 60000);
      const same = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);
      if (!same(all, input) || !same(tail, input.subarray(input.length - 60000))) wrong.push(name);
    }
    const block = Uint8Array.from(menu).subarray(0, 1 << 16);
    return { wrong, packed: Dialogue.Pack.pack(block)?.length, block: block.length };
  }, [...menu]);
  if (kept.wrong.length > 0 || !(kept.packed < kept.block / 10))
    fail(`the dialogue's bytes packed: ${kept.wrong.join(", ") || "each given back exactly"}; a block of menus packed to ` +
         `${kept.packed} of its ${kept.block} bytes`);
  else console.log(`the dialogue's bytes packed and given back exactly; a block of menus is ${kept.packed} of its ${kept.block} bytes`);
  await page.close();
}
{
  // The cost plot of a session of 300,000 requests that each worked on a stack (a
  // brannoch of that many appends): it is drawn, a path of dots and one of rings a
  // letter, with no list of its points spread into a call (past some 120,000 that
  // throws, and the frame's drawing with it).
  const { page } = await openLink(`${base}?program=brannoch#in=${b64url(Buffer.from("a 1 x f\n"))}&end=1`);
  const plotted = await page.evaluate(() => {
    const rows = new Rows(7, () => null);
    for (let i = 0; i < 300000; ++i) rows.push(i, letterCode(i % 3 === 0 ? "s" : "a"), 1, 2, 1, 2, i + 1);
    const svg = document.createElementNS("http://www.w3.org/2000/svg", "svg");
    try {
      Cost.plot(rows, svg);
    } catch (error) {
      return error.message;
    }
    return [...svg.querySelectorAll("path")].map((path) => path.dataset.series).join(", ");
  });
  const series = "a predicted, a measured, s predicted, s measured";
  if (plotted !== series) fail(`the cost plot of 300,000 requests: ${plotted} (wanted ${series})`);
  else console.log("the cost plot of 300,000 requests is drawn, a series of each kind a letter");
  await page.close();
}
{
  // A request that changes nothing (the menu, the statistics) after one that made no
  // push or pop either keeps no state of its own at its end: it shares the one before
  // it (a request's own counts are its state's too). One that changes a stack, or pops
  // and pushes back, has its own; and each state is the stacks the trace's request gave.
  const input = "s 0 5 1\nm\na\np 0\nm\nm\nd 9 0\nc 0 1\nm\n";
  const { page } = await openLink(`${base}?program=skelvar#in=${b64url(Buffer.from(input))}&end=1`);
  const kept = await page.evaluate(() => Session.checkpoints.map((state, k) => ({
    shared: k > 0 && state === Session.checkpoints[k - 1],
    stacks: Object.fromEntries([...state.stacks].map(([name, list]) => [name, Picture.top(list)])) })));
  const requests = (await page.evaluate(() => window.stackDemosPage.events())).filter((event) => event.event === "request");
  // A request's stacks as its event has them: each one's size, and at a checkpoint its entries.
  const asTraced = (state, event) => event.stacks.every((stack) => (state.stacks[stack.name] ?? []).length === stack.size &&
    (!stack.entries || JSON.stringify(stack.entries) === JSON.stringify(state.stacks[stack.name] ?? [])));
  const shared = kept.map((state) => (state.shared ? "shared" : "own")).join(" ");
  const wanted = "own own shared own own shared own own own";
  const wrong = kept.findIndex((state, k) => !requests[k] || !asTraced(state, requests[k]));
  if (shared !== wanted || wrong >= 0)
    fail(`states at the requests' ends: ${shared} (wanted ${wanted}); ` +
         (wrong >= 0 ? `request ${wrong}'s is ${JSON.stringify(kept[wrong].stacks)}, not as traced` : "each as traced"));
  else console.log(`states at the requests' ends: the requests that changed nothing after one that made no push or pop share the state before them, each as traced`);
  await page.close();
}
{
  // A long dialogue is a few nodes: a full block out of sight is one text node, its
  // lines typed and its requests' marks put back while it is in sight (1,500 requests
  // unfolded are over 6,000 nodes).
  const bytes = Buffer.from("m\n".repeat(1500) + "p 0\n");
  const { page } = await openLink(`${base}?program=skelvar#in=${b64url(bytes)}&end=1`);
  await framesLater(page);
  const folded = await page.evaluate(() => {
    const walker = document.createTreeWalker(document.getElementById("dialogue"), NodeFilter.SHOW_ALL);
    let nodes = 0;
    while (walker.nextNode()) nodes += 1;
    return { nodes, blocks: document.querySelectorAll("#dialogue .block").length };
  });
  const text = await page.evaluate(() => window.stackDemosPage.shownDialogue());
  const echoed = await page.evaluate(() => [...document.querySelectorAll("#dialogue .typed")].length);
  const want = underNode("skelvar", bytes).toString("latin1");
  // The screen is the dialogue with each line given echoed where the program read it.
  const shownLength = want.length + bytes.length;
  await page.check("input[value=step]");
  await page.fill("#request-choice", "10");
  await page.dispatchEvent("#request-choice", "change");
  await framesLater(page);
  const early = await page.evaluate(() => {
    const mark = document.querySelector('#dialogue [data-request="10"]');
    const pane = document.getElementById("dialogue").getBoundingClientRect();
    const top = mark?.getBoundingClientRect().top;
    return { mark: mark !== null, inSight: mark !== null && top >= pane.top && top < pane.bottom,
             typed: mark ? mark.closest(".block").querySelectorAll(".typed").length : 0 };
  });
  await page.check("input[value=instant]");
  await page.waitForFunction(() => !document.querySelector('#dialogue [data-request="10"]'), null, { timeout: 5000 }).catch(() => {});
  const refolded = await page.evaluate(() => !document.querySelector('#dialogue [data-request="10"]'));
  if (folded.nodes > 1000 || text.length !== shownLength || echoed > 200 || !early.inSight || early.typed === 0 || !refolded)
    fail(`a dialogue of ${folded.blocks} blocks: ${folded.nodes} nodes, ${text.length} characters shown of ${shownLength}, ${echoed} lines typed drawn; ` +
         `request 10 stepped: ${JSON.stringify(early)}; folded again at the end: ${refolded}`);
  else console.log(`a dialogue of ${folded.blocks} blocks: ${folded.nodes} nodes, all its text shown; an early request stepped unfolds its block, marks and lines typed, folded again once out of sight`);
  await page.close();
}

{
  // Past 512 blocks the screen keeps the latest, as a terminal keeps so many lines, and
  // says how many characters came before: with them, every character is accounted for.
  const bytes = Buffer.from("m\n".repeat(20000));
  const { page } = await openLink(`${base}?program=skelvar#in=${b64url(bytes)}&end=1`);
  await framesLater(page);
  const seen = await page.evaluate(() => ({
    blocks: document.querySelectorAll("#dialogue .block").length,
    said: document.querySelector("#dialogue .earlier")?.textContent ?? "",
    shown: window.stackDemosPage.shownDialogue().length,
    written: Session.output.length,
  }));
  const earlier = Number(seen.said.match(/^\((\d+) earlier characters/)?.[1] ?? -1);
  if (seen.blocks > 513 || earlier + seen.shown !== seen.written + bytes.length)
    fail(`a dialogue of ${seen.written} bytes: ${seen.blocks} blocks shown, ${seen.shown} characters, and "${seen.said.trim()}"`);
  else console.log(`a dialogue of ${seen.written} bytes: the latest ${seen.blocks} blocks shown, and ${earlier} earlier characters said`);
  await page.close();
}
{
  // An empty link, ended, ends the input at once: the program says goodbye.
  const { page } = await openLink(`${base}?program=skelvar#in=&end=1`, 20000);
  const dialogue = Buffer.from(await page.evaluate(() => window.stackDemosPage.dialogueBytes())).toString("latin1");
  if (!dialogue.endsWith("That is it !\n")) fail(`an empty ended link leaves the dialogue at ${JSON.stringify(dialogue.slice(-40))}`);
  else console.log("link: an empty one, ended, ends the input at once");
  await page.close();
}
{
  // A moment that is not a request's number and a step's is refused with a word, and
  // the session shown at its end: never "step -5 of 238", never a throw at each draw.
  const session = b64url(Buffer.from("s 0 3 1\nb 0\n"));
  for (const moment of ["request=0&step=-5", "request=0&step=1.5", "request=abc", "request=1&step=NaN",
                        "request=0&step=Infinity"]) {
    const { page } = await openLink(`${base}?program=skelvar#in=${session}&end=1&${moment}`);
    await framesLater(page);
    const seen = await page.evaluate(() => ({ status: document.getElementById("status").textContent,
      where: document.getElementById("where").textContent }));
    if (!seen.status.includes("is not a request's number and a step's") || /NaN|Infinity|-5|1\.5/.test(seen.where))
      fail(`the moment ${moment}: the status says "${seen.status}", the step "${seen.where}"`);
    await page.close();
  }
  console.log("link: 5 moments that are no request and step refused with a word");
}
{
  // After x, the step shown is still one of the last request's: the farewell's
  // releases are no step of it, and the stacks stay as the request left them.
  const { page } = await openLink(`${base}?program=skelvar#in=${b64url(Buffer.from("s 0 3 1\nx\n"))}&end=1`);
  await framesLater(page);
  const where = await page.evaluate(() => document.getElementById("where").textContent);
  const [, step, of] = where.match(/step (\d+) of (\d+)/) || [];
  const boxes = (await drawn(page))["0"] || [];
  if (step === undefined || Number(step) > Number(of) || boxes.length !== 3)
    fail(`after x the page says "${where}" over stack 0 drawn ${JSON.stringify(boxes)}`);
  else console.log(`after x: "${where}", stack 0 as the request left it`);
  await page.close();
}
{
  // From the default mode, "next call" and "return of this call" jump within the
  // latest request: to its first call, and to that call's return.
  const link = `${base}?program=skelvar#in=${b64url(Buffer.from("s 0 3 1\nb 0\n"))}&end=1`;
  for (const [button, said] of [["#next-call", "Get_Size_R(0) starts"], ["#return", "Get_Size_R returns 3"]]) {
    const { page } = await openLink(link);
    await page.click(button);
    await framesLater(page);
    const words = await page.evaluate(() => document.getElementById("step").textContent);
    if (!words.startsWith(said)) fail(`${button} from the default mode shows "${words}", not "${said}..."`);
    await page.close();
  }
  console.log("from the default mode: next call and return of this call jump to the latest request's first call");
}
{
  // A link changed in the address bar, its fragment alone, opens its own session.
  const page = await browser.newPage();
  await page.goto(`${base}?program=skelvar#in=${b64url("s 0 3 1\n")}&end=1`);
  await waitFor(page, () => window.stackDemosPage && window.stackDemosPage.exitStatus() !== null);
  await page.evaluate((hash) => { location.hash = hash; }, `in=${b64url("s 2 4 7\np 2\n")}&end=1`);
  await waitFor(page, () => window.stackDemosPage && window.stackDemosPage.exitStatus() !== null &&
    window.stackDemosPage.dialogue().includes("Which stack is to be printed"), 10000).catch(() => {});
  const dialogue = await page.evaluate(() => window.stackDemosPage.dialogue());
  if (dialogue.includes("93 32 50") || (dialogue.match(/Stack is as follows/g) ?? []).length !== 1)  // s 0 3 1 lists 93 32 50
    fail(`a changed fragment: the page shows ${JSON.stringify(dialogue.slice(0, 300))}`);
  console.log("link: a fragment changed in the address bar opens its own session");
  await page.close();
}
{
  // In a course page's <iframe sandbox="allow-scripts"> (its origin null, so it can
  // fetch nothing) the session runs and the code pane shows the step's line.
  const page = await browser.newPage();
  const link = `${base}?program=skelvar#in=${b64url("s 0 3 1\np 0\n")}&end=1&request=1&step=4&embed=1`;
  await page.setContent(`<!DOCTYPE html><title>A course</title><script>window.told = [];
    addEventListener("message", (event) => told.push(event.data));</script>
    <iframe sandbox="allow-scripts" width="1200" height="900" src="${link}"></iframe>`);
  await waitFor(page, () => document.querySelector("iframe").contentWindow !== null);
  const frame = await (await page.$("iframe")).contentFrame();
  await waitFor(frame, () => window.stackDemosPage && window.stackDemosPage.exitStatus() !== null);
  await frame.evaluate(() => {  // the request's first step with a line of code
    const all = window.stackDemosPage.events();
    const start = all.findLastIndex((e) => e.event === "request_start");
    const slider = document.getElementById("slider");
    slider.value = String(all.findIndex((e, i) => i > start && e.file) + 1 - start);
    slider.dispatchEvent(new Event("input"));
  });
  await frame.waitForTimeout(300);
  const seen = await frame.evaluate(() => ({ origin: self.origin, where: document.getElementById("code-where").textContent,
    marked: document.querySelector("[data-current-line]")?.textContent ?? null }));
  // A step is a line there too: the page's own channel has the lines run.
  const place = () => ({ place: document.getElementById("where").textContent,
    line: document.getElementById("controls").dataset.line, step: document.getElementById("controls").dataset.step });
  await frame.evaluate(() => document.getElementById("forward").click());
  await frame.waitForTimeout(300);
  seen.byLine = await frame.evaluate(place);
  // Lines the channel let go cannot be made again without a worker: the place says so,
  // and a step is an event.
  await frame.evaluate(() => {
    window.stackDemosPage.forgetLines();
    const choice = document.getElementById("request-choice");
    choice.value = "0";
    choice.dispatchEvent(new Event("change"));
  });
  await frame.waitForTimeout(300);
  await frame.evaluate(() => document.getElementById("forward").click());
  await frame.waitForTimeout(300);
  seen.letGo = await frame.evaluate(place);
  if (seen.origin !== "null" || !seen.where.includes(", line ") || !seen.marked || seen.byLine.line !== "1" ||
      !seen.byLine.place.includes(", then line 1 of the ") || seen.letGo.line !== "0" ||
      !seen.letGo.place.includes("its lines of code could not be made: no worker can run here; a step is an event"))
    fail(`in a sandboxed frame: ${JSON.stringify(seen)}`);
  else console.log(`in a sandboxed frame (origin ${seen.origin}): the code pane shows ${seen.where}: ${seen.marked.trim()}; ` +
                   `"${seen.byLine.place}"; lines let go: "${seen.letGo.place}"`);
  // Embedded: the compact layout, and the page around it told of each request and the end.
  const requests = await frame.evaluate(() => window.stackDemosPage.events().filter((e) => e.event === "request")
    .map((e) => ({ type: "request", program: "skelvar", index: e.index, request: e.request, pushes: e.pushes, pops: e.pops })));
  const told = await page.evaluate(() => window.told);
  const want = [...requests, { type: "end", program: "skelvar", status: 0 }];  // a link that ends never waits: no "ready"
  const header = await frame.evaluate(() => getComputedStyle(document.querySelector("header")).display);
  if (JSON.stringify(told) !== JSON.stringify(want) || header !== "none")
    fail(`embedded: the header's display is ${header}; the page around was told ${JSON.stringify(told)}, not ${JSON.stringify(want)}`);
  else console.log(`embedded: no header; the page around told ${told.map((m) => m.type).join(", ")}`);
  await page.close();
}
{
  // Offline: after one visit the page loads and runs with its server stopped; a changed
  // site, once visited, replaces what was kept.
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), "stack-demos-site-"));
  fs.cpSync(site, copy, { recursive: true });
  let { server: up, base: at } = await serve(copy);
  const port = up.address().port;
  const stop = () => new Promise((done) => { up.closeAllConnections(); up.close(done); });
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(`${at}?program=skelvar`);
  await waitFor(page, () => window.stackDemosPage && window.stackDemosPage.waiting());
  const keeping = await Promise.race([page.evaluate(() => navigator.serviceWorker.ready.then(() => true)),
                                      new Promise((done) => setTimeout(() => done(false), 15000))]);
  await stop();
  if (!keeping) fail("offline: no service worker came to keep the site");
  const offline = async () => {
    const loaded = await page.goto(`${at}?program=skelvar#in=${b64url("s 0 3 1\n")}&end=1`).then(() => true, () => false);
    if (!loaded) return null;
    await waitFor(page, () => window.stackDemosPage && window.stackDemosPage.exitStatus() !== null);
    return page.evaluate(() => ({ title: document.querySelector("h1").textContent, listed: window.stackDemosPage.dialogue().includes("93 32 50") }));
  };
  const first = keeping ? await offline() : null;
  fs.writeFileSync(path.join(copy, "index.html"), fs.readFileSync(path.join(copy, "index.html"), "utf8")
    .replace("<h1>Stacks at work</h1>", "<h1>Stacks at work, changed</h1>"));
  ({ server: up } = await serve(copy, port));
  await page.goto(`${at}?program=skelvar`);
  await waitFor(page, () => window.stackDemosPage && window.stackDemosPage.waiting());
  await stop();
  const second = keeping ? await offline() : null;
  if (!first || !second || !first.listed || first.title !== "Stacks at work" || !second.listed || second.title !== "Stacks at work, changed")
    fail(`offline: before the change ${JSON.stringify(first)}, after it ${JSON.stringify(second)}`);
  else console.log("offline: the page runs with its server stopped, and a changed site replaces the kept one");
  await context.close();
  fs.rmSync(copy, { recursive: true, force: true });
}
{
  // One long line of requests is read a slice at a time, the page drawing between: it
  // read the whole line at once, with no frame until it was used up.
  const page = await browser.newPage();
  await page.addInitScript(() => {
    window.seenLengths = [];
    const look = () => {
      window.seenLengths.push(typeof Session !== "undefined" && Session.output ? Session.output.length : 0);
      requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  });
  await page.goto(`${base}?program=skelvar#in=${b64url("m ".repeat(8000) + "\nx\n")}&end=1`);
  await waitFor(page, () => window.stackDemosPage && window.stackDemosPage.exitStatus() !== null, 120000);
  const seen = await page.evaluate(() => ({ lengths: window.seenLengths, last: Session.output.length }));
  const between = new Set(seen.lengths.filter((length) => length > 0 && length < seen.last)).size;
  if (between < 5) fail(`one long line: the page drew ${between} frames while it was read`);
  else console.log(`one long line of 8,000 requests: the page drew ${between} frames, each a different part of its dialogue, while it was read`);
  await page.close();
}
{
  // brannoch with many records: the cards drawn are bounded (those the boxes drawn
  // address, and how many more), each box drawn still has its arrow, and the figure.
  const page = await browser.newPage();
  const appends = [];
  for (let i = 0; i < 2000; ++i) appends.push(`a ${i} n${i} ${1 + (i % 4)}`);
  const started = Date.now();
  await page.goto(`${base}?program=brannoch#in=${b64url(appends.join("\n") + "\ns\n")}`);
  await waitFor(page, () => window.stackDemosPage && window.stackDemosPage.waiting() &&
    window.stackDemosPage.events().some((e) => e.event === "request" && e.request === "s"), 300000);
  const took = Date.now() - started;
  await framesLater(page);
  const seen = await page.evaluate(() => ({
    cards: document.querySelectorAll("#records .record").length,
    more: document.querySelector("#records .more")?.textContent ?? "",
    boxes: document.querySelectorAll("#stacks .box[data-points]").length,
    arrows: document.querySelectorAll("#arrows line").length,
  }));
  if (seen.cards > 60 || !seen.more.startsWith(`and ${2000 - seen.cards} more records`) || seen.arrows !== seen.boxes)
    fail(`brannoch with 2,000 records: ${JSON.stringify(seen)}`);
  else console.log(`brannoch with 2,000 records: ${seen.cards} cards drawn, "${seen.more}", ${seen.arrows} arrows`);
  console.log(`figure: a link of 2,000 brannoch appends and s ran in ${took} ms`);
  await page.close();
}
{
  // The dialogue in step: stepping a request shows what the program wrote in it up to
  // the step, and at its end all of it.
  const page = await browser.newPage();
  await page.goto(`${base}?program=skelvar#in=${b64url("s 0 5 1\ns 1 3 6\nw 0 1 2\n")}&request=2&step=3`);
  await waitFor(page, () => window.stackDemosPage && window.stackDemosPage.waiting(), 60000);
  await framesLater(page);
  // What it says was written up to the step: all but the faded rest of the request.
  const upToStep = () => page.evaluate(() => {
    const pane = document.getElementById("step-output");
    return pane ? [...pane.childNodes].filter((part) => !part.classList?.contains("later")).map((part) => part.textContent).join("") : null;
  });
  const early = await upToStep();
  await page.click("#last");
  await framesLater(page);
  const whole = await upToStep();
  const dialogue = await page.evaluate(() => window.stackDemosPage.dialogue());
  const from = dialogue.indexOf("Next request [2] ==> ") + "Next request [2] ==> ".length;
  const want = dialogue.slice(from, dialogue.indexOf("\n\nNext request [3] ==> "));
  if (early === null || early.includes("Complement of") || !want.startsWith(early) || whole !== want)
    fail(`the dialogue in step: at step 3 ${JSON.stringify(early)}, at the end ${JSON.stringify(whole)}, not ${JSON.stringify(want)}`);
  else console.log(`the dialogue in step: ${early.length} bytes at step 3, the request's ${whole.length} at its end`);
  await page.close();
}
{
  // On a phone (420 by 900): the typing field, the step control, the stacks and the calls
  // open fit one screen together; no line of code and nothing of the page runs off the
  // edge; and axe-core finds nothing there either.
  const page = await browser.newPage({ viewport: { width: 420, height: 900 } });
  await page.goto(`${base}?program=skelvar#in=${b64url("s 0 5 1\ns 1 3 6\nw 0 1 2\n")}&request=2&step=40`);
  await waitFor(page, () => window.stackDemosPage && window.stackDemosPage.waiting(), 60000);
  await framesLater(page);
  const seen = await page.evaluate(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect();
    const code = document.getElementById("code-lines");
    return { top: box("line").top, bottom: Math.max(box("controls").bottom, box("drawing").bottom, box("frames").bottom),
             codeCut: code.scrollWidth > code.clientWidth, pageWidth: document.documentElement.scrollWidth };
  });
  await page.addScriptTag({ path: path.join(path.dirname(new URL(import.meta.url).pathname), "node_modules/axe-core/axe.min.js") });
  const found = await page.evaluate(async () => (await axe.run(document)).violations.map((v) => v.id));
  const phone = screenshot.replace(/(\.png)?$/, "-phone.png");
  await page.screenshot({ path: phone });
  if (seen.bottom - seen.top > 900 || seen.codeCut || seen.pageWidth > 420 || found.length > 0)
    fail(`on a phone: ${JSON.stringify(seen)}, axe-core: ${JSON.stringify(found)}`);
  else console.log(`on a phone (420 by 900): the field, the step control, the stacks and the calls in ${Math.round(seen.bottom - seen.top)} px; no line cut; axe-core 0 violations`);
  await page.close();
}
{
  // A "+" or a "/" in a link's input is no base64url: refused with a word, nothing typed.
  for (const input of ["cyAwIDMgMQo+", "cyAwIDMgMQo/"]) {
    const page = await browser.newPage();
    await page.goto(`${base}?program=skelvar#in=${input}&end=1`);
    await waitFor(page, () => window.stackDemosPage && window.stackDemosPage.waiting());
    const seen = await page.evaluate(() => ({ status: document.getElementById("status").textContent,
      dialogue: window.stackDemosPage.shownDialogue() }));
    if (!seen.status.includes("not base64url") || seen.dialogue.includes("Next request [1]"))
      fail(`a link's input ${input}: the status says "${seen.status}", and it was typed`);
    await page.close();
  }
  console.log("link: an input with + or / refused with a word, nothing of it typed");
}
{
  // A name with a control character: the card shows its bytes as the dialogue does,
  // the SVG export stays XML, and the slider tells the step in words.
  const bytes = Buffer.from("a 7 x\x01\xff 2\ns\n", "latin1");
  const { page } = await openLink(`${base}?program=brannoch#in=${b64url(bytes)}&end=1`);
  await page.fill("#request-choice", "1");
  await page.dispatchEvent("#request-choice", "change");
  await page.evaluate(() => { const s = document.getElementById("slider"); s.value = "1"; s.dispatchEvent(new Event("input")); });
  await framesLater(page);
  const card = await page.evaluate(() => [...document.querySelectorAll("#records .name")].map((n) => n.textContent));
  if (!card.some((name) => name.endsWith("\\xFF"))) fail(`a name's byte that is not UTF-8 shows on its card as ${JSON.stringify(card)}`);
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("[data-export=svg]")]);
  const svgText = fs.readFileSync(await download.path(), "utf8");
  const parses = await page.evaluate((text) => !new DOMParser().parseFromString(text, "image/svg+xml").querySelector("parsererror"), svgText);
  if (!parses) fail("the SVG export of a step with a control character in a name is not XML");
  const valueText = await page.evaluate(() => document.getElementById("slider").getAttribute("aria-valuetext"));
  if (!valueText || !/^step \d+ of \d+/.test(valueText)) fail(`the slider tells its value as ${JSON.stringify(valueText)}`);
  else console.log(`a name with a control character: its card shows the bytes, the SVG parses, the slider says "${valueText.slice(0, 40)}..."`);
  await page.close();
}
{
  // The page's own link, made after a session typed, gives the same session again.
  const page = await browser.newPage();
  await page.goto(`${base}?program=skelvar`);
  for (const line of ["s 0 5 1", "t 93 0", "a"]) {
    await waitFor(page, () => window.stackDemosPage && window.stackDemosPage.waiting());
    await page.evaluate((typed) => window.stackDemosPage.give(typed + "\n"), line);
  }
  await waitFor(page, () => window.stackDemosPage.waiting());
  const link = await page.evaluate(() => window.stackDemosPage.link());
  const first = Buffer.from(await page.evaluate(() => window.stackDemosPage.dialogueBytes()));
  await page.close();
  const again = await openLink(link);
  const second = Buffer.from(await again.page.evaluate(() => window.stackDemosPage.dialogueBytes()));
  const farewell = Buffer.from("\nThat is it !\n");  // the end of input ends it as x does, after a line break
  if (!second.equals(Buffer.concat([first, farewell]))) fail(`the page's own link does not give its session again: ${link}`);
  else console.log("link: the page's own link gives the session again and ends it");
  await again.page.close();
}
{
  // A session whose link would pass the 2 MB a browser takes says so, rather than give a link that cannot open.
  const page = await browser.newPage();
  await page.goto(`${base}?program=skelvar`);
  await waitFor(page, () => window.stackDemosPage && window.stackDemosPage.waiting());
  await page.evaluate(() => window.stackDemosPage.give(" ".repeat(1600000) + "\n"));
  await waitFor(page, () => window.stackDemosPage.waiting(), 120000);
  const said = await page.evaluate(() => window.stackDemosPage.link());
  if (!said.startsWith("This session's link would be 2.1 MB")) fail(`a session past a link's length: the link button says ${JSON.stringify(said.slice(0, 80))}`);
  else console.log(`link: past 2 MB, the button says so: "${said}"`);
  await page.close();
}
{
  // Figure: a link of 2,000 requests, from the page asked for to the program's end.
  const requests = [];
  for (let i = 0; i < 2000; ++i) requests.push(["s 0 5 " + i, "p 0", "b 0", "c 0 1", "t 50 1", "d 50 1", "w 0 1 2", "a"][i % 8]);
  const bytes = Buffer.from(requests.join("\n") + "\n");
  const { page, ms } = await openLink(`${base}?program=skelvar#in=${b64url(bytes)}&end=1`);
  const got = Buffer.from(await page.evaluate(() => window.stackDemosPage.dialogueBytes()));
  if (!got.equals(underNode("skelvar", bytes))) fail("the 2,000-request link is not the program's dialogue");
  const nodes = await page.evaluate(() => document.getElementsByTagName("*").length);
  const heap = await heapAfterCollection(page);
  console.log(`figure: a link of 2,000 requests (${bytes.length} bytes) ran in ${ms} ms; ${nodes} elements, ${heap} MB of JS heap at its end`);
  await page.close();

  // Figure: the same 2,000 requests typed one at a time, each from Enter to the next
  // prompt drawn; then steps, jumps and slider moves at its start, middle and end.
  const typed = await browser.newPage();
  await typed.goto(`${base}?program=skelvar`);
  await waitFor(typed, () => window.stackDemosPage && window.stackDemosPage.waiting());
  const perRequest = await typed.evaluate(async (lines) => {
    const drawnNow = () => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
    const times = [];
    for (const line of lines) {
      const started = performance.now();
      window.stackDemosPage.give(line + "\n");
      while (!window.stackDemosPage.waiting()) await new Promise((later) => setTimeout(later, 0));
      await drawnNow();
      times.push(performance.now() - started);
    }
    return times;
  }, requests);
  const middle = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const first = middle(perRequest.slice(0, 100));
  const last = middle(perRequest.slice(-100));
  await typed.check("input[value=step]");
  const moves = await typed.evaluate(async (count) => {
    const $ = (id) => document.getElementById(id);
    const drawnNow = () => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
    const timed = async (move) => { move(); await drawnNow(); return window.stackDemosPage.lastDraw(); };
    const times = [];
    for (const request of [6, Math.floor(count / 2) + 6, count - 2]) {  // each a complement (w), every eighth request
      $("request-choice").value = String(request);
      $("request-choice").dispatchEvent(new Event("change"));
      await drawnNow();
      for (const id of ["next-call", "forward", "forward", "return", "back", "last", "first"]) times.push(await timed(() => $(id).click()));
      for (const at of [3, 9, 1]) times.push(await timed(() => { $("slider").value = String(at); $("slider").dispatchEvent(new Event("input")); }));
    }
    return times;
  }, requests.length);
  const nodes2 = await typed.evaluate(() => document.getElementsByTagName("*").length);
  const heap2 = await heapAfterCollection(typed);
  console.log(`figure: 2,000 requests typed one at a time: median ${first.toFixed(1)} ms a request over the first 100, ` +
              `${last.toFixed(1)} ms over the last 100 (${(last / first).toFixed(2)}x); ${nodes2} elements, ${heap2} MB of JS heap; ` +
              `a step, jump or slider move at its start, middle and end drawn in at most ${Math.max(...moves).toFixed(1)} ms of the page's work (${moves.length} moves)`);
  await typed.close();
}

// Figure: every transcript through a link in the page, against the same input under
// node with the page's trace, each from start to exit.
{
  const ratios = [];
  let longest = { bytes: 0 };
  for (const program of ["skelvar", "brannoch"]) {
    for (const kind of ["transcripts", "json_traces"]) {
      const folder = path.join(source, "tests", program, kind);
      for (const name of fs.readdirSync(folder).filter((file) => file.endsWith(".in")).sort()) {
        const input = fs.readFileSync(path.join(folder, name));
        const { page, ms } = await openLink(`${base}?program=${program}#in=${b64url(input)}&end=1`);
        const output = (await page.evaluate(() => window.stackDemosPage.dialogueBytes())).length;
        await page.close();
        const started = Date.now();
        execFileSync("node", [path.join(site, `${program}.js`), "--trace=both"], { input, maxBuffer: 1 << 28, stdio: ["pipe", "pipe", "pipe"] });
        const nodeMs = Date.now() - started;
        ratios.push({ name: `${program} ${kind}/${name}`, ratio: ms / nodeMs, ms, nodeMs });
        if (output > longest.bytes) longest = { bytes: output, name: `${program} ${kind}/${name}`, ms, nodeMs };
      }
    }
  }
  ratios.sort((a, b) => a.ratio - b.ratio);
  const worst = ratios[ratios.length - 1];
  console.log(`figure: ${ratios.length} transcripts through links: the page took ${ratios[Math.floor(ratios.length / 2)].ratio.toFixed(2)}x ` +
              `node's time in the median, ${worst.ratio.toFixed(2)}x at the most (${worst.name}: ${worst.ms} ms against ${worst.nodeMs} ms); ` +
              `the longest dialogue (${longest.name}, ${longest.bytes} bytes) ${longest.ms} ms against ${longest.nodeMs} ms`);
}

// Generated sessions of both programs, big stacks and refused answers among them: every
// request's cost as the table predicts it is what the run made.
{
  let seed = 20261220;
  const random = (n) => { seed = (seed * 1103515245 + 12345) % 2147483648; return Math.floor(seed / 2147483648 * n); };
  const pick = (list) => list[random(list.length)];
  const stack = () => random(7);  // 6 is out of range
  const skelvar = [];
  for (let i = 0; i < 150; ++i)
    skelvar.push(pick([() => `s ${stack()} ${pick([0, 3, 12, 100, 101])} ${random(99)}`, () => `p ${stack()}`,
      () => `b ${stack()}`, () => `c ${stack()} ${stack()}`, () => `t ${random(100)} ${stack()}`,
      () => `d ${random(100)} ${stack()}`, () => `w ${stack()} ${stack()} ${stack()}`, () => "a", () => "q",
      () => `t x ${stack()}`])());
  const brannoch = [];
  for (let i = 0; i < 150; ++i)
    brannoch.push(pick([() => `a ${random(50)} ${pick(["Anne", "Bob", "N".repeat(150)])} ${pick([1, 2, 3, 4, "x"])}`,
      () => "r", () => "s", () => "p", () => "e", () => "a x"])());
  for (const [program, lines] of [["skelvar", skelvar], ["brannoch", brannoch]]) {
    const { page } = await openLink(`${base}?program=${program}#in=${b64url(Buffer.from(lines.join("\n") + "\n"))}&end=1`);
    const checked = await checkCosts(page, program);
    costsChecked += checked;
    // The plot is drawn in the page's frames, twice a second at most while the run goes
    // on: once the run has ended, the next frame draws it whole.
    await framesLater(page);
    const series = await page.evaluate(() => [...document.querySelectorAll("#cost-plot path[data-series]")].map((p) => p.dataset.series));
    if (!series.includes(program === "skelvar" ? "w measured" : "s measured"))
      fail(`${program}: the cost plot draws ${JSON.stringify(series)}`);
    console.log(`generated ${program} session: ${checked} requests' costs as the table predicts`);
    await page.close();
  }
}

// brannoch's s, mid-way: the entries move to the temporary and back while each record
// stays where it is, an arrow from each entry to its record; a screenshot for the build.
{
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  const lines = ["a 12 Anne 2", "a 13 Bob 4", "a 14 Cy 1", "s"];
  await page.goto(`${base}?program=brannoch#in=${b64url(Buffer.from(lines.join("\n") + "\n"))}`);
  await waitFor(page, () => window.stackDemosPage && window.stackDemosPage.waiting() &&
    window.stackDemosPage.events().filter((e) => e.event === "request").length === 4);
  await page.check("input[value=step]");
  for (let i = 0; i < 60; ++i) {  // to the first step whose temporary stack holds an entry
    await page.click("#forward");
    await framesLater(page);
    if (await page.evaluate(() => document.querySelectorAll('#stacks .stack[data-name="temporary"] .box').length > 0)) break;
  }
  const seen = await page.evaluate(() => ({
    boxes: [...document.querySelectorAll("#stacks .box[data-points]")].map((b) => b.dataset.points),
    cards: [...document.querySelectorAll("#records .record")].map((c) => c.dataset.record),
    arrows: document.querySelectorAll("#arrows line").length,
    temporary: [...document.querySelectorAll('#stacks .stack[data-name="temporary"] .box')].length,
  }));
  if (JSON.stringify(seen.cards) !== JSON.stringify(["#1", "#2", "#3"]) || seen.arrows !== seen.boxes.length ||
      seen.temporary === 0)
    fail(`brannoch's s mid-way: ${JSON.stringify(seen)}`);
  const shot = screenshot.replace(/(\.png)?$/, "-brannoch-show-all.png");
  await page.screenshot({ path: shot, fullPage: true });
  console.log(`brannoch's s mid-way: records ${seen.cards.join(" ")}, ${seen.arrows} arrows; screenshot in ${shot}`);
  // Its picture as SVG has the same arrows: one from each entry to the record it addresses.
  const [picture] = await Promise.all([page.waitForEvent("download"), page.click("[data-export=svg]")]);
  const inPicture = await page.evaluate((text) => {
    const svg = new DOMParser().parseFromString(text, "image/svg+xml");
    return svg.querySelector("parsererror") ? null : { arrows: svg.querySelectorAll("line.arrow").length };
  }, fs.readFileSync(await picture.path(), "utf8"));
  if (!inPicture || inPicture.arrows !== seen.boxes.length)
    fail(`brannoch's SVG mid-way has ${JSON.stringify(inPicture)}; the page ${seen.boxes.length} arrows`);
  // Every step of the s, to its end: named, and its line of code that of brannoch's source.
  const all = await page.evaluate(() => window.stackDemosPage.events());
  const sourceOf = new Map();
  let marked = 0;
  await page.click("#first");
  await framesLater(page);
  for (let step = 0; step < 200; ++step) {
    const now = await page.evaluate(() => ({
      cursor: window.stackDemosPage.cursor(), events: Number(document.getElementById("controls").dataset.events),
      at: Number(document.getElementById("controls").dataset.step), words: document.getElementById("step").textContent,
      line: document.querySelector("[data-current-line]")?.textContent ?? null,
      where: document.querySelector("[data-current-line]") ?
        `${document.querySelector("[data-current-line]").dataset.file}:${document.querySelector("[data-current-line]").dataset.line}` : null }));
    const event = all[now.cursor - 1];
    if (now.at === 0) {  // the start: nothing done yet
      await page.click("#forward");
      await framesLater(page);
      continue;
    }
    if (now.words === "") fail(`brannoch's s, step ${now.at}: the ${event.event} is not named`);
    if (event.file) {
      if (!sourceOf.has(event.file)) sourceOf.set(event.file, fs.readFileSync(path.join(source, event.file), "utf8").split("\n"));
      if (now.where !== `${event.file}:${event.line}` || now.line !== sourceOf.get(event.file)[event.line - 1])
        fail(`brannoch's s, step ${now.at}: the marked line is ${JSON.stringify(now.line)} at ${now.where}, not ${event.file}:${event.line}`);
      marked += 1;
    }
    if (now.at >= now.events) break;
    await page.click("#forward");
    await framesLater(page);
  }
  if (marked === 0) fail("brannoch's s: no step had a line of code");
  console.log(`brannoch's s: ${marked} steps' lines of code checked against brannoch's source`);
  await page.close();
}

// At 420 px: the page never wider than the screen, even with a long session's link
// shown; the menu's lines never wrapped; a right-to-left name isolated in its box.
{
  const page = await browser.newPage({ viewport: { width: 420, height: 800 } });
  const lines = ["a 12 \u202eAnne 2", "a 13 Bob 1", ...Array.from({ length: 300 }, (_, i) => (i % 2 ? "e" : "p"))];
  await page.goto(`${base}?program=brannoch#in=${b64url(Buffer.from(lines.join("\n") + "\n"))}`);
  await waitFor(page, () => window.stackDemosPage && window.stackDemosPage.waiting());
  await page.click("#link");
  const seen = await page.evaluate(() => ({
    width: document.documentElement.scrollWidth,
    wraps: getComputedStyle(document.getElementById("dialogue")).whiteSpace,
    isolated: [...document.querySelectorAll("#records bdi")].map((b) => b.textContent),
    wayOut: [...document.querySelectorAll("[data-program=brannoch]")].some((e) => !e.hidden && e.textContent.includes("x")),
  }));
  if (seen.width > 420) fail(`at 420 px the page is ${seen.width} px wide`);
  if (seen.wraps !== "pre") fail(`the dialogue wraps its lines (white-space: ${seen.wraps})`);
  if (!seen.isolated.includes("\u202eAnne")) fail(`the names are not isolated: ${JSON.stringify(seen.isolated)}`);
  if (!seen.wayOut) fail("brannoch's page does not say how to end it");
  console.log(`420 px: ${seen.width} px wide with the link shown, lines unwrapped, names isolated, the way out said`);
  await page.close();
}

// A program the page does not have is named, not silently replaced.
{
  const page = await browser.newPage();
  await page.goto(`${base}?program=unknown`);
  await waitFor(page, () => window.stackDemosPage && window.stackDemosPage.waiting());
  const status = await page.evaluate(() => document.getElementById("status").textContent);
  if (!status.includes('no program "unknown"')) fail(`?program=unknown says "${status}"`);
  else console.log("?program=unknown: said so, skelvar shown");
  await page.close();
}

// A line far longer than a function's arguments may be: it must reach the program whole.
{
  const page = await browser.newPage();
  page.on("pageerror", (error) => { if (error.name !== "ExitStatus" && error.message !== "ExitStatus") fail(`long line: page error ${error.message}`); });
  await page.goto(`${base}?program=skelvar`);
  await waitFor(page, () => window.stackDemosPage && window.stackDemosPage.waiting());
  try {
    await page.evaluate(() => window.stackDemosPage.give("b" + " ".repeat(300000) + "0\n"));
    await waitFor(page, () => window.stackDemosPage.waiting());
    const text = await page.evaluate(() => window.stackDemosPage.dialogue());
    if (!text.endsWith("Stack number 0 is empty\n\n\nNext request [1] ==> ")) fail("a line of 300,000 characters did not reach the program whole");
    else console.log("a line of 300,000 characters: read whole");
  } catch (error) {
    fail(`a line of 300,000 characters: ${error.message.split("\n")[0]}`);
  }
  await page.close();
}

// Figures, printed and never judged: a set-up of 100 elements and the complement of two
// such stacks, from the line given to the next prompt with the picture drawn, median of 5.
{
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const times = { "s 0 100 1": [], "s 1 100 2": [], "w 0 1 2": [] };
  let nodes = 0;
  let steps = [];
  const firstPrompts = [];
  for (let run = 0; run < 5; ++run) {
    const page = await browser.newPage();
    await page.goto(`${base}?program=skelvar`);
    await waitFor(page, () => window.stackDemosPage && window.stackDemosPage.waiting());
    firstPrompts.push(await page.evaluate(() => window.stackDemosPage.firstPrompt()));
    for (const line of Object.keys(times)) {
      await waitFor(page, () => window.stackDemosPage && window.stackDemosPage.waiting());
      times[line].push(await page.evaluate((typed) => new Promise((done) => {
        const started = performance.now();
        window.stackDemosPage.give(typed + "\n");
        // Until the end of the page's drawing in the frame after the prompt came.
        const check = () => {
          if (!window.stackDemosPage.waiting()) return setTimeout(check, 1);
          requestAnimationFrame(() => setTimeout(() => done(window.stackDemosPage.drawnAt() - started), 0));
        };
        check();
      }), line));
    }
    if (run === 0) {  // a step back through the complement's events, each until drawn
      await page.check("input[value=step]");
      steps = await page.evaluate(async () => {
        const times = [];
        for (let i = 0; i < 20; ++i) {
          const started = performance.now();
          document.getElementById("back").click();
          await new Promise((done) => requestAnimationFrame(() => done()));
          times.push(performance.now() - started);
        }
        return times;
      });
    }
    nodes = await page.evaluate(() => {
      const walker = document.createTreeWalker(document, NodeFilter.SHOW_ALL);
      let count = 0;
      while (walker.nextNode()) count += 1;
      return count;
    });
    await page.close();
  }
  for (const [line, values] of Object.entries(times))
    console.log(`figure: ${line} answered and drawn in ${median(values).toFixed(0)} ms (median of 5: ${values.map((v) => v.toFixed(0)).join(", ")})`);
  console.log(`figure: the first prompt written ${median(firstPrompts).toFixed(0)} ms after the page was asked for (median of 5)`);
  console.log(`figure: ${nodes} DOM nodes in the page after the complement`);
  console.log(`figure: a step back in the complement drawn in at most ${Math.max(...steps).toFixed(0)} ms ` +
              `(20 steps from its end; a frame is 16.7 ms)`);
}

await browser.close();
server.close();
console.log(`${transcripts} transcripts byte for byte in the page, ${requestsChecked} requests' stacks drawn as traced, ` +
            `${costsChecked} requests' costs as the table predicts`);
process.exit(failures.length > 0 ? 1 : 0);
