// The trace the program writes: the JSON trace's events on its standard error, or the
// same as records on a channel of their own, kept for the picture; and the text
// trace's lines on standard error while its pane is open.
"use strict";

const Trace = (() => {
  const decoder = new TextDecoder("utf-8");  // one for the whole stream: a character may be split between two writes
  const Shown = 2000;  // the trace pane lays out this many lines at a time
  const Kept = 200000;  // and keeps the latest lines only, as a terminal would
  const Repeated = ["file", "function", "stack"];  // fields whose texts are kept once each
  const Text_Line_Within = /\n[^{]/;  // a line that is not JSON, after the first

  // The texts that come again and again, kept once each: a long session's events are
  // most of the page's memory.
  function once(text) {
    const kept = Session.texts.get(text);
    if (kept !== undefined) return kept;
    Session.texts.set(text, text);
    return text;
  }

  // A line of the text trace, for the pane.
  function keepTextLine(line) {
    Session.traceText.push(line);
    if (Session.traceText.length >= 2 * Kept) {
      Session.traceLeftOut += Session.traceText.length - Kept;
      Session.traceText = Session.traceText.slice(-Kept);
    }
    Session.traceChanged = true;
  }

  // What the program wrote on its standard error: many lines at once.
  function take(bytes) {
    const text = Session.pendingTrace + decoder.decode(bytes, { stream: true });
    const lastBreak = text.lastIndexOf("\n");
    Session.pendingTrace = text.slice(lastBreak + 1);
    if (lastBreak < 0) return;
    let json = text.slice(0, lastBreak);
    if (json[0] !== "{" || Text_Line_Within.test(json)) {  // the pane is open: text lines among the JSON
      const jsonLines = [];
      for (const line of json.split("\n")) {
        if (line.startsWith("{")) jsonLines.push(line);
        else keepTextLine(line);
      }
      json = jsonLines.join("\n");
    }
    if (json !== "" && Session.traceKept) Session.traceKept.push(`${json}\n`);
    // One parse for all: far fewer calls. A JSON line holds no line break of its own.
    const parsed = json === "" ? [] : JSON.parse(`[${json.replaceAll("\n", ",")}]`);
    const paneOpen = $("trace-pane").open;
    for (const event of parsed) {
      for (const field of Repeated) if (typeof event[field] === "string") event[field] = once(event[field]);
      took(event, paneOpen);
    }
    tookAll();
  }

  // The same events as records, on the program's channel of its own, once the page
  // need not keep the JSON lines (see tryReplay): no text to parse.
  function takeRecords(bytes) {
    const paneOpen = $("trace-pane").open;
    records.read(bytes, (event) => took(event, paneOpen));
    tookAll();
  }
  const recordsWanted = () => Session.traceKept === null;

  function took(event, paneOpen) {
    if (!paneOpen && event.event !== "start") Session.textMissed = true;
    keep(event);
  }
  function tookAll() {
    if (Session.mode === "instant") Session.cursor = Session.events.length;
    Stepper.scheduleDraw();
  }

  // The free store's events wait for the next step: those from an operation told at
  // its end (from its first record made) go with it, the others with the step before.
  // A folder takes events one at a time and gives each step, and the changes that join
  // the step before, as they come: for the page's own run and for a run made again.
  // A step keeps its changes as pack gives them (the part [from, to) of those waiting),
  // as the events they are where it gives none.
  function folder(step, toBefore, pack = () => null) {
    let waiting = [];
    const part = (from, to) => pack(waiting, from, to) ?? (to - from === waiting.length ? waiting : waiting.slice(from, to));
    return (event) => {
      if (Picture.Heap_Events.has(event.event)) {
        waiting.push(event);
        return;
      }
      let own = null;
      if (waiting.length > 0) {
        const made = Picture.Told_At_End.has(event.event) ? waiting.findIndex((change) => change.event === "new") : -1;
        const cut = made < 0 ? waiting.length : made;
        if (made >= 0) {
          own = waiting.slice(made);
          event.heap = part(made, waiting.length);
        }
        if (cut > 0) toBefore(waiting.slice(0, cut), part(0, cut));
        waiting = [];
      }
      step(event, own);
    };
  }
  const records = Compact.reader();
  const keep = folder(keepStep, toStepBefore, records.ofRun);

  // Changes of the free store after the step before was applied: they join it (as kept).
  function toStepBefore(changes, kept) {
    const { events, checkpoints, requestEnds } = Session;
    const last = events.last();
    if (!last) return;
    last.heap = Compact.joined(last.heap, kept);
    for (const change of changes) Session.latest.heap.apply(change);
    if (requestEnds[requestEnds.length - 1] === events.length) {  // the step before was a request's end
      const k = checkpoints.length - 1;  // shared with the request before it: changed, it is its own
      if (k > 0 && checkpoints[k] === checkpoints[k - 1]) checkpoints[k] = Picture.copy(checkpoints[k]);
      for (const change of changes) checkpoints[k].heap.apply(change);
      met = { from: null, base: null, states: new Map(), last: null, ahead: null };  // the states met from it are not
    }
  }

  // A step and the free store's changes that came with it, as read (event.heap may
  // keep them as their records).
  function keepStep(event, own) {
    const { events, requestEnds, requestStarts } = Session;
    if (Session.chosen < 0) meetLatest();
    events.push(event);
    Session.costs.before(event, Session.latest);
    if (event.event === "request") Session.costsChanged = true;
    Picture.apply(Session.latest, event, own ?? event.heap);
    if (event.event === "start") Session.version = event.version;
    if (event.event === "request") {
      Embed.tell("request", { index: event.index, request: event.request, pushes: event.pushes, pops: event.pops });
      requestEnds.push(events.length);
      const before = Session.checkpoints[Session.checkpoints.length - 1];
      Session.checkpoints.push(before && Picture.same(before, Session.latest) ? before : Picture.copy(Session.latest));
      Session.requestMade.push(letterCode(event.request), event.pushes, event.pops);
      if (requestEnds.length - 1 === Session.linkedStep.request) Stepper.openLinkedStep();
      Exercise.requestDone(event);
      Lecture.requestDone();
      withinBudget();
      linesWithinBudget();
    }
    if (event.event === "request_start") {
      Dialogue.markRequest(requestStarts.length);
      requestStarts.push(events.length - 1);
      Session.requestIndex.push(event.index);
      if (Session.mode !== "instant" && Session.chosen < 0) Session.cursor = events.length - 1;  // following: the new request, from its start
    }
  }

  // The steps the page holds: its latest requests', as many as fit in Budget, a
  // quarter more before some are let go (the latest request always, however long,
  // and the one stepped), so that a session of any
  // length holds about the same. An earlier request is made again when it is stepped
  // (makeAgain). Of the states at the requests' ends, those of the requests let go
  // are kept only every Sparse requests: a request made again starts from one, the
  // requests before it left out of the run's trace, so at most Sparse - 1 of them are
  // traced again.
  const Budget = 150000;  // about three 100-element complements' steps, some 25 MB
  const Sparse = 16;  // a state kept costs what is alive then, about 2 KB in skelvar
  function withinBudget() {
    const { events, requestEnds, requestStarts, checkpoints } = Session;
    // Let go a quarter of the budget at a time, not a request: each time the held
    // steps are copied.
    if (events.length - events.base <= Budget * 1.25) return;
    let low = 0;  // the first request whose end leaves at most Budget steps after it
    let high = requestEnds.length - 1;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (events.length - requestEnds[middle] <= Budget) high = middle;
      else low = middle + 1;
    }
    let cut = requestEnds[Math.min(low, requestEnds.length - 2)] ?? 0;  // the latest request stays whole
    const stepped = Session.chosen;
    if (stepped >= 0 && requestStarts[stepped] >= events.base && requestStarts[stepped] < cut)
      cut = stepped > 0 ? requestEnds[stepped - 1] : 0;
    if (cut <= events.base) return;
    for (; requestEnds[Session.checkpointsLetGo] < cut; Session.checkpointsLetGo += 1)
      if (Session.checkpointsLetGo % Sparse !== Sparse - 1) checkpoints[Session.checkpointsLetGo] = undefined;
    events.dropBefore(cut);
  }

  // The steps that the JSON lines among text make, as the page's own run makes them;
  // or records, read by a reader of their own (their run's start left out where
  // withoutStart says so).
  function folded(text) {
    const [steps, fold] = stepsFolded();
    for (const line of text.split("\n")) if (line.startsWith("{")) fold(JSON.parse(line));
    return steps;
  }
  function foldedRecords(bytes, withoutStart) {
    const reader = Compact.reader();
    const [steps, fold] = stepsFolded(reader.ofRun);
    reader.read(bytes, (event) => { if (!withoutStart || event.event !== "start") fold(event); });
    return steps;
  }
  function stepsFolded(pack) {
    const steps = [];
    return [steps, folder((step) => steps.push(step), (changes, kept) => {
      const last = steps[steps.length - 1];
      if (last) last.heap = Compact.joined(last.heap, kept);
    }, pack)];
  }

  // Request r's steps held again (a promise): a run of the program in a worker on the
  // session's input gives the records from the last state kept before it to its
  // end; they must make the steps that were made the first time (as many, the same
  // request with the same pushes and pops), or it is refused.
  function makeAgain(r) {
    const { events, requestEnds, checkpoints } = Session;
    let c = r - 1;
    while (c >= 0 && checkpoints[c] === undefined) c -= 1;
    const from = c >= 0 ? requestEnds[c] : 0;
    const base = r > 0 ? requestEnds[r - 1] : 0;
    const range = { after: c + 1, upto: r + 1 };
    return inWorker({ input: Links.allTyped(), ended: Session.ended, range }).answer.then((data) => {
      const steps = foldedRecords(data.records, range.after > 0);
      const made = steps[steps.length - 1];
      const first = Session.requestMade.at(r);
      if (steps.length !== requestEnds[r] - from || made?.event !== "request" || made.request !== first.request ||
          made.pushes !== first.pushes || made.pops !== first.pops)
        throw new Error(`request ${r} made again is not the request made the first time`);
      const state = c >= 0 ? Picture.copy(checkpoints[c]) : Picture.fresh(Session.program);
      for (let i = from; i < base; i += 1) Picture.apply(state, steps[i - from]);
      events.again = { base, list: steps.slice(base - from), state };
    });
  }

  // The lines of code run, from the program's channel of its own: words, each a step
  // of the page's (0), a line or a condition (kind 1 or 2 in the low bits, the
  // outcome in bit 2, the line from bit 3, the function from bit 18), or a function's
  // name and file the first time (kind 3, the length from bit 2, then the bytes, four
  // a word). Copied into blocks of Block_Words as they come (a piece is never split),
  // each with the steps before it; kept for the latest requests, Lines_Budget steps
  // (the latest request whole, however long): an earlier request's are made again by a
  // run in a worker when it is stepped.
  const Step_Word = 0;
  const Condition_Kind = 2;
  const Name_Kind = 3;
  const kindOf = (word) => word & 3;
  const wordsOfName = (word) => ((word >>> 2) + 3) >> 2;  // after the name's own word
  const Block_Words = 1 << 16;
  const Lines_Budget = 10000;  // a 100-element complement has 47,000 steps, its words 2 MB
  const codeLines = { blocks: [], steps: 0, functions: [null], from: 0 };
  const nameDecoder = new TextDecoder();
  // The program says how many steps the words hold and whether they name a function:
  // most are read only when a request is stepped by line.
  function takeLines(words, steps, named) {
    const { blocks, functions } = codeLines;
    let block = blocks[blocks.length - 1];
    if (!block || block.length + words.length > block.words.length) {
      block = { words: new Uint32Array(Math.max(Block_Words, words.length)), length: 0, steps: codeLines.steps };
      blocks.push(block);
    }
    block.words.set(words, block.length);
    codeLines.steps += steps;
    for (let at = 0; named && at < words.length; at += 1) {
      const word = words[at];
      if (kindOf(word) === Name_Kind) {
        const bytes = new Uint8Array(block.words.buffer, 4 * (block.length + at + 1), word >>> 2);
        const [name, file] = nameDecoder.decode(bytes).split("\n");
        functions.push({ function: name, file });
        at += wordsOfName(word);
      }
    }
    block.length += words.length;
  }
  // Lets go the blocks that hold nothing after the step before cut.
  function letLinesGo(cut) {
    const { blocks } = codeLines;
    let gone = 0;
    while (gone < blocks.length && (blocks[gone + 1]?.steps ?? codeLines.steps) <= cut) gone += 1;
    if (gone > 0) codeLines.blocks = blocks.slice(gone);
  }
  // At each request's end: the requests whose lines are kept.
  function linesWithinBudget() {
    const { events, requestStarts } = Session;
    const latest = requestStarts.length - 1;
    while (codeLines.from < latest && events.length - requestStarts[codeLines.from] > Lines_Budget) codeLines.from += 1;
    letLinesGo(requestStarts[codeLines.from]);
  }
  // The lines run after each step of [start, end), as a run in a worker answers them;
  // null when the channel no longer holds (or never held) them all.
  function channelLines(start, end) {
    const { blocks } = codeLines;
    if (blocks.length === 0 || blocks[0].steps > start || codeLines.steps < end) return null;
    let b = blocks.length - 1;
    while (b > 0 && blocks[b].steps > start) b -= 1;
    const table = [];
    const known = new Map();
    const places = [];
    const starts = [0];
    for (let step = blocks[b].steps; b < blocks.length; b += 1) {
      const { words, length } = blocks[b];
      for (let at = 0; at < length; at += 1) {
        const word = words[at];
        if (word === Step_Word) {
          if (step >= start) starts.push(places.length);
          if (++step === end) return { steps: end - start, starts: Uint32Array.from(starts), places: Uint32Array.from(places), table };
        } else if (kindOf(word) === Name_Kind) at += wordsOfName(word);
        else if (step > start) {
          let place = known.get(word);
          if (place === undefined) {
            place = table.length;
            known.set(word, place);
            table.push(placeOf(word));
          }
          places.push(place);
        }
      }
    }
    return null;
  }

  // A line's or a condition's place, as the JSON trace names it.
  function placeOf(word) {
    const { function: name, file } = codeLines.functions[word >>> 18];
    const line = (word >>> 3) & 0x7fff;
    return kindOf(word) === Condition_Kind ? { function: name, file, line, outcome: (word & 4) !== 0 } : { function: name, file, line };
  }

  // The lines of code request r ran, between its steps, from the page's channel; null
  // when it no longer holds them.
  function heldLines(r) {
    const held = channelLines(...Stepper.span(r));
    return held && { request: r, ...held };
  }
  // The same made again (a promise): a run in a worker gives them (the JSON trace has
  // them), and they count the request's steps as the page did, or they are refused.
  let linesWorker = null;  // one at a time: the request stepped before is not waited for
  function linesOf(r) {
    const [start, end] = Stepper.span(r);
    linesWorker?.terminate();
    const { answer, worker } = inWorker({ input: Links.allTyped(), ended: Session.ended, lines: r });
    linesWorker = worker;
    return answer.then((data) => {
      if (data.refused) throw new Error(data.refused);
      if (data.steps !== end - start) throw new Error(`${data.steps} steps, not ${end - start}`);
      return { request: r, ...data };
    }, (error) => {
      // No worker at all: a page from the disk, a sandboxed frame.
      throw new Error(worker === null ? "no worker can run here" : error.message || "the run in a worker failed");
    });
  }

  // The state after events[0 .. index): rebuilt from the last request's end before it,
  // never from the first event (in a request made again, from the state before it),
  // and within a request from the states met on the way: one every Snapshot_Every
  // events and the last one asked for, so that a step, a jump or the slider applies at
  // most that many events (a 100-element complement has 47,000). A state answered is
  // read, never changed.
  const Snapshot_Every = 256;
  const Ahead_Slice = 8192;  // events met ahead of time in one task
  let met = { from: null, base: null, states: new Map(), last: null, ahead: null };
  // Where the state after events[0 .. index) is rebuilt from: its index and state (null
  // for the state before any event).
  function startOf(index) {
    const { events, requestEnds, checkpoints } = Session;
    const { again } = events;
    if (index < events.base && again !== null && index >= again.base) return [again.base, again.state];
    let k = requestEnds.length - 1;
    while (k >= 0 && requestEnds[k] > index) k -= 1;
    return k >= 0 ? [requestEnds[k], checkpoints[k]] : [0, null];
  }
  // The states met from the start at from, kept while it is the start.
  function metFrom(from, base) {
    if (met.base !== base || met.from !== from) met = { from, base, states: new Map(), last: null, ahead: null };
    return met;
  }
  // The latest state met at or after from and at or before index.
  function latestMet(index, last = met.last) {
    let at = index - ((index - met.from) % Snapshot_Every);
    while (at > met.from && !met.states.has(at)) at -= Snapshot_Every;
    let state = at > met.from ? met.states.get(at) : met.base;
    if (last && last.index <= index && last.index >= at) [at, state] = [last.index, last.state];
    return [at, state];
  }
  // The state at to, from the state at at, keeping those met on the way.
  function applyFrom(at, state, to) {
    const next = state === null ? Picture.fresh(Session.program) : Picture.copy(state);
    for (let i = at; i < to; ++i) {
      Picture.apply(next, Session.events.at(i));
      if ((i + 1 - met.from) % Snapshot_Every === 0 && !met.states.has(i + 1)) met.states.set(i + 1, Picture.copy(next));
    }
    return next;
  }
  function stateAt(index) {
    if (index === Session.events.length) return Session.latest;
    metFrom(...startOf(index));
    const [at, state] = latestMet(index);
    if (at === index && state !== null) return state;
    met.last = { index, state: applyFrom(at, state, index) };
    return met.last.state;
  }
  // The state before every Met_As_Made-th event of the latest request, met as the
  // run makes it (its changes of the free store all told): stepping back from its end
  // starts near there, not at its start. Not while an earlier request is stepped.
  // Sparser than the states met when stepped: each is a copy the run waits for, and
  // from one a step applies some 2,000 events in under a millisecond.
  const Met_As_Made = 8 * Snapshot_Every;
  function meetLatest() {
    const { events, requestEnds, checkpoints } = Session;
    const k = requestEnds.length - 1;
    const from = k >= 0 ? requestEnds[k] : 0;
    if (events.length === from || (events.length - from) % Met_As_Made !== 0) return;
    metFrom(from, k >= 0 ? checkpoints[k] : null).states.set(events.length, Picture.copy(Session.latest));
  }
  // The states of the request stepped, [start, end), met ahead of time a slice a task,
  // so that the first jump into its middle costs what a later one does.
  function meetAhead(start, end) {
    if (end - start < Snapshot_Every) return;
    const [from, base] = startOf(start);
    const ahead = metFrom(from, base);
    if (ahead.ahead !== null) return;
    const slice = () => {
      if (met !== ahead) return;  // another request is stepped now
      const [at, state] = latestMet(end - 1, null);
      if (at + Snapshot_Every > end - 1) return;
      applyFrom(at, state, Math.min(end - 1, at + Ahead_Slice));
      ahead.ahead = setTimeout(slice, 0);
    };
    ahead.ahead = setTimeout(slice, 0);
  }

  // The JSON lines the program has written: made again by a run on the session's input
  // in a worker, so that the page need not hold them (a long session's are hundreds of
  // megabytes), or, until such a run is known to give them, as they were written.
  function written() {
    if (Session.traceKept) return Promise.resolve(Session.traceKept.join(""));
    return replayed(Links.allTyped(), Session.ended);
  }
  // A run in a worker: all it wrote until it waited for more input.
  function replayed(input, ended) {
    return inWorker({ input, ended }).answer.then((data) => data.text());
  }
  // A run of replay.js given message: the promise of its answer (the worker ended with
  // it), and the worker (null where none can be made: the promise is refused).
  function inWorker(message) {
    let worker = null;
    const answer = new Promise((done, failed) => {
      worker = new Worker("replay.js");
      worker.onmessage = ({ data }) => {
        worker.terminate();
        done(data);
      };
      worker.onerror = (error) => {
        worker.terminate();
        failed(error);
      };
      worker.postMessage({ program: Session.program, ...message });
    });
    return { answer, worker };
  }
  // Once the program first waits: a run in a worker to its first wait must give what
  // this one wrote up to it; from then on the page keeps no JSON line. Where no worker
  // can be made (a page from the disk, a sandboxed frame) or it gives other lines, they
  // are kept as written.
  function tryReplay() {
    try {
      replayed(new Uint8Array(0), false).then((again) => {
        if (again !== "" && Session.traceKept.join("").startsWith(again)) Session.traceKept = null;
      }, () => {});
    } catch {
      // no worker here: the lines stay kept
    }
  }

  // A whole session's text trace is megabytes: laid out at every frame it would cost
  // more than the program. The pane shows Shown lines of it and says what it left
  // out: the latest, or, while a request is stepped, those from that request's first.
  function showPane() {
    const { traceText, traceLeftOut } = Session;
    Session.traceChanged = false;
    const request = Stepper.shownRequest();
    const header = Session.mode === "instant" || request < 0 ? null
      : `| request ${Session.requestIndex[request]}:`;
    let first = header ? traceText.findLastIndex((line) => line.startsWith(header)) : -1;
    const found = first >= 0;
    if (!found) first = Math.max(0, traceText.length - Shown);
    const shown = traceText.slice(first, first + Shown);
    const later = traceText.length - first - shown.length;
    const missed = Session.textMissed ? "(the program writes the text trace only while this pane is open: " +
      "open it before a request to see that request's lines)\n" : "";
    const before = traceLeftOut + first > 0 ? `(${traceLeftOut + first} earlier lines not shown)\n` : "";
    const pane = $("trace");
    pane.textContent = missed + before + shown.join("\n") + "\n" + (later > 0 ? `(${later} later lines not shown)\n` : "");
    if (!found) return Stepper.scrollDown(pane);
    const range = document.createRange();  // the request's first line at the top
    range.setStart(pane.firstChild, missed.length + before.length);
    range.setEnd(pane.firstChild, missed.length + before.length + header.length);
    Stepper.bringToTop(pane, range.getBoundingClientRect().top, 0);
  }

  return { take, takeRecords, recordsWanted, folded, takeLines, letLinesGo, heldLines, stateAt, meetAhead, showPane, written, tryReplay, makeAgain, linesOf };
})();
