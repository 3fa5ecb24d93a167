// The stacks drawn as the linked lists they are, in headless Chromium: at every step
// of a skelvar complement and of a brannoch session, each stack's record (its Head,
// Current and BeforeCurrent) and its nodes from Head along Next_Ptr, as the page
// draws them, equal the free store rebuilt by this test from the page's JSON trace
// alone (new, set and delete, each going with the step it belongs to); the nodes
// just released are the ones drawn struck; after each push or pop the sequence's
// Current is its Head; and the nodes' elements are the stack's entries. Each call
// open shows its arguments (a stack by the live stack's name) and its locals as the
// trace last set them, the one just set marked; brannoch's record cards carry the
// ids of their records and name arrays on the free store. The dialogue in step is
// standard output up to the step (data-output-upto its byte offset), the step's own
// bytes marked and in sight, the rest of the request's after it.
//
// usage: node web/tests/heap.mjs SITE_DIR [SCREENSHOT_DIR]
import { chromium } from "playwright-core";
import fs from "node:fs";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { serve } from "./serve.mjs";

const [siteGiven, shots = null] = process.argv.slice(2);
const site = path.resolve(siteGiven);
const failures = [];
const fail = (what) => { failures.push(what); console.log(`FAILED: ${what}`); };
const chromiumPath = process.env.CHROMIUM || execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
const { server, base } = await serve(site);
const browser = await chromium.launch({ executablePath: chromiumPath, args: ["--disable-gpu", "--no-first-run"] });
const axePath = path.join(path.dirname(new URL(import.meta.url).pathname), "node_modules/axe-core/axe.min.js");
const Heap_Events = new Set(["new", "set", "delete"]);
const Stack_Records = new Set(["SeqRec_T", "StackRec_T"]);
const Shown_Nodes = 24;

// The page's steps rebuilt from its trace: each with the free store's events that go
// with it. Those of an operation told at its end (a push, a stack made, a record
// stored), from its first record made, go with it; all others with the step before.
function steps(events) {
  const built = [];
  let waiting = [];
  for (const event of events) {
    if (Heap_Events.has(event.event)) { waiting.push(event); continue; }
    const step = { event, heap: [] };
    const made = ["push", "create", "make"].includes(event.event) ? waiting.findIndex((e) => e.event === "new") : -1;
    const before = made < 0 ? waiting : waiting.slice(0, made);
    if (made >= 0) step.heap = waiting.slice(made);
    if (built.length > 0) built[built.length - 1].heap.push(...before);
    waiting = [];
    built.push(step);
  }
  return built;
}

const entryOf = (e) => (e.element !== undefined ? String(e.element) : `${e.key} ${e.record}`);

