// The page at any size, in headless Chromium: long sessions' figures, printed and
// never judged (a shared machine's times vary). What is checked is what is not a time:
// the dialogue of each link equal to the program's under node, its exit status said,
// and each earlier request stepped again made again.
//
// usage: node web/tests/goals.mjs SITE_DIR [PART...]
//   PART: brannoch-link brannoch-typed skelvar-typed mixed complement long-line m-link
//   (all of them when none is named)
import { chromium } from "playwright-core";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { serve } from "./serve.mjs";

const [siteGiven, ...named] = process.argv.slice(2);
const site = path.resolve(siteGiven);
const wanted = (part) => named.length === 0 || named.includes(part);
const failures = [];
const fail = (what) => { failures.push(what); console.log(`FAILED: ${what}`); };
const figure = (what) => console.log(`figure: ${what}`);

const { server, base } = await serve(site);
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || execFileSync("sh", ["-c", "command -v chromium"]).toString().trim(),
  args: ["--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--no-first-run", "--js-flags=--expose-gc --max-old-space-size=4096", "--enable-precise-memory-info"],
});

const b64url = (bytes) => Buffer.from(bytes).toString("base64").replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
const underNode = (program, bytes) => execFileSync("node", [path.join(site, `${program}.js`)],
  { input: bytes, maxBuffer: 1 << 30 });
const waitFor = (page, test, timeout = 600000) => page.waitForFunction(test, null, { timeout, polling: 50 });
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(1)} ms`;

// The JS heap in use once the garbage is collected, in MB, and every node of the
// document (elements, texts and the rest) as a TreeWalker over SHOW_ALL counts them.
const measures = (page) => page.evaluate(() => {
  gc();
  const walker = document.createTreeWalker(document, NodeFilter.SHOW_ALL);
  let nodes = 1;
  while (walker.nextNode()) nodes += 1;
  return { heap: Math.round(performance.memory.usedJSHeapSize / 1e6), nodes };
});

async function opened(query) {
  const page = await browser.newPage();
  page.on("pageerror", (error) => { if (error.message !== "ExitStatus") fail(`${query}: page error ${error.message}`); });
  await page.goto(`${base}?${query}`);
  await waitFor(page, () => window.stackDemosPage && window.stackDemosPage.waiting());
  return page;
}

// A link's whole session, from the page asked for to the program's end, its dialogue
// held to the program's under node.
async function linked(program, bytes, what) {
  const page = await browser.newPage();
  let crashed = false;
  page.on("crash", () => { crashed = true; });
  page.on("pageerror", (error) => { if (error.message !== "ExitStatus") fail(`${what}: page error ${error.message}`); });
  const started = Date.now();
  await page.goto(`${base}?program=${program}#in=${b64url(bytes)}&end=1`);
  try {
    await waitFor(page, () => window.stackDemosPage && window.stackDemosPage.exitStatus() !== null, 900000);
  } catch (error) {
    fail(`${what}: ${crashed ? "the page crashed" : "did not end"} (${error.message.split("\n")[0]})`);
    await page.close().catch(() => {});
    return null;
  }
  const took = Date.now() - started;
  // The page's own memory, before the check below makes copies of the dialogue.
  const { heap } = await measures(page);
  const status = await page.evaluate(() => document.getElementById("status").textContent);
  if (!status.startsWith(`${program} has ended (exit status 0)`)) fail(`${what}: the status says ${JSON.stringify(status)}`);
  const length = await page.evaluate(() => Session.output.length);
  const expected = underNode(program, bytes);
  // In pieces: a dialogue past 2^27 bytes is more than one call can carry.
  let same = length === expected.length;
  for (let at = 0; same && at < length; at += 1 << 24) {
    const piece = await page.evaluate(([from, to]) => {
      const bytes = Session.output.all().subarray(from, to);
      let text = "";
      for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
      return text;
    }, [at, Math.min(length, at + (1 << 24))]);
    same = Buffer.from(piece, "latin1").equals(expected.subarray(at, at + (1 << 24)));
  }
  if (!same) fail(`${what}: the dialogue (${length} bytes) is not the program's under node (${expected.length})`);
  return { page, took, length, heap };
}

// Requests typed one at a time, each from the line given to the next prompt drawn.
const typedTimes = (page, lines) => page.evaluate(async (all) => {
  const drawnNow = () => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
  const times = [];
  for (const line of all) {
    const started = performance.now();
    window.stackDemosPage.give(`${line}\n`);
    while (!window.stackDemosPage.waiting()) await new Promise((later) => setTimeout(later, 0));
    await drawnNow();
    times.push(performance.now() - started);
  }
  return times;
}, lines);

