// A session's receipt: a file the student hands in, with the program and its version,
// the input's bytes, each prediction and exercise answer with when it was given, and
// the scores. The check mode (check=1) replays the input and recomputes every score
// from the real run; tools/receipt.py does the same with the native program.
"use strict";

const Receipt = (() => {
  const Stash = "stack-demos-receipt";  // where a receipt waits while its input is replayed

  // FNV-1a (32 bits) of the dialogue's first bytes: an input changed by hand writes
  // another dialogue.
  function digest(bytes) {
    let hash = 0x811c9dc5;
    for (const byte of bytes) hash = Math.imul(hash ^ byte, 0x01000193) >>> 0;
    return hash.toString(16).padStart(8, "0");
  }

  // The request (its number from 0) an event's index lies in.
  const requestOf = (index) => Session.requestStarts.findLastIndex((start) => start <= index);
  const score = (list) => `${list.filter((a) => a.right).length}/${list.length}`;

  function make() {
    const output = Session.output.all();
    const predictions = [...Session.predict.answers].sort((a, b) => a[0] - b[0]).map(([index, answer]) => {
      const request = requestOf(index);
      return { request, step: index - Session.requestStarts[request], question: answer.kind, choice: answer.value,
               right: answer.right, answered: answer.at };
    });
    const exercise = Session.exercise && {
      seed: Session.exercise.seed,
      answers: Session.exercise.questions.filter((q) => q.answer !== undefined).map((q, n) =>
        ({ question: n + 1, request: q.line, given: q.given, right: q.right, answered: q.answeredAt })),
    };
    const receipt = { receipt: 1, program: Session.program, version: Session.version,
      input: Links.toBase64url(Links.allTyped()), ended: Session.ended, dialogue: { bytes: output.length, digest: digest(output) },
      predictions, exercise, score: { predict: score(predictions), exercise: exercise ? score(exercise.answers) : null } };
    return `${JSON.stringify(receipt, null, 1)}\n`;
  }

  // What is wrong with receipt, against the run of its input the page has just made;
  // [] when it holds.
  function verify(receipt) {
    const reasons = [];
    if (receipt.receipt !== 1) return ["this file is no receipt of this page"];
    const version = Session.version;
    if (receipt.version !== version) reasons.push(`it was made with version ${receipt.version}; this page runs ${version}`);
    const output = Session.output.all();
    if (output.length < receipt.dialogue.bytes || digest(output.subarray(0, receipt.dialogue.bytes)) !== receipt.dialogue.digest)
      reasons.push("its input, run again, writes another dialogue than the one it recorded: the input was changed");
    let right = 0;
    receipt.predictions.forEach((p, n) => {
      const start = Session.requestStarts[p.request];
      const asked = start === undefined ? null : Predict.question(start + p.step, [start, Session.requestEnds[p.request]]);
      const where = `prediction ${n + 1} (request ${p.request}, step ${p.step})`;
      if (!asked || asked.kind !== p.question) return reasons.push(`${where}: the run asks no ${p.question} question there`);
      const real = p.choice === asked.right;
      if (real) right += 1;
      if (real !== p.right) reasons.push(`${where}: it says ${p.right ? "right" : "wrong"}, but the run's step is ${asked.right} and the choice ${p.choice}`);
    });
    if (receipt.score.predict !== `${right}/${receipt.predictions.length}`)
      reasons.push(`its predictions' score says ${receipt.score.predict}; the run gives ${right}/${receipt.predictions.length}`);
    if (receipt.exercise) reasons.push(...verifyExercise(receipt));
    return reasons;
  }

  // An exercise's answers against the requests of the replayed input: each question's
  // set-up requests, then the one asked.
  function verifyExercise(receipt) {
    const reasons = [];
    const questions = Exercise.make(receipt.program, receipt.exercise.seed);
    let request = 0;
    let right = 0;
    receipt.exercise.answers.forEach((answer, n) => {
      const question = questions[n];
      request += question ? Exercise.setupRequests(question) : 0;
      const event = Session.requestMade.at(request);
      request += 1;
      const where = `exercise question ${n + 1}`;
      if (!question || !event || event.request !== answer.request[0]) return reasons.push(`${where}: the run has no such request`);
      const real = answer.given[0] === event.pushes && answer.given[1] === event.pops;
      if (real) right += 1;
      if (real !== answer.right) reasons.push(`${where}: it says ${answer.right ? "right" : "wrong"}, but the run made ${event.pushes} pushes and ${event.pops} pops, and the answer was ${answer.given.join(" ")}`);
    });
    const count = receipt.exercise.answers.length;
    if (receipt.score.exercise !== `${right}/${count}`) reasons.push(`its exercise's score says ${receipt.score.exercise}; the run gives ${right}/${count}`);
    return reasons;
  }

  // A receipt chosen: kept while the page replays its input, then checked.
  function choose(text) {
    let receipt = null;
    try { receipt = JSON.parse(text); } catch { receipt = null; }
    if (!receipt || typeof receipt.input !== "string" || !["skelvar", "brannoch"].includes(receipt.program)) {
      say(false, ["this file is no receipt of this page"]);
      return;
    }
    try { sessionStorage.setItem(Stash, text); } catch {
      say(false, ["this page cannot keep a receipt while it replays it (no session storage here)"]);
      return;
    }
    location.assign(`?program=${receipt.program}&check=1#in=${receipt.input}${receipt.ended ? "&end=1" : ""}`);
  }

  function say(holds, reasons) {
    const verdict = $("receipt-verdict");
    verdict.dataset.receipt = holds ? "holds" : "refused";
    verdict.textContent = holds ? "The receipt holds: every answer and score is the real run's."
      : `The receipt does not hold: ${reasons.join("; ")}.`;
    $("receipt-pane").open = true;
  }

  // The check, once the replayed input has run: to its end, or to where it waits.
  let checking = null;
  function inputDone() {
    if (!checking || Session.prepared.length > 0) return;
    const reasons = verify(checking);
    checking = null;
    say(reasons.length === 0, reasons);
  }

  function start() {
    $("receipt-save").addEventListener("click", () => Links.download(make(), `${Session.program}-receipt.json`, "application/json"));
    $("receipt-file").addEventListener("change", async () => {
      const file = $("receipt-file").files[0];
      if (file) choose(await file.text());
    });
    if (Session.params.get("check") !== "1") return;
    let text = null;
    try { text = sessionStorage.getItem(Stash); sessionStorage.removeItem(Stash); } catch { text = null; }
    if (text === null) return say(false, ["no receipt was chosen to check"]);
    checking = JSON.parse(text);
    $("status").textContent = "Replaying the receipt's input to check it...";
    return undefined;
  }

  return { start, make, verify, inputDone, digest };
})();