// What the page should draw after steps[0 .. index): for each stack, its record's
// pointers and the first nodes from Head; and the ids released by the last step.
function expected(built, index) {
  const heap = new Map();
  const seqs = new Map();
  const entries = new Map();  // each stack's entries, top first, from the pushes and pops
  let released = [];
  for (let i = 0; i < index; i += 1) {
    released = [];
    for (const change of built[i].heap) {
      if (change.event === "new") heap.set(change.id, { type: change.type, fields: { ...change.fields } });
      if (change.event === "set" && heap.has(change.id)) heap.get(change.id).fields[change.field] = change.value;
      if (change.event === "delete") {
        if (heap.get(change.id)?.type === "Node_Tag" || Stack_Records.has(heap.get(change.id)?.type)) released.push(change.id);
        heap.delete(change.id);
      }
    }
    const e = built[i].event;
    if (e.event === "create") {
      const made = built[i].heap.find((c) => c.event === "new" && Stack_Records.has(c.type));
      if (made) seqs.set(e.stack, made.id);
    }
    if (e.event === "slot" && seqs.has(e.from)) { const id = seqs.get(e.from); seqs.delete(e.from); seqs.set(e.stack, id); }
    if (e.event === "push") entries.set(e.stack, [entryOf(e), ...(entries.get(e.stack) ?? [])]);
    if (e.event === "pop") entries.set(e.stack, (entries.get(e.stack) ?? []).slice(1));
    if (e.event === "slot") { entries.set(e.stack, entries.get(e.from) ?? []); if (e.from !== e.stack) entries.delete(e.from); }
    if (e.event === "create") entries.set(e.stack, []);
  }
  const to = (value) => (value && value.heap ? String(value.heap) : "");
  const stacks = {};
  for (const [name, id] of seqs) {
    const record = heap.get(id);
    if (!record) continue;
    const pointers = ["Head", "Current", "BeforeCurrent"].filter((f) => f in record.fields).map((f) => `${f}=${to(record.fields[f])}`);
    const nodes = [];
    for (let at = record.fields.Head?.heap; at && nodes.length < Shown_Nodes; at = heap.get(at)?.fields.Next_Ptr?.heap) {
      const node = heap.get(at);
      const element = typeof node.fields.Element === "number" ? String(node.fields.Element)
        : `${node.fields.Element.Key} ${node.fields.Element.Address.record}`;
      nodes.push(`${at}:${element}->${to(node.fields.Next_Ptr)}`);
    }
    stacks[name] = { pointers: pointers.join(","), nodes: nodes.join(" | ") };
    const elements = nodes.map((n) => n.split(":")[1].split("->")[0]).join(" | ");
    if (entries.has(name) && elements !== entries.get(name).slice(0, Shown_Nodes).join(" | "))
      stacks[name].entries = `the pushes and pops make ${entries.get(name).slice(0, Shown_Nodes).join(" | ")}`;
  }
  return { stacks, released: released.sort((a, b) => a - b).join(" "), frames: framesAt(built, index) };
}

// The utilities' calls open after steps[0 .. index), innermost first: each with its
// arguments' values (the element sought, the stacks' names) and its locals as last set.
const said = (value) => (value === null ? "nullptr" : typeof value === "object" ? value.stack : String(value));
function framesAt(built, index) {
  const frames = [];
  for (let i = 0; i < index; i += 1) {
    const e = built[i].event;
    if (e.event === "call") frames.push({ function: e.function, params: [...(e.element !== undefined ? [String(e.element)] : []), ...e.stacks.map((s) => s.name)], locals: {} });
    if (e.event === "return") frames.pop();
    if (e.event === "request_start") frames.length = 0;
    if (e.event === "local" && frames[e.depth - 1]?.function === e.function) {
      frames[e.depth - 1].holder ??= typeof e.value === "number" ? e.name : undefined;
      frames[e.depth - 1].locals[e.name] = said(e.value);
    }
  }
  return frames.reverse();
}

// The frames drawn against them: the arguments' values in order, every local drawn
// with its latest value, every local but the one that holds what a call pops drawn
// (that one shows while it holds something), the local the step set marked.
function framesDiffer(got, want, made) {
  if (got.length !== Math.min(want.length, 40)) return `${got.length} frames drawn, ${want.length} open`;
  for (let at = 0; at < got.length; at += 1) {
    const [drawn, open] = [got[at], want[at]];
    const params = drawn.locals.slice(0, open.params.length).map(([, value]) => value);
    if (params.join(" | ") !== open.params.join(" | ")) return `frame ${at} (${open.function}): arguments ${params} drawn, ${open.params} called with`;
    const locals = new Map(drawn.locals.slice(open.params.length));
    for (const [name, value] of locals)
      if (open.locals[name] !== value) return `frame ${at}: ${name} = ${value} drawn, set to ${open.locals[name]}`;
    for (const [name, value] of Object.entries(open.locals))
      if (name !== open.holder && locals.get(name) !== value) return `frame ${at}: ${name} = ${value} not drawn`;
    const depth = want.length - at;
    if (made?.event === "local" && made.depth === depth && locals.has(made.name) && !drawn.changed.includes(made.name))
      return `frame ${at}: ${made.name} just set, not marked`;
  }
  return "";
}