function firstAndLast(times, what) {
  const first = median(times.slice(0, 100));
  const last = median(times.slice(-100));
  figure(`${what}: median ${ms(first)} a request over the first 100, ${ms(last)} over the last 100 ` +
         `(${(last / first).toFixed(2)}x; goal at most 1.2x)`);
}

const appends = (count) => Array.from({ length: count }, (_, i) => `a ${i} n${i} ${1 + (i % 4)}`);

if (wanted("brannoch-link")) {
  const bytes = Buffer.from(`${appends(10000).join("\n")}\ns\nx\n`);
  const result = await linked("brannoch", bytes, "a link of 10,000 brannoch appends and s");
  if (result) {
    const { heap, nodes } = await measures(result.page);
    figure(`a link of 10,000 brannoch appends and s ran in ${result.took} ms (goal at most 3,000); ` +
           `${heap} MB of JS heap, ${nodes} DOM nodes at its end`);
    await result.page.close();
  }
}

if (wanted("brannoch-typed")) {
  const page = await opened("program=brannoch");
  const times = await typedTimes(page, appends(2000));
  firstAndLast(times, "2,000 brannoch appends typed one at a time");
  await page.close();
}

if (wanted("skelvar-typed")) {
  const requests = Array.from({ length: 10000 }, (_, i) =>
    ["s 0 5 " + i, "p 0", "b 0", "c 0 1", "t 50 1", "d 50 1", "w 0 1 2", "a"][i % 8]);
  const page = await opened("program=skelvar");
  const times = await typedTimes(page, requests);
  firstAndLast(times, "10,000 skelvar requests typed one at a time");
  const { heap, nodes } = await measures(page);
  figure(`after them: ${heap} MB of JS heap after a collection (goal at most 50), ${nodes} DOM nodes (goal at most 5,000)`);
  await page.close();
}

if (wanted("mixed")) {
  // 2,000 requests, every tenth a complement of two stacks of 100.
  const requests = [];
  for (let i = 0; i < 2000; ++i)
    requests.push(i % 10 === 9 ? "w 0 1 2" : i % 10 === 0 ? `s 0 100 ${i}` : i % 10 === 1 ? `s 1 100 ${i + 7}`
      : ["p 0", "b 1", "t 50 0", "a", "c 0 3", "d 5 3", "p 2"][i % 10 - 2]);
  const bytes = Buffer.from(`${requests.join("\n")}\n`);
  const result = await linked("skelvar", bytes, "a mixed session of 2,000 requests, a 100-element complement every tenth");
  if (result) {
    const { page, took } = result;
    const { heap, nodes } = await measures(page);
    const events = await page.evaluate(() => [Session.events.length, Session.events.list.length]);
    figure(`a mixed session of 2,000 requests with a 100-element complement every tenth ran in ${took} ms; ` +
           `${heap} MB of JS heap after a collection (goal at most 50), ${events[1]} of its ${events[0]} steps held, ${nodes} DOM nodes`);
    await page.check("input[value=step]");
    const again = await page.evaluate(async () => {
      const choice = document.getElementById("request-choice");
      const times = [];
      const refused = [];
      for (const request of [9, 999, 1989]) {
        const started = performance.now();
        choice.value = String(request);
        choice.dispatchEvent(new Event("change"));
        // Until its steps are held (made again, if the page let them go) and drawn.
        while ((Stepper.span()[0] !== Session.requestStarts[request] || !Session.events.holds(...Stepper.span())) &&
               !document.getElementById("status").textContent.includes("could not be made again"))
          await new Promise((later) => setTimeout(later, 5));
        await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
        times.push(performance.now() - started);
        if (document.getElementById("status").textContent.includes("could not be made again")) refused.push(request);
      }
      return { times, refused };
    });
    if (again.refused.length > 0) fail(`the mixed session: requests ${again.refused} could not be made again`);
    figure(`an earlier complement (requests 9, 999, 1989) stepped again, made again where the page let it go, in ` +
           `${again.times.map(ms).join(", ")} (goal at most 500 ms)`);
    await page.close();
  }
}

