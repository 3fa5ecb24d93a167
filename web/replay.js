// A worker that runs the program again on a session's input, away from the page: the
// programs are deterministic (a seeded generator, no clock), so its trace is the one
// the page's run wrote. Asked { program, input, ended }, it answers with the JSON lines
// the run wrote until it waited for more input (or, the input ended, until its end),
// as a Blob of their bytes; given range { after, upto }, with the lines after the
// after-th request's end up to the upto-th's, as text: the program leaves the requests
// before it out of its trace (--trace-after), so they cost their work alone.
"use strict";

// The runtime ends a program by throwing ExitStatus, after onExit has answered.
const quiet = (error) => typeof ExitStatus === "function" && error instanceof ExitStatus;
self.addEventListener("error", (event) => { if (quiet(event.error)) event.preventDefault(); });
self.addEventListener("unhandledrejection", (event) => { if (quiet(event.reason)) event.preventDefault(); });

self.onmessage = ({ data }) => {
  const { program, input, ended, range } = data;
  const written = [];
  let at = 0;
  let answered = false;
  const answer = () => {
    if (answered) return;
    answered = true;
    self.postMessage(range ? kept.join("\n") : new Blob(written));
  };
  // With a range: each line looked at once; the start event is no line of it when
  // requests before it were left out.
  const End = '{"event":"request",';
  const Start = '{"event":"start",';
  const decoder = new TextDecoder();
  const kept = [];
  let seen = range ? range.after : 0;  // requests ended
  let pending = "";
  const take = (bytes) => {
    const text = pending + decoder.decode(bytes, { stream: true });
    const lastBreak = text.lastIndexOf("\n");
    pending = text.slice(lastBreak + 1);
    let start = 0;
    while (!answered && start <= lastBreak) {
      const end = text.indexOf("\n", start);
      const line = text.slice(start, end);
      if (range.after === 0 || !line.startsWith(Start)) kept.push(line);
      if (line.startsWith(End) && ++seen === range.upto) answer();
      start = end + 1;
    }
  };
  self.Module = {
    arguments: range ? ["--trace=both", `--trace-after=${range.after}`] : ["--trace=both"],
    onExit: answer,
    stackDemos: {
      // The input as the page gave it; once it is used up the run waits, as the page's did.
      read: (address, size) => new Promise((resolve) => {
        if (at === input.length && !ended) return answer();
        const count = Math.min(size, input.length - at);
        HEAPU8.set(input.subarray(at, at + count), address);
        at += count;
        return resolve(count);
      }),
      ready: () => at < input.length || ended,
      write: (stream, bytes) => {
        if (stream === 2 && range) take(bytes);
        else if (stream === 2) written.push(bytes.slice());
        return true;
      },
      errorJoinsOutput: () => false,
      errorReadsText: () => false,  // the JSON lines alone, as the page keeps them
      inputIsTerminal: () => false,
      failure: () => "",
    },
  };
  importScripts(`${program}.js`);
};
