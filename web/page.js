// The page around the real program: it holds the program's standard streams (see
// common/platform/web_io.js), gives it the lines typed (or those of a link, one line
// each time the program waits), and starts the page's parts.
"use strict";

const Program = (() => {
  const encoder = new TextEncoder();
  // Bytes a read takes at the most: a long line is read a slice at a time. A slice of
  // short requests is that many answered before the page draws again (128 "m"s: 20 ms).
  const Slice = 256;
  // Reading on for this long before the page is given a frame: the slice read past it
  // and the frame's own work still come well within 100 ms (at 40 ms, one long line's
  // longest time between two frames was 99.9 ms; at 25, 66.7).
  const Pause_After = 25;

  function give(line) { giveBytes(encoder.encode(line)); }

  function giveBytes(bytes) {
    Session.typed.append(bytes);
    Session.typedLines += 1;
    Session.givenAt = Session.output.length;
    Dialogue.echo(bytes);
    Stepper.scheduleDraw();
    enqueue(bytes);
    wake();
  }

  function enqueue(bytes) {
    const longer = new Uint8Array(Session.queue.length + bytes.length);
    longer.set(Session.queue);
    longer.set(bytes, Session.queue.length);
    Session.queue = longer;
  }

  function wake() {
    if (!Session.waiting || (Session.queue.length === 0 && !Session.ended)) return;
    const done = Session.waiting;
    Session.waiting = null;
    done();
  }

  // Lines the page types itself, one each time the program waits, as a link's are.
  function type(lines) {
    Session.prepared.push(...lines.map((line) => encoder.encode(`${line}\n`)));
    if (Session.waiting) giveBytes(Session.prepared.shift());
  }

  function endInput() {
    Session.ended = true;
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

  // The program's read of standard input: what the queue holds, or the link's next
  // line, or, once the person types, their line.
  let firstRead = true;
  function read(address, size) {
    if (firstRead) Trace.tryReplay();  // what the program wrote before it must be made again the same
    firstRead = false;
    return new Promise((resolve) => {
      const deliver = () => {
        const count = Math.min(size, Session.queue.length, Slice);
        HEAPU8.set(Session.queue.subarray(0, count), address);
        Session.queue = Session.queue.subarray(count);
        resolve(count);
      };
      // Input that has come is read at once, but the page is given a frame now and then,
      // to draw and to take a click: a long link, or one long line, is read in slices.
      const inSlices = () => {
        if (performance.now() - Session.lastPause < Pause_After) return deliver();
        Session.lastPause = performance.now();
        return setTimeout(deliver, 0);
      };
      if (Session.queue.length > 0 || Session.ended) return inSlices();
      if (Session.prepared.length > 0) {
        giveBytes(Session.prepared.shift());
        if (Session.prepared.length === 0 && Session.endsPrepared) Session.ended = true;
        else if (Session.prepared.length === 0 && !Session.exercise) reopenInput();
        return inSlices();
      }
      if (!Session.exercise) {  // an exercise types its own lines: the focus stays on its answer
        $("line").focus();
        Dialogue.sayQuestion();
      }
      if (Session.firstPrompt === null) Embed.tell("ready");
      Session.firstPrompt ??= performance.now();
      Session.waiting = deliver;
      Receipt.inputDone();
    });
  }

  function exited(status) {
    Dialogue.finish();  // a character the output left unfinished
    $("status").textContent = `${Session.program} has ended (exit status ${status}).` +
      (Session.refusedMoment ? ` ${Session.refusedMoment}` : "");
    closeInput();
    Session.exitStatus = status;
    Embed.tell("end", { status });
    Receipt.inputDone();
  }

  // What the program hands over, taken: the page's time, not the program's.
  function taking(take) {
    const started = performance.now();
    take();
    Session.takingTime += performance.now() - started;
  }

  const Module = {
    arguments: ["--trace=both"],
    onExit: exited,
    stackDemos: {
      read,
      ready: () => Session.queue.length > 0 || Session.ended,
      write: (stream, bytes) => {
        taking(() => (stream === 1 ? Dialogue.show(bytes.slice()) : Trace.take(bytes)));
        return true;
      },
      eventRecords: Object.assign((bytes) => taking(() => Trace.takeRecords(bytes)), { wanted: Trace.recordsWanted }),
      codeLines: (words, steps, named) => taking(() => Trace.takeLines(words, steps, named)),  // the lines run, for line steps
      errorJoinsOutput: () => false,
      errorReadsText: () => $("trace-pane").open,  // the picture needs the JSON lines alone
      inputIsTerminal: () => false,
      failure: () => "",
    },
  };

  function start() {
    const { program, params } = Session;
    Session.output = Dialogue.bytes();
    Session.typed = Dialogue.bytes();  // a link's lines one by one were an array each: 0.2 KB a line
    Links.read();
    Lecture.read();
    Embed.start();
    document.querySelector(`#choose-${program}`).setAttribute("aria-current", "page");
    for (const said of document.querySelectorAll("[data-program]")) said.hidden = said.dataset.program !== program;
    if (params.has("program") && params.get("program") !== program)
      $("status").textContent = `There is no program "${params.get("program")}" here: this is skelvar.`;
    if (Session.refusedMoment) $("status").textContent = Session.refusedMoment;
    if (Session.prepared.length > 0) closeInput("the link's input is being typed");
    Links.start();
    Stepper.start();
    RequestMap.start();
    Predict.start();
    Exercise.start();
    Lecture.start();
    Receipt.start();
    // A phone has no room for the legend open: it starts closed there.
    if (window.matchMedia("(max-width: 500px)").matches) $("legend").open = false;

    // A session the person typed lives in this page alone: leaving or reloading it asks
    // first (a link's input comes back with the link).
    window.addEventListener("beforeunload", (event) => {
      if (Session.typedLines <= Session.linkLines - Session.prepared.length || Session.exercise) return;
      event.preventDefault();
      event.returnValue = "";  // what older browsers ask for
    });
    // A link changed in the address bar changes its fragment alone, which loads nothing:
    // its session is a new one.
    window.addEventListener("hashchange", () => location.reload());
    // The runtime ends a program by throwing ExitStatus, which onExit has told already.
    const quiet = (error) => typeof ExitStatus === "function" && error instanceof ExitStatus;
    window.addEventListener("error", (event) => { if (quiet(event.error)) event.preventDefault(); });
    window.addEventListener("unhandledrejection", (event) => { if (quiet(event.reason)) event.preventDefault(); });

    $("typing").addEventListener("submit", (event) => {
      event.preventDefault();
      if (Session.ended) return;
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

    // Offline after one visit: the service worker keeps the site (served over HTTP only;
    // a sandboxed frame may have none).
    try {
      if (location.protocol.startsWith("http") && navigator.serviceWorker) navigator.serviceWorker.register("sw.js").catch(() => {});
    } catch {
      // no service worker here: the page works online as before
    }

    window.Module = Module;
    const script = document.createElement("script");
    script.src = `${program}.js`;
    document.body.append(script);
  }

  return { start, give, giveBytes, endInput, closeInput, type };
})();

Program.start();
