// The JavaScript side of platform_web.cpp: where the program's standard streams are.
// A page sets Module.stackDemos before the program starts (see web/); under node the
// defaults below use the process's own standard streams, so that the tests can run
// the programs as they run the native ones.
if (!Module.stackDemos && typeof process === "object" && process.versions && process.versions.node) {
  const fs = require("fs");
  const tty = require("tty");
  const wait = (ms) => new Promise((done) => setTimeout(done, ms));
  // A full non-blocking pipe or an empty non-blocking input is waited on, not spun on:
  // a pause from 1 ms that doubles up to 16 ms while nothing moves.
  const longestPause = 16;
  const longer = (ms) => Math.min(ms * 2, longestPause);
  const writePause = new Int32Array(new SharedArrayBuffer(4));
  const sleep = (ms) => Atomics.wait(writePause, 0, 0, ms);  // writes are synchronous
  let ended = false;
  let failure = "";
  const reasons = { EISDIR: "Is a directory", EBADF: "Bad file descriptor", EIO: "Input/output error" };
  Module.stackDemos = {
    // Waits until some input has come (or the input is over) and copies it to the heap.
    read: async function (address, size) {
      if (ended) return 0;
      const block = Buffer.alloc(size);
      for (let pause = 1; ; pause = longer(pause)) {
        try {
          const count = fs.readSync(0, block, 0, size, null);
          if (count === 0) ended = true;
          HEAPU8.set(block.subarray(0, count), address);
          return count;
        } catch (error) {
          if (error.code === "EAGAIN") { await wait(pause); continue; }
          if (error.code === "EOF") { ended = true; return 0; }
          failure = reasons[error.code] || error.message;
          return -1;
        }
      }
    },
    failure: function () { return failure; },
    ready: function () { return false; },  // then the question is always flushed first
    write: function (stream, bytes) {
      for (let done = 0, pause = 1; done < bytes.length;) {
        try {
          done += fs.writeSync(stream, bytes, done, bytes.length - done);
          pause = 1;
        } catch (error) {
          if (error.code !== "EAGAIN") return false;
          sleep(pause);
          pause = longer(pause);
        }
      }
      return true;
    },
    errorJoinsOutput: function () {
      try {
        const out = fs.fstatSync(1), err = fs.fstatSync(2);
        return out.dev === err.dev && out.ino === err.ino;
      } catch (error) {
        return true;
      }
    },
    inputIsTerminal: function () { return tty.isatty(0); },
  };
}
