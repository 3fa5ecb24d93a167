// The picture a teacher draws on the board, made from the JSON trace's events: every
// stack as a column of boxes, top first; the calls of the utilities that are open,
// innermost on top; and the pushes and pops of the request under way and in all.
"use strict";

const Picture = (() => {
  const Slots = ["0", "1", "2", "3", "4", "5"];
  const Shown_Boxes = 24;  // a stack shows this many boxes at the most, then how many more

  // The state before any event: the program's own stacks, empty.
  function fresh(program) {
    const state = { stacks: new Map(), frames: [], returned: [], request: { pushes: 0, pops: 0 },
                    total: { pushes: 0, pops: 0 }, records: new Map(), program };
    for (const name of program === "skelvar" ? Slots : ["stack"]) state.stacks.set(name, []);
    return state;
  }

  // A state of its own, to be changed without changing the one copied: a stack's
  // array is replaced, never changed, so the arrays can be shared.
  function copy(state) {
    return { stacks: new Map(state.stacks), frames: state.frames.slice(), returned: state.returned.slice(),
             request: { ...state.request }, total: { ...state.total }, records: new Map(state.records),
             program: state.program };
  }

  function own(state, name) { return state.program === "skelvar" ? Slots.includes(name) : name === "stack"; }

  // A name as the dialogue shows it: the trace writes a byte that is not UTF-8 as
  // U+DC80 to U+DCFF (its "surrogateescape"), shown \xNN as the dialogue shows it.
  const name_text = (name) =>
    name.replace(/[\udc80-\udcff]/g, (c) => `\\x${(c.charCodeAt(0) - 0xdc00).toString(16).toUpperCase().padStart(2, "0")}`);

  // What a push or a pop carries: skelvar's element; brannoch's key and record.
  const entry_of = (event) => (event.element !== undefined ? event.element : { key: event.key, record: event.record });
  const entries = (state, name) => state.stacks.get(name) || [];
  // A call's stacks as they stand when it starts, for its frame, and what it holds:
  // the elements it popped and keeps in its local until it pushes them back.
  const framed = (state, event) =>
    ({ ...event, held: [], stacks: event.stacks.map((stack) => ({ name: stack.name, entries: entries(state, stack.name) })) });
  // The local each recursive utility keeps its element in, as the code names it
  // (skelvar/rec_util.cpp); Make_Empty_R keeps none.
  const Locals = { Print_Stack_R: "NextEl", Get_Size_R: "NextEl", Copy_Stack_R: "NextEl", Q_Member_R: "TopEl",
                   Delete_R: "TopEl", Complement_R: "TopEl" };
  const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

  // The frame at depth of state changed as change says, the frames a copy shares left alone.
  function reframe(state, depth, change) {
    const frame = state.frames[depth - 1];
    if (depth < 1 || !frame || !Locals[frame.function]) return;
    state.frames[depth - 1] = { ...frame, held: change(frame.held) };
  }

  // Changes state as the event says: every stack rebuilt from the events, which
  // carry what changed (the table of events is docs/TRACE.md).
  function apply(state, event) {
    // After a request the counts are its own, until the next request's first event.
    if (state.request.finished && event.event !== "request") state.request = { pushes: 0, pops: 0 };
    switch (event.event) {
      case "call":
        if (state.frames.length === 0) state.returned = [];  // a new utility: the old returns are done with
        state.frames.push(framed(state, event));
        break;
      case "return": {
        const frame = state.frames.pop();
        const built = event.result !== null && typeof event.result === "object";
        const result = built ? entries(state, event.result.stack) : event.result;
        state.returned = [{ frame, result, stack: built ? event.result.stack : undefined }, ...state.returned].slice(0, 5);
        break;
      }
      case "push":
        state.stacks.set(event.stack, [entry_of(event), ...entries(state, event.stack)]);
        state.request.pushes += 1;
        reframe(state, event.depth, (held) => {  // back on the stack it came from: no longer held
          const at = held.findIndex((h) => h.stack === event.stack && same(h.entry, entry_of(event)));
          return at < 0 ? held : [...held.slice(0, at), ...held.slice(at + 1)];
        });
        break;
      case "pop":
        state.stacks.set(event.stack, entries(state, event.stack).slice(1));
        state.request.pops += 1;
        reframe(state, event.depth, (held) => [...held, { entry: entry_of(event), stack: event.stack }]);
        break;
      case "slot":
        state.stacks.set(event.stack, entries(state, event.from));
        if (event.from !== event.stack) state.stacks.delete(event.from);
        break;
      case "create":
        state.stacks.set(event.stack, []);
        break;
      case "release":
        if (!own(state, event.stack)) state.stacks.delete(event.stack);
        break;
      case "request":
        state.total.pushes += event.pushes;
        state.total.pops += event.pops;
        state.request = { pushes: event.pushes, pops: event.pops, finished: true };
        for (const stack of event.stacks) if (stack.entries) state.stacks.set(stack.name, stack.entries);
        for (const name of [...state.stacks.keys()]) if (!own(state, name)) state.stacks.delete(name);
        state.frames = [];
        state.returned = [];
        break;
      case "make":
        state.records.set(event.record, { ...event, name: name_text(event.name), released: false, nameReleased: false });
        break;
      case "free":  // shown released until the next request
        if (state.records.has(event.record)) state.records.set(event.record, { ...state.records.get(event.record), released: true });
        break;
      case "free_name":
        if (state.records.has(event.record))
          state.records.set(event.record, { ...state.records.get(event.record), nameReleased: true });
        break;
      case "request_start":
        for (const [label, record] of [...state.records]) if (record.released) state.records.delete(label);
        break;
    }
    return state;
  }

  // What a box says: skelvar's element; brannoch's key, name and mode.
  function entry_text(state, entry) {
    if (typeof entry === "number") return String(entry);
    const record = state.records.get(entry.record);
    return record ? `${entry.key} ${record.name} (${record.mode})` : `${entry.key} ${entry.record}`;
  }

  // A box's content: skelvar's element; brannoch's key and the pointer to its record.
  function entry_nodes(state, entry) {
    if (typeof entry === "number") return [String(entry)];
    const pointer = document.createElement("span");
    pointer.className = "pointer";
    pointer.textContent = `\u2192 ${entry.record}`;
    return [`${entry.key} `, pointer];
  }

  // brannoch's stored records, each once, wherever the entries that address them move;
  // each with its name array, a name isolated so that right-to-left text in it turns
  // nothing after it.
  function draw_records(state, list) {
    if (!list) return;
    list.replaceChildren(...[...state.records.values()].map((record) => {
      const card = document.createElement("div");
      card.className = record.released ? "record released" : "record";
      card.dataset.record = record.record;
      const name = document.createElement("bdi");
      name.className = record.nameReleased ? "name released" : "name";
      name.textContent = record.name;
      card.append(`${record.record}: number ${record.key}, `, name, `, ${record.mode}` +
        (record.released ? " (released)" : ""));
      return card;
    }));
  }

  // Arrows from each entry to the record it addresses, over the picture.
  function draw_arrows(elements) {
    const svg = elements.arrows;
    if (!svg) return;
    const frame = svg.parentElement.getBoundingClientRect();
    const lines = [];
    for (const box of elements.stacks.querySelectorAll(".box[data-points]")) {
      const card = elements.records.querySelector(`[data-record="${box.dataset.points}"]`);
      if (!card) continue;
      const from = box.getBoundingClientRect();
      const to = card.getBoundingClientRect();
      const line = document.createElementNS("http://www.w3.org/2000/svg", "line");
      line.setAttribute("x1", String(from.right - frame.left));
      line.setAttribute("y1", String(from.top + from.height / 2 - frame.top));
      line.setAttribute("x2", String(to.left - frame.left));
      line.setAttribute("y2", String(to.top + to.height / 2 - frame.top));
      lines.push(line);
    }
    svg.setAttribute("width", String(frame.width));
    svg.setAttribute("height", String(frame.height));
    svg.replaceChildren(...lines);
  }

  // A call's answer: a number, nothing, or the stack it built with its elements.
  const answer_text = (result, stack) =>
    (Array.isArray(result) ? `${stack} [${result.join(" ")}]` : result === null ? "nothing" : String(result));

  const wrap16 = (n) => ((n + 32768) % 65536 + 65536) % 65536 - 32768;

  function stack_text(stack) {
    const shown = stack.entries.slice(0, 6).map(String).join(" ");
    return `${stack.name} [${shown}${stack.entries.length > 6 ? " ..." : ""}]`;
  }

  // Draws state into the page's elements.
  // shown: the event of the step shown, whose stack is marked (the box pushed, or the
  // column popped from).
  function draw(state, elements, shown = null) {
    const under_way = state.request.finished ? { pushes: 0, pops: 0 } : state.request;
    const pushes = state.total.pushes + under_way.pushes;
    const pops = state.total.pops + under_way.pops;
    elements.counts.textContent =
      `${state.request.finished ? "The last request" : "This request"}: ${state.request.pushes} pushes, ` +
      `${state.request.pops} pops. ` +
      `Since the start: ${wrap16(pushes)} pushes, ${wrap16(pops)} pops, ${wrap16(pushes - pops)} more pushes than pops.`;
    elements.stacks.replaceChildren(...[...state.stacks].map(([name, entries]) => {
      const column = document.createElement("div");
      column.className = shown && shown.event === "pop" && shown.stack === name ? "stack popped" : "stack";
      column.dataset.name = name;
      const title = document.createElement("h3");
      title.textContent = state.program === "skelvar" && Slots.includes(name) ? `stack ${name}` : name;
      column.append(title);
      entries.slice(0, Shown_Boxes).forEach((entry, index) => {
        const box = document.createElement("div");
        box.className = index === 0 ? "box top" : "box";
        if (index === 0 && shown && shown.event === "push" && shown.stack === name) box.classList.add("changed");
        box.append(...entry_nodes(state, entry));
        if (typeof entry !== "number") box.dataset.points = entry.record;
        column.append(box);
      });
      if (entries.length > Shown_Boxes) {
        const more = document.createElement("div");
        more.className = "more";
        more.textContent = `and ${entries.length - Shown_Boxes} more`;
        column.append(more);
      }
      return column;
    }));
    const call_text = (frame) => {
      const sought = frame.element !== undefined ? `${frame.element}, ` : "";
      return `${frame.function}(${sought}${frame.stacks.map(stack_text).join(", ")})`;
    };
    const Shown_Calls = 40;  // the innermost ones, numbered by their depth
    const calls = state.frames.slice().reverse().slice(0, Shown_Calls).map((frame) => {
      const item = document.createElement("li");
      item.textContent = call_text(frame);
      item.dataset.frame = "";
      item.dataset.function = frame.function;
      item.dataset.file = frame.file;  // where it was called from: a click shows that line
      item.dataset.line = String(frame.line);
      item.title = "Show the line that made this call";
      item.dataset.holds = frame.held.map((h) => entry_text(state, h.entry)).join(" ");
      if (frame.held && frame.held.length > 0) {
        const held = document.createElement("span");
        held.className = "held";
        held.textContent = ` holds ${Locals[frame.function]} = ${frame.held.map((h) => entry_text(state, h.entry)).join(", ")}` +
          ` (from ${frame.held[0].stack})`;
        item.append(held);
      }
      return item;
    });
    if (state.frames.length > Shown_Calls) {
      const more = document.createElement("li");
      more.className = "more";
      more.textContent = `and ${state.frames.length - Shown_Calls} more calls under these`;
      calls.push(more);
    }
    // A call that has just returned stays on top for that step, with its answer.
    const returning = shown && shown.event === "return" && state.returned.length > 0 && state.returned[0].frame;
    if (returning) {
      const { frame, result, stack } = state.returned[0];
      const item = document.createElement("li");
      item.className = "returning";
      item.textContent = `${call_text(frame)} returns ${answer_text(result, stack)}`;
      item.dataset.returning = answer_text(result, stack);
      calls.unshift(item);
    }
    elements.frames.start = state.frames.length + (returning ? 1 : 0);
    elements.frames.replaceChildren(...calls);
    elements.returns.replaceChildren(...state.returned.map(({ frame, result, stack }) => {
      const item = document.createElement("li");
      item.textContent = `${frame ? call_text(frame) : "a call"} returned ${answer_text(result, stack)}`;
      return item;
    }));
    if (state.program === "brannoch") {
      draw_records(state, elements.records);
      draw_arrows(elements);
    }
  }

  const size_text = (size) => (size === 0 ? "now empty" : `holding ${size} now`);
  const sought_text = (event) => (event.element !== undefined ? `${event.element}, ` : "");

  // The step an event is, in a sentence.
  function describe(state, event) {
    const entry = entry_text(state, entry_of(event));
    switch (event.event) {
      case "push": return `Push ${entry} onto ${event.stack}, ${size_text(event.size)}.`;
      case "pop": return `Pop ${entry} from ${event.stack}, ${size_text(event.size)}.`;
      case "call":
        return `${event.function}(${sought_text(event)}${event.stacks.map((s) => s.name).join(", ")}) starts, ` +
          `${event.depth} call${event.depth === 1 ? "" : "s"} deep.`;
      case "return": {
        const result = event.result === null ? "nothing"
          : typeof event.result === "object"
            ? `the stack ${event.result.stack}, which holds ${event.result.size} ${event.result.size === 1 ? "entry" : "entries"}`
            : event.result;
        return `${event.function} returns ${result}.`;
      }
      case "create": return `Create_Stack makes ${event.stack}.`;
      case "release": return `Free_Stack releases ${event.stack}.`;
      case "slot": return `${event.from} is stack ${event.stack} from now on.`;
      case "make": return `Make_KAPRec stores record ${event.record}: ${event.key} ${name_text(event.name)} (${event.mode}).`;
      case "free": return `Free_RecMemory releases record ${event.record}.`;
      case "free_name": return `Free_String releases the name ${name_text(event.name)}.`;
      case "request_start": return `Request ${event.index}: ${event.request}.`;
      case "request": return `Request ${event.index} (${event.request}) done: ${event.pushes} pushes, ${event.pops} pops.`;
      default: return "";
    }
  }

  // The picture of state as an SVG document: the step in words, every stack as a
  // column of boxes (top first), brannoch's records, and the calls open with what they hold.
  function svg(state, words) {
    // XML holds no control character but tab and line break: one in a name is shown as its code.
    const escape = (text) => String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;")
      .replace(/[\u0000-\u0008\u000b\u000c\u000e-\u001f\ufffe\uffff]/g, (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, "0")}`);
    const parts = [];
    const text = (x, y, content, extra = "") => parts.push(`<text x="${x}" y="${y}"${extra}>${escape(content)}</text>`);
    text(10, 20, words, ' font-weight="bold"');
    let x = 10;
    let bottom = 40;
    for (const [name, entries] of state.stacks) {
      parts.push(`<g class="stack" data-name="${escape(name)}">`);
      text(x, 45, state.program === "skelvar" && Slots.includes(name) ? `stack ${name}` : name);
      entries.slice(0, Shown_Boxes).forEach((entry, index) => {
        const y = 52 + index * 22;
        parts.push(`<rect x="${x}" y="${y}" width="80" height="20" fill="${index === 0 ? "#fff2c2" : "#e8eef7"}" stroke="#1d2433"/>`);
        const shown = typeof entry === "number" ? String(entry) : `${entry.key} \u2192 ${entry.record}`;
        parts.push(`<text class="box" x="${x + 40}" y="${y + 15}" text-anchor="middle">${escape(shown)}</text>`);
        bottom = Math.max(bottom, y + 22);
      });
      parts.push("</g>");
      x += 95;
    }
    let y = bottom + 25;
    for (const record of state.records.values()) {
      text(10, y, `${record.record}: number ${record.key}, ${record.name}, ${record.mode}${record.released ? " (released)" : ""}`);
      y += 18;
    }
    for (const frame of state.frames.slice().reverse().slice(0, 40)) {
      const held = frame.held.length > 0 ? ` holds ${Locals[frame.function]} = ${frame.held.map((h) => entry_text(state, h.entry)).join(", ")}` : "";
      text(10, y, `${frame.function}(${frame.stacks.map((s) => s.name).join(", ")})${held}`);
      y += 18;
    }
    const width = Math.max(400, x + 10);
    return `<?xml version="1.0" encoding="UTF-8"?>\n<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${y + 10}" ` +
      `font-family="monospace" font-size="13"><rect width="100%" height="100%" fill="#fbfaf7"/>${parts.join("")}</svg>\n`;
  }

  return { fresh, copy, apply, draw, describe, svg, Locals };
})();
