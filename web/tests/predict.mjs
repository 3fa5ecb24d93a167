// Predict, then see, and the cost exercises, in headless Chromium: a fixed session
// stepped in predict mode with a fixed script of answers, every question's right
// choice held to the real next step as the JSON trace has it and the score to the
// one this test counts; each wrong model's choice chosen once, with its explanation;
// the moments mode; the exercises of the seeds kept against the native route's; and
// the same at 420 px, with axe-core.
//
// usage: node web/tests/predict.mjs SITE_DIR SOURCE_DIR [SCREENSHOT_DIR]
import { chromium } from "playwright-core";
import fs from "node:fs";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { serve } from "./serve.mjs";
import { driveExercise, exerciseScript, exerciseDiffers } from "./exercise_driver.mjs";

const [siteGiven, source, shots = null] = process.argv.slice(2);
const site = path.resolve(siteGiven);
const failures = [];
const fail = (what) => { failures.push(what); console.log(`FAILED: ${what}`); };
const chromiumPath = process.env.CHROMIUM || execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
const { server, base } = await serve(site);
const browser = await chromium.launch({ executablePath: chromiumPath, args: ["--disable-gpu", "--no-first-run"] });
const axePath = path.join(path.dirname(new URL(import.meta.url).pathname), "node_modules/axe-core/axe.min.js");
const b64url = (text) => Buffer.from(text).toString("base64url");
// The picture's column, where the questions are.
const shot = async (page, name) => { if (shots) await page.screenshot({ path: path.join(shots, name), clip: { x: 640, y: 0, width: 640, height: 1000 } }); };

async function axe(page, when) {
  await page.addScriptTag({ path: axePath });
  const found = await page.evaluate(async () => (await axe.run(document)).violations.map((v) => `${v.id}: ${v.nodes.length}`));
  for (const violation of found) fail(`axe-core, ${when}: ${violation}`);
  return found.length;
}

// The stacks after events[0 .. index), rebuilt by this test from the trace alone.
function stacksAt(events, index) {
  const stacks = new Map();
  for (let i = 0; i < index; i += 1) {
    const e = events[i];
    if (e.event === "push") stacks.set(e.stack, [e.element, ...(stacks.get(e.stack) || [])]);
    if (e.event === "pop") stacks.set(e.stack, (stacks.get(e.stack) || []).slice(1));
    if (e.event === "create") stacks.set(e.stack, []);
    if (e.event === "slot") { stacks.set(e.stack, stacks.get(e.from) || []); if (e.from !== e.stack) stacks.delete(e.from); }
  }
  return stacks;
}

// The value of the right choice for a question of kind about events[index], from the
// trace; null where the kind does not fit the step.
function rightValue(events, index, kind) {
  const e = events[index];
  switch (kind) {
    case "line": return e.line !== undefined ? String(e.line) : null;
    case "stack": return e.event === "push" || e.event === "pop" ? `${e.event} ${e.element} ${e.stack}` : null;
    case "calls": return e.event === "call" ? String(e.depth) : e.event === "return" ? String(e.depth - 1) : null;
    case "cost": return e.event === "request" ? `${e.pushes} ${e.pops}` : null;
    case "return": {
      if (e.event !== "return") return null;
      if (typeof e.result === "number") return String(e.result);
      if (e.result !== null) return `stack ${e.result.size}`;
      let at = index - 1;
      while (!(events[at].event === "call" && events[at].depth === e.depth)) at -= 1;
      return JSON.stringify(stacksAt(events, index).get(events[at].stacks[0].name) || []);
    }
    default: return null;
  }
}

const questionShown = (page) => page.evaluate(() => {
  const box = document.getElementById("question");
  const [start] = window.stackDemosPage.span();
  return { open: !box.hidden && !document.getElementById("verdict").dataset.verdict, kind: box.dataset.question,
           choices: [...document.querySelectorAll("#choices [data-choice]")].map((b) => ({ value: b.dataset.choice, model: b.dataset.model })),
           cursor: window.stackDemosPage.cursor(), start, end: window.stackDemosPage.span()[1],
           next: !document.getElementById("question-next").hidden && !box.hidden };
});
const answered = (page) => page.evaluate(() => ({ verdict: document.getElementById("verdict").dataset.verdict,
  explanation: document.getElementById("explanation").textContent, cursor: window.stackDemosPage.cursor(),
  focused: document.activeElement?.id }));

