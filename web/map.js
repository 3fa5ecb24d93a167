// The map of the request stepped through: how deep its calls are at each step, over
// the whole request in the width of the page (a long request's tens of thousands of
// steps at a glance), its base cases marked, the step shown as a line. A click goes
// to that step; "next base case" to the next one. "Zoom in" shows an eighth of what
// it shows, around the step shown, until a step is a pixel or more: two zooms and a
// click reach any step of a request of 32,000.
"use strict";

const RequestMap = (() => {
  const Width = 600;
  const Height = 48;
  const ns = "http://www.w3.org/2000/svg";
  const Zoom = 8;
  let drawnFor = "";  // the request, its length and the part shown the shape was drawn for
  let shown = null;   // the part of the request shown: { key, from, to }; null, all of it

  // The part of the request [start, end) the map shows now.
  function partShown(start, end) {
    const key = `${start}:${end}`;
    if (!shown || shown.key !== key) shown = { key, from: start, to: end };
    const { from, to } = shown;
    if (Session.cursor < from || Session.cursor > to) {  // stepped out of it: the same width around the step
      const from2 = Math.min(Math.max(start, Session.cursor - Math.floor((to - from) / 2)), end - (to - from));
      shown = { key, from: from2, to: from2 + (to - from) };
    }
    return shown;
  }

  // Each column's deepest call, and the base cases' indices, for events [start, end).
  function shape(start, end) {
    const { events } = Session;
    const columns = Math.max(1, Math.min(Width, end - start));
    const deepest = new Array(columns).fill(0);
    const baseCases = [];
    let depth = 0;
    for (let i = start; i < end; i += 1) {
      const e = events.at(i);
      if (e.event === "call") depth = e.depth;
      else if (e.event === "return") {
        if (Picture.isBaseCase(events, i)) baseCases.push(i);
        depth = e.depth - 1;
      }
      const column = Math.floor(((i - start) * columns) / (end - start));
      deepest[column] = Math.max(deepest[column], depth);
    }
    return { columns, deepest, baseCases };
  }

  function make(tag, attributes) {
    const element = document.createElementNS(ns, tag);
    for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, String(value));
    return element;
  }

  // Once a frame: the shape again only when the request or its length changed.
  function draw() {
    const svg = $("map");
    const stepping = Session.mode !== "instant" && Stepper.shownRequest() >= 0;
    svg.toggleAttribute("hidden", !stepping);  // an SVG element has no hidden property
    $("next-base-case").hidden = !stepping;
    $("map-zoom").hidden = !stepping;
    $("map-whole").hidden = !stepping;
    if (!stepping) return;
    const [first, last] = Stepper.span();
    const { from: start, to: end } = partShown(first, last);
    $("map-zoom").disabled = end - start <= Width;
    $("map-whole").disabled = start === first && end === last;
    svg.dataset.from = String(start - first);  // the steps shown, within the request
    svg.dataset.to = String(end - first);
    const key = `${first}:${last}:${start}:${end}`;
    if (key !== drawnFor) {
      drawnFor = key;
      Session.baseCases = start === first && end === last ? null : shape(first, last).baseCases;
      const { columns, deepest, baseCases } = shape(start, end);
      Session.baseCases ??= baseCases;
      const most = Math.max(1, ...deepest);
      const x = (column) => ((column + 0.5) * Width) / columns;
      const y = (depth) => Height - 4 - (depth / most) * (Height - 10);
      const line = deepest.map((depth, column) => `${column === 0 ? "M" : "L"}${x(column).toFixed(1)} ${y(depth).toFixed(1)}`).join("");
      const ticks = baseCases.map((i) => `M${(((i - start) * Width) / (end - start)).toFixed(1)} ${Height - 3}v-5`).join("");
      svg.setAttribute("viewBox", `0 0 ${Width} ${Height}`);
      svg.replaceChildren(make("path", { d: line, fill: "none", stroke: "#1f5fa8", "stroke-width": 1.2 }),
        make("path", { d: ticks, stroke: "#b35c00", "stroke-width": 1.5, "data-base-cases": baseCases.length }),
        make("line", { id: "map-now", x1: 0, x2: 0, y1: 0, y2: Height, stroke: "#1d2433" }));
      const part = start === first && end === last ? `The request's ${end - start} steps`
        : `Steps ${start - first} to ${end - first} of the request's ${last - first}`;
      svg.setAttribute("aria-label", `${part}: its calls at most ${most} deep, ` +
        `${baseCases.length} base case${baseCases.length === 1 ? "" : "s"}; a click goes to a step`);
    }
    const now = ((Session.cursor - start) * Width) / Math.max(1, end - start);
    svg.querySelector("#map-now")?.setAttribute("x1", now.toFixed(1));
    svg.querySelector("#map-now")?.setAttribute("x2", now.toFixed(1));
  }

  function start() {
    $("map").addEventListener("click", (event) => {
      const box = $("map").getBoundingClientRect();
      const { from, to } = partShown(...Stepper.span());
      Stepper.moveTo(Math.min(to, from + Math.floor(((event.clientX - box.left) / box.width) * (to - from + 1))));
    });
    $("map-zoom").addEventListener("click", () => {
      const [first, last] = Stepper.span();
      const { from, to } = partShown(first, last);
      const wanted = Math.max(Width, Math.ceil((to - from) / Zoom));
      const from2 = Math.min(Math.max(first, Session.cursor - Math.floor(wanted / 2)), Math.max(first, last - wanted));
      shown = { key: shown.key, from: from2, to: Math.min(last, from2 + wanted) };
      Stepper.scheduleDraw();
    });
    $("map-whole").addEventListener("click", () => {
      shown = null;
      Stepper.scheduleDraw();
    });
    $("next-base-case").addEventListener("click", () => {
      const next = (Session.baseCases ?? []).find((i) => i > Session.cursor);
      const [first] = Stepper.span();
      Stepper.moveTo(next ?? (Session.baseCases?.[0] ?? first));  // after the last, the first again
    });
  }

  return { start, draw };
})();
