// For the browser tests: what the page holds, read without the screen.
"use strict";

window.stackDemosPage = {
  shownDialogue: () => [...$("dialogue").querySelectorAll(".block")].map((b) => b.textContent).join(""),
  dialogue: () => {
    const bytes = Session.output.all();
    let text = "";
    for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
    return text;
  },
  dialogueBytes: () => Array.from(Session.output.all()),
  // Those held: all of a session within the budget, each with the free store's changes as events.
  events: () => Session.events.list.map((step) => (step.heap ? { ...step, heap: Compact.listOf(step.heap) } : step)),
  trace: () => Trace.written(),  // a promise
  traceKept: () => Session.traceKept !== null,
  folded: (text) => Trace.folded(text),  // the steps JSON lines make
  forgetLines: () => Trace.letLinesGo(Infinity),  // the lines run then come from a worker
  waiting: () => Session.waiting !== null,
  linkLeft: () => Session.prepared.length,
  exitStatus: () => Session.exitStatus,
  cursor: () => Session.cursor,
  span: () => Stepper.span(),
  lastDraw: () => Session.lastDraw,
  drawnAt: () => Session.drawnAt,
  firstPrompt: () => Session.firstPrompt,
  takingTime: () => Session.takingTime,
  costs: () => Session.costs.records.slice(),
  give: (line) => Program.give(line),
  endInput: () => Program.endInput(),
  giveBytes: (bytes) => Program.giveBytes(Uint8Array.from(bytes)),  // for input that is not UTF-8
  receipt: () => Receipt.make(),
  script: () => Lecture.script(),
  link: () => { $("link").click(); return $("status").textContent; },
};