const framesLater = (target) => target.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
const choose = (target, value) => target.evaluate((v) =>
  [...document.querySelectorAll("#choices [data-choice]")].find((b) => b.dataset.choice === v).click(), value);

// Steps the request shown to its end, answering each question by choose(question,
// rightValue); returns the questions asked with what was chosen.
async function stepThrough(page, events, pick) {
  const asked = [];
  for (let guard = 0; guard < 5000; guard += 1) {
    const q = await questionShown(page);
    if (q.open) {
      const right = rightValue(events, q.cursor, q.kind);
      if (right === null || !q.choices.some((c) => c.value === right))
        fail(`step ${q.cursor - q.start}: a ${q.kind} question without the real next step (${right}) among ${JSON.stringify(q.choices)}`);
      const choice = pick(q, right, asked.length) ?? q.choices[0];
      const n = q.choices.findIndex((c) => c.value === choice.value);
      if (asked.length % 5 === 4) await page.keyboard.press(String(n + 1));  // the keyboard's way: its number
      else await choose(page, choice.value);
      await framesLater(page);
      const a = await answered(page);
      const wanted = choice.value === right ? "right" : "wrong";
      if (a.verdict !== wanted || a.cursor !== q.cursor + 1)
        fail(`step ${q.cursor - q.start}: ${choice.value} for ${right} was graded ${a.verdict}, the step shown ${a.cursor - q.start}`);
      if (a.focused !== "question-next") fail(`after an answer the focus is on ${a.focused}, not on "go on"`);
      asked.push({ ...q, right, chosen: choice, verdict: a.verdict, explanation: a.explanation, event: events[q.cursor] });
      continue;
    }
    if (q.cursor >= q.end) break;
    await page.click(q.next ? "#question-next" : "#forward");
    await framesLater(page);
  }
  return asked;
}

const page = await browser.newPage({ viewport: { width: 1280, height: 1000 } });
page.on("pageerror", (error) => fail(`the page threw: ${error.message}`));
const session = "s 0 4 1\ns 1 3 6\nw 0 1 2\nx\n";
// A fresh page each time: a link that differs in its fragment alone would not load.
const visit = async (target, url) => { await target.goto("about:blank"); await target.goto(url); };
const openPredict = async (target, extra = "&mode=predict&request=2") => {
  await visit(target, `${base}?program=skelvar#in=${b64url(session)}&end=1${extra}`);
  await target.waitForFunction(() => window.stackDemosPage?.exitStatus() !== null && window.stackDemosPage.span()[0] > 0, null, { timeout: 30000 });
};
await openPredict(page);
const events = await page.evaluate(() => window.stackDemosPage.events());

// Every wrong model chosen once where it is offered; otherwise right, but a plain wrong
// choice every fourth question.
const Models = { "no-push-back": "pushes back what it popped", emptied: "not empty|pushed back|built on the way back",
                 "copy-per-call": "every call shares", looping: "waits there, open", "forgets-listing": "the listing counts too",
                 "ends-all": "ends its own call alone" };
const tried = new Set();
let baseCaseShot = false;
const asked = await stepThrough(page, events, (q, right, count) => {
  const model = q.choices.find((c) => c.model && !tried.has(c.model));
  if (model) { tried.add(model.model); return model; }
  if (count % 4 === 3) return q.choices.find((c) => c.value !== right);
  return q.choices.find((c) => c.value === right);
});
const rightCount = asked.filter((a) => a.chosen.value === a.right).length;
const score = await page.evaluate(() => document.getElementById("score").dataset.score);
if (score !== `${rightCount}/${asked.length}`) fail(`the score says ${score}; this test counts ${rightCount}/${asked.length}`);
for (const model of Object.keys(Models)) {
  const chosen = asked.find((a) => a.chosen.model === model);
  if (!chosen) fail(`no question offered the choice of the model "${model}"`);
  else if (chosen.verdict !== "wrong" || !chosen.explanation.includes("That is what you would see if")
           || !new RegExp(Models[model], "i").test(chosen.explanation))
    fail(`the model "${model}" chosen: ${chosen.verdict}, "${chosen.explanation}"`);
}
const kinds = [...new Set(asked.map((a) => a.kind))].sort();
console.log(`predict, every step: ${asked.length} questions on ${events.length} events (${kinds.join(", ")}); ` +
            `${rightCount} right as this test counts, the page's score ${score}; ${tried.size} wrong models explained`);

