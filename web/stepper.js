// Stepping and play: the step shown, drawn once a frame, with its picture, its words,
// its code and its place in the request; the controls that move it.
"use strict";

const Stepper = (() => {
  const View_Kept = "stack-demos-view";  // "columns" or "linked"
  const Step_Kept = "stack-demos-step";  // "line" or "event"
  const elements = { counts: $("counts"), stacks: $("stacks"), linked: $("linked"), frames: $("frames"), returns: $("returns"),
                     records: $("records"), arrows: $("arrows") };
  const codeElements = { where: $("code-where"), lines: $("code-lines") };
  const Plot_Every = 500;  // ms between two drawings of the cost plot at the most

  // The screen is drawn once a frame at the most, however many events came.
  function scheduleDraw() {
    if (Session.drawPending) return;
    Session.drawPending = true;
    requestAnimationFrame(() => {
      const started = performance.now();
      Session.drawPending = false;
      const wrote = Session.shownText !== "";
      Dialogue.flush();
      if (Session.traceChanged && $("trace-pane").open) Trace.showPane();
      if (Session.costsChanged) Cost.draw(Session.costs.records, $("costs"));
      Session.plotWanted ||= Session.costsChanged;
      Session.costsChanged = false;
      if (Session.plotWanted) plot();
      draw();
      // Where things are read after every change, so the page is laid out once a frame.
      const dialogueEnd = wrote ? $("dialogue").scrollHeight : null;
      Code.settle();
      settleDialogueInStep();
      if (dialogueEnd !== null) $("dialogue").scrollTop = dialogueEnd;
      Session.drawnAt = performance.now();
      Session.lastDraw = Session.drawnAt - started;
    });
  }

  // The plot of every request's cost is redrawn twice a second at the most: a fast
  // link or typing ahead would otherwise redraw thousands of points at each request.
  function plot() {
    const wait = Session.plotted + Plot_Every - performance.now();
    if (wait > 0 && Session.exitStatus === null) {
      Session.plotTimer ??= setTimeout(() => { Session.plotTimer = null; scheduleDraw(); }, wait);
      return;
    }
    Cost.plot(Session.costs.records, $("cost-plot"));
    Session.plotted = performance.now();
    Session.plotWanted = false;
  }

  // The step shown: named, and the code that made it beside it; a step with no line
  // of its own (a stack made or released, a slot, a record freed, a request's end)
  // marks none, rather than an earlier step's.
  function draw() {
    // The step shown lies in the request shown: what comes after the last request (the
    // farewell's releases) is no step of it.
    const { events } = Session;
    const [start, end] = span();
    Session.cursor = Math.min(Math.max(Session.cursor, start), end);
    const { cursor } = Session;
    const state = Trace.stateAt(cursor);
    if (Session.mode === "step") Trace.meetAhead(start, end);
    // Step 0 of a request is its start: the event before it (the program's start-up, the
    // last request's end) is none of its steps.
    const made = cursor > start || (cursor > 0 && shownRequest() < 0) ? events.at(cursor - 1) : null;
    Drawing.draw(state, elements, Session.mode === "instant" ? null : made);
    const request = shownRequest();
    wantLines(request);
    const lines = linesHere();
    const after = lines ? linesAfter(lines, cursor - start) : 0;
    // A line is shown after the step it was chosen at alone: moved any other way, the step's own.
    if (Session.lineAt !== cursor) Session.line = 0;
    Session.line = Math.min(Session.line, after);
    const place = Session.line > 0 ? lines.table[lines.places[lines.starts[cursor - start] + Session.line - 1]] : null;
    $("step").textContent = place ? lineText(place) : made ? Picture.describe(state, made) : "";
    const located = place ?? (made && made.file ? made : null);
    Code.draw(Session.callShown || located, state.frames, codeElements, scheduleDraw);
    Session.callShown = null;
    const controls = $("controls");
    controls.dataset.step = String(cursor - start);
    controls.dataset.events = String(end - start);
    controls.dataset.line = String(Session.line);  // the line run after the step shown, 0 for the step itself
    controls.dataset.lines = lines ? String(after) : "";  // how many ran after it, "" while they are not known
    $("slider").max = String(end - start);
    $("slider").value = String(cursor - start);
    $("slider").setAttribute("aria-valuetext", `step ${cursor - start} of ${end - start}` +
      (cursor > start ? `: ${$("step").textContent}` : ""));
    $("where").textContent = request < 0 ? "before the first request"
      : `step ${cursor - start} of ${end - start} of request ${Session.requestIndex[request]}` +
        (request === Session.requestStarts.length - 1 ? " (the latest)" : "") +
        (Session.line > 0 ? `, then line ${Session.line} of the ${after} run before the next step` : "") + linesNote(request);
    fillChoices();
    Predict.draw();
    Lecture.draw();
    RequestMap.draw();
    if (Session.mode !== "instant" && request !== Session.scrolledTo) scrollToRequest(request);
    const inStep = Session.mode === "instant" || request < 0 ? null : dialogueInStep(start, cursor, end);
    $("step-output").hidden = inStep === null;
    if (inStep !== null) drawDialogueInStep(inStep);
  }

  // The lines of code run between the steps, stepped one at a time by default: from
  // the page's own channel while it holds the request's, else made by a run in a
  // worker, and until they come, or where no worker can run, a step is an event.
  function byLine() {
    const asking = Session.predict.when !== "never" || Session.predict.forced >= 0;  // a line shown would answer it
    return Session.mode === "step" && Session.stepBy === "line" && !asking;
  }
  function linesHere() {
    const { lines } = Session;
    return lines && lines.request === shownRequest() && byLine() ? lines : null;
  }
  function linesAfter(lines, step) { return step < lines.steps ? lines.starts[step + 1] - lines.starts[step] : 0; }
  function lineText(place) {
    return place.outcome === undefined ? `line ${place.line} of ${place.function} runs`
      : `the test on line ${place.line} of ${place.function} is ${place.outcome}`;
  }
  function linesNote(request) {
    if (!byLine() || Session.lines?.request === request) return "";
    if (Session.linesRefused.has(request)) return ` (its lines of code could not be made: ${Session.linesRefused.get(request)}; a step is an event)`;
    return Session.linesWanted === request ? " (its lines of code are being made: until then a step is an event)" : "";
  }
  // A request's lines are made once it has ended, for the request stepped alone.
  function wantLines(request) {
    if (!byLine() || request < 0 || request >= Session.requestEnds.length ||
        Session.lines?.request === request || Session.linesWanted === request || Session.linesRefused.has(request)) return;
    const held = Trace.heldLines(request);
    if (held) {
      Session.lines = held;
      return;
    }
    Session.linesWanted = request;
    const refused = (error) => {
      Session.linesRefused.set(request, error.message ?? String(error));
      if (Session.linesWanted === request) Session.linesWanted = -1;
      scheduleDraw();
    };
    Trace.linesOf(request).then((lines) => {
      if (Session.linesWanted !== request) return;
      Session.lines = lines;
      Session.linesWanted = -1;
      scheduleDraw();
    }, refused);
  }

  // The dialogue in step with the request: what the program wrote from events[start] up
  // to the step shown, the bytes of that step, the rest of the request's; and where in
  // standard output the step leaves it (a byte offset).
  function dialogueInStep(start, cursor, end) {
    const parts = { before: "", now: "", later: "", upto: null };
    for (let i = start; i < end; ++i) {
      const event = Session.events.at(i);
      if (event.event !== "output") continue;
      const text = Picture.nameText(event.text);
      if (i < cursor - 1) parts.before += text;
      else if (i === cursor - 1) parts.now = text;
      else parts.later += text;
      if (i < cursor) parts.upto = event.offset + utf8.encode(event.text).length;
      else parts.upto ??= event.offset;
    }
    return parts;
  }
  const utf8 = new TextEncoder();
  let drawnInStep = "";
  let inStepMoved = false;  // its contents changed: the step's place is brought into sight
  function settleDialogueInStep() {
    if (!inStepMoved) return;
    inStepMoved = false;
    const pane = $("step-output");
    const here = pane.querySelector("mark") ?? pane.querySelector(".later");
    if (pane.hidden || !here) return;
    pane.scrollTop += here.getBoundingClientRect().top - pane.getBoundingClientRect().top - pane.clientHeight / 2;
  }
  function drawDialogueInStep(parts) {
    const pane = $("step-output");
    const key = JSON.stringify(parts);
    if (key === drawnInStep) return;
    drawnInStep = key;
    inStepMoved = true;
    pane.dataset.outputUpto = parts.upto === null ? "" : String(parts.upto);
    const now = document.createElement("mark");
    now.textContent = parts.now;
    const later = document.createElement("span");
    later.className = "later";
    later.textContent = parts.later;
    pane.replaceChildren(parts.before, ...(parts.now ? [now] : []), later);
  }

  // The request stepped through (its number among the session's requests), and its
  // events' span [start, end).
  function shownRequest() { return Session.chosen >= 0 ? Session.chosen : Session.requestStarts.length - 1; }
  function span(request = shownRequest()) {
    const { requestStarts, requestEnds, events } = Session;
    if (request < 0) return [0, events.length];
    const end = request < requestEnds.length && requestEnds[request] > requestStarts[request]
      ? requestEnds[request] : events.length;
    return [requestStarts[request], end];
  }

  // The requests to choose from (their numbers from 0), kept in step with the session.
  function fillChoices() {
    const choice = $("request-choice");
    choice.max = String(Math.max(0, Session.requestStarts.length - 1));
    if (document.activeElement !== choice) choice.value = String(Math.max(0, shownRequest()));
  }

  function scrollDown(pane) { pane.scrollTop = pane.scrollHeight; }

  // Scrolls pane so that what is at top (on the screen) comes lines below its top edge.
  function bringToTop(pane, top, lines) {
    const lineHeight = parseFloat(getComputedStyle(pane).lineHeight) || 16;
    pane.scrollTop += top - pane.getBoundingClientRect().top - lines * lineHeight;
  }

  // The panes scrolled to the request stepped: the dialogue from the line before its
  // mark, the text trace from its "request N:" line.
  function scrollToRequest(request) {
    Session.scrolledTo = request;
    const dialoguePane = $("dialogue");
    const mark = Dialogue.markOf(request);
    if (mark) bringToTop(dialoguePane, mark.getBoundingClientRect().top, 2);
    if ($("trace-pane").open) Trace.showPane();
  }

  // The moment a link asked for, once its request is done.
  function openLinkedStep() {
    setMode("step");
    Session.chosen = Session.linkedStep.request;
    Session.cursor = Math.min(span()[1], span()[0] + Session.linkedStep.step);
    Session.linkedStep.request = -1;
    scheduleDraw();
  }

  // A moment of a request shown, as a lecture's anchor asks.
  function showAt(request, index) {
    held(request, () => {
      setMode("step");
      Session.chosen = request;
      Session.cursor = index;
      scheduleDraw();
    });
  }

  function setMode(chosenMode) {
    Session.mode = chosenMode;
    document.querySelector(`input[name=speed][value=${chosenMode}]`).checked = true;
    clearInterval(Session.timer);
    if (chosenMode === "instant") {
      Session.chosen = -1;
      Session.events.again = null;  // a request made again is let go with it
      Session.cursor = Session.events.length;
      Session.scrolledTo = -1;
      scrollDown($("dialogue"));
      Session.traceChanged = true;  // the pane back to the latest lines
    } else if (chosenMode === "play") {
      Session.chosen = shownRequest();  // a request typed meanwhile waits its turn
      Session.timer = setInterval(play, 1000 / 60);
    }
    scheduleDraw();
  }

  // Moves the step shown to index, inside the request; a move from the default mode
  // starts stepping, so that a state in mid-request is never shown without its place.
  function moveTo(index, line = 0) {
    if (Session.mode === "instant") setMode("step");
    const [start, end] = span();
    Session.cursor = Math.max(start, Math.min(end, index));
    Session.line = line;
    Session.lineAt = Session.cursor;
    scheduleDraw();
  }
  // A step is the next line of code run, or the next event; a step forward waits while
  // the page asks what it will be.
  function step(by) {
    const lines = linesHere();
    const [start] = span();
    const { cursor, line } = Session;
    if (lines && by > 0 && line < linesAfter(lines, cursor - start)) return moveTo(cursor, line + 1);
    if (lines && by < 0 && line > 0) return moveTo(cursor, line - 1);
    if (by > 0 && Predict.holds(cursor)) return scheduleDraw();
    if (lines && by < 0 && cursor > start) return moveTo(cursor - 1, linesAfter(lines, cursor - 1 - start));
    return moveTo(cursor + by);
  }
  const forward = () => step(1);
  function startStepping() {
    setMode("step");
    Session.cursor = span()[0];
  }
  // From the default mode, which shows a request's end, a jump starts at its start.
  function fromDefault() {
    if (Session.mode !== "instant") return false;
    setMode("step");
    Session.cursor = span()[0];
    return true;
  }
  // The next call, or the return of the innermost call open at the step shown (from
  // the default mode: of the request's first call).
  function nextCall() { nextOf(new Set(["call"])); }
  function nextPushOrPop() { nextOf(new Set(["push", "pop"])); }
  function nextOf(kinds) {
    fromDefault();
    const [, end] = span();
    let at = Session.cursor;
    while (at < end && !kinds.has(Session.events.at(at).event)) at += 1;
    moveTo(at + 1);
  }
  // Over a call: the next call and all it does, to just after its return (a step of
  // another kind is a step).
  function overCall() {
    fromDefault();
    const [, end] = span();
    const at = Session.cursor;
    const next = Session.events.at(at);
    if (at >= end || next.event !== "call") return moveTo(at + 1);
    let over = at + 1;
    while (over < end && !(Session.events.at(over).event === "return" && Session.events.at(over).depth === next.depth)) over += 1;
    moveTo(over + 1);
  }
  function returnOfCall() {
    const started = fromDefault();
    const [, end] = span();
    const depth = started ? 1 : Trace.stateAt(Session.cursor).frames.length;
    let at = Session.cursor;
    while (at < end && !(Session.events.at(at).event === "return" && Session.events.at(at).depth === depth)) at += 1;
    moveTo(depth === 0 ? end : at + 1);
  }
  // Play: from one event a second (0) to the whole request in about three seconds (10).
  function play() {
    const [start, end] = span();
    const setting = Number($("speed").value);
    const perSecond = setting >= 10 ? Math.max(1, (end - start) / 3) : 2 ** setting;
    Session.playDue += perSecond / 60;
    const by = Math.floor(Session.playDue);
    Session.playDue -= by;
    for (let moved = 0; moved < by && Session.cursor < end; moved += 1) {
      if (Predict.holds(Session.cursor)) break;  // play waits for the answer
      Session.cursor += 1;
    }
    if (by > 0) scheduleDraw();
    if (Session.cursor < end) return;
    if (Session.chosen >= 0 && Session.chosen < Session.requestStarts.length - 1) {  // on to the request that came meanwhile
      const next = Session.chosen + 1;
      clearInterval(Session.timer);  // while it is made again, if it must be
      held(next, () => {
        Session.chosen = next;
        Session.cursor = span()[0];
        if (Session.mode === "play") Session.timer = setInterval(play, 1000 / 60);
      });
    } else {
      Session.chosen = -1;  // the latest: what comes next is followed
    }
  }

  // Then, once request's steps are held: a request the page let go is made again
  // first (the status says so meanwhile); the request made again before is let go.
  function held(request, then) {
    const [start, end] = span(request);
    if (Session.events.holds(start, end)) {
      if (start >= Session.events.base) Session.events.again = null;
      return then();
    }
    const status = $("status");
    status.textContent = `Request ${request} is made again: the page holds only its latest requests' steps.`;
    return Trace.makeAgain(request).then(() => {
      if (status.textContent.startsWith(`Request ${request} is made again`)) status.textContent = "";
      then();
      scheduleDraw();
    }, (error) => {
      status.textContent = `Request ${request} could not be made again (${error.message ?? error}): it cannot be stepped.`;
    });
  }

  function chooseRequest() {
    const last = Session.requestStarts.length - 1;
    const request = Math.max(0, Math.min(last, Math.floor(Number($("request-choice").value) || 0)));
    held(request, () => {
      Session.chosen = request === last ? -1 : request;
      if (Session.mode === "instant") setMode("step");
      Session.cursor = span()[0];
      scheduleDraw();
    });
  }

  function start() {
    for (const radio of document.querySelectorAll("input[name=speed]")) {
      radio.addEventListener("change", () => {
        setMode(radio.value);
        if (Session.mode !== "instant") Session.cursor = span()[0];
        scheduleDraw();
      });
    }
    $("frames").addEventListener("click", (event) => {
      const frame = event.target.closest("[data-frame]");
      if (!frame) return;
      Session.callShown = { file: frame.dataset.file, line: Number(frame.dataset.line) };
      draw();
      Code.settle();
    });
    $("trace-pane").addEventListener("toggle", () => { if ($("trace-pane").open) Trace.showPane(); });
    $("back").addEventListener("click", () => step(-1));
    $("forward").addEventListener("click", forward);
    $("first").addEventListener("click", () => moveTo(span()[0]));
    $("last").addEventListener("click", () => moveTo(span()[1]));
    $("next-call").addEventListener("click", nextCall);
    $("next-push-pop").addEventListener("click", nextPushOrPop);
    $("over-call").addEventListener("click", overCall);
    let stepBy = null;
    try { stepBy = localStorage.getItem(Step_Kept); } catch { /* a sandboxed frame: the default */ }
    Session.stepBy = stepBy === "event" ? "event" : "line";
    $("step-by").value = Session.stepBy;
    $("step-by").addEventListener("change", () => {
      Session.stepBy = $("step-by").value;
      Session.line = 0;
      try { localStorage.setItem(Step_Kept, Session.stepBy); } catch { /* not kept */ }
      scheduleDraw();
    });
    $("return").addEventListener("click", returnOfCall);
    $("slider").addEventListener("input", () => moveTo(span()[0] + Number($("slider").value)));
    $("request-choice").addEventListener("change", chooseRequest);
    // The choice of view is the reader's own, kept from visit to visit where storage is
    // allowed; until one is made, a phone gets the columns, which keep the stacks, the
    // field and the step control within a screen or so.
    let kept = null;
    try { kept = localStorage.getItem(View_Kept); } catch { /* a sandboxed frame: the default */ }
    $("linked").checked = kept ? kept === "linked" : !matchMedia("(max-width: 600px)").matches;
    $("linked").addEventListener("change", () => {
      try { localStorage.setItem(View_Kept, $("linked").checked ? "linked" : "columns"); } catch { /* not kept */ }
      scheduleDraw();
    });
    $("picture").addEventListener("keydown", (event) => {
      const keys = { ArrowRight: () => step(1), ArrowLeft: () => step(-1), Home: () => moveTo(span()[0]),
                     End: () => moveTo(span()[1]), c: nextCall, p: nextPushOrPop, o: overCall, r: returnOfCall };
      if (!keys[event.key] || event.target.matches("input, select")) return;
      event.preventDefault();
      keys[event.key]();
    });
  }

  return { start, scheduleDraw, shownRequest, span, openLinkedStep, scrollDown, bringToTop, forward, startStepping, showAt, moveTo };
})();
