// Lecture scripts (script=BASE64URL in a link): a teacher's plain text with the
// program, its input and anchors, each a moment of the run with a caption and, if
// asked for, a question. The page plays it anchor by anchor; the student may leave
// it and come back. web/README.md gives the format.
"use strict";

const Lecture = (() => {
  const encoder = new TextEncoder();
  const decoder = new TextDecoder("utf-8", { fatal: true });
  const Anchor = /^at request (\d+) (?:step (\d+)|base case (\d+)):\s?(.*)$/;

  // The script's text read, or the first line it cannot read, with its number.
  function parse(text) {
    const script = { program: "skelvar", input: [], end: false, anchors: [] };
    const lines = text.split("\n");
    if (lines[lines.length - 1] === "") lines.pop();
    for (const [number, line] of lines.entries()) {
      const anchor = Anchor.exec(line);
      if (line === "" || line.startsWith("#")) continue;
      if (anchor) script.anchors.push({ request: Number(anchor[1]), step: anchor[2] !== undefined ? Number(anchor[2]) : null,
                                        baseCase: anchor[3] !== undefined ? Number(anchor[3]) : null, caption: anchor[4], ask: false });
      else if (line === "ask" && script.anchors.length > 0) script.anchors[script.anchors.length - 1].ask = true;
      else if (/^program (skelvar|brannoch)$/.test(line)) script.program = line.slice(8);
      else if (line.startsWith("input ") || line === "input") script.input.push(line.slice(6));
      else if (line === "end") script.end = true;
      else return { error: `line ${number + 1} of the script is none of its lines: "${line}"` };
    }
    if (script.anchors.some((a) => (a.baseCase ?? 1) < 1)) return { error: "a base case is counted from 1" };
    return script;
  }

  // The link that plays a script: its text exactly, in the fragment.
  const link = (text, program = parse(text).program ?? "skelvar") =>
    `${location.origin}${location.pathname}?program=${program}#script=${Links.toBase64url(encoder.encode(text))}`;

  // The index of an anchor's step among the events, once its request is done; null
  // while it is not, or for a base case the request never reaches.
  function resolve(anchor) {
    const { requestStarts, requestEnds, events } = Session;
    if (anchor.request >= requestEnds.length) return null;
    const start = requestStarts[anchor.request];
    const end = requestEnds[anchor.request];
    if (anchor.step !== null) return Math.min(end, start + anchor.step);
    let seen = 0;
    for (let i = start + 1; i < end; i += 1) if (Picture.isBaseCase(events, i) && ++seen === anchor.baseCase) return i;
    return end;
  }

  const elements = {};
  function goTo(k) {
    const { lecture } = Session;
    lecture.at = Math.max(0, Math.min(lecture.script.anchors.length - 1, k));
    const anchor = lecture.script.anchors[lecture.at];
    anchor.index = resolve(anchor);
    if (anchor.index === null) return;
    if (anchor.ask) Session.predict.forced = anchor.index;
    Stepper.showAt(anchor.request, anchor.index);
    if (anchor.ask) Predict.holds(anchor.index);
    draw();
  }

  // Once a frame: the caption of the anchor, or the way back to it once the student
  // has gone elsewhere.
  function draw() {
    const { lecture } = Session;
    if (!lecture || lecture.at < 0) return;
    const anchor = lecture.script.anchors[lecture.at];
    const here = Stepper.shownRequest() === anchor.request && Session.mode !== "instant"
      && (Session.cursor === anchor.index || (anchor.ask && Session.cursor === anchor.index + 1));
    elements.where.textContent = `Anchor ${lecture.at + 1} of ${lecture.script.anchors.length}` + (here ? "" : " (you have left it)");
    elements.caption.textContent = anchor.caption;
    elements.caption.dataset.anchor = String(lecture.at);
    elements.box.dataset.left = here ? "false" : "true";
    elements.back.hidden = here;
    elements.previous.disabled = lecture.at === 0;
    elements.next.disabled = lecture.at === lecture.script.anchors.length - 1;
  }

  // The script's anchors are played once the input has run up to the last of them.
  function requestDone() {
    const { lecture } = Session;
    if (!lecture || lecture.at >= 0) return;
    const last = Math.max(...lecture.script.anchors.map((a) => a.request));
    if (Session.requestEnds.length - 1 >= last) goTo(0);
  }

  // A script in the link: its input instead of a link's, its program, its anchors.
  function read() {
    const given = Session.fragment.get("script") ?? Session.params.get("script");
    if (given === null) return;
    const bytes = Links.fromBase64url(given);
    let text = null;
    try { text = bytes && decoder.decode(bytes); } catch { text = null; }
    const script = text === null ? { error: "the link's script is not base64url of UTF-8 text" } : parse(text);
    if (script.error) {
      Session.refusedMoment = `The lecture script cannot be played: ${script.error}.`;
      return;
    }
    if (script.program !== Session.program) {
      location.replace(`?program=${script.program}${location.hash}`);
      return;
    }
    Session.lecture = { text, script, at: -1 };
    Session.prepared = new Waiting(script.input.map((line) => encoder.encode(`${line}\n`)));
    Session.linkLines = Session.prepared.length;
    Session.endsPrepared = script.end;
    Session.ended = script.end && script.input.length === 0;
  }

  function start() {
    for (const id of ["box", "where", "caption", "previous", "next", "back", "text", "make"]) elements[id] = $(`lecture-${id}`);
    elements.make.addEventListener("click", () => {
      const made = parse(elements.text.value);
      $("status").textContent = made.error ? `That script cannot be played: ${made.error}.` : link(elements.text.value, made.program);
    });
    if (!Session.lecture) return;
    elements.box.hidden = false;
    elements.text.value = Session.lecture.text;
    elements.previous.addEventListener("click", () => goTo(Session.lecture.at - 1));
    elements.next.addEventListener("click", () => goTo(Session.lecture.at + 1));
    elements.back.addEventListener("click", () => goTo(Session.lecture.at));
    if (Session.lecture.script.anchors.length === 0) elements.where.textContent = "The script has no anchors.";
  }

  return { read, start, draw, requestDone, parse, link, script: () => Session.lecture?.text ?? null };
})();