// What the page draws now, read from its seams.
const drawn = (page) => page.evaluate(() => {
  const stacks = {};
  for (const column of document.querySelectorAll("#stacks .stack.linked")) {
    if (column.querySelector(".seqrec.released")) continue;  // released with this step: struck, no stack now
    const pointers = [...column.querySelectorAll("[data-pointer]")].map((p) => `${p.dataset.pointer}=${p.dataset.to}`).join(",");
    const nodes = [...column.querySelectorAll("[data-node]:not(.released)")]
      .map((n) => `${n.dataset.node}:${n.dataset.element}->${n.dataset.next}`).join(" | ");
    stacks[column.dataset.name] = { pointers, nodes };
  }
  const released = [...document.querySelectorAll("#stacks [data-node].released")].map((n) => Number(n.dataset.node))
    .concat([...document.querySelectorAll("#stacks .seqrec.released")].map((r) => Number(r.dataset.heap)));
  const frames = [...document.querySelectorAll("#frames [data-frame]")].map((item) => ({
    locals: [...item.querySelectorAll("[data-local]")].map((span) => [span.dataset.local, span.dataset.value]),
    changed: [...item.querySelectorAll("[data-local].changed")].map((span) => span.dataset.local),
  }));
  const records = [...document.querySelectorAll("#records [data-record]")].map((card) =>
    `${card.dataset.record}:${card.dataset.heap}:${card.querySelector("[data-name-array]")?.dataset.nameArray}:${card.querySelector(".name-array")?.textContent}`);
  const pane = document.getElementById("step-output");
  const output = { upto: pane.dataset.outputUpto, before: [...pane.childNodes].filter((part) => !part.classList?.contains("later") && part.nodeName !== "MARK").map((part) => part.textContent).join(""),
                   now: pane.querySelector("mark")?.textContent ?? "", later: pane.querySelector(".later")?.textContent ?? "" };
  const mark = pane.querySelector("mark")?.getBoundingClientRect();
  const seen = pane.getBoundingClientRect();
  output.markInSight = !mark || (mark.top >= seen.top - 1 && mark.top < seen.bottom);
  return { stacks, released: released.sort((a, b) => a - b).join(" "), step: Number(document.getElementById("controls").dataset.step), frames, records, output };
});

