// The state a teacher draws on the board, rebuilt from the JSON trace's events: every
// stack with its entries, top first; the calls of the utilities that are open, each
// with what its local holds; brannoch's records; and the pushes and pops of the request
// under way and in all. drawing.js draws it.
"use strict";

const Picture = (() => {
  const Slots = ["0", "1", "2", "3", "4", "5"];
  const Shown_Boxes = 24;  // a stack shows this many boxes at the most, then how many more

  // Values by number (1, 2, ...) kept in chunks of Chunk, and the chunks in groups of
  // Chunk, that copies share: a copy copies the short list of groups, a change copies
  // the group and the chunk it is in, and a chunk left empty is let go, so a
  // checkpoint after each request costs the same at any size, however many numbers
  // the session has used (the free store's ids are never used again).
  const Chunk = 64;
  const Group = Chunk * Chunk;
  class Chunked {
    constructor(groups = [], released = []) {
      this.groups = groups;
      this.released = released;  // the numbers released and still shown so
      this.owned = new Set();    // the chunks this copy alone holds, and its groups (-1 - g)
      this.era = {};             // what this copy made since it was last copied: a value of that era is its alone
    }
    copyInto(Kind) {
      this.owned.clear();  // shared from now on, by both
      this.era = {};
      return new Kind(this.groups.slice(), this.released.slice());
    }
    at(number) {
      const index = number - 1;
      return this.groups[Math.floor(index / Group)]?.[Math.floor(index / Chunk) % Chunk]?.[index % Chunk];
    }
    // Its own copy of what it changes: the group, then the chunk in it.
    own(list, at, key) {
      if (this.owned.has(key)) return list[at];
      list[at] = list[at] ? list[at].slice() : [];
      this.owned.add(key);
      return list[at];
    }
    put(number, value) {
      const index = number - 1;
      const g = Math.floor(index / Group);
      const c = Math.floor(index / Chunk);
      const group = this.own(this.groups, g, -1 - g);
      const chunk = this.own(group, c % Chunk, c);
      chunk[index % Chunk] = value;
      if (value?.released) this.released.push(number);
      if (value === undefined && chunk.every((held) => held === undefined)) {
        group[c % Chunk] = undefined;
        this.owned.delete(c);
        if (group.every((held) => held === undefined)) {
          this.groups[g] = undefined;
          this.owned.delete(-1 - g);
        }
      }
    }
    // Whether other holds what this holds, told by the chunks they share: one changed
    // since a copy has its own.
    sameAs(other) {
      return this.released.length === 0 && other.released.length === 0 && this.groups.length === other.groups.length &&
        this.groups.every((group, g) => group === other.groups[g]);
    }
    // What was released is gone from the next request (records) or step (the heap) on.
    dropReleased() {
      for (const number of this.released) if (this.at(number)?.released) this.put(number, undefined);
      this.released = [];
    }
    * chunks() {
      for (const group of this.groups) for (const chunk of group ?? []) if (chunk) yield chunk;
    }
    * values() {
      for (const chunk of this.chunks()) for (const value of chunk) if (value !== undefined) yield value;
    }
  }

  // brannoch's records by their labels ("#k", k from 1 in the order of making).
  class Records extends Chunked {
    copy() { return this.copyInto(Records); }
    get(label) {  // undefined for no record, and for what is no label (a free_name's null)
      return typeof label === "string" ? this.at(Number(label.slice(1))) : undefined;
    }
    has(label) { return this.get(label) !== undefined; }
    set(label, record) { this.put(Number(label.slice(1)), record); }
  }

  // A record, node or name array on the free store. Copies of a heap share them: one is
  // changed in place only by the heap of its era (made since that heap was last
  // copied), any other heap changes a copy (mine), as the free store's sets come by the
  // ten thousand in a request.
  class Held {
    constructor(id, type, fields, released, owner, era) {
      this.id = id;
      this.type = type;
      this.fields = fields;
      this.released = released;
      this.owner = owner;
      this.era = era;
    }
  }

  // The free store as the run tells it (new, set, delete): each record, node and name
  // array by its id, with its type and fields; one released stays, struck, for the step
  // that released it. A node knows the stack record it was linked into (owner), so a
  // node just released is drawn where it was.
  class Heap extends Chunked {
    copy() { return this.copyInto(Heap); }
    // The record by its id, to be changed: a copy of this era's own in its place first.
    mine(id) {
      const held = this.at(id);
      if (!held || held.era === this.era) return held;
      const copied = new Held(held.id, held.type, { ...held.fields }, held.released, held.owner, this.era);
      this.put(id, copied);
      return copied;
    }
    apply(event) {
      switch (event.event) {
        case "new":  // its fields its own: the event's are read again when a step is drawn
          this.put(event.id, new Held(event.id, event.type, { ...event.fields }, false, undefined, this.era));
          break;
        case "set": {
          const changed = this.mine(event.id);
          if (!changed) break;
          changed.fields[event.field] = event.value;
          const pointed = event.value?.heap ? this.at(event.value.heap) : undefined;
          if (pointed && changed.owner === undefined && changed.type !== "Node_Tag" && pointed.type === "Node_Tag")
            this.mine(pointed.id).owner = event.id;  // linked into this stack's record
          else if (pointed && changed.owner !== undefined && pointed.owner === undefined)
            this.mine(pointed.id).owner = changed.owner;  // linked after one of its nodes
          break;
        }
        case "delete": {
          const released = this.mine(event.id);
          if (!released || released.released) break;
          released.released = true;
          this.released.push(event.id);
          break;
        }
      }
    }
  }
  // The free store's events are no steps of their own: each goes with the step it
  // belongs to (trace.js). An operation told at its end (a push, a stack made, a
  // record stored) makes its records first; the others are told first and change the
  // free store after.
  const Heap_Events = new Set(["new", "set", "delete"]);
  const Told_At_End = new Set(["push", "create", "make"]);
  const Stack_Records = new Set(["SeqRec_T", "StackRec_T"]);  // skelvar's sequence, brannoch's stack

  // A stack as the linked list it is: a node holds an entry and the node below it and
  // is never changed once made, so states, checkpoints and frames share the nodes, and
  // a push or a pop costs the same whatever the stack holds. An empty stack is null.
  class Node {
    constructor(entry, below) {
      this.entry = entry;
      this.below = below;
      this.size = below ? below.size + 1 : 1;
    }
  }
  const listOf = (array) => array.reduceRight((below, entry) => new Node(entry, below), null);
  // A list's entries, top first: all of them, or the first most.
  function top(node, most = Infinity) {
    const shown = [];
    for (let at = node; at && shown.length < most; at = at.below) shown.push(at.entry);
    return shown;
  }
  const sizeOf = (node) => (node ? node.size : 0);

  // The state before any event: the program's own stacks, empty.
  function fresh(program) {
    const state = { stacks: new Map(), frames: [], returned: [], request: { pushes: 0, pops: 0 },
                    total: { pushes: 0, pops: 0 }, records: new Records(), heap: new Heap(), seqs: new Map(), program };
    for (const name of program === "skelvar" ? Slots : ["stack"]) state.stacks.set(name, null);
    return state;
  }

  // A state of its own, to be changed without changing the one copied: the stacks'
  // nodes are shared.
  function copy(state) {
    return { stacks: new Map(state.stacks), frames: state.frames.map((frame) => frame.copy()), returned: state.returned.slice(),
             request: { ...state.request }, total: { ...state.total }, records: state.records.copy(),
             heap: state.heap.copy(), seqs: new Map(state.seqs),
             program: state.program };
  }

  // Whether two states between requests are the same, told cheaply: no frame open, the
  // same lists (a push or a pop makes a new one) and chunks, the same counts. A
  // request that changed nothing (the menu, the statistics) shares the state before it.
  const sameMap = (a, b) => a.size === b.size && [...a].every(([key, value]) => b.has(key) && b.get(key) === value);
  function same(a, b) {
    return a.frames.length === 0 && b.frames.length === 0 && a.returned.length === 0 && b.returned.length === 0 &&
      a.request.pushes === b.request.pushes && a.request.pops === b.request.pops &&
      a.total.pushes === b.total.pushes && a.total.pops === b.total.pops &&
      sameMap(a.stacks, b.stacks) && sameMap(a.seqs, b.seqs) && a.records.sameAs(b.records) && a.heap.sameAs(b.heap);
  }

  function own(state, name) { return state.program === "skelvar" ? Slots.includes(name) : name === "stack"; }

  // A name as the dialogue shows it: the trace writes a byte that is not UTF-8 as
  // U+DC80 to U+DCFF (its "surrogateescape"), shown \xNN as the dialogue shows it.
  const nameText = (name) =>
    name.replace(/[\udc80-\udcff]/g, (c) => `\\x${(c.charCodeAt(0) - 0xdc00).toString(16).toUpperCase().padStart(2, "0")}`);

  // What a push or a pop carries: skelvar's element; brannoch's key and record.
  const entryOf = (event) => (event.element !== undefined ? event.element : { key: event.key, record: event.record });
  const list = (state, name) => state.stacks.get(name) ?? null;
  const entries = (state, name, most = Infinity) => top(list(state, name), most);
  // A call open: its stacks as they stood when it started, what it holds (the elements
  // it popped and keeps in its local until it pushes them back) and its locals. A
  // frame belongs to one state: a copy of the state copies its frames.
  class Frame {
    constructor(state, event) {
      this.function = event.function;
      this.element = event.element;
      this.depth = event.depth;
      this.file = event.file;
      this.line = event.line;
      this.stacks = event.stacks.map((stack) => ({ name: stack.name, list: list(state, stack.name) }));
      this.held = [];
      this.local = undefined;  // the local that holds what it pops, once its code sets it
      this.locals = {};
    }
    copy() {  // field by field: Object.assign onto a new object is slow, and states copy many frames
      const copied = Object.create(Frame.prototype);
      copied.function = this.function;
      copied.element = this.element;
      copied.depth = this.depth;
      copied.file = this.file;
      copied.line = this.line;
      copied.stacks = this.stacks;  // never changed
      copied.held = this.held.slice();
      copied.local = this.local;
      copied.locals = { ...this.locals };
      return copied;
    }
  }
  const sameEntry = (a, b) => a === b || (typeof a === "object" && typeof b === "object" && a.key === b.key && a.record === b.record);
  // The frame at depth, if its code holds what it pops.
  function holding(state, depth) {
    const frame = depth >= 1 ? state.frames[depth - 1] : undefined;
    return frame && frame.local !== undefined ? frame : null;
  }

  function unhold(frame, push) {
    const { held } = frame;
    const entry = entryOf(push);
    for (let at = 0; at < held.length; at += 1) {
      if (held[at].stack === push.stack && sameEntry(held[at].entry, entry)) {
        held.splice(at, 1);
        return;
      }
    }
  }

  // Changes state as the event says: every stack rebuilt from the events, which
  // carry what changed (the table of events is docs/TRACE.md).
  function apply(state, event, heap = event.heap) {
    // After a request the counts are its own, until the next request's first event.
    if (state.request.finished && event.event !== "request") state.request = { pushes: 0, pops: 0 };
    if (state.heap.released.length > 0) state.heap.dropReleased();
    heap?.forEach((change) => state.heap.apply(change));
    switch (event.event) {
      case "call":
        if (state.frames.length === 0) state.returned = [];  // a new utility: the old returns are done with
        state.frames.push(new Frame(state, event));
        break;
      case "return": {
        const frame = state.frames.pop();
        const built = event.result !== null && typeof event.result === "object";
        const result = built ? { list: list(state, event.result.stack) } : event.result;  // a stack built: its list
        state.returned.unshift({ frame, result, stack: built ? event.result.stack : undefined });  // a copy has its own array
        if (state.returned.length > 5) state.returned.length = 5;
        break;
      }
      case "push":
        state.stacks.set(event.stack, new Node(entryOf(event), list(state, event.stack)));
        state.request.pushes += 1;
        const frame = holding(state, event.depth);  // back on the stack it came from: no longer held
        if (frame) unhold(frame, event);
        break;
      case "pop":
        state.stacks.set(event.stack, list(state, event.stack)?.below ?? null);
        state.request.pops += 1;
        holding(state, event.depth)?.held.push({ entry: entryOf(event), stack: event.stack });
        break;
      case "local": {  // a utility's local: the first element it keeps is in the one it holds what it pops in
        const frame = state.frames[event.depth - 1];
        if (!frame || frame.function !== event.function) break;
        frame.local ??= typeof event.value === "number" ? event.name : undefined;
        frame.locals[event.name] = event.value;
        break;
      }
      case "slot":
        state.stacks.set(event.stack, list(state, event.from));
        if (state.seqs.has(event.from)) state.seqs.set(event.stack, state.seqs.get(event.from));
        if (event.from !== event.stack) {
          state.stacks.delete(event.from);
          state.seqs.delete(event.from);
        }
        break;
      case "create": {
        state.stacks.set(event.stack, null);
        const made = heap?.find((change) => change.event === "new" && Stack_Records.has(change.type));
        if (made) state.seqs.set(event.stack, made.id);  // the record the stack is
        break;
      }
      case "release":
        if (!own(state, event.stack)) state.stacks.delete(event.stack);
        break;
      case "request":
        state.total.pushes += event.pushes;
        state.total.pops += event.pops;
        state.request = { pushes: event.pushes, pops: event.pops, finished: true };
        for (const stack of event.stacks) if (stack.entries) state.stacks.set(stack.name, listOf(stack.entries));
        for (const name of [...state.stacks.keys()]) if (!own(state, name)) state.stacks.delete(name);
        for (const name of [...state.seqs.keys()]) if (!own(state, name)) state.seqs.delete(name);
        state.frames = [];
        state.returned = [];
        break;
      case "make": {  // the record on the free store, and its name array, made with it
        const stored = heap?.find((change) => change.event === "new" && change.type === "StudentRec_T");
        state.records.set(event.record, { ...event, name: nameText(event.name), released: false, nameReleased: false,
                                          heap: stored?.id, nameArray: stored?.fields.Name?.heap });
        break;
      }
      case "free":  // shown released until the next request
        if (state.records.has(event.record)) state.records.set(event.record, { ...state.records.get(event.record), released: true });
        break;
      case "free_name":
        if (state.records.has(event.record))
          state.records.set(event.record, { ...state.records.get(event.record), nameReleased: true });
        break;
      case "request_start":
        state.records.dropReleased();
        break;
    }
    return state;
  }

  // Whether events[index] is a base case: a call that returns at once, making no call.
  const isBaseCase = (events, index) => events.at(index)?.event === "return" && events.at(index - 1)?.event === "call"
    && events.at(index - 1).depth === events.at(index).depth;

  // What a box says: skelvar's element; brannoch's key, name and mode.
  function entryText(state, entry) {
    if (typeof entry === "number") return String(entry);
    const record = state.records.get(entry.record);
    return record ? `${entry.key} ${record.name} (${record.mode})` : `${entry.key} ${entry.record}`;
  }

  const sizeText = (size) => (size === 0 ? "now empty" : `holding ${size} now`);
  const soughtText = (event) => (event.element !== undefined ? `${event.element}, ` : "");

  // A local's value: a number, a stack by its name, or a null pointer.
  const valueText = (value) =>
    (value === null ? "nullptr" : typeof value === "object" && value.stack !== undefined ? `the stack ${value.stack}` : JSON.stringify(value));

  // The step an event is, in a sentence.
  function describe(state, event) {
    const entry = entryText(state, entryOf(event));
    switch (event.event) {
      case "push": return `Push ${entry} onto ${event.stack}, ${sizeText(event.size)}.`;
      case "pop": return `Pop ${entry} from ${event.stack}, ${sizeText(event.size)}.`;
      case "call":
        return `${event.function}(${soughtText(event)}${event.stacks.map((s) => s.name).join(", ")}) starts, ` +
          `${event.depth} call${event.depth === 1 ? "" : "s"} deep.`;
      case "return": {
        const result = event.result === null ? "nothing"
          : typeof event.result === "object"
            ? `the stack ${event.result.stack}, which holds ${event.result.size} ${event.result.size === 1 ? "entry" : "entries"}`
            : event.result;
        return `${event.function} returns ${result}.`;
      }
      case "local": return `${event.function} sets ${event.name} to ${valueText(event.value)}.`;
      case "output": {
        const written = nameText(event.text).replace(/\n/g, "\\n");
        return `The program writes "${written.length > 60 ? `${written.slice(0, 57)}...` : written}".`;
      }
      case "create": return `Create_Stack makes ${event.stack}.`;
      case "release": return `Free_Stack releases ${event.stack}.`;
      case "slot": return `${event.from} is stack ${event.stack} from now on.`;
      case "make": return `Make_KAPRec stores record ${event.record}: ${event.key} ${nameText(event.name)} (${event.mode}).`;
      case "free": return `Free_RecMemory releases record ${event.record}.`;
      case "free_name": return `Free_String releases the name ${nameText(event.name)}.`;
      case "request_start": return `Request ${event.index}: ${event.request}.`;
      case "request": return `Request ${event.index} (${event.request}) done: ${event.pushes} pushes, ${event.pops} pops.`;
      default: return "";
    }
  }

  // What a frame's local holds, as the frame's line says it; "" while it holds nothing.
  const heldText = (state, frame) => (frame.held.length === 0 ? ""
    : ` holds ${frame.local} = ${frame.held.map((h) => entryText(state, h.entry)).join(", ")}`);

  // A frame's other locals, each as its code last set it: "; Found = 0, Result = the stack ...".
  const otherLocals = (frame) => Object.entries(frame.locals ?? {}).filter(([name]) => name !== frame.local);
  const localsText = (frame) => {
    const others = otherLocals(frame);
    return others.length === 0 ? "" : `; ${others.map(([name, value]) => `${name} = ${valueText(value)}`).join(", ")}`;
  };

  return { Slots, Shown_Boxes, Heap_Events, Told_At_End, Stack_Records, fresh, copy, same, apply, describe, entryText, nameText, heldText, localsText, otherLocals, valueText, entries, top, sizeOf, isBaseCase };
})();
