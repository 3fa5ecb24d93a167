// A worker that runs the program again on a session's input, away from the page: the
// programs are deterministic (a seeded generator, no clock), so its trace is the one
// the page's run wrote. Asked { program, input, ended }, it answers with the JSON lines
// the run wrote until it waited for more input (or, the input ended, until its end),
// as a Blob of their bytes.
"use strict";

// The runtime ends a program by throwing ExitStatus, after onExit has answered.
const quiet = (error) => typeof ExitStatus === "function" && error instanceof ExitStatus;
self.addEventListener("error", (event) => { if (quiet(event.error)) event.preventDefault(); });
self.addEventListener("unhandledrejection", (event) => { if (quiet(event.reason)) event.preventDefault(); });

self.onmessage = ({ data }) => {
  const { program, input, ended } = data;
  const written = [];
  let at = 0;
  let answered = false;
  const answer = () => {
    if (answered) return;
    answered = true;
    self.postMessage(new Blob(written));
  };
  self.Module = {
    arguments: ["--trace=both"],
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
        if (stream === 2) written.push(bytes.slice());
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