// The screenshots: a question at the base case, a wrong answer explained.
await openPredict(page);
for (let guard = 0; guard < 2000; guard += 1) {
  const q = await questionShown(page);
  if (q.open && q.kind === "line" && events[q.cursor].event === "return" && !baseCaseShot) {
    baseCaseShot = true;
    await page.locator("#question").scrollIntoViewIfNeeded();
    await shot(page, "predict-base-case.png");
    const found = await axe(page, "a question open");
    console.log(`axe-core with a question open: ${found} violations`);
    const wrong = q.choices.find((c) => c.value !== String(events[q.cursor].line));
    await choose(page, wrong.value);
    await shot(page, "predict-wrong-explained.png");
    break;
  }
  if (q.open) await choose(page, rightValue(events, q.cursor, q.kind));
  else if (q.cursor >= q.end) break;
  else await page.click(q.next ? "#question-next" : "#forward");
  await framesLater(page);
}
if (!baseCaseShot) fail("no line question at a base case");

// The moments that matter: fewer questions, each at one of them.
await openPredict(page);
await page.selectOption("#predict-when", "moments");
const moments = await stepThrough(page, events, (q, right) => q.choices.find((c) => c.value === right));
const strange = moments.filter((m) => !(m.event.event === "request" || (m.event.event === "return") ||
  (m.event.event === "call" && m.event.depth === 2) || m.event.event === "push"));
if (moments.length === 0 || moments.length >= asked.length || strange.length > 0 || !moments.some((m) => m.kind === "cost"))
  fail(`the moments mode asked ${moments.length} (every step: ${asked.length}); not at a moment: ${JSON.stringify(strange.map((m) => m.event))}`);
console.log(`predict, the moments that matter: ${moments.length} questions (${moments.map((m) => m.kind).join(" ")})`);

// The cost exercises: the seeds kept, the same questions and answers as the native route.
let exercises = 0;
for (const program of ["skelvar", "brannoch"]) {
  const kept = JSON.parse(fs.readFileSync(path.join(source, "tests", program, "exercises.json"), "utf8"));
  for (const one of kept) {
    await visit(page, `${base}?program=${program}#exercise=${one.seed}`);
    const got = await page.evaluate(`(${driveExercise})(${JSON.stringify(exerciseScript(one).answers)})`);
    for (const differ of exerciseDiffers(one, got)) fail(`${program} exercise ${one.seed}: ${differ}`);
    exercises += 1;
  }
}
// A wrong answer's feedback, as a student sees it.
await visit(page, `${base}?program=skelvar#exercise=7`);
await page.waitForFunction(() => !document.getElementById("exercise-form").hidden);
await page.fill("#exercise-pushes", "70");
await page.fill("#exercise-pops", "42");
await page.press("#exercise-pops", "Enter");
await page.waitForFunction(() => document.getElementById("exercise-verdict").dataset.verdict);
await page.locator("#exercise-box").scrollIntoViewIfNeeded();
await shot(page, "exercise-feedback.png");
const refused = await browser.newPage();
await refused.goto(`${base}?program=skelvar#exercise=twelve`);
await refused.waitForFunction(() => document.getElementById("status").textContent !== "");
const said = await refused.evaluate(() => [document.getElementById("status").textContent, document.getElementById("exercise-box").hidden]);
if (!said[0].includes("no seed") || !said[1]) fail(`a link's exercise "twelve": ${JSON.stringify(said)}`);
await refused.close();
console.log(`exercises: ${exercises} seeds in both programs, the same as the native route's`);

// A lecture script: its link made by the page, read back as the same script, byte for
// byte; played to each of its three anchors with its caption, the question asked at
// the one that asks; left and come back to.
const lecture = "# the complement, for the lecture\nprogram skelvar\ninput s 0 4 1\ninput s 1 3 6\ninput w 0 1 2\nend\n" +
  "at request 2 step 0: The complement starts.\nat request 2 base case 1: The first base case: which line runs now?\nask\n" +
  "at request 2 step 60: On the way back.\n";
