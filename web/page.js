// The page around the real program: it holds the program's standard streams (see
// common/platform/web_io.js), shows the dialogue exactly as written, feeds it the
// lines typed (or those of a link, one line each time the program waits), and keeps
// the JSON trace's events for the picture.
"use strict";

(() => {
  const params = new URLSearchParams(location.search);
  const program = params.get("program") === "brannoch" ? "brannoch" : "skelvar";
  const prepared = params.has("input") ? params.get("input").split(/(?<=\n)/) : [];
  const $ = (id) => document.getElementById(id);
  const elements = { counts: $("counts"), stacks: $("stacks"), frames: $("frames"), returns: $("returns") };
  const encoder = new TextEncoder();
  const decoder = new TextDecoder("utf-8");

  const dialogue = [];  // every byte written to standard output, as written
  const events = [];    // the JSON trace, an object an event
  const traceLines = [];  // the same, as the lines written
  const requestEnds = [];  // the index after each request event
  const typed = [];     // the lines given to the program, for a link to this session
  let pendingTrace = "";
  let shownText = "";   // dialogue and trace text not yet on the screen: drawn once a frame
  let shownTrace = "";
  let queue = new Uint8Array(0);  // input not yet read
  let waiting = null;   // the read that waits, while one does
  let ended = false;
  let cursor = 0;       // the picture shows the state after events[0 .. cursor)
  let mode = "instant";
  let timer = null;
  let drawPending = false;

  document.querySelector(`#choose-${program}`).setAttribute("aria-current", "page");

  function showDialogue(bytes) {
    for (const byte of bytes) dialogue.push(byte);
    shownText += decoder.decode(bytes, { stream: true });
    scheduleDraw();
  }

  // Text joins the pane's last text node, so a long session is a few nodes, not one a
  // write; the pane is scrolled once, after all of a frame's text is in.
  function appendText(pane, text) {
    if (text === "") return;
    const last = pane.lastChild;
    if (last && last.nodeType === Node.TEXT_NODE) last.appendData(text);
    else pane.append(document.createTextNode(text));
    pane.scrollTop = pane.scrollHeight;
  }

  function takeTrace(bytes) {
    pendingTrace += new TextDecoder("utf-8").decode(bytes);
    let end;
    while ((end = pendingTrace.indexOf("\n")) >= 0) {
      const line = pendingTrace.slice(0, end);
      pendingTrace = pendingTrace.slice(end + 1);
      if (!line.startsWith("{")) {  // a line of the text trace, for the pane
        shownTrace += line + "\n";
        continue;
      }
      const event = JSON.parse(line);
      traceLines.push(line);
      events.push(event);
      Picture.apply(latest, event);
      if (event.event === "request") {
        requestEnds.push(events.length);
        checkpoints.push(Picture.copy(latest));
      }
    }
    if (mode === "instant") cursor = events.length;
    scheduleDraw();
  }

  // The screen is drawn once a frame at the most, however many events came.
  function scheduleDraw() {
    if (drawPending) return;
    drawPending = true;
    requestAnimationFrame(() => {
      drawPending = false;
      appendText($("dialogue"), shownText);
      appendText($("trace"), shownTrace);
      shownText = shownTrace = "";
      draw();
    });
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

  function draw() {
    Picture.draw(stateAt(cursor), elements);
    const start = lastRequestStart();
    $("where").textContent = mode === "instant" ? "" : `event ${cursor - start} of ${events.length - start} of the last request`;
  }

  function lastRequestStart() {
    return requestEnds.length > 1 ? requestEnds[requestEnds.length - 2] : 0;
  }

  function give(line) {
    typed.push(line);
    const span = document.createElement("span");
    span.className = "typed";
    span.textContent = line;  // the echo a terminal would show; not part of the dialogue
    appendText($("dialogue"), shownText);  // the echo after what the program wrote before it
    shownText = "";
    $("dialogue").append(span);
    enqueue(encoder.encode(line));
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
    wake();
  }

  const Module = {
    arguments: ["--trace=both"],
    onExit: (status) => { $("status").textContent = `${program} has ended (exit status ${status}).`; finished(status); },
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
          give(prepared.shift());
          return deliver();
        }
        if (!params.has("input") || prepared.length === 0) $("line").focus();
        waiting = deliver;
      }),
      ready: () => queue.length > 0 || ended,
      write: (stream, bytes) => {
        if (stream === 1) showDialogue(bytes.slice());
        else takeTrace(bytes.slice());
        return true;
      },
      errorJoinsOutput: () => false,
      inputIsTerminal: () => false,
      failure: () => "",
    },
  };
  let exitStatus = null;
  function finished(status) { exitStatus = status; }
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
  $("link").addEventListener("click", () => {
    const link = `${location.origin}${location.pathname}?program=${program}&input=${encodeURIComponent(typed.join(""))}`;
    $("status").textContent = link;
    if (navigator.clipboard) navigator.clipboard.writeText(link).catch(() => {});
  });
  for (const radio of document.querySelectorAll("input[name=speed]")) {
    radio.addEventListener("change", () => {
      mode = radio.value;
      clearInterval(timer);
      cursor = mode === "instant" ? events.length : lastRequestStart();
      if (mode === "play") timer = setInterval(() => step(1), 400);
      scheduleDraw();
    });
  }
  function step(by) {
    const start = lastRequestStart();
    cursor = Math.max(start, Math.min(events.length, cursor + by));
    if (mode === "play" && cursor === events.length) clearInterval(timer);
    scheduleDraw();
  }
  $("back").addEventListener("click", () => step(-1));
  $("forward").addEventListener("click", () => step(1));

  // For the browser tests: what the page holds, read without the screen.
  window.stackDemosPage = {
    dialogue: () => {
      let text = "";
      for (let i = 0; i < dialogue.length; i += 8192) text += String.fromCharCode(...dialogue.slice(i, i + 8192));
      return text;
    },
    dialogueBytes: () => dialogue.slice(),
    events: () => events.slice(),
    trace: () => traceLines.join("\n") + (traceLines.length > 0 ? "\n" : ""),
    waiting: () => waiting !== null,
    exitStatus: () => exitStatus,
    cursor: () => cursor,
    give, endInput,
    giveBytes: (bytes) => {  // a line as bytes, for input that is not UTF-8
      typed.push(bytes.map((byte) => String.fromCharCode(byte)).join(""));
      enqueue(Uint8Array.from(bytes));
      wake();
    },
  };

  const script = document.createElement("script");
  script.src = `${program}.js`;
  document.body.append(script);
})();
