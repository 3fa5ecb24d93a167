// The page around the real program: it holds the program's standard streams (see
// common/platform/web_io.js), shows the dialogue exactly as written, feeds it the
// lines typed (or those of a link, one line each time the program waits), and keeps
// the JSON trace's events for the picture.
"use strict";

(() => {
  // A link: ?program=NAME, then in the fragment (which no server sees) in=BASE64URL,
  // the input's bytes exactly, and end=1 for the end of input after them; the older
  // ?input=TEXT (UTF-8, no end) is still read.
  const params = new URLSearchParams(location.search);
  const fragment = new URLSearchParams(location.hash.slice(1));
  const program = params.get("program") === "brannoch" ? "brannoch" : "skelvar";
  const $ = (id) => document.getElementById(id);
  const encoder = new TextEncoder();
  let refusedMoment = null;  // what was wrong with the link's moment, said once the page is up
  const linked = linkedInput();
  const prepared = linked ? lines(linked) : [];
  const endsPrepared = fragment.get("end") === "1" || params.get("end") === "1";
  const elements = { counts: $("counts"), stacks: $("stacks"), frames: $("frames"), returns: $("returns"),
                     records: $("records"), arrows: $("arrows") };
  const tracePane = $("trace-pane");  // asked whether it is open at every event
  const decoder = new TextDecoder("utf-8");
  const traceDecoder = new TextDecoder("utf-8");

  function linkedInput() {
    if (fragment.has("in")) {
      // A "+" in a fragment reads as a blank, a "/" is no base64url: either would be typed
      // corrupted.
      if (/[^A-Za-z0-9_=-]/.test(fragment.get("in"))) {
        $("status").textContent = "The link's input is not base64url: nothing of it was typed.";
        return null;
      }
      try {
        const binary = atob(fragment.get("in").replace(/-/g, "+").replace(/_/g, "/"));
        return Uint8Array.from(binary, (c) => c.charCodeAt(0));
      } catch {
        $("status").textContent = "The link's input is not base64url: nothing of it was typed.";
        return null;
      }
    }
    return params.has("input") ? encoder.encode(params.get("input")) : null;
  }

  // Bytes cut after each line break, the last piece as it ends.
  function lines(bytes) {
    const pieces = [];
    for (let start = 0; start < bytes.length;) {
      let end = bytes.indexOf(10, start);
      end = end < 0 ? bytes.length : end + 1;
      pieces.push(bytes.subarray(start, end));
      start = end;
    }
    return pieces;
  }

  function base64url(bytes) {
    let binary = "";
    for (let i = 0; i < bytes.length; i += 8192) binary += String.fromCharCode(...bytes.subarray(i, i + 8192));
    return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
  }

  // Every byte written to standard output, as written, in blocks: an array of them
  // would take an element a byte, and stops growing at 2^27 of them.
  const dialogue = (() => {
    const full = [];  // blocks filled
    let block = new Uint8Array(1 << 16);
    let used = 0;
    let length = 0;
    return {
      get length() { return length; },
      append(bytes) {
        for (let at = 0; at < bytes.length;) {
          if (used === block.length) {
            full.push(block);
            block = new Uint8Array(block.length);
            used = 0;
          }
          const taken = Math.min(bytes.length - at, block.length - used);
          block.set(bytes.subarray(at, at + taken), used);
          used += taken;
          at += taken;
          length += taken;
        }
      },
      // The bytes from start (no more than a block before the end) to the end.
      tail(start) {
        const wanted = length - start;
        if (wanted <= used) return block.slice(used - wanted, used);
        const last = full[full.length - 1];
        const result = new Uint8Array(wanted);
        result.set(last.subarray(last.length - (wanted - used)), 0);
        result.set(block.subarray(0, used), wanted - used);
        return result;
      },
      all() {
        const result = new Uint8Array(length);
        full.forEach((filled, index) => result.set(filled, index * block.length));
        result.set(block.subarray(0, used), full.length * block.length);
        return result;
      },
    };
  })();
  const events = [];    // the JSON trace, an object an event
  const traceWritten = [];  // the same, as the lines written: a string for each batch taken
  const requestEnds = [];  // the index after each request event
  const requestStarts = [];  // the index of each request_start event
  let chosen = -1;       // the request stepped through; -1: the latest, whichever it is
  const typed = [];     // the lines given to the program, for a link to this session
  let pendingTrace = "";
  let shownText = "";   // dialogue text not yet on the screen: drawn once a frame
  const Trace_Shown = 2000;  // the trace pane lays out this many lines at a time
  const Trace_Kept = 200000;  // and keeps the latest lines only, as a terminal would
  let traceText = [];   // the text trace's latest lines, at most twice Trace_Kept
  let traceLeftOut = 0;  // how many earlier lines the page no longer holds
  let traceChanged = false;
  let textMissed = false;  // events came while the pane was closed, so without their text lines
  let queue = new Uint8Array(0);  // input not yet read
  let waiting = null;   // the read that waits, while one does
  let ended = linked !== null && prepared.length === 0 && endsPrepared;  // an empty link, ended
  let cursor = 0;       // the picture shows the state after events[0 .. cursor)
  let mode = "instant";
  let timer = null;
  let drawPending = false;
  const costs = Cost.follower(program);
  // A link may open a moment of its session: request R (its number from 0) at step N,
  // each a whole number; any other moment is refused with a word, and the session
  // opens at its end.
  const linkedStep = (() => {
    const whole = (name, absent) => !fragment.has(name) ? absent
      : /^\d+$/.test(fragment.get(name)) ? Number(fragment.get(name)) : null;
    const request = whole("request", -1);
    const step = whole("step", 0);
    if (request !== null && step !== null) return { request, step };
    refusedMoment = `The link's moment (request=${fragment.get("request") ?? ""}, step=${fragment.get("step") ?? ""}) ` +
      "is not a request's number and a step's: the session is shown at its end.";
    return { request: -1, step: 0 };
  })();
  function openLinkedStep() {
    setMode("step");
    chosen = linkedStep.request;
    cursor = Math.min(span()[1], span()[0] + linkedStep.step);
    linkedStep.request = -1;
    scheduleDraw();
  }
  let costsChanged = false;

  document.querySelector(`#choose-${program}`).setAttribute("aria-current", "page");
  for (const said of document.querySelectorAll("[data-program]")) said.hidden = said.dataset.program !== program;
  if (params.has("program") && params.get("program") !== program)
    $("status").textContent = `There is no program "${params.get("program")}" here: this is skelvar.`;
  if (refusedMoment) $("status").textContent = refusedMoment;

  function showDialogue(bytes) {
    dialogue.append(bytes);
    shownText += shown(bytes);
    scheduleDraw();
  }

  // The dialogue's bytes as text: UTF-8 where they are UTF-8, and a byte that is not
  // shown as \xNN, so that the screen tells what was written. A character cut between
  // two writes waits for its end.
  let unfinished = new Uint8Array(0);
  function shown(bytes, last = false) {
    const all = new Uint8Array(unfinished.length + bytes.length);
    all.set(unfinished);
    all.set(bytes, unfinished.length);
    const [text, rest] = visible(all, last);
    unfinished = rest;
    return text;
  }

  // A character that steers the direction of text is shown as \uXXXX: written raw, an
  // override in a typed name would reorder the line it is on.
  const Bidi_Controls = /[\u061C\u200E\u200F\u202A-\u202E\u2066-\u2069]/g;
  // The text of all, and the bytes at its end that may begin a character still to come.
  function visible(all, last) {
    let text = "";
    let run = 0;  // where the well-formed bytes not yet decoded begin
    let i = 0;
    while (i < all.length) {
      const length = sequenceLength(all, i);
      if (length > 0) {
        i += length;
        continue;
      }
      if (!last && couldStart(all, i)) break;  // wait for the rest
      text += decoder.decode(all.subarray(run, i)) + `\\x${all[i].toString(16).toUpperCase().padStart(2, "0")}`;
      i += 1;
      run = i;
    }
    text += decoder.decode(all.subarray(run, i));
    return [text.replace(Bidi_Controls, (control) => `\\u${control.codePointAt(0).toString(16).toUpperCase().padStart(4, "0")}`), all.slice(i)];
  }

  // How long the well-formed UTF-8 sequence at all[i] is, or 0 where there is none.
  function sequenceLength(all, i) {
    const lead = all[i];
    if (lead < 0x80) return 1;
    const length = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3 : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
    if (length === 0 || i + length > all.length) return 0;
    const low = lead === 0xe0 ? 0xa0 : lead === 0xf0 ? 0x90 : 0x80;
    const high = lead === 0xed ? 0x9f : lead === 0xf4 ? 0x8f : 0xbf;
    if (all[i + 1] < low || all[i + 1] > high) return 0;
    for (let k = 2; k < length; ++k) if ((all[i + k] & 0xc0) !== 0x80) return 0;
    return length;
  }

  // Whether the bytes from all[i] to the end are the start of a sequence still to come.
  function couldStart(all, i) {
    const lead = all[i];
    if (!(lead >= 0xc2 && lead <= 0xf4)) return false;
    for (let k = i + 1; k < all.length; ++k) if ((all[k] & 0xc0) !== 0x80) return false;
    return true;
  }

  // The dialogue is kept in blocks of whole lines, the text of each joined in its last
  // text node, so a long session is a few nodes, not one a write; a block out of sight
  // is not laid out again (content-visibility in page.css), so scrolling to the end,
  // once a frame, costs the last block only.
  const Block_Size = 16384;
  let block = null;
  let blockLength = 0;
  let blockEndsLine = true;

  // The block the next text goes in: a new one once the last is full and ends a line.
  function into(text) {
    if (!block || (blockLength > Block_Size && blockEndsLine)) {
      block = document.createElement("span");
      block.className = "block";
      $("dialogue").append(block);
      blockLength = 0;
    }
    blockLength += text.length;
    if (text !== "") blockEndsLine = text.endsWith("\n");
    return block;
  }

  function appendText(text) {
    if (text === "") return;
    const target = into(text);
    const last = target.lastChild;
    if (last && last.nodeType === Node.TEXT_NODE) last.appendData(text);
    else target.append(document.createTextNode(text));
  }

  function scrollDown(pane) { pane.scrollTop = pane.scrollHeight; }

  // Where request (its number from 0) begins in the dialogue: an empty mark after the
  // line that asked for it, so that stepping a request can show its part of the dialogue.
  function markRequest(request) {
    appendText(shownText);
    shownText = "";
    const mark = document.createElement("span");
    mark.dataset.request = String(request);
    into("").append(mark);
  }

  // The panes scrolled to the request stepped: the dialogue from the line before its
  // mark, the text trace from its "request N:" line.
  let scrolledTo = -1;
  function scrollToRequest(request) {
    scrolledTo = request;
    const dialoguePane = $("dialogue");
    const mark = dialoguePane.querySelector(`[data-request="${request}"]`);
    if (mark) bringToTop(dialoguePane, mark.getBoundingClientRect().top, 2);
    if (tracePane.open) showTrace();
  }

  // Scrolls pane so that what is at top (on the screen) comes lines below its top edge.
  function bringToTop(pane, top, lines) {
    const lineHeight = parseFloat(getComputedStyle(pane).lineHeight) || 16;
    pane.scrollTop += top - pane.getBoundingClientRect().top - lines * lineHeight;
  }

  // A whole session's text trace is megabytes: laid out at every frame it would cost
  // more than the program. The pane shows Trace_Shown lines of it and says what it left
  // out: the latest, or, while a request is stepped, those from that request's first.
  function showTrace() {
    traceChanged = false;
    const header = mode === "instant" || shownRequest() < 0 ? null : `| request ${events[requestStarts[shownRequest()]].index}:`;
    let first = header ? traceText.findLastIndex((line) => line.startsWith(header)) : -1;
    const found = first >= 0;
    if (!found) first = Math.max(0, traceText.length - Trace_Shown);
    const shown = traceText.slice(first, first + Trace_Shown);
    const later = traceText.length - first - shown.length;
    const missed = textMissed ? "(the program writes the text trace only while this pane is open: " +
      "open it before a request to see that request's lines)\n" : "";
    const before = traceLeftOut + first > 0 ? `(${traceLeftOut + first} earlier lines not shown)\n` : "";
    const pane = $("trace");
    pane.textContent = missed + before + shown.join("\n") + "\n" + (later > 0 ? `(${later} later lines not shown)\n` : "");
    if (!found) return scrollDown(pane);
    const range = document.createRange();  // the request's first line at the top
    range.setStart(pane.firstChild, missed.length + before.length);
    range.setEnd(pane.firstChild, missed.length + before.length + header.length);
    bringToTop(pane, range.getBoundingClientRect().top, 0);
  }

  // The texts that come again and again, kept once each: a long session's events are
  // most of the page's memory.
  const Repeated = ["file", "function", "stack"];
  const texts = new Map();
  function once(text) {
    const kept = texts.get(text);
    if (kept !== undefined) return kept;
    texts.set(text, text);
    return text;
  }

  // A line of the text trace, for the pane.
  function keepTextLine(line) {
    traceText.push(line);
    if (traceText.length >= 2 * Trace_Kept) {
      traceLeftOut += traceText.length - Trace_Kept;
      traceText = traceText.slice(-Trace_Kept);
    }
    traceChanged = true;
  }

  const Text_Line_Within = /\n[^{]/;  // a line that is not JSON, after the first
  function takeTrace(bytes) {
    // One decoder for the whole stream: a character may be split between two writes.
    const text = pendingTrace + traceDecoder.decode(bytes, { stream: true });
    const lastBreak = text.lastIndexOf("\n");
    pendingTrace = text.slice(lastBreak + 1);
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
    if (json !== "") traceWritten.push(`${json}\n`);
    // One parse for all: far fewer calls. A JSON line holds no line break of its own.
    const parsed = json === "" ? [] : JSON.parse(`[${json.replaceAll("\n", ",")}]`);
    const paneOpen = tracePane.open;
    parsed.forEach((event, index) => {
      for (const field of Repeated) if (typeof event[field] === "string") event[field] = once(event[field]);
      if (!paneOpen && event.event !== "start") textMissed = true;
      events.push(event);
      costs.before(event, latest);
      if (event.event === "request") costsChanged = true;
      Picture.apply(latest, event);
      if (event.event === "request") {
        requestEnds.push(events.length);
        checkpoints.push(Picture.copy(latest));
        if (requestEnds.length - 1 === linkedStep.request) openLinkedStep();
      }
      if (event.event === "request_start") {
        markRequest(requestStarts.length);
        requestStarts.push(events.length - 1);
        if (mode !== "instant" && chosen < 0) cursor = events.length - 1;  // following: the new request, from its start
      }
    });
    if (mode === "instant") cursor = events.length;
    scheduleDraw();
  }

  // The screen is drawn once a frame at the most, however many events came.
  let lastDraw = 0;  // how long the latest frame's drawing took, in ms
  let drawnAt = 0;   // and when it ended
  function scheduleDraw() {
    if (drawPending) return;
    drawPending = true;
    requestAnimationFrame(() => {
      const started = performance.now();
      drawPending = false;
      const wrote = shownText !== "";
      appendText(shownText);
      shownText = "";
      if (traceChanged && tracePane.open) showTrace();
      if (costsChanged) Cost.draw(costs.records, $("costs"));
      plotWanted ||= costsChanged;
      costsChanged = false;
      if (plotWanted) plot();
      draw();
      // Where things are read after every change, so the page is laid out once a frame.
      const dialogueEnd = wrote ? $("dialogue").scrollHeight : null;
      Code.settle();
      if (dialogueEnd !== null) $("dialogue").scrollTop = dialogueEnd;
      drawnAt = performance.now();
      lastDraw = drawnAt - started;
    });
  }

  // The plot of every request's cost is redrawn twice a second at the most: a fast
  // link or typing ahead would otherwise redraw thousands of points at each request.
  const Plot_Every = 500;
  let plotWanted = false;
  let plotted = -Infinity;
  let plotTimer = null;
  function plot() {
    const wait = plotted + Plot_Every - performance.now();
    if (wait > 0 && exitStatus === null) {
      plotTimer ??= setTimeout(() => { plotTimer = null; scheduleDraw(); }, wait);
      return;
    }
    Cost.plot(costs.records, $("cost-plot"));
    plotted = performance.now();
    plotWanted = false;
  }

  // The state after every event so far, and a copy after each request: a state is
  // rebuilt from the last request's end before it, never from the first event.
  const latest = Picture.fresh(program);
  const checkpoints = [];  // checkpoints[k]: the state at requestEnds[k]

  function stateAt(index) {
    if (index === events.length) return latest;
    let k = requestEnds.length - 1;
    while (k >= 0 && requestEnds[k] > index) k -= 1;
    const state = k >= 0 ? Picture.copy(checkpoints[k]) : Picture.fresh(program);
    for (let i = k >= 0 ? requestEnds[k] : 0; i < index; ++i) Picture.apply(state, events[i]);
    return state;
  }

  // The step shown: named, and the code that made it beside it; a step with no line
  // of its own (a stack made or released, a slot, a record freed, a request's end)
  // marks none, rather than an earlier step's.
  const codeElements = { where: $("code-where"), lines: $("code-lines") };
  let callShown = null;  // a frame clicked: its calling line, shown until the next draw
  function draw() {
    // The step shown lies in the request shown: what comes after the last request (the
    // farewell's releases) is no step of it.
    const [first, last] = span();
    cursor = Math.min(Math.max(cursor, first), last);
    const state = stateAt(cursor);
    Picture.draw(state, elements, mode === "instant" || cursor === 0 ? null : events[cursor - 1]);
    $("step").textContent = cursor > 0 ? Picture.describe(state, events[cursor - 1]) : "";
    const located = cursor > 0 && events[cursor - 1].file ? events[cursor - 1] : null;
    Code.draw(callShown || located, state.frames, codeElements, scheduleDraw);
    callShown = null;
    const [start, end] = span();
    const controls = $("controls");
    controls.dataset.step = String(cursor - start);
    controls.dataset.events = String(end - start);
    $("slider").max = String(end - start);
    $("slider").value = String(cursor - start);
    $("slider").setAttribute("aria-valuetext", `step ${cursor - start} of ${end - start}` +
      (cursor > start ? `: ${$("step").textContent}` : ""));
    const request = shownRequest();
    $("where").textContent = request < 0 ? "before the first request"
      : `step ${cursor - start} of ${end - start} of request ${events[requestStarts[request]].index}` +
        (request === requestStarts.length - 1 ? " (the latest)" : "");
    fillChoices();
    if (mode !== "instant" && request !== scrolledTo) scrollToRequest(request);
  }

  // The request stepped through (its number among the session's requests), and its
  // events' span [start, end).
  function shownRequest() { return chosen >= 0 ? chosen : requestStarts.length - 1; }
  function span() {
    const request = shownRequest();
    if (request < 0) return [0, events.length];
    const end = request < requestEnds.length && requestEnds[request] > requestStarts[request]
      ? requestEnds[request] : events.length;
    return [requestStarts[request], end];
  }

  // The requests to choose from (their numbers from 0), kept in step with the session.
  function fillChoices() {
    const choice = $("request-choice");
    choice.max = String(Math.max(0, requestStarts.length - 1));
    if (document.activeElement !== choice) choice.value = String(Math.max(0, shownRequest()));
  }

  function give(line) { giveBytes(encoder.encode(line)); }

  // A screen reader is told, when the program waits, what it wrote since the last line
  // given (the answer and the next question), up to its last 400 bytes from a line's
  // start; not every byte as it is written.
  let givenAt = 0;  // the dialogue's length when the last line was given
  function sayQuestion() {
    const from = Math.max(givenAt, dialogue.length - 400);
    let said = dialogue.tail(from);
    if (from > givenAt) said = said.subarray(said.indexOf(10) + 1);
    $("said").textContent = new TextDecoder().decode(said).trim() || "The program waits for a line.";
  }

  function giveBytes(bytes) {
    typed.push(bytes);
    givenAt = dialogue.length;
    const span = document.createElement("span");
    span.className = "typed";
    span.textContent = visible(bytes, true)[0];  // the echo a terminal would show; not part of the dialogue
    appendText(shownText);  // the echo after what the program wrote before it
    shownText = "";
    into(span.textContent).append(span);
    scheduleDraw();
    enqueue(bytes);
    wake();
  }

  function enqueue(bytes) {
    const longer = new Uint8Array(queue.length + bytes.length);
    longer.set(queue);
    longer.set(bytes, queue.length);
    queue = longer;
  }

  function wake() {
    if (!waiting || (queue.length === 0 && !ended)) return;
    const done = waiting;
    waiting = null;
    done();
  }

  function endInput() {
    ended = true;
    closeInput();
    wake();
  }

  // Once the input is over nothing more can be typed: the field says so. While a
  // link's input is typed, neither: a line typed then would run among the link's.
  function closeInput(why = "the input has ended") {
    $("line").disabled = true;
    $("end").disabled = true;
    $("line").placeholder = why;
  }
  function reopenInput() {
    $("line").disabled = false;
    $("end").disabled = false;
    $("line").placeholder = "";
  }
  if (prepared.length > 0) closeInput("the link's input is being typed");

  const Module = {
    arguments: ["--trace=both"],
    onExit: (status) => {
      shownText += shown(new Uint8Array(0), true);  // a character the output left unfinished
      scheduleDraw();
      $("status").textContent = `${program} has ended (exit status ${status}).` + (refusedMoment ? ` ${refusedMoment}` : "");
      closeInput();
      finished(status);
    },
    stackDemos: {
      read: (address, size) => new Promise((resolve) => {
        const deliver = () => {
          const count = Math.min(size, queue.length);
          HEAPU8.set(queue.subarray(0, count), address);
          queue = queue.subarray(count);
          resolve(count);
        };
        if (queue.length > 0 || ended) return deliver();
        if (prepared.length > 0) {
          giveBytes(prepared.shift());
          if (prepared.length === 0 && endsPrepared) ended = true;
          else if (prepared.length === 0) reopenInput();
          // A long link gives the page a frame now and then, to draw and to take a click.
          if (performance.now() - lastPause < 50) return deliver();
          lastPause = performance.now();
          return setTimeout(deliver, 0);
        }
        $("line").focus();
        sayQuestion();
        firstPrompt ??= performance.now();
        waiting = deliver;
      }),
      ready: () => queue.length > 0 || ended,
      write: (stream, bytes) => {
        if (stream === 1) showDialogue(bytes.slice());
        else takeTrace(bytes);  // the program writes many lines at once
        return true;
      },
      errorJoinsOutput: () => false,
      textTraceWanted: () => tracePane.open,  // the picture needs the JSON lines alone
      inputIsTerminal: () => false,
      failure: () => "",
    },
  };
  let lastPause = performance.now();
  let firstPrompt = null;  // when the program first waited, from the page asked for (ms)
  let exitStatus = null;
  function finished(status) { exitStatus = status; }

  // A session the person typed lives in this page alone: leaving or reloading it asks
  // first (a link's input comes back with the link).
  const linkLines = prepared.length;
  window.addEventListener("beforeunload", (event) => {
    if (typed.length <= linkLines - prepared.length) return;
    event.preventDefault();
    event.returnValue = "";  // what older browsers ask for
  });
  window.Module = Module;
  // The runtime ends a program by throwing ExitStatus, which onExit has told already.
  const quiet = (error) => typeof ExitStatus === "function" && error instanceof ExitStatus;
  window.addEventListener("error", (event) => { if (quiet(event.error)) event.preventDefault(); });
  window.addEventListener("unhandledrejection", (event) => { if (quiet(event.reason)) event.preventDefault(); });

  $("typing").addEventListener("submit", (event) => {
    event.preventDefault();
    if (ended) return;
    give($("line").value + "\n");
    $("line").value = "";
  });
  $("line").addEventListener("keydown", (event) => {
    if (event.ctrlKey && event.key === "d") {
      event.preventDefault();
      endInput();
    }
  });
  $("end").addEventListener("click", endInput);
  $("restart").addEventListener("click", () => { location.href = `?program=${program}`; });
  function download(content, name, type) {
    const file = URL.createObjectURL(new Blob([content], { type }));
    const anchor = document.createElement("a");
    anchor.href = file;
    anchor.download = name;
    anchor.click();
    setTimeout(() => URL.revokeObjectURL(file), 1000);
  }
  // The dialogue's bytes exactly, as written.
  $("save").addEventListener("click", () => download(dialogue.all(), `${program}-dialogue.txt`, "application/octet-stream"));
  $("export-svg").addEventListener("click", () =>
    download(Picture.svg(stateAt(cursor), $("step").textContent), `${program}-step.svg`, "image/svg+xml"));
  $("export-trace").addEventListener("click", () =>
    download(traceWritten.join(""), `${program}-trace.jsonl`, "application/jsonl"));
  $("costs-csv").addEventListener("click", () => download(Cost.csv(costs.records), `${program}-costs.csv`, "text/csv"));
  const Longest_Link = 2 * 1024 * 1024;  // Chromium's limit on a URL, the lowest of the browsers
  $("link").addEventListener("click", () => {
    const all = new Uint8Array(typed.reduce((sum, bytes) => sum + bytes.length, 0));
    typed.reduce((at, bytes) => { all.set(bytes, at); return at + bytes.length; }, 0);
    const at = mode === "instant" || shownRequest() < 0 ? "" : `&request=${shownRequest()}&step=${cursor - span()[0]}`;
    const link = `${location.origin}${location.pathname}?program=${program}#in=${base64url(all)}&end=1${at}`;
    if (link.length > Longest_Link) {
      const size = (link.length / 1e6).toFixed(1);
      $("status").textContent = `This session's link would be ${size} MB, longer than the 2 MB a browser takes: save the dialogue instead.`;
      return;
    }
    $("status").textContent = link;
    if (navigator.clipboard) navigator.clipboard.writeText(link).catch(() => {});
  });
  function setMode(chosenMode) {
    mode = chosenMode;
    document.querySelector(`input[name=speed][value=${mode}]`).checked = true;
    clearInterval(timer);
    if (mode === "instant") {
      chosen = -1;
      cursor = events.length;
      scrolledTo = -1;
      scrollDown($("dialogue"));
      traceChanged = true;  // the pane back to the latest lines
    } else if (mode === "play") {
      chosen = shownRequest();  // a request typed meanwhile waits its turn
      timer = setInterval(play, 1000 / 60);
    }
    scheduleDraw();
  }
  for (const radio of document.querySelectorAll("input[name=speed]")) {
    radio.addEventListener("change", () => {
      setMode(radio.value);
      if (mode !== "instant") cursor = span()[0];
      scheduleDraw();
    });
  }
  // Moves the step shown to index, inside the request; a move from the default mode
  // starts stepping, so that a state in mid-request is never shown without its place.
  function moveTo(index) {
    if (mode === "instant") setMode("step");
    const [start, end] = span();
    cursor = Math.max(start, Math.min(end, index));
    scheduleDraw();
  }
  const step = (by) => moveTo(cursor + by);
  // From the default mode, which shows a request's end, a jump starts at its start.
  function fromDefault() {
    if (mode !== "instant") return false;
    setMode("step");
    cursor = span()[0];
    return true;
  }
  // The next call, or the return of the innermost call open at the step shown (from
  // the default mode: of the request's first call).
  function nextCall() {
    fromDefault();
    const [, end] = span();
    let at = cursor;
    while (at < end && events[at].event !== "call") at += 1;
    moveTo(at + 1);
  }
  function returnOfCall() {
    const started = fromDefault();
    const [, end] = span();
    const depth = started ? 1 : stateAt(cursor).frames.length;
    let at = cursor;
    while (at < end && !(events[at].event === "return" && events[at].depth === depth)) at += 1;
    moveTo(depth === 0 ? end : at + 1);
  }
  // Play: from one event a second (0) to the whole request in about three seconds (10).
  let playDue = 0;
  function play() {
    const [start, end] = span();
    const setting = Number($("speed").value);
    const perSecond = setting >= 10 ? Math.max(1, (end - start) / 3) : 2 ** setting;
    playDue += perSecond / 60;
    const by = Math.floor(playDue);
    playDue -= by;
    if (by > 0) {
      cursor = Math.min(end, cursor + by);
      scheduleDraw();
    }
    if (cursor < end) return;
    if (chosen >= 0 && chosen < requestStarts.length - 1) {  // on to the request that came meanwhile
      chosen += 1;
      cursor = span()[0];
    } else {
      chosen = -1;  // the latest: what comes next is followed
    }
  }
  $("frames").addEventListener("click", (event) => {
    const frame = event.target.closest("[data-frame]");
    if (!frame) return;
    callShown = { file: frame.dataset.file, line: Number(frame.dataset.line) };
    draw();
    Code.settle();
  });
  $("trace-pane").addEventListener("toggle", () => { if (tracePane.open) showTrace(); });
  $("back").addEventListener("click", () => step(-1));
  $("forward").addEventListener("click", () => step(1));
  $("first").addEventListener("click", () => moveTo(span()[0]));
  $("last").addEventListener("click", () => moveTo(span()[1]));
  $("next-call").addEventListener("click", nextCall);
  $("return").addEventListener("click", returnOfCall);
  $("slider").addEventListener("input", () => moveTo(span()[0] + Number($("slider").value)));
  $("request-choice").addEventListener("change", () => {
    const request = Math.max(0, Math.min(requestStarts.length - 1, Math.floor(Number($("request-choice").value) || 0)));
    chosen = request === requestStarts.length - 1 ? -1 : request;
    if (mode === "instant") setMode("step");
    cursor = span()[0];
    scheduleDraw();
  });
  $("picture").addEventListener("keydown", (event) => {
    const keys = { ArrowRight: () => step(1), ArrowLeft: () => step(-1), Home: () => moveTo(span()[0]),
                   End: () => moveTo(span()[1]) };
    if (!keys[event.key] || event.target.matches("input, select")) return;
    event.preventDefault();
    keys[event.key]();
  });

  // For the browser tests: what the page holds, read without the screen.
  window.stackDemosPage = {
    shownDialogue: () => [...$("dialogue").querySelectorAll(".block")].map((b) => b.textContent).join(""),
    dialogue: () => {
      const bytes = dialogue.all();
      let text = "";
      for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
      return text;
    },
    dialogueBytes: () => Array.from(dialogue.all()),
    events: () => events.slice(),
    trace: () => traceWritten.join(""),
    waiting: () => waiting !== null,
    exitStatus: () => exitStatus,
    cursor: () => cursor,
    lastDraw: () => lastDraw,
    drawnAt: () => drawnAt,
    firstPrompt: () => firstPrompt,
    costs: () => costs.records.slice(),
    give, endInput,
    giveBytes: (bytes) => giveBytes(Uint8Array.from(bytes)),  // for input that is not UTF-8
    link: () => { $("link").click(); return $("status").textContent; },
  };

  const script = document.createElement("script");
  script.src = `${program}.js`;
  document.body.append(script);
})();
