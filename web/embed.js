// The page embedded in a course page (embed=1 in its link): a compact layout, and what
// happens told to the page around it with postMessage, each message an object with a
// type (web/README.md lists them).
"use strict";

const Embed = (() => {
  const around = window.parent !== window ? window.parent : null;

  function start() {
    if (Session.params.get("embed") === "1" || Session.fragment.get("embed") === "1")
      document.body.classList.add("embedded");
  }

  // Tells the page around this one, if there is one; the origin is not known, and
  // nothing told is more than the session shows.
  function tell(type, fields = {}) {
    if (around) around.postMessage({ type, program: Session.program, ...fields }, "*");
  }

  return { start, tell };
})();
