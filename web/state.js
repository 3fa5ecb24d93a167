// The page's state, all of it in one place: what the program was given and wrote, the
// trace's events, and what the page shows of them. The page's other files keep none of
// their own; they read and change this.
"use strict";

const $ = (id) => document.getElementById(id);

// Lines waiting their turn, taken from the front without moving the rest: a link may
// hold half a million, and an array's shift moves them all.
class Waiting {
  constructor(items = []) { this.items = items; this.next = 0; }
  get length() { return this.items.length - this.next; }
  push(...more) { this.items.push(...more); }
  shift() {
    const first = this.items[this.next];
    this.items[this.next++] = undefined;  // given: not held
    return first;
  }
}

// Rows of whole numbers below 2^32, a row a request, all in one typed array: an
// object a request costs some 100 bytes, and a link may run half a million requests.
// A row's object is made when it is asked for (row: the cells and the row's first).
class Rows {
  constructor(width, row) {
    this.width = width;
    this.row = row;
    this.cells = new Uint32Array(256 * width);
    this.length = 0;
  }
  push(...values) {
    const at = this.length * this.width;
    if (at + this.width > this.cells.length) {
      const more = new Uint32Array(2 * this.cells.length);
      more.set(this.cells);
      this.cells = more;
    }
    this.cells.set(values, at);
    this.length += 1;
  }
  get(index, column) { return this.cells[index * this.width + column]; }
  at(index) {  // as an array's at: a negative index counts from the end
    const i = index < 0 ? this.length + index : index;
    return i >= 0 && i < this.length ? this.row(this.cells, i * this.width) : undefined;
  }
  slice(from = 0, to = this.length) {  // as an array's slice
    const [start, end] = [from, to].map((i) => Math.min(this.length, Math.max(0, i < 0 ? this.length + i : i)));
    const rows = [];
    for (let i = start; i < end; ++i) rows.push(this.at(i));
    return rows;
  }
  findLast(test) {
    for (let i = this.length - 1; i >= 0; --i) {
      const row = this.at(i);
      if (test(row)) return row;
    }
    return undefined;
  }
}
const letterCode = (letter) => letter.charCodeAt(0);  // a request's letter is one UTF-16 unit
const letterOf = (code) => String.fromCharCode(code);

// The trace's steps, each by its index in the whole session. The page holds those of
// its latest requests (Trace's budget) and, while one is stepped, an earlier request
// made again by a run in a worker (again: its first index, its steps, the state before
// them); at() answers undefined for a step it holds not.
class Steps {
  constructor() {
    this.base = 0;  // the index of list[0]: the steps before it are no longer held
    this.list = [];
    this.again = null;
  }
  get length() { return this.base + this.list.length; }
  at(index) {
    if (index >= this.base) return this.list[index - this.base];
    const again = this.again;
    return again !== null && index >= again.base ? again.list[index - again.base] : undefined;
  }
  holds(from, to) {  // every step of [from, to)
    const again = this.again;
    return from >= this.base || (again !== null && from >= again.base && to <= again.base + again.list.length);
  }
  push(step) { this.list.push(step); }
  last() { return this.list[this.list.length - 1]; }
  dropBefore(index) {
    this.list = this.list.slice(index - this.base);
    this.base = index;
  }
}

