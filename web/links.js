// Links and downloads: a link carries a session's input and a moment of it; the
// downloads are the dialogue, the step's picture, the trace and the costs.
"use strict";

const Links = (() => {
  const encoder = new TextEncoder();
  const Not_Base64url = "The link's input is not base64url: nothing of it was typed.";
  const Longest_Link = 2 * 1024 * 1024;  // Chromium's limit on a URL, the lowest of the browsers

  // A link: ?program=NAME, then in the fragment in=BASE64URL, the input's bytes exactly,
  // and end=1 for the end of input after them; the older ?input=TEXT (UTF-8, no end) is
  // still read. null: the link carries no input (or one that cannot be read).
  function linkedInput() {
    const { params, fragment } = Session;
    if (!fragment.has("in")) return params.has("input") ? encoder.encode(params.get("input")) : null;
    const bytes = fromBase64url(fragment.get("in"));
    if (bytes === null) $("status").textContent = Not_Base64url;
    return bytes;
  }

  // base64url's bytes, or null for what is not base64url: a "+" in a fragment reads as
  // a blank, a "/" is no base64url, either would be typed corrupted.
  function fromBase64url(text) {
    if (/[^A-Za-z0-9_=-]/.test(text)) return null;
    try {
      const binary = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
      return Uint8Array.from(binary, (c) => c.charCodeAt(0));
    } catch {
      return null;
    }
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

  // A link may open a moment of its session: request R (its number from 0) at step N,
  // each a whole number; any other moment is refused with a word, and the session
  // opens at its end.
  function linkedStep() {
    const { fragment } = Session;
    const whole = (name, absent) => !fragment.has(name) ? absent
      : /^\d+$/.test(fragment.get(name)) ? Number(fragment.get(name)) : null;
    const request = whole("request", -1);
    const step = whole("step", 0);
    if (request !== null && step !== null) return { request, step };
    Session.refusedMoment = `The link's moment (request=${fragment.get("request") ?? ""}, ` +
      `step=${fragment.get("step") ?? ""}) is not a request's number and a step's: the session is shown at its end.`;
    return { request: -1, step: 0 };
  }

  // What the page's link says, into the session.
  function read() {
    const { params, fragment } = Session;
    const linked = linkedInput();
    Session.prepared = new Waiting(linked ? lines(linked) : []);
    Session.linkLines = Session.prepared.length;
    Session.endsPrepared = fragment.get("end") === "1" || params.get("end") === "1";
    Session.ended = linked !== null && Session.prepared.length === 0 && Session.endsPrepared;  // an empty link, ended
    Session.linkedStep = linkedStep();
  }

  // Every byte given to the program so far, in one array.
  function allTyped() { return Session.typed.all(); }

  // This session's link, at the step shown while one is; on the status line and the
  // clipboard.
  function make() {
    const all = allTyped();
    const request = Stepper.shownRequest();
    const at = Session.mode === "instant" || request < 0 ? "" : `&request=${request}&step=${Session.cursor - Stepper.span()[0]}`;
    const link = `${location.origin}${location.pathname}?program=${Session.program}#in=${base64url(all)}&end=1${at}`;
    if (link.length > Longest_Link) {
      const size = (link.length / 1e6).toFixed(1);
      $("status").textContent = `This session's link would be ${size} MB, longer than the 2 MB a browser takes: save the dialogue instead.`;
      return;
    }
    $("status").textContent = link;
    if (navigator.clipboard) navigator.clipboard.writeText(link).catch(() => {});
  }

  function download(content, name, type) {
    const file = URL.createObjectURL(new Blob([content], { type }));
    const anchor = document.createElement("a");
    anchor.href = file;
    anchor.download = name;
    anchor.click();
    setTimeout(() => URL.revokeObjectURL(file), 1000);
  }

  // The line of code the step shown marks, with where it is; "" where it marks none.
  function codeLine() {
    const line = document.querySelector("#code-lines [data-current-line]");
    return line ? `${line.dataset.file}:${line.dataset.line}: ${line.textContent.trim()}` : "";
  }

  function start() {
    const { program } = Session;
    $("link").addEventListener("click", make);
    $("restart").addEventListener("click", () => { location.href = `?program=${program}`; });
    // The dialogue's bytes exactly, as written.
    $("save").addEventListener("click", () =>
      download(Session.output.all(), `${program}-dialogue.txt`, "application/octet-stream"));
    $("export-svg").addEventListener("click", () =>
      download(Drawing.svg(Trace.stateAt(Session.cursor), $("step").textContent, codeLine(), $("linked").checked),
               `${program}-step.svg`, "image/svg+xml"));
    $("export-trace").addEventListener("click", () =>
      Trace.written().then((text) => download(text, `${program}-trace.jsonl`, "application/jsonl"),
                           () => { $("status").textContent = "The trace could not be made again: nothing was saved."; }));
    $("costs-csv").addEventListener("click", () =>
      download(Cost.csv(Session.costs.records), `${program}-costs.csv`, "text/csv"));
  }

  return { read, start, toBase64url: base64url, fromBase64url, download, allTyped };
})();