// Every step of the request in turn, against the rebuild; how many steps were checked.
// shown: the step mid-way where axe-core runs and the screenshot (if one is kept) is taken.
async function checkEveryStep(program, input, request, shown, shot = null) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 1000 } });
  page.on("pageerror", (error) => { if (error.name !== "ExitStatus" && error.message !== "ExitStatus") fail(`${program}: page error ${error.message}`); });
  await page.goto(`${base}?program=${program}#in=${Buffer.from(input).toString("base64url")}&end=1&request=${request}&step=0`);
  await page.waitForFunction(() => window.stackDemosPage && window.stackDemosPage.exitStatus() !== null, null, { timeout: 120000 });
  const events = (await page.evaluate(() => window.stackDemosPage.trace())).split("\n").filter((l) => l.startsWith("{")).map((l) => JSON.parse(l));
  const built = steps(events);
  const dialogue = Buffer.from(await page.evaluate(() => window.stackDemosPage.dialogueBytes()));
  const pageSteps = await page.evaluate(() => window.stackDemosPage.events().length);
  if (pageSteps !== built.length) fail(`${program}: the page has ${pageSteps} steps, the trace ${built.length}`);
  // Each record's id on the free store and its name array's, from the heap events that came with its make,
  // and the name array drawn as a box of its own with its id and its text.
  const records = new Set(built.filter((s) => s.event.event === "make").map((s) => {
    const stored = s.heap.find((c) => c.event === "new" && c.type === "StudentRec_T");
    return `${s.event.record}:${stored.id}:${stored.fields.Name.heap}:char[] n${stored.fields.Name.heap} ${stored.fields.Name.text}`;  // its name array a box of its own
  }));
  let framesChecked = 0;
  const start = built.findIndex((s, i) => s.event.event === "request_start" && built.slice(0, i).filter((t) => t.event.event === "request_start").length === request);
  const end = built.findIndex((s, i) => i > start && s.event.event === "request") + 1;
  let wrong = 0;
  let pushesAndPops = 0;
  for (let at = start; at <= end; at += 1) {
    await page.evaluate((step) => { const s = document.getElementById("slider"); s.value = String(step); s.dispatchEvent(new Event("input")); }, at - start);
    await page.waitForFunction((step) => Number(document.getElementById("controls").dataset.step) === step, at - start);
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const got = await drawn(page);
    const want = expected(built, at);
    const differs = JSON.stringify(got.stacks) !== JSON.stringify(want.stacks) || got.released !== want.released;
    const made = built[at - 1]?.event;
    let lost = framesDiffer(got.frames, want.frames, made);
    for (const card of got.records) if (!records.has(card)) lost = `the record card ${card}; the trace made ${[...records]}`;
    if (got.frames.length > 0) framesChecked += 1;
    // The dialogue in step: standard output up to the step, its own bytes marked, the rest of the request's after.
    const outputs = built.slice(start, end).map((s, i) => [start + i, s.event]).filter(([, e]) => e.event === "output");
    const done = outputs.filter(([i]) => i < at);
    const upto = done.length > 0 ? done[done.length - 1][1].offset + Buffer.byteLength(done[done.length - 1][1].text) : outputs[0]?.[1].offset;
    const first = outputs[0]?.[1].offset ?? 0;
    const shownText = Buffer.from(got.output.before + got.output.now);
    if (!got.output.markInSight) lost = "the dialogue in step: the step's bytes out of sight";
    if (String(upto ?? "") !== got.output.upto || !shownText.equals(dialogue.subarray(first, upto ?? first)) ||
        (at > start && built[at - 1].event.event === "output") !== (got.output.now !== "") ||  // step 0 names no step
        !Buffer.from(got.output.later).equals(dialogue.subarray(upto ?? first, outputs.length > 0 ? outputs[outputs.length - 1][1].offset + Buffer.byteLength(outputs[outputs.length - 1][1].text) : first)))
      lost = `the dialogue in step: up to ${got.output.upto} (${JSON.stringify(got.output)}), standard output up to ${upto}`;
    if ((made?.event === "push" || made?.event === "pop") && want.stacks[made.stack]) {
      pushesAndPops += 1;
      const [head, current] = want.stacks[made.stack].pointers.split(",");
      if (program === "skelvar" && head.slice(5) !== current.slice(8)) lost = `Current is not Head after a ${made.event}`;
      const nodes = want.stacks[made.stack].nodes.split(" | ").filter(Boolean);
      if (nodes.length !== Math.min(made.size, Shown_Nodes)) lost = `${nodes.length} nodes for a stack of ${made.size}`;
    }
    if (differs || lost) {
      wrong += 1;
      if (wrong <= 3) fail(`${program} request ${request} step ${at - start}: ${lost || ""} drawn ${JSON.stringify(got)}, the trace's ${JSON.stringify(want)}`);
    }
  }
  // Mid-way, with the linked lists, the calls' locals and the dialogue in step drawn: axe-core.
  await page.evaluate((step) => { const s = document.getElementById("slider"); s.value = String(step); s.dispatchEvent(new Event("input")); }, Math.min(shown, end - start));
  await page.waitForTimeout(300);
  await page.addScriptTag({ path: axePath });
  const violations = await page.evaluate(async () => (await axe.run(document)).violations.map((v) => `${v.id}: ${v.nodes.length} (${v.nodes.map((n) => n.html.slice(0, 120)).join("; ")})`));
  for (const violation of violations) fail(`${program}: axe-core with the linked lists drawn: ${violation}`);
  if (shots && shot) await page.locator("#picture").screenshot({ path: path.join(shots, shot) });
  // The step's SVG, in this view: the same records, pointers and nodes as drawn, and an
  // arrow from each node that addresses a record.
  const drawnParts = await page.evaluate(() => ({
    nodes: [...document.querySelectorAll("#stacks .stack .node")].map((n) => `${n.dataset.node}>${n.dataset.next}${n.classList.contains("released") ? " released" : ""}`),
    pointers: [...document.querySelectorAll("#stacks [data-pointer]")].map((p) => `${p.dataset.pointer}>${p.dataset.to}`),
    records: [...document.querySelectorAll("#stacks .seqrec")].map((r) => r.dataset.heap),
    pointing: document.querySelectorAll("#stacks .stack .node[data-points]").length,
  }));
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("[data-export=svg]")]);
  const svgText = fs.readFileSync(await download.path(), "utf8");
  const inSvg = await page.evaluate((text) => {
    const svg = new DOMParser().parseFromString(text, "image/svg+xml");
    return {
      parses: !svg.querySelector("parsererror"),
      nodes: [...svg.querySelectorAll("rect.node")].map((n) => `${n.dataset.node}>${n.dataset.next}${n.classList.contains("released") ? " released" : ""}`),
      pointers: [...svg.querySelectorAll("[data-pointer]")].map((p) => `${p.dataset.pointer}>${p.dataset.to}`),
      records: [...svg.querySelectorAll("rect.seqrec")].map((r) => r.dataset.heap),
      arrows: svg.querySelectorAll("line.arrow").length,
    };
  }, svgText);
  const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
  if (!inSvg.parses || !same(inSvg.nodes, drawnParts.nodes) || !same(inSvg.pointers, drawnParts.pointers) || !same(inSvg.records, drawnParts.records)
      || inSvg.arrows !== drawnParts.nodes.length + drawnParts.pointing)
    fail(`${program}: the step's SVG ${JSON.stringify(inSvg)}, drawn ${JSON.stringify(drawnParts)}`);
  else console.log(`${program}: the step's SVG holds the linked lists drawn: ${inSvg.records.length} records, ${inSvg.nodes.length} nodes, ${inSvg.arrows} arrows`);
  await page.close();
  console.log(`${program}: ${end - start + 1} steps of request ${request} (${pushesAndPops} pushes and pops among them, ` +
    `${framesChecked} with calls open): the linked lists drawn are the trace's free store, the calls' arguments and locals and the dialogue in step the trace's at every one` +
    (wrong > 0 ? ` but ${wrong}` : ""));
}