await visit(page, `${base}?program=skelvar`);
await page.evaluate(() => { document.getElementById("lecture-maker").open = true; });
await page.fill("#lecture-text", lecture);
await page.click("#lecture-make");
const scriptLink = await page.evaluate(() => document.getElementById("status").textContent);
await visit(page, scriptLink);
await page.waitForFunction(() => window.stackDemosPage?.exitStatus() !== null && document.getElementById("lecture-where").textContent !== "");
const readBack = await page.evaluate(() => window.stackDemosPage.script());
await page.evaluate(() => { document.getElementById("lecture-maker").open = true; });
await page.click("#lecture-make");
const linkAgain = await page.evaluate(() => document.getElementById("status").textContent);
if (readBack !== lecture || linkAgain !== scriptLink) fail(`link -> script -> link: ${JSON.stringify(readBack)}, ${linkAgain === scriptLink}`);
const scriptEvents = await page.evaluate(() => window.stackDemosPage.events());
const scriptStart = scriptEvents.findLastIndex((e) => e.event === "request_start");
const baseCase = scriptEvents.findIndex((e, i) => i > scriptStart && e.event === "return" && scriptEvents[i - 1].event === "call" && scriptEvents[i - 1].depth === e.depth);
const anchorSeen = () => page.evaluate(() => ({ caption: document.querySelector("[data-caption]").textContent,
  step: Number(document.getElementById("controls").dataset.step), left: document.getElementById("lecture-box").dataset.left,
  question: document.getElementById("question").hidden ? null : document.getElementById("question").dataset.question }));
const wanted = [["The complement starts.", 0, null], ["The first base case: which line runs now?", baseCase - scriptStart, "line"], ["On the way back.", 60, null]];
for (const [n, [caption, step, question]] of wanted.entries()) {
  if (n > 0) await page.click("#lecture-next");
  await framesLater(page);
  const seen = await anchorSeen();
  if (seen.caption !== caption || seen.step !== step || seen.question !== question || seen.left !== "false")
    fail(`anchor ${n + 1}: ${JSON.stringify(seen)}, not ${JSON.stringify({ caption, step, question })}`);
  if (question) await choose(page, String(scriptEvents[baseCase].line));
}
await page.click("#first");
await framesLater(page);
const left = await anchorSeen();
await page.click("#lecture-back");
await framesLater(page);
const back = await anchorSeen();
if (left.left !== "true" || back.left !== "false" || back.step !== 60) fail(`left the script: ${JSON.stringify(left)}; back: ${JSON.stringify(back)}`);
console.log(`a lecture script: link -> script -> link exact; 3 anchors with their captions, a question at the base case; left and back`);

// Its receipt: the one kept (but for when each answer was given); the check mode holds
// it, and refuses each of three edits with the reason.
const keptReceipts = path.join(source, "tests", "skelvar", "receipts");
const withoutTimes = (text) => JSON.stringify(JSON.parse(text), (key, value) => (key === "answered" ? undefined : value));
async function checkReceipt(text) {
  await visit(page, `${base}?program=skelvar`);
  await page.waitForFunction(() => window.stackDemosPage !== undefined);
  await page.evaluate(() => { document.getElementById("receipt-pane").open = true; });
  await Promise.all([page.waitForNavigation(), page.setInputFiles("#receipt-file", { name: "receipt.json", mimeType: "application/json", buffer: Buffer.from(text) })]);
  await page.waitForFunction(() => document.getElementById("receipt-verdict")?.dataset.receipt, null, { timeout: 30000 });
  return page.evaluate(() => [document.getElementById("receipt-verdict").dataset.receipt, document.getElementById("receipt-verdict").textContent]);
}
const receipts = { lecture: await page.evaluate(() => window.stackDemosPage.receipt()) };
// And an exercise's, two of its questions answered.
await visit(page, `${base}?program=skelvar#exercise=2026`);
const two = JSON.parse(fs.readFileSync(path.join(source, "tests", "skelvar", "exercises.json"), "utf8")).find((e) => e.seed === 2026);
await page.evaluate(`(${driveExercise})(${JSON.stringify(exerciseScript(two).answers.slice(0, 2))})`);
receipts.exercise = await page.evaluate(() => window.stackDemosPage.receipt());
for (const [name, text] of Object.entries(receipts)) {
  const keptPath = path.join(keptReceipts, `${name}.json`);
  if (process.env.STACK_DEMOS_KEEP_RECEIPTS === "1") fs.writeFileSync(keptPath, text);
  if (withoutTimes(text) !== withoutTimes(fs.readFileSync(keptPath, "utf8")))
    fail(`the ${name} session's receipt differs from ${keptPath}: ${text}`);
  const [verdict, words] = await checkReceipt(text);
  if (verdict !== "holds") fail(`the check mode refuses the ${name} receipt: ${words}`);
}
const edits = [
  ["the score", (r) => { r.score.predict = "0/1"; }, "score says 0/1"],
  ["an answer", (r) => { r.predictions[0].choice = "1"; }, "prediction 1 (request 2"],
  ["the input", (r) => { r.input = Buffer.from("s 0 4 2\ns 1 3 6\nw 0 1 2\n").toString("base64url"); }, "the input was changed"],
];
for (const [what, edit, reason] of edits) {
  const receipt = JSON.parse(receipts.lecture);
  edit(receipt);
  const [verdict, words] = await checkReceipt(JSON.stringify(receipt));
  if (verdict !== "refused" || !words.includes(reason)) fail(`a receipt with ${what} edited: ${verdict}, "${words}"`);
  else console.log(`a receipt with ${what} edited is refused: "${words.slice(0, 160)}"`);
}
console.log("receipts: the lecture's and the exercise's held by the check mode, as kept");