if (wanted("complement")) {
  // Enter to drawn, against the program's own time in the page: from the line given to
  // its next wait, less the time the page spent taking what it wrote; once a run in a
  // worker has given the page's first lines again, as it does within a second of the
  // page's start, so that the page takes the events as records.
  const pairs = [];
  for (let run = 0; run < 5; ++run) {
    const page = await opened("program=skelvar");
    await waitFor(page, () => !window.stackDemosPage.traceKept());
    for (const line of ["s 0 100 1", "s 1 100 2"]) {
      await page.evaluate((typed) => window.stackDemosPage.give(`${typed}\n`), line);
      await waitFor(page, () => window.stackDemosPage.waiting());
    }
    pairs.push(await page.evaluate(() => new Promise((done) => {
      const started = performance.now();
      const taking = window.stackDemosPage.takingTime?.() ?? 0;
      let answered = 0;
      window.stackDemosPage.give("w 0 1 2\n");
      const check = () => {
        if (!window.stackDemosPage.waiting()) return setTimeout(check, 1);
        answered = performance.now();
        const own = answered - started - ((window.stackDemosPage.takingTime?.() ?? 0) - taking);
        requestAnimationFrame(() => setTimeout(() => done({ drawn: window.stackDemosPage.drawnAt() - started, own }), 0));
      };
      check();
    })));
    await page.close();
  }
  const drawn = median(pairs.map((pair) => pair.drawn));
  const own = median(pairs.map((pair) => pair.own));
  figure(`w 0 1 2 of two 100-element stacks: answered and drawn in ${ms(drawn)}, the program's own time in the page ` +
         `${ms(own)} (${(drawn / own).toFixed(2)}x; goal at most 2x; medians of 5, its events taken as records)`);
  // Its lines of code, from the page's own channel once it is stepped, and stepped a
  // line at a time at its start, middle and end: the page's work for each move.
  const page = await opened("program=skelvar");
  for (const line of ["s 0 100 1", "s 1 100 2", "w 0 1 2"]) {
    await page.evaluate((typed) => window.stackDemosPage.give(`${typed}\n`), line);
    await waitFor(page, () => window.stackDemosPage.waiting());
  }
  const lines = await page.evaluate(async () => {
    const $ = (id) => document.getElementById(id);
    const drawnNow = () => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
    const started = performance.now();
    $("controls").querySelector("input[value=step]").click();
    while ($("controls").dataset.lines === "" && !$("where").textContent.includes("could not be made")) await drawnNow();
    const made = performance.now() - started;
    const times = [];
    let lines = 0;
    const events = Number($("controls").dataset.events);
    for (const at of [0, Math.floor(events / 2), events - 30]) {
      $("slider").value = String(at);
      $("slider").dispatchEvent(new Event("input"));
      await drawnNow();
      times.push(window.stackDemosPage.lastDraw());
      for (let move = 0; move < 50; move += 1) {
        $(move < 40 ? "forward" : "back").click();
        await drawnNow();
        times.push(window.stackDemosPage.lastDraw());
        if (Number($("controls").dataset.line) > 0) lines += 1;
      }
    }
    return { made, slowest: Math.max(...times), lines, moves: times.length, where: $("where").textContent };
  });
  if (lines.lines === 0) fail(`the complement's lines of code: none stepped (${lines.where})`);
  figure(`its lines of code there ${ms(lines.made)} after it is stepped (drawn with them); a slider move to its start, middle and end, ` +
         `then 40 steps forward and 10 back by line at each, drawn in at most ${ms(lines.slowest)} of the page's work ` +
         `(${lines.moves} moves, ${lines.lines} at a line; goal at most 16 ms)`);
  await page.close();
}

if (wanted("long-line")) {
  // One line of 51,200 requests: the longest time between two frames while it is read.
  const page = await browser.newPage();
  await page.addInitScript(() => {
    window.gaps = [];
    let last = 0;
    const look = (now) => { if (last) window.gaps.push(now - last); last = now; requestAnimationFrame(look); };
    requestAnimationFrame(look);
  });
  const bytes = Buffer.from(`${"m ".repeat(51200)}\nx\n`);
  await page.goto(`${base}?program=skelvar#in=${b64url(bytes)}&end=1`);
  await waitFor(page, () => window.stackDemosPage && window.stackDemosPage.exitStatus() !== null);
  const gaps = await page.evaluate(() => window.gaps);
  figure(`one line of 51,200 m requests: at most ${ms(Math.max(...gaps))} between two frames over ${gaps.length} frames ` +
         `(goal at most 100 ms)`);
  await page.close();
}

if (wanted("m-link")) {
  // A link of 512,000 m requests: a dialogue past 2^27 bytes, to its farewell and status.
  const bytes = Buffer.from("m\n".repeat(512000));
  const result = await linked("skelvar", bytes, "a link of 512,000 m requests");
  if (result) {
    figure(`a link of 512,000 m requests ran in ${result.took} ms to its farewell and status; its dialogue ` +
           `${result.length} bytes (2^27 is ${2 ** 27}) as the program's; ${result.heap} MB of JS heap at its end`);
    await result.page.close();
  }
}

await browser.close();
server.close();
if (failures.length > 0) {
  console.log(`${failures.length} FAILED`);
  process.exit(1);
}