await checkEveryStep("skelvar", "s 0 4 1\ns 1 3 6\nw 0 1 2\n", 2, 60, "linked-lists-skelvar.png");
const records = "a\n1001 Anne 1\na\n1002 Bob 3\na\n1003 Cy 2\ns\nr\ns\nx\n";
await checkEveryStep("brannoch", records, 3, 16, "linked-lists-brannoch.png");  // show all: the stack emptied onto a temporary one and back
await checkEveryStep("brannoch", records, 4, 3);  // remove the top: a node and its record released

{
  // The view: columns on a phone until the reader chooses, the choice kept from visit to visit.
  const page = await browser.newPage({ viewport: { width: 420, height: 900 } });
  const link = `${base}?program=skelvar#in=${Buffer.from("s 0 3 1\n").toString("base64url")}&end=1`;
  const linkedColumns = async () => {
    await page.waitForFunction(() => window.stackDemosPage && window.stackDemosPage.exitStatus() !== null);
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    return page.evaluate(() => document.querySelectorAll("#stacks .stack.linked").length);
  };
  await page.goto(link);
  const first = await linkedColumns();
  await page.check("#linked");
  const chosen = await linkedColumns();
  await page.goto("about:blank");
  await page.goto(link);
  const again = await linkedColumns();
  if (first !== 0 || chosen !== 6 || again !== 6) fail(`the view at 420 px: ${first} linked lists first, ${chosen} once chosen, ${again} on the next visit`);
  else console.log("the view: columns on a phone until the reader chooses the linked lists, then those, on the next visit too");
  await page.close();
}

await browser.close();
server.close();
if (failures.length > 0) {
  console.log(`${failures.length} checks failed`);
  process.exit(1);
}
console.log("all heap checks passed");