// In a course page's sandboxed frame: the page around is told of a request and of an answer.
{
  const course = await browser.newPage();
  const link = `${base}?program=skelvar#in=${b64url(session)}&end=1&mode=predict&request=2&embed=1`;
  await course.setContent(`<!DOCTYPE html><title>A course</title><script>window.told = [];
    addEventListener("message", (event) => told.push(event.data));</script>
    <iframe sandbox="allow-scripts" width="1200" height="900" src="${link}"></iframe>`);
  await course.waitForFunction(() => document.querySelector("iframe").contentWindow !== null);
  const frame = await (await course.$("iframe")).contentFrame();
  await frame.waitForFunction(() => window.stackDemosPage?.exitStatus() !== null);
  for (let tries = 0; tries < 20 && await frame.evaluate(() => document.getElementById("question").hidden); tries += 1)
    await frame.evaluate(() => document.getElementById("forward").click());
  await frame.evaluate(() => document.querySelector("#choices [data-choice]").click());
  await course.waitForFunction(() => window.told.some((m) => m.type === "answer"), null, { timeout: 5000 }).catch(() => {});
  const told = await course.evaluate(() => window.told.map((m) => m.type));
  const answer = await course.evaluate(() => window.told.find((m) => m.type === "answer"));
  if (!told.includes("request") || !answer || typeof answer.right !== "boolean" || !/^\d+\/\d+$/.test(answer.score))
    fail(`in a sandboxed frame the page around was told ${JSON.stringify(told)}, the answer ${JSON.stringify(answer)}`);
  else console.log(`in a sandboxed frame: the page around told ${[...new Set(told)].join(", ")}; the answer ${JSON.stringify(answer)}`);
  await course.close();
}

