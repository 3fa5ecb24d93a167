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

  // What a push or a pop carries: skelvar's element; brannoch's key and record.
  const entry_of = (event) => (event.element !== undefined ? event.element : { key: event.key, record: event.record });
  const entries = (state, name) => state.stacks.get(name) || [];
  // A call's stacks as they stand when it starts, for its frame.
  const framed = (state, event) =>
    ({ ...event, stacks: event.stacks.map((stack) => ({ name: stack.name, entries: entries(state, stack.name) })) });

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
        break;
      case "pop":
        state.stacks.set(event.stack, entries(state, event.stack).slice(1));
        state.request.pops += 1;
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
        state.records.set(event.record, event);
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

  const wrap16 = (n) => ((n + 32768) % 65536 + 65536) % 65536 - 32768;

  function stack_text(stack) {
    const shown = stack.entries.slice(0, 6).map(String).join(" ");
    return `${stack.name} [${shown}${stack.entries.length > 6 ? " ..." : ""}]`;
  }

  // Draws state into the page's elements.
  function draw(state, elements) {
    const under_way = state.request.finished ? { pushes: 0, pops: 0 } : state.request;
    const pushes = state.total.pushes + under_way.pushes;
    const pops = state.total.pops + under_way.pops;
    elements.counts.textContent =
      `${state.request.finished ? "The last request" : "This request"}: ${state.request.pushes} pushes, ` +
      `${state.request.pops} pops. ` +
      `Since the start: ${wrap16(pushes)} pushes, ${wrap16(pops)} pops, ${wrap16(pushes - pops)} more pushes than pops.`;
    elements.stacks.replaceChildren(...[...state.stacks].map(([name, entries]) => {
      const column = document.createElement("div");
      column.className = "stack";
      column.dataset.name = name;
      const title = document.createElement("h3");
      title.textContent = state.program === "skelvar" && Slots.includes(name) ? `stack ${name}` : name;
      column.append(title);
      entries.slice(0, Shown_Boxes).forEach((entry, index) => {
        const box = document.createElement("div");
        box.className = index === 0 ? "box top" : "box";
        box.textContent = entry_text(state, entry);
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
      return item;
    });
    if (state.frames.length > Shown_Calls) {
      const more = document.createElement("li");
      more.className = "more";
      more.textContent = `and ${state.frames.length - Shown_Calls} more calls under these`;
      calls.push(more);
    }
    elements.frames.start = state.frames.length;  // each call numbered by its depth, innermost first
    elements.frames.replaceChildren(...calls);
    elements.returns.replaceChildren(...state.returned.map(({ frame, result, stack }) => {
      const item = document.createElement("li");
      const given = Array.isArray(result) ? `${stack} [${result.join(" ")}]` : result === null ? "nothing" : result;
      item.textContent = `${frame ? call_text(frame) : "a call"} returned ${given}`;
      return item;
    }));
  }

  return { fresh, copy, apply, draw };
})();
