// Predict, then see: before a step is shown, the page asks what comes next, with
// choices built from the real run (the wrong ones are what the known wrong models of
// recursion predict), grades the answer against the step the program made, and says
// in words where the run went instead.
"use strict";

const Predict = (() => {
  // The wrong models, each choice of one explained by what the run did instead.
  const Models = {
    "no-push-back": "nothing comes back: a call that popped an element never pushes it back",
    emptied: "the calls empty the stack: what a deeper call popped is gone",
    "copy-per-call": "each call works on its own copy of the stack",
    looping: "a recursive call takes the place of the call that made it, as a loop's next turn",
    "forgets-listing": "the listing after the request costs nothing",
    "ends-all": "a return ends every call at once",
  };

  const listText = (state, entries) => (entries.length === 0 ? "nothing (empty)"
    : entries.slice(0, 12).map((entry) => Picture.entryText(state, entry)).join(" ") + (entries.length > 12 ? ` ... (${entries.length} in all)` : ""));
  const entriesOf = (state, name) => Picture.entries(state, name);
  const entryOf = (event) => (event.element !== undefined ? event.element : { key: event.key, record: event.record });
  const keyOf = (event) => (event.element !== undefined ? event.element : event.key);
  const stackText = (name) => (/^\d+$/.test(name) ? `stack ${name}` : name === "stack" ? "the stack" : name);
  const plural = (count, word) => `${count} ${word}${count === 1 ? "" : "s"}`;

  // The line's own text, as the code pane shows it.
  function codeText(file, line) {
    const all = typeof Sources !== "undefined" ? Sources[file]?.split("\n") : null;
    return all ? `"${all[line - 1].trim()}"` : "";
  }
  const at = (event) => (event.file ? ` at line ${event.line}, ${codeText(event.file, event.line)}` : "");

  // The lines a function's body runs, each a choice.
  function bodyLines(file, line) {
    const all = typeof Sources !== "undefined" ? Sources[file]?.split("\n") : null;
    if (!all) return [line];
    const [first, last] = Code.around(all, line);
    const lines = [];
    for (let index = first + 1; index < last; index += 1)
      if (/[A-Za-z]/.test(all[index]) && !/^\s*}?\s*else\s*{?\s*$/.test(all[index])) lines.push(index + 1);
    return lines.includes(line) ? lines : [...lines, line];
  }

  // A question: its kind, its words, its choices (value, text, the wrong model it
  // stands for) and the value of the step the run made.
  function make(kind, prompt, right, wrongs) {
    const seen = new Set([right.value]);
    const choices = [right];
    for (const wrong of wrongs) if (!seen.has(wrong.value)) { seen.add(wrong.value); choices.push(wrong); }
    if (choices.length < 2) return null;
    // Never the right one always first: lines in their order, the rest turned by a
    // number of the question's own, the same at every visit.
    const turn = [...`${prompt}${right.value}`].reduce((sum, c) => sum + c.charCodeAt(0), 0) % choices.length;
    const ordered = kind === "line" ? choices.sort((a, b) => Number(a.value) - Number(b.value))
      : [...choices.slice(turn), ...choices.slice(0, turn)];
    return { kind, prompt, right: right.value, choices: ordered, said: right.text };
  }

  // Which line makes the next step, after a call starts or after a test returns.
  function lineQuestion(state, event, frame, previous) {
    const lines = bodyLines(event.file, event.line);
    const choice = (line) => ({ value: String(line), text: `line ${line}: ${codeText(event.file, line)}` });
    const baseCase = event.event === "return" && event.line === lines[0];
    const why = baseCase ? `${stackText(frame.stacks[0]?.name ?? "stack")} is empty in this call, so the test on the first line returns at once: the base case`
      : event.event === "call" ? `${previous.function} returned ${previous.result}, and the test on it chose this branch`
        : frame.stacks[0] && entriesOf(state, frame.stacks[0].name).length > 0 ? `${stackText(frame.stacks[0].name)} is not empty, so the base case's test is false and the call goes on` : "";
    return make("line", `Which line of ${frame.function} makes the next step?`, choice(event.line),
      lines.filter((line) => line !== event.line).map((line) => ({ ...choice(line), explain: why })));
  }

  // What a push or a pop does to which stack.
  function stackQuestion(state, event, previous) {
    const before = entriesOf(state, event.stack);
    const entry = entryOf(event);
    const after = event.event === "push" ? [entry, ...before] : before.slice(1);
    const key = keyOf(event);
    const shown = Picture.entryText(state, entry);
    const right = { value: `${event.event} ${key} ${event.stack}`,
      text: `${event.event === "push" ? "push" : "pop"} ${shown} ${event.event === "push" ? "onto" : "from"} ${stackText(event.stack)}, which then holds ${listText(state, after)}` };
    const wrongs = [];
    const onTheWayBack = event.event === "push" && previous?.event === "return" && previous.depth === event.depth + 1;
    if (onTheWayBack) {
      wrongs.push({ value: "none", model: "no-push-back",
        text: `nothing is pushed: the call returns, ${stackText(event.stack)} holding ${listText(state, before)}`,
        explain: `the run pushed ${shown} back onto ${stackText(event.stack)}${at(event)}: a call pushes back what it popped once the call it made has returned, so the stack ends as it began` });
      if (before.length > 0) wrongs.push({ value: `${right.value} alone`, model: "emptied",
        text: `push ${shown} onto ${stackText(event.stack)}, which then holds ${shown} alone: the deeper calls emptied it`,
        explain: `${stackText(event.stack)} was not empty: it held ${listText(state, before)} when the deeper calls returned (what they popped they had pushed back), so after this push it holds ${listText(state, after)}` });
    }
    if (event.event === "pop" && event.depth >= 2) wrongs.push({ value: `${right.value} copy`, model: "copy-per-call",
      text: `pop ${shown} from this call's own copy: the ${stackText(event.stack).replace(/^the /, "")} its caller sees keeps ${listText(state, before)}`,
      explain: `there is one ${stackText(event.stack).replace(/^the /, "")}, which every call shares (a Stack_T points to it): this pop takes ${shown} from the one the callers see too, which now holds ${listText(state, after)}` });
    const other = event.event === "push" ? "pop" : "push";
    const otherAfter = other === "push" ? [entry, ...before] : before.slice(1);  // every choice says what the stack then holds
    wrongs.push({ value: `${other} ${key} ${event.stack}`,
      text: `${other} ${shown} ${other === "push" ? "onto" : "from"} ${stackText(event.stack)}, which then holds ${listText(state, otherAfter)}`,
      explain: `the run ${event.event === "push" ? "pushed" : "popped"} ${shown}${at(event)}` });
    return make("stack", "What happens to the stacks next?", right, wrongs);
  }

  // How many calls are open once a call starts, or once a call returns nothing.
  function callsQuestion(event) {
    const open = event.event === "call" ? event.depth : event.depth - 1;
    const choice = (count, extra = {}) => ({ value: String(count), text: `${plural(count, "call")} open`, ...extra });
    const wrongs = event.event === "call"
      ? [choice(1, { model: "looping", explain: `${event.function} calls itself${at(event)} and the call that made it waits there, open, until it returns: ${plural(open, "call")} are open, each with its own locals` }),
         choice(open + 1, { explain: `one call starts here: ${plural(open, "call")} are open` })]
      : [choice(0, { model: "ends-all", explain: `a return ends its own call alone: the call that made this one goes on from the line after its call, ${plural(open, "call")} still open` }),
         choice(event.depth, { explain: `${event.function} returns${at(event)}: its call is over, ${plural(open, "call")} still open` })];
    return make("calls", event.event === "call" ? `${event.function} calls itself: how many calls are open then?`
      : `${event.function} returns: how many calls are open then?`, choice(open), wrongs);
  }

  // What a call returns: a number, a stack, or (for a call that returns nothing, the
  // outermost) what its stack holds then.
  function returnQuestion(state, event, frame) {
    const result = event.result;
    if (result === null) {
      const name = frame.stacks[0]?.name;
      const now = entriesOf(state, name);
      const choice = (entries, extra = {}) => ({ value: JSON.stringify(entries), text: listText(state, entries), ...extra });
      const kept = event.function === "Delete_R" ? "all but the one it deleted" : "each of them";
      return make("return", `${event.function} returns: what does ${stackText(name)} hold then?`, choice(now), [
        choice([], { model: "emptied", explain: `the calls pushed back what they popped, ${kept}, before they returned: ${stackText(name)} holds ${listText(state, now)}` }),
        choice(now.slice().reverse(), { explain: `the elements come back in the order they were taken: ${stackText(name)} holds ${listText(state, now)}` })]);
    }
    if (typeof result === "object") {
      const size = result.size;
      const choice = (count, extra = {}) => ({ value: `stack ${count}`, text: `the stack ${result.stack}, holding ${plural(count, "element")}`, ...extra });
      const input = frame.stacks[0] ? entriesOf(state, frame.stacks[0].name).length : size;
      return make("return", `What does ${event.function} return?`, choice(size), [
        choice(0, { model: "emptied", explain: `the result is built on the way back: each call pushed its element onto it before returning, so it holds ${plural(size, "element")}` }),
        choice(input + (input === size ? 1 : 0), { explain: `${event.function} returns the stack ${result.stack}, which holds ${plural(size, "element")}` })]);
    }
    const choice = (value, extra = {}) => ({ value: String(value), text: String(value), ...extra });
    const wrongs = event.function === "Q_Member_R" ? [choice(1 - result, { explain: result === 1 ? `the element sought is on the stack: the run found it${at(event)}` : "the element sought is on no level of the stack: the base case returns 0 and each call passes it on" })]
      : [choice(result - 1, { explain: `each call adds its own element to what the rest returned: ${result}` }),
         choice(0, { model: "emptied", explain: `the calls pushed back what they popped, and the count is of the elements popped on the way down: ${result}` }),
         choice(result + 1, { explain: `the base case counts nothing: ${result}` })];
    return make("return", `What does ${event.function} return?`, choice(result), wrongs);
  }

  // A request's pushes and pops, and the counts the wrong models give.
  function costQuestion(events, start, event) {
    let listing = [0, 0];
    let pushBacks = 0;
    const popped = [];  // per depth, what the open calls popped
    let outermost = null;
    for (let index = start; index < events.length && events.at(index) !== event; index += 1) {
      const e = events.at(index);
      if (e.event === "call") { if (e.depth === 1) outermost = e.function; popped[e.depth] = []; }
      if (e.event !== "push" && e.event !== "pop") continue;
      if (outermost === "Print_Stack_R" && e.depth >= 1) listing = e.event === "push" ? [listing[0] + 1, listing[1]] : [listing[0], listing[1] + 1];
      if (e.event === "pop" && e.depth >= 1) popped[e.depth].push(`${keyOf(e)} ${e.stack}`);
      if (e.event === "push" && e.depth >= 1 && popped[e.depth]?.includes(`${keyOf(e)} ${e.stack}`)) pushBacks += 1;
    }
    const choice = (pushes, pops, extra = {}) => ({ value: `${pushes} ${pops}`, text: `${pushes} push${pushes === 1 ? "" : "es"}, ${plural(pops, "pop")}`, ...extra });
    const wrongs = [];
    if (listing[0] + listing[1] > 0) wrongs.push(choice(event.pushes - listing[0], event.pops - listing[1], { model: "forgets-listing",
      explain: `the listing counts too: Print_Stack_R popped and pushed back each element it wrote (${plural(listing[1], "pop")}, ${listing[0]} pushes)` }));
    if (pushBacks > 0) wrongs.push(choice(event.pushes - pushBacks, event.pops, { model: "no-push-back",
      explain: `each call pushed back on its way up the element it popped on its way down: ${pushBacks} of the ${event.pushes} pushes are those` }));
    wrongs.push(choice(event.pops, event.pushes, { explain: `the run made ${event.pushes} pushes and ${event.pops} pops` }));
    if (wrongs.length < 2) wrongs.push(choice(event.pushes + 1, event.pops + 1, { explain: `the run made ${event.pushes} pushes and ${event.pops} pops` }));
    return make("cost", `Request ${event.index} (${event.request}) is done: how many pushes and pops did it make?`, choice(event.pushes, event.pops), wrongs);
  }

  // The step before events[index] that moved something: a local set or a line written
  // between a return and the push after it leaves the push on the way back.
  function stepBefore(index, start) {
    let at = index - 1;
    while (at > start && (Session.events.at(at).event === "local" || Session.events.at(at).event === "output")) at -= 1;
    return at >= start ? Session.events.at(at) : null;
  }

  // The question before events[index] is shown, or null where the step asks none.
  function question(index, [start, end] = Stepper.span()) {
    const { events } = Session;
    const event = events.at(index);
    if (!event || index < start || index >= end) return null;
    const previous = index > start ? events.at(index - 1) : null;
    const state = Trace.stateAt(index);
    const frame = state.frames[state.frames.length - 1];
    if (event.file && frame && previous?.event === "call" && event.depth === previous.depth && event.event !== "call")
      return lineQuestion(state, event, frame, previous);
    if (event.event === "call" && event.depth >= 2 && previous?.event === "return" && previous.depth === event.depth)
      return lineQuestion(state, event, frame, previous);
    switch (event.event) {
      case "push": case "pop": return stackQuestion(state, event, stepBefore(index, start));
      case "call": return event.depth >= 2 ? callsQuestion(event) : null;
      case "return": return frame && (event.result !== null || event.depth === 1) ? returnQuestion(state, event, frame) : callsQuestion(event);
      case "request": return costQuestion(events, start, event);
      default: return null;
    }
  }

  // The moments that matter: a call starting its recursion, the base case, the first
  // push on the way back, the outermost return, a request's end.
  function moment(index) {
    const { events } = Session;
    const event = events.at(index);
    const previous = events.at(index - 1);
    if (event.event === "request") return true;
    if (event.event === "return" && event.depth === 1) return true;
    if (event.event === "call" && event.depth === 2) {
      for (let i = Stepper.span()[0]; i < index; i += 1) if (events.at(i).event === "call" && events.at(i).depth === 2) return false;
      return true;
    }
    if (Picture.isBaseCase(events, index) && event.depth >= 2) return true;
    const [start] = Stepper.span();
    const back = (i) => event.event === "push" && stepBefore(i, start)?.event === "return";
    if (back(index) && stepBefore(index, start).depth === event.depth + 1) {
      for (let i = index - 1; i >= start && !(events.at(i).event === "call" && events.at(i).depth === 1); i -= 1)
        if (events.at(i).event === "push" && back(i)) return false;
      return true;
    }
    return false;
  }

  // Whether stepping forward from index waits for an answer: a question opened.
  function holds(index) {
    const { predict } = Session;
    const forced = predict.forced === index;  // a lecture script's question
    if ((predict.when === "never" && !forced) || predict.answers.has(index)) return false;
    if (predict.open && predict.open.index === index) return true;
    if (!forced && predict.when === "moments" && (!Session.events.at(index) || !moment(index))) return false;
    const asked = question(index);
    if (!asked) return false;
    predict.open = { index, ...asked };
    show(true);
    return true;
  }

  const score = ({ right, asked }) => `${right}/${asked}`;

  function answer(value) {
    const { predict } = Session;
    const open = predict.open;
    if (!open || predict.answers.has(open.index)) return;
    const chosen = open.choices.find((c) => c.value === value);
    const right = value === open.right;
    const request = Stepper.shownRequest();
    const counts = predict.requests.get(request) ?? { right: 0, asked: 0 };
    counts.asked += 1;
    predict.total.asked += 1;
    if (right) { counts.right += 1; predict.total.right += 1; }
    predict.requests.set(request, counts);
    predict.answers.set(open.index, { value, right, model: chosen?.model, kind: open.kind, at: new Date().toISOString() });
    const sentence = (text) => text.charAt(0).toUpperCase() + text.slice(1);
    open.verdict = right ? `The run's next step: ${open.said}.`
      : `${chosen?.model ? `That is what you would see if ${Models[chosen.model]}. ` : ""}` +
        `The run's next step: ${open.said}. ${sentence(chosen?.explain ?? "")}.`;
    Embed.tell("answer", { request: Session.requestIndex[request], step: open.index - Stepper.span()[0],
      question: open.kind, choice: value, right, score: score(predict.total) });
    Session.cursor = open.index + 1;
    show(false);
    Stepper.scheduleDraw();
    $("question-next").focus();
  }

  // The question shown while the step shown is its own or the one it asked about.
  function show(focus) {
    const { predict } = Session;
    const open = predict.open;
    const box = $("question");
    const here = open && (Session.cursor === open.index || (Session.cursor === open.index + 1 && predict.answers.has(open.index)));
    box.hidden = !here;
    if (!here) { delete box.dataset.question; return; }
    box.dataset.question = open.kind;
    $("question-prompt").textContent = open.prompt;
    const answered = predict.answers.get(open.index);
    if (box.dataset.drawn !== String(open.index)) {
      box.dataset.drawn = String(open.index);
      $("choices").replaceChildren(...open.choices.map((choice, n) => {
        const button = document.createElement("button");
        button.type = "button";
        button.dataset.choice = choice.value;
        if (choice.model) button.dataset.model = choice.model;
        button.textContent = `${n + 1}. ${choice.text}`;
        return button;
      }));
    }
    for (const button of $("choices").children) {
      button.setAttribute("aria-disabled", answered ? "true" : "false");
      button.classList.toggle("chosen", answered?.value === button.dataset.choice);
      button.classList.toggle("right", Boolean(answered) && button.dataset.choice === open.right);
    }
    const verdict = $("verdict");
    if (answered) verdict.dataset.verdict = answered.right ? "right" : "wrong";
    else delete verdict.dataset.verdict;
    verdict.textContent = answered ? (answered.right ? "Right." : "Not so.") : "";
    $("explanation").textContent = answered ? open.verdict : "";
    $("question-next").hidden = !answered;
    if (focus) $("choices").firstElementChild?.focus();
  }

  function drawScore() {
    const { predict } = Session;
    const element = $("score");
    element.hidden = predict.when === "never" && predict.total.asked === 0;
    const request = predict.requests.get(Stepper.shownRequest()) ?? { right: 0, asked: 0 };
    element.dataset.score = score(predict.total);
    element.dataset.requestScore = score(request);
    element.textContent = `Predicted right: ${request.right} of ${request.asked} in this request, ${predict.total.right} of ${predict.total.asked} in all.`;
  }

  // Once a frame, with the rest of the step.
  function draw() {
    const { predict } = Session;
    if (predict.open && Session.cursor !== predict.open.index && Session.cursor !== predict.open.index + 1) predict.open = null;
    show(false);
    drawScore();
  }

  function setWhen(when) {
    Session.predict.when = when;
    $("predict-when").value = when;
    if (when !== "never" && Session.mode !== "step") Stepper.startStepping();
    Stepper.scheduleDraw();
  }

  function start() {
    $("predict-when").addEventListener("change", () => setWhen($("predict-when").value));
    $("choices").addEventListener("click", (event) => {
      const button = event.target.closest("[data-choice]");
      if (button) answer(button.dataset.choice);
    });
    $("choices").addEventListener("keydown", (event) => {  // 1 to 9 picks a choice
      const button = $("choices").children[Number(event.key) - 1];
      if (button && !event.ctrlKey && !event.altKey) { event.preventDefault(); answer(button.dataset.choice); }
    });
    $("question-next").addEventListener("click", () => Stepper.forward());
    if (Session.params.get("mode") === "predict" || Session.fragment.get("mode") === "predict") setWhen("every");
  }

  return { start, holds, draw, question };
})();
