// The page in Debian's Firefox (firefox-esr, headless), driven through its own remote
// protocol, Marionette (length-prefixed JSON over TCP), so no driver beyond Firefox is
// needed. It runs every transcript through a link and holds the dialogue to the
// expected output byte for byte, then opens a moment of a complement and checks what
// the picture shows there against the source and the trace.
//
// usage: node web/tests/firefox.mjs SITE_DIR SOURCE_DIR
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { spawn } from "node:child_process";
import { serve } from "./serve.mjs";
import { driveExercise, exerciseScript, exerciseDiffers } from "./exercise_driver.mjs";

const [siteGiven, source] = process.argv.slice(2);
const site = path.resolve(siteGiven);
const failures = [];
const fail = (what) => { failures.push(what); console.log(`FAILED: ${what}`); };

// A free port for Marionette, then Firefox on a profile of its own that listens there.
const port = await new Promise((found) => {
  const probe = net.createServer().listen(0, "127.0.0.1", () => { const { port } = probe.address(); probe.close(() => found(port)); });
});
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "firefox-suite-"));
fs.writeFileSync(path.join(profile, "user.js"), [
  `user_pref("marionette.port", ${port});`,
  'user_pref("browser.shell.checkDefaultBrowser", false);',
  'user_pref("datareporting.policy.dataSubmissionEnabled", false);',
  'user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);',
  'user_pref("app.update.disabledForTesting", true);',
  'user_pref("browser.aboutwelcome.enabled", false);',
].join("\n") + "\n");
const firefox = spawn(process.env.FIREFOX || "firefox-esr",
  ["--headless", "--marionette", "--no-remote", "--profile", profile], { stdio: ["ignore", "ignore", "pipe"] });
let firefoxSaid = "";
firefox.stderr.on("data", (chunk) => { firefoxSaid = (firefoxSaid + chunk).slice(-2000); });

// Marionette: each message "LENGTH:JSON"; a command [0, id, name, parameters], its
// answer [1, id, error, result].
function connect() {
  return new Promise((connected, refused) => {
    const socket = net.connect(port, "127.0.0.1");
    let buffer = Buffer.alloc(0);
    const waiting = new Map();
    let greeted = null;
    socket.on("data", (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      for (;;) {
        const colon = buffer.indexOf(58);
        if (colon < 0) break;
        const length = Number(buffer.subarray(0, colon).toString());
        if (buffer.length < colon + 1 + length) break;
        const message = JSON.parse(buffer.subarray(colon + 1, colon + 1 + length).toString());
        buffer = buffer.subarray(colon + 1 + length);
        if (!Array.isArray(message)) { greeted = message; connected(command); continue; }
        const [, id, error, result] = message;
        waiting.get(id)?.(error, result);
        waiting.delete(id);
      }
    });
    socket.on("error", refused);
    let next = 1;
    function command(name, parameters = {}) {
      return new Promise((done, failed) => {
        const id = next++;
        waiting.set(id, (error, result) => (error ? failed(new Error(`${name}: ${error.error}: ${error.message}`)) : done(result)));
        const text = Buffer.from(JSON.stringify([0, id, name, parameters]));
        socket.write(`${text.length}:`);
        socket.write(text);
      });
    }
    command.close = () => socket.end();
    command.greeting = () => greeted;
  });
}

let marionette = null;
for (let tries = 0; !marionette && tries < 300; ++tries) {
  try { marionette = await connect(); } catch { await new Promise((later) => setTimeout(later, 100)); }
}
if (!marionette) {
  console.log(`FAILED: Firefox did not listen on port ${port}: ${firefoxSaid}`);
  firefox.kill();
  process.exit(1);
}
const session = await marionette("WebDriver:NewSession", { capabilities: { alwaysMatch: { acceptInsecureCerts: true } } });
console.log(`Firefox ${session.capabilities.browserVersion}, headless, through Marionette`);
const run = async (script, ...args) => (await marionette("WebDriver:ExecuteScript", { script, args })).value;
const until = async (script, timeout = 60000) => {
  const started = Date.now();
  while (!(await run(script))) {
    if (Date.now() - started > timeout) throw new Error(`waited ${timeout} ms for: ${script}`);
    await new Promise((later) => setTimeout(later, 20));
  }
};
const b64url = (bytes) => Buffer.from(bytes).toString("base64").replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
const { server, base } = await serve(site);
const open = async (program, input, extra = "") => {
  await marionette("WebDriver:Navigate", { url: "about:blank" });
  await marionette("WebDriver:Navigate", { url: `${base}?program=${program}#in=${b64url(input)}&end=1${extra}` });
  await until("return window.stackDemosPage !== undefined && window.stackDemosPage.exitStatus() !== null");
  await run("return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))");
};

