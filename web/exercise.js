// Cost exercises from a seed (exercise=SEED in a link): stacks set up by the program's
// own requests, then "how many pushes and pops will this request make?", checked by
// running the request on the real program and explained by phase from its trace.
// tools/exercise.py makes the same exercise with the native program: the two must
// keep to the same generator, step for step.
"use strict";

const Exercise = (() => {
  const Questions = 5;
  const Skelvar_Kinds = ["print", "size", "copy", "member-found", "member-not-found", "delete",
                         "complement-common", "complement-none"];
  const Brannoch_Kinds = ["show-all", "remove", "print-top", "empty"];
  const Names = ["Anne", "Bob", "Chen", "Dara", "Emeka", "Fatima", "Gus", "Hana", "Ivo", "Jun"];

  // mulberry32: the same 32-bit numbers from the same seed in every browser and in Python.
  function generator(seed) {
    let state = seed >>> 0;
    return (below) => {
      state = (state + 0x6d2b79f5) >>> 0;
      let t = Math.imul(state ^ (state >>> 15), 1 | state);
      t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
      return ((t ^ (t >>> 14)) >>> 0) % below;
    };
  }

  // The exercise of seed: each question's set-up lines, and what its request will be
  // once the stacks are known.
  function make(program, seed) {
    const pick = generator(seed);
    const kinds = (program === "brannoch" ? Brannoch_Kinds : Skelvar_Kinds).slice();
    for (let i = kinds.length - 1; i > 0; i -= 1) {
      const j = pick(i + 1);
      [kinds[i], kinds[j]] = [kinds[j], kinds[i]];
    }
    if (program === "brannoch") {
      return [...kinds, "show-all"].map((kind) => {
        const count = 1 + pick(20);
        const setup = [];
        for (let i = 0; i < count; i += 1) setup.push("a", `${1000 + pick(9000)} ${Names[pick(Names.length)]} ${1 + pick(4)}`);
        return { kind, setup, request: { "show-all": "s", remove: "r", "print-top": "p", empty: "e" }[kind] };
      });
    }
    return kinds.slice(0, Questions).map((kind) => {
      const size = 5 + pick(26);
      const setup = [`s 0 ${size} ${1 + pick(999)}`];
      const question = { kind, setup };
      // The same seed again gives stack 1 the bottom of stack 0: common elements, sure.
      if (kind === "complement-common") setup.push(`s 1 ${2 + pick(size - 2)} ${setup[0].split(" ")[3]}`);
      if (kind === "complement-none") setup.push("s 1 0 1");
      if (kind === "member-found" || kind === "delete") question.position = pick(size);
      if (kind === "member-not-found") question.absent = 100 + pick(900);
      return question;
    });
  }

  // How many requests a question's set-up makes: its lines that are a request's letter
  // (brannoch's records are lines of answers).
  const setupRequests = (question) => question.setup.filter((line) => /^[a-z]( |$)/.test(line)).length;

  // The request's line, from the stacks as the run left them (top first).
  function requestLine(question, stacks) {
    const top = Picture.top(stacks.get("0"));
    switch (question.kind) {
      case "print": return "p 0";
      case "size": return "b 0";
      case "copy": return "c 0 1";
      case "member-found": return `t ${top[question.position]} 0`;
      case "member-not-found": return `t ${question.absent} 0`;
      case "delete": return `d ${top[question.position]} 0`;
      case "complement-common": case "complement-none": return "w 0 1 2";
      default: return question.request;
    }
  }

  // The question in words, the same words as the native route's.
  function text(question, stacks, line) {
    const asked = `How many pushes and pops will "${line}" make?`;
    if (question.request !== undefined) {
      const size = Picture.sizeOf(stacks.get("stack"));
      return `The stack holds ${size} record${size === 1 ? "" : "s"}. ${asked}`;
    }
    const list = (name) => {
      const entries = Picture.top(stacks.get(name));
      return entries.length === 0 ? `Stack ${name} is empty.` : `Stack ${name} holds ${entries.length} numbers, top first: ${entries.join(" ")}.`;
    };
    return `${list("0")}${question.kind.startsWith("complement") ? ` ${list("1")}` : ""} ${asked}`;
  }

  // A request's pushes and pops by phase: the way down, the push-backs, the result
  // built, a stack emptied, the listing, and the request's own.
  function phases(events, start, end) {
    const counts = new Map();
    const add = (phase, which) => {
      const count = counts.get(phase) ?? [0, 0];
      count[which] += 1;
      counts.set(phase, count);
    };
    const popped = [];
    let outermost = null;
    for (let i = start; i < end; i += 1) {
      const e = events.at(i);
      if (e.event === "call") { if (e.depth === 1) outermost = e.function; popped[e.depth] = []; }
      if (e.event !== "push" && e.event !== "pop") continue;
      const which = e.event === "push" ? 0 : 1;
      const key = `${e.element ?? e.key} ${e.stack}`;
      if (e.depth === 0) add(e.stack === "stack" ? "on the stack" : /^\d+$/.test(e.stack) ? "the request's own" : `on ${e.stack}`, which);
      else if (outermost === "Print_Stack_R") add("the listing", which);
      else if (outermost === "Make_Empty_R") add("the emptying", which);
      else if (e.event === "pop") { add("the way down", which); popped[e.depth].push(key); }
      else if (popped[e.depth]?.includes(key)) { add("the push-backs", which); popped[e.depth].splice(popped[e.depth].indexOf(key), 1); }
      else add("the result built", which);
    }
    return counts;
  }

  const countText = ([pushes, pops]) => `${pushes} push${pushes === 1 ? "" : "es"}, ${pops} pop${pops === 1 ? "" : "s"}`;
  // A phase's figures, those that are not 0.
  const phaseText = ([pushes, pops]) => [pushes > 0 ? `${pushes} push${pushes === 1 ? "" : "es"}` : "",
    pops > 0 ? `${pops} pop${pops === 1 ? "" : "s"}` : ""].filter(Boolean).join(", ");

  // The feedback: right or wrong, the run's figures by phase, where the answer went
  // astray if a phase explains it, and the cost table's line for the request.
  function feedback(answer, event, counts, record) {
    const real = [event.pushes, event.pops];
    const right = answer[0] === real[0] && answer[1] === real[1];
    const parts = [...counts].map(([phase, count]) => `${phase} ${phaseText(count)}`);
    let astray = "";
    for (const [phase, count] of counts) {
      if (answer[0] === real[0] - count[0] && answer[1] === real[1] - count[1] && count[0] + count[1] > 0)
        astray = ` Your answer leaves out ${phase} (${phaseText(count)}).`;
    }
    const table = record ? ` The cost table below says the same for request ${record.index}: ${countText(record.predicted)}.` : "";
    const split = parts.length === 0 ? "it neither pushes nor pops" : parts.join("; ");
    return { right, words: `The run made ${countText(real)}: ${split}.${right ? "" : astray}${table}` };
  }

  // The exercise on the page.
  const elements = {};
  function show() {
    const { exercise } = Session;
    const question = exercise.questions[exercise.at];
    elements.box.dataset.score = `${exercise.right}/${exercise.asked}`;
    elements.score.textContent = `${exercise.right} of ${exercise.asked} right so far.`;
    if (!question) {
      elements.number.textContent = `The exercise of seed ${exercise.seed} is done: ${exercise.right} of ${exercise.asked} right.`;
      elements.text.textContent = "";
      elements.form.hidden = true;
      elements.next.hidden = true;
      return;
    }
    elements.number.textContent = `Question ${exercise.at + 1} of ${exercise.questions.length}`;
    elements.box.dataset.question = question.kind;
    elements.text.textContent = question.text ?? "The program sets the stacks up...";
    elements.form.hidden = question.text === undefined || question.answer !== undefined;
    elements.next.hidden = question.answer === undefined;
    elements.pushes.disabled = elements.pops.disabled = elements.check.disabled = question.given;
  }

  function verdict(question) {
    if (question.right === undefined) {
      delete elements.verdict.dataset.verdict;
      elements.verdict.textContent = "";
      elements.explanation.textContent = "";
      return;
    }
    elements.verdict.dataset.verdict = question.right ? "right" : "wrong";
    elements.verdict.textContent = question.right ? "Right." : "Not so.";
    elements.explanation.textContent = question.words;
  }

  // Sets the next question's stacks up.
  function setUp() {
    const { exercise } = Session;
    const question = exercise.questions[exercise.at];
    verdict({});
    delete elements.box.dataset.answer;
    show();
    if (!question) return;
    exercise.waitingFor = Session.requestEnds.length + setupRequests(question);
    question.phase = "setting up";
    Program.type(question.setup);
  }

  // Each request done: the set-up's last one shows the question; the asked one grades it.
  function requestDone(event) {
    const { exercise } = Session;
    if (!exercise || Session.requestEnds.length !== exercise.waitingFor) return;
    const question = exercise.questions[exercise.at];
    if (question.phase === "setting up") {
      question.line = requestLine(question, Session.latest.stacks);
      question.text = text(question, Session.latest.stacks, question.line);
      question.phase = "asked";
      show();
      elements.pushes.focus();
      return;
    }
    const end = Session.requestEnds[Session.requestEnds.length - 1];
    const start = Session.requestStarts[Session.requestStarts.length - 1];
    const record = Session.costs.records.findLast((r) => r.index === event.index);
    Object.assign(question, feedback(question.given, event, phases(Session.events, start, end), record));
    question.answer = [event.pushes, event.pops];
    question.answeredAt = new Date().toISOString();
    elements.box.dataset.answer = question.answer.join(" ");
    exercise.asked += 1;
    if (question.right) exercise.right += 1;
    Embed.tell("answer", { exercise: exercise.seed, question: exercise.at + 1, request: question.line,
      choice: question.given.join(" "), right: question.right, score: `${exercise.right}/${exercise.asked}` });
    verdict(question);
    show();
    elements.next.focus();
  }

  function check(event) {
    event.preventDefault();
    const { exercise } = Session;
    const question = exercise.questions[exercise.at];
    const given = [elements.pushes.value, elements.pops.value].map((v) => (/^\s*\d+\s*$/.test(v) ? Number(v) : null));
    if (!question || question.phase !== "asked" || question.given) return;
    if (given.includes(null)) {
      elements.verdict.textContent = "Type the pushes and the pops as whole numbers.";
      return;
    }
    question.given = given;
    exercise.waitingFor = Session.requestEnds.length + 1;
    show();
    Program.type([question.line]);
  }

  function start() {
    const seedText = Session.params.get("exercise") ?? Session.fragment.get("exercise");
    if (seedText === null) return;
    for (const id of ["box", "number", "text", "form", "pushes", "pops", "check", "verdict", "explanation", "next", "score"])
      elements[id] = $(`exercise-${id}`);
    if (!/^\d{1,10}$/.test(seedText) || Number(seedText) > 0xffffffff) {
      $("status").textContent = `The link's exercise (${seedText}) is no seed: a seed is a whole number from 0 to 4294967295.`;
      return;
    }
    const seed = Number(seedText);
    Session.exercise = { seed, questions: make(Session.program, seed), at: 0, asked: 0, right: 0, waitingFor: -1 };
    elements.box.hidden = false;
    elements.box.dataset.seed = String(seed);
    Program.closeInput("the exercise types its own requests");
    elements.form.addEventListener("submit", check);
    elements.next.addEventListener("click", () => { Session.exercise.at += 1; setUp(); });
    setUp();
  }

  return { start, requestDone, make, phases, setupRequests };
})();