const Session = (() => {
  const params = new URLSearchParams(location.search);
  const fragment = new URLSearchParams(location.hash.slice(1));
  const program = params.get("program") === "brannoch" ? "brannoch" : "skelvar";
  return {
    params,
    fragment,  // a link's input and moment: no server sees a fragment
    program,

    // The input.
    prepared: new Waiting(),  // a link's lines not yet given, one each time the program waits
    endsPrepared: false,  // the link ends the input after them
    linkLines: 0,         // how many lines the link had
    linkedStep: { request: -1, step: 0 },  // the moment a link opens at (-1: the end)
    refusedMoment: null,  // what was wrong with the link's moment, said once the page is up
    typed: null,          // the bytes given to the program, for a link to this session (in blocks)
    typedLines: 0,        // and how many lines they were
    queue: new Uint8Array(0),  // input not yet read
    waiting: null,        // the read that waits, while one does
    ended: false,         // the end of input has been given
    givenAt: 0,           // the dialogue's length when the last line was given
    lastPause: performance.now(),  // when a long link last gave the page a frame
    firstPrompt: null,    // when the program first waited, from the page asked for (ms)
    exitStatus: null,
    takingTime: 0,        // ms spent taking what the program wrote: the rest of its run is its own

    // The dialogue: its bytes (Dialogue.bytes), and its text on the screen.
    output: null,
    shownText: "",        // text not yet on the screen: drawn once a frame
    unfinished: new Uint8Array(0),  // a character cut between two writes, waiting for its end
    block: null,          // the dialogue's block being filled, its length, and whether it ends a line
    blockLength: 0,
    blockEndsLine: true,
    scrolledTo: -1,       // the request the panes were last scrolled to

    // The trace.
    events: new Steps(),  // the JSON trace, an object a step (the free store's changes go with one)
    version: "",          // the program's, from the trace's start
    requestIndex: [],     // each request's number as the trace gives it
    requestMade: new Rows(3, (cells, at) => ({ request: letterOf(cells[at]), pushes: cells[at + 1], pops: cells[at + 2] })),
                          // each request's letter and its pushes and pops: at(r) is { request, pushes, pops }
    traceKept: [],        // the same as the lines written, until a run in a worker gives them again
    requestEnds: [],      // the index after each request event
    requestStarts: [],    // the index of each request_start event
    latest: Picture.fresh(program),  // the state after every event so far
    checkpoints: [],      // checkpoints[k]: the state at requestEnds[k] (of requests let go, every 16th)
    checkpointsLetGo: 0,  // the checkpoints before this one are of requests let go
    pendingTrace: "",     // a line not yet ended
    texts: new Map(),     // the texts that come again and again, kept once each
    traceText: [],        // the text trace's latest lines
    traceLeftOut: 0,      // how many earlier lines the page no longer holds
    traceChanged: false,
    textMissed: false,    // events came while the pane was closed, so without their text lines
    costs: Cost.follower(program),
    costsChanged: false,

    // What is shown.
    chosen: -1,           // the request stepped through; -1: the latest, whichever it is
    cursor: 0,            // the picture shows the state after events[0 .. cursor)
    line: 0,              // and the code at the line-th line run after that step (0: the step's own)
    lineAt: 0,            // the cursor that line was chosen at
    stepBy: "line",       // a step forward or back: a "line" of code run, or an "event"
    lines: null,          // the lines of code the request stepped ran (Trace.linesOf)
    linesWanted: -1,      // the request whose lines a worker is making
    linesRefused: new Map(),  // by request: why its lines could not be made
    mode: "instant",      // or "step" or "play"
    timer: null,          // play's
    playDue: 0,           // the part of an event play owes
    callShown: null,      // a frame clicked: its calling line, shown until the next draw
    drawPending: false,
    lastDraw: 0,          // how long the latest frame's drawing took, in ms
    drawnAt: 0,           // and when it ended
    plotWanted: false,
    plotted: -Infinity,
    plotTimer: null,
    baseCases: [],        // the base cases of the request stepped, by their events' indices

    // Predict, then see.
    predict: { when: "never",   // or "every" step, or the "moments" that matter
               open: null,      // the question asked, with the index of the step it asks about
               answers: new Map(),  // by the step's index: the choice made and whether it was right
               requests: new Map(), // by request: { right, asked }
               total: { right: 0, asked: 0 },
               forced: -1 },    // the step a lecture script asks about, whatever the setting
    lecture: null,        // the lecture script a link plays: its text, its anchors, the anchor shown
    exercise: null,       // the cost exercise of a seed, while the link asks for one
  };
})();
