// A worker that runs the program again on a session's input, away from the page: the
// programs are deterministic (a seeded generator, no clock), so its trace is the one
// the page's run wrote. Asked { program, input, ended }, it answers with the JSON lines
// the run wrote until it waited for more input (or, the input ended, until its end),
// as a Blob of their bytes; given range { after, upto }, with the events after the
// after-th request's end up to the upto-th's, as the page's records ({ records }): the
// program leaves the requests before it out of its trace (--trace-after), so they
// cost their work alone, and writes no JSON for the rest. Given
// lines: r, it answers with the lines of code request r (from 0) ran, as lines().
"use strict";

// The runtime ends a program by throwing ExitStatus, after onExit has answered.
const quiet = (error) => typeof ExitStatus === "function" && error instanceof ExitStatus;
self.addEventListener("error", (event) => { if (quiet(event.error)) event.preventDefault(); });
self.addEventListener("unhandledrejection", (event) => { if (quiet(event.reason)) event.preventDefault(); });

// The code's own events that are no step of the page's: what it folds into its steps
// (the free store's), and what --trace=both leaves out (a local of a plain function).
const Not_Steps = new Set(["new", "set", "delete", "enter", "leave"]);
const Lines = new Set(["line", "condition"]);
// A line is text[from .. to), read in place: a million lines are not cut out one by one.
const kindOf = (text, from) => text.slice(from + 10, text.indexOf('"', from + 10));  // {"event":"KIND",...
const functionOf = (text, from) => {
  const at = text.indexOf('"function":"', from) + 12;
  return text.slice(at, text.indexOf('"', at));
};

// The lines request r ran, from the whole JSON trace's lines after request r - 1's end:
// for each step of the page's (from the request's start), the lines and conditions
// that ran after it and before the next step; each a place in a table (its function,
// file, line and a condition's outcome), named once. Answers { steps, starts, places,
// table }: steps the request's steps counted as the page counts them, the lines after
// step s being places[starts[s] .. starts[s + 1]).
function lines() {
  const table = [];
  const known = new Map();
  const places = [];
  const starts = [0];
  const utilities = new Set();  // the recursive utilities, whose locals are steps
  let steps = -1;  // none before the request's start
  let done = null;
  return {
    take(text, from, to) {
      if (done) return done;
      const kind = kindOf(text, from);
      if (kind === "request_start") steps = 0;
      if (steps < 0) return null;
      if (Lines.has(kind)) {
        const key = text.slice(text.indexOf('"function":', from), to);
        let place = known.get(key);
        if (place === undefined) {
          place = table.length;
          known.set(key, place);
          table.push(JSON.parse(`{${key}`));
        }
        places.push(place);
        return null;
      }
      if (kind === "call") utilities.add(functionOf(text, from));
      if (Not_Steps.has(kind) || (kind === "local" && !utilities.has(functionOf(text, from)))) return null;
      steps += 1;
      starts.push(places.length);
      if (kind === "request") done = { steps, starts: Uint32Array.from(starts), places: Uint32Array.from(places), table };
      return done;
    },
  };
}

// Runs the program on the session's input with args, each piece it writes on standard
// error given to onError; done() once it waits for more input than the page gave it,
// ends, or stopped() says so (the run then waits for ever: the page ends the worker).
function run({ program, input, ended }, args, onError, done, stopped, onRecords = null) {
  let at = 0;
  self.Module = {
    arguments: args,
    onExit: () => done(),
    stackDemos: {
      // The input as the page gave it; once it is used up the run waits, as the page's did.
      read: (address, size) => new Promise((resolve) => {
        if (stopped() || (at === input.length && !ended)) return done();
        const count = Math.min(size, input.length - at);
        HEAPU8.set(input.subarray(at, at + count), address);
        at += count;
        return resolve(count);
      }),
      ready: () => at < input.length || ended,
      write: (stream, bytes) => {
        if (stream === 2 && !stopped()) onError(bytes);
        return true;
      },
      ...(onRecords && { eventRecords: Object.assign((bytes) => { if (!stopped()) onRecords(bytes); }, { wanted: () => true }) }),
      errorJoinsOutput: () => false,
      errorReadsText: () => false,  // the JSON lines alone, as the page keeps them
      inputIsTerminal: () => false,
      failure: () => "",
    },
  };
  importScripts(`${program}.js`);
}

// Each whole line of a stream's pieces to take (as text, from, to), in order, while it
// answers false.
function byLine(take) {
  const decoder = new TextDecoder();
  let pending = "";
  return (bytes) => {
    const text = pending + decoder.decode(bytes, { stream: true });
    let start = 0;
    for (let end = text.indexOf("\n"); end >= 0; end = text.indexOf("\n", start)) {
      const enough = take(text, start, end);
      start = end + 1;
      if (enough) break;
    }
    pending = text.slice(start);
  };
}

self.onmessage = ({ data }) => {
  if (data.lines !== undefined) return runLines(data);
  if (data.range) return runRange(data);
  const written = [];
  let answered = false;
  const answer = () => {
    if (answered) return;
    answered = true;
    self.postMessage(new Blob(written));
  };
  run(data, ["--trace=both"], (bytes) => written.push(bytes.slice()), answer, () => answered);
};

// The events after the after-th request's end up to the upto-th's, as records: read
// here only to find that end, where they are cut.
function runRange(data) {
  importScripts("compact.js");
  const { range } = data;
  const reader = Compact.reader();
  const kept = [];
  let length = 0;
  let seen = range.after;  // requests ended
  let answered = false;
  const answer = () => {
    if (answered) return;
    answered = true;
    const records = new Uint8Array(length);
    for (let at = 0, k = 0; k < kept.length; at += kept[k].length, k += 1) records.set(kept[k], at);
    self.postMessage({ records }, [records.buffer]);
  };
  const take = (bytes) => {
    let end = bytes.length;
    reader.read(bytes, (event, after) => {
      if (event.event === "request" && ++seen === range.upto && end === bytes.length) end = after;
    });
    kept.push(bytes.slice(0, end));
    length += end;
    if (end < bytes.length || seen >= range.upto) answer();
  };
  run(data, ["--trace=both", `--trace-after=${range.after}`], () => {}, answer, () => answered, take);
}

// The lines of code request r ran: its trace from request r - 1's end, as JSON.
function runLines(data) {
  const made = lines();
  let answered = false;
  const answer = (result = null) => {
    if (answered) return;
    answered = true;
    if (!result) return self.postMessage({ refused: "its end was never reached" });
    self.postMessage(result, [result.starts.buffer, result.places.buffer]);
  };
  const take = byLine((text, from, to) => {
    const done = made.take(text, from, to);
    if (done) answer(done);
    return answered;
  });
  run(data, ["--trace=json", `--trace-after=${data.lines}`], take, answer, () => answered);
}