// The map of a long request: the 100-element complement's shape in the width of the
// page, its base cases those of the trace, a click and "next base case" going there.
{
  const long = "s 0 100 1\ns 1 100 2\nw 0 1 2\n";
  await visit(page, `${base}?program=skelvar#in=${b64url(long)}&end=1&request=2&step=0`);
  await page.waitForFunction(() => window.stackDemosPage?.exitStatus() !== null && !document.getElementById("map").hasAttribute("hidden"), null, { timeout: 60000 });
  const all = await page.evaluate(() => window.stackDemosPage.events());
  const [start, end] = await page.evaluate(() => window.stackDemosPage.span());
  const baseCases = [];
  for (let i = start + 1; i < end; i += 1)
    if (all[i].event === "return" && all[i - 1].event === "call" && all[i - 1].depth === all[i].depth) baseCases.push(i);
  const marked = await page.evaluate(() => Number(document.querySelector("#map [data-base-cases]").dataset.baseCases));
  await page.click("#next-base-case");
  await framesLater(page);
  const first = await page.evaluate(() => window.stackDemosPage.cursor());
  await page.click("#next-base-case");
  await framesLater(page);
  const second = await page.evaluate(() => window.stackDemosPage.cursor());
  const box = await page.locator("#map").boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await framesLater(page);
  const middle = await page.evaluate(() => window.stackDemosPage.cursor());
  if (shots) await page.locator("#map").screenshot({ path: path.join(shots, "map-complement.png") });
  const half = start + (end - start) / 2;
  if (marked !== baseCases.length || first !== baseCases[0] || second !== baseCases[1] || Math.abs(middle - half) > (end - start) / 100)
    fail(`the map: ${marked} base cases marked of ${baseCases.length}; next base case at ${first}, ${second} (the trace: ${baseCases.slice(0, 2)}); ` +
         `a click at its middle went to ${middle} of [${start}, ${end})`);
  else console.log(`the map of a ${end - start}-step request: ${marked} base cases marked, "next base case" and a click go where the trace says`);
  // Zoomed in until a step is a pixel or more: a click then goes to the very step under it.
  let zooms = 0;
  while (zooms < 10 && !(await page.evaluate(() => document.getElementById("map-zoom").disabled))) {
    await page.click("#map-zoom");
    await framesLater(page);
    zooms += 1;
  }
  const part = await page.evaluate(() => ({ from: Number(document.getElementById("map").dataset.from), to: Number(document.getElementById("map").dataset.to) }));
  // Where the page sees the map, and clicks at whole pixels, as a mouse makes them.
  const zoomedBox = await page.evaluate(() => { const r = document.getElementById("map").getBoundingClientRect(); return { x: r.left, y: r.top, width: r.width, height: r.height }; });
  const wrong = [];
  for (const fraction of [0.1, 0.37, 0.5, 0.93]) {
    const clientX = Math.round(zoomedBox.x + zoomedBox.width * fraction);
    await page.mouse.click(clientX, Math.round(zoomedBox.y + zoomedBox.height / 2));
    await framesLater(page);
    const x = clientX - zoomedBox.x;
    const want = start + part.from + Math.min(part.to - part.from, Math.floor((x / zoomedBox.width) * (part.to - part.from + 1)));
    const got = await page.evaluate(() => window.stackDemosPage.cursor());
    if (got !== want) wrong.push(`at ${x} px ${got}, not ${want}`);
  }
  await page.click("#map-whole");
  await framesLater(page);
  const whole = await page.evaluate(() => ({ from: Number(document.getElementById("map").dataset.from), to: Number(document.getElementById("map").dataset.to) }));
  if (zooms > 3 || part.to - part.from > zoomedBox.width || part.to - part.from < 100 || wrong.length > 0 || whole.from !== 0 || whole.to !== end - start)
    fail(`the map zoomed ${zooms} times to steps ${part.from} to ${part.to} in ${zoomedBox.width} px; clicks: ${wrong.join("; ")}; the whole request again: ${JSON.stringify(whole)}`);
  else console.log(`the map zoomed ${zooms} times to steps ${part.from} to ${part.to} of ${end - start} (${zoomedBox.width} px): a click goes to the step under it; "the whole request" shows all again`);
}

// At 420 px: the question and an exercise fit the width, and axe-core finds nothing.
const phone = await browser.newPage({ viewport: { width: 420, height: 900 } });
await openPredict(phone);
for (let tries = 0; tries < 20 && await phone.evaluate(() => document.getElementById("question").hidden); tries += 1) {
  await phone.click("#forward");
  await framesLater(phone);
}
const fits = await phone.evaluate(() => ({ open: !document.getElementById("question").hidden, page: document.documentElement.scrollWidth,
  box: document.getElementById("question").scrollWidth - document.getElementById("question").clientWidth }));
if (!fits.open || fits.page > 420 || fits.box > 1) fail(`at 420 px a question: ${JSON.stringify(fits)}`);
await visit(phone, `${base}?program=skelvar#exercise=7`);
await phone.waitForFunction(() => !document.getElementById("exercise-form").hidden);
const exerciseWidth = await phone.evaluate(() => document.documentElement.scrollWidth);
if (exerciseWidth > 420) fail(`at 420 px the exercise is ${exerciseWidth} px wide`);
const phoneFound = await axe(phone, "an exercise at 420 px");
console.log(`at 420 px: the question and the exercise within the width; axe-core ${phoneFound} violations`);

await browser.close();
server.close();
if (failures.length > 0) {
  console.log(`${failures.length} failures`);
  process.exit(1);
}
console.log("predict and exercises: every check passed");