// Every transcript through a link: the dialogue byte for byte.
let sessions = 0;
let differ = 0;
for (const program of ["skelvar", "brannoch"]) {
  const folder = path.join(source, "tests", program, "transcripts");
  for (const name of fs.readdirSync(folder).filter((file) => file.endsWith(".in")).sort()) {
    const expected = fs.readFileSync(path.join(folder, name.replace(/\.in$/, ".out")));
    await open(program, fs.readFileSync(path.join(folder, name)));
    const dialogue = Buffer.from(await run("return window.stackDemosPage.dialogueBytes()"));
    if (!dialogue.equals(expected)) {
      fail(`${program} ${name}: the dialogue differs (${dialogue.length} bytes against ${expected.length})`);
      differ += 1;
    }
    sessions += 1;
  }
}
console.log(`${sessions - differ} of ${sessions} transcripts byte for byte in Firefox`);

// A moment of a complement, as a link opens it: the step, its line of code as in the
// source file, the frame that holds the element popped, the picture's stacks.
const complement = Buffer.from("s 0 5 1\ns 1 3 2\nw 0 1 2\n");
await open("skelvar", complement);  // to find the step of its twelfth pop
const popStep = await run(`const all = window.stackDemosPage.events();
  const start = all.findLastIndex((e) => e.event === "request_start");
  let pops = 0;
  for (let i = start; i < all.length; ++i) if (all[i].event === "pop" && ++pops === 12) return i + 1 - start;
  return -1;`);
await open("skelvar", complement, `&request=2&step=${popStep}`);
const seen = await run(`return {
  step: document.getElementById("controls").dataset.step,
  words: document.getElementById("step").textContent,
  line: document.querySelector("[data-current-line]")?.textContent ?? null,
  at: document.querySelector("[data-current-line]")?.dataset.line ?? null,
  file: document.querySelector("[data-current-line]")?.dataset.file ?? null,
  holds: [...document.querySelectorAll("[data-frame]")].map((frame) => frame.dataset.holds),
  stacks: [...document.querySelectorAll("#stacks .stack")].length,
  event: window.stackDemosPage.events()[window.stackDemosPage.cursor() - 1],
  width: document.documentElement.scrollWidth,
}`);
const sourceLine = seen.file ? fs.readFileSync(path.join(source, seen.file), "utf8").split("\n")[Number(seen.at) - 1] : undefined;
if (seen.step !== String(popStep) || seen.event.event !== "pop" || !seen.words.startsWith(`Pop ${seen.event.element} from `))
  fail(`the link opens at step ${seen.step}, saying "${seen.words}" for ${JSON.stringify(seen.event)}`);
if (seen.line === null || seen.line !== sourceLine || `${seen.file}:${seen.at}` !== `${seen.event.file}:${seen.event.line}`)
  fail(`the marked line is ${JSON.stringify(seen.line)} at ${seen.file}:${seen.at}; the event was made at ${seen.event.file}:${seen.event.line}`);
if (!seen.holds.includes(String(seen.event.element))) fail(`no frame holds ${seen.event.element}: ${JSON.stringify(seen.holds)}`);
if (seen.stacks < 6) fail(`${seen.stacks} stacks drawn`);
console.log(`a moment of a complement: step ${seen.step}, "${seen.words}", ${seen.file}:${seen.at} marked, ` +
            `${seen.holds.length} frame${seen.holds.length === 1 ? "" : "s"}, ${seen.stacks} stacks`);

// The cost exercises of the seeds kept: the same questions and answers as in Chromium
// and as the native route's.
const kept = JSON.parse(fs.readFileSync(path.join(source, "tests", "skelvar", "exercises.json"), "utf8"));
for (const one of kept) {
  await marionette("WebDriver:Navigate", { url: "about:blank" });
  await marionette("WebDriver:Navigate", { url: `${base}?program=skelvar#exercise=${one.seed}` });
  const got = await run(`return (${driveExercise})(arguments[0])`, exerciseScript(one).answers);
  for (const differ of exerciseDiffers(one, got)) fail(`exercise ${one.seed} in Firefox: ${differ}`);
}
console.log(`exercises: ${kept.length} seeds, the same questions and answers as the native route's`);

await marionette("WebDriver:DeleteSession");
marionette.close();
firefox.kill();
server.close();
fs.rmSync(profile, { recursive: true, force: true });
if (failures.length > 0) {
  console.log(`${failures.length} failures`);
  process.exit(1);
}
console.log("Firefox: every check passed");
