// The program's events as compact records, on a channel of their own: read into the
// same objects as their JSON lines parse to, with no text to parse (a complement's
// records are a tenth of its JSON). A record is its kind's letter and its fields
// (docs/TRACE.md's compact trace), but that a local ('W') names its function and file:
// this channel has no enter. What the records leave out, the reader keeps: the names
// sent once, and the depth, from the calls and returns. The free store's records,
// most of a request's, are kept for their steps as the bytes they came as.
"use strict";

const Compact = (() => {
  const Value_Kinds = ["stack", "record", null, null, "text"];  // the kinds 3, 4 and 7 name what they hold
  const strict = new TextDecoder("utf-8", { fatal: true });

  // A text's bytes as the JSON line's string: UTF-8 where it is well formed, and each
  // byte that starts no sequence as the lone surrogate \udcXX, as the JSON writes it.
  function textOf(bytes) {
    let ascii = true;
    for (let i = 0; i < bytes.length && ascii; i += 1) ascii = bytes[i] < 0x80;
    if (ascii) return bytes.length < 4096 ? String.fromCharCode.apply(null, bytes) : strict.decode(bytes);
    try {
      return strict.decode(bytes);
    } catch {
      return escaped(bytes);
    }
  }
  function escaped(bytes) {
    let text = "";
    for (let at = 0; at < bytes.length;) {
      const length = wellFormed(bytes, at);
      if (length === 0) text += String.fromCharCode(bytes[at] < 0x80 ? bytes[at] : 0xdc00 | bytes[at]);
      else text += strict.decode(bytes.subarray(at, at + length));
      at += Math.max(length, 1);
    }
    return text;
  }
  // The length of the well-formed sequence of more than one byte at at, 0 when none.
  function wellFormed(bytes, at) {
    const lead = bytes[at];
    let length = 0;
    let low = 0x80;
    let high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) length = 2;
    else if (lead >= 0xe0 && lead <= 0xef) [length, low, high] = [3, lead === 0xe0 ? 0xa0 : 0x80, lead === 0xed ? 0x9f : 0xbf];
    else if (lead >= 0xf0 && lead <= 0xf4) [length, low, high] = [4, lead === 0xf0 ? 0x90 : 0x80, lead === 0xf4 ? 0x8f : 0xbf];
    if (length === 0 || at + length > bytes.length || bytes[at + 1] < low || bytes[at + 1] > high) return 0;
    for (let next = at + 2; next < at + length; next += 1) if ((bytes[next] & 0xc0) !== 0x80) return 0;
    return length;
  }

  // The free store's records of a step, kept as their bytes (they are most of a
  // request's events, and a step is rarely drawn again): read again as events when
  // the step is applied again.
  class Changes {
    constructor(block, start, end, again, depth) {
      this.block = block;  // where they lie, [start, end): a view of its own for each would cost more than the step
      this.start = start;
      this.end = end;
      this.again = again;
      this.depth = depth;  // of them all: no call starts or ends between two steps
    }
    forEach(each) { this.again.read(this.block, each, this.depth, this.start, this.end); }
    list() {
      const list = [];
      this.forEach((change) => list.push(change));
      return list;
    }
    find(test) { return this.list().find(test); }
  }
  const listOf = (changes) => (changes instanceof Changes ? changes.list() : changes);
  // The changes of before, then those of after.
  function joined(before, after) {
    if (!before) return after;
    if (before instanceof Changes && after instanceof Changes && before.block === after.block &&
        before.end === after.start && before.again === after.again && before.depth === after.depth)
      return new Changes(before.block, before.start, after.end, before.again, before.depth);
    return listOf(before).concat(listOf(after));
  }

  // A reader of one run's records, in order: each call of read takes whole records.
  // Again, it reads the free store's records it kept (names told the first time are
  // not numbered again).
  function reader(names = [], again = false) {
    const stackNames = new Map();  // each kept once: a long session's events are most of the page's memory
    let depth = 0;
    let bytes = null;
    let at = 0;

    const byte = () => bytes[at++];
    function count() {
      const first = bytes[at++];
      if (first < 0x80) return first;  // most are
      let value = first & 0x7f;
      for (let scale = 128; ; scale *= 128) {
        const next = bytes[at++];
        value += (next & 0x7f) * scale;
        if (next < 0x80) return value;
      }
    }
    function signed() {
      const bits = count();
      return bits % 2 === 1 ? -(bits + 1) / 2 : bits / 2;
    }
    function text() {
      const length = count();
      if (at + length > bytes.length) throw new Error("a text runs past the end of the records");
      const read = textOf(bytes.subarray(at, at + length));
      at += length;
      return read;
    }
    function sameBytes(known, from) {
      for (let i = 0; i < known.length; i += 1) if (known[i] !== bytes[from + i]) return false;
      return true;
    }
    // A stack's name, found by its bytes among those read before: no string made again.
    function stackName() {
      const start = at;
      const length = count();
      if (at + length > bytes.length) throw new Error("a text runs past the end of the records");
      let hash = length;
      for (let i = at; i < at + length; i += 1) hash = (Math.imul(hash, 31) + bytes[i]) | 0;
      const kept = stackNames.get(hash);
      if (kept !== undefined && kept.bytes.length === length && sameBytes(kept.bytes, at)) {
        at += length;
        return kept.text;
      }
      at = start;
      const read = text();
      if (kept === undefined) stackNames.set(hash, { bytes: bytes.slice(at - length, at), text: read });
      return read;
    }
    function name() {
      const number = count();
      if (number === 0) {
        const named = text();
        if (!again) names.push(named);
        return named;
      }
      return names[number - 1];
    }
    // An entry into event: the element, or the key and its record.
    function item(event) {
      const value = signed();
      const record = count();
      if (record === 0) event.element = value;
      else {
        event.key = value;
        event.record = `#${record}`;
      }
      return event;
    }
    const stack = () => ({ name: stackName(), size: count() });
    function value() {
      const kind = byte();
      if (kind === 0) return signed();
      if (kind === 1) return byte() === 1;
      if (kind === 2) return null;
      if (kind === 8) return fields();
      if (kind === 5) return pointer(count());
      const shown = {};
      const named = Value_Kinds[kind - 3];
      if (named) shown[named] = text();
      const heap = count();
      if (heap !== 0) shown.heap = heap;
      else if (kind === 5 || kind === 6) shown.heap = null;
      return shown;
    }
    // A pointer to a node; a null one is one value, never changed.
    const Nowhere = Object.freeze({ heap: null });
    const pointer = (id) => (id === 0 ? Nowhere : { heap: id });
    function fields() {
      const shown = {};
      for (let left = count(); left > 0; left -= 1) {
        const field = name();
        shown[field] = value();
      }
      return shown;
    }
    function answers() {
      const read = [];
      for (let left = count(); left > 0; left -= 1) {
        const kind = byte();
        read.push(kind === 0 ? signed() : kind === 1 ? text() : { refused: text() });
      }
      return read;
    }
    function stacksOfRequest() {
      const inFull = byte() === 1;
      const stacks = [];
      for (let left = count(); left > 0; left -= 1) {
        const shown = stack();
        if (inFull) {
          shown.entries = [];
          for (let entry = 0; entry < shown.size; entry += 1) {
            const read = item({});
            shown.entries.push(read.record === undefined ? read.element : read);
          }
        }
        stacks.push(shown);
      }
      return stacks;
    }

    // The free store's records kept for their steps where they lie, in a copy of the
    // records read: those read since the last step (the run) at these offsets of it.
    let rereader = null;
    const run = { block: null, offsets: [], first: null, last: null, end: 0, depth: 0, stepped: true };
    function keep(event, start) {
      if (again) return event;
      if (run.stepped) {  // a new run
        run.block = bytes;
        run.offsets.length = 0;
        run.first = event;
        run.depth = depth;
        run.stepped = false;
      }
      if (run.block !== bytes) run.block = null;  // a run across two pieces is not kept so
      run.offsets.push(start);
      run.last = event;
      run.end = at;
      return event;
    }
    // Changes[from, to) of the run, given as events: kept as their records, or null
    // where they are not the run's.
    function ofRun(changes, from, to) {
      const { offsets } = run;
      if (run.block === null || changes[0] !== run.first || changes[changes.length - 1] !== run.last ||
          changes.length !== offsets.length) return null;
      rereader ??= reader(names, true);
      return new Changes(run.block, offsets[from], to < offsets.length ? offsets[to] : run.end, rereader, run.depth);
    }

    // A return's event, each of its forms made whole at once: an object given a field
    // after it is made grows a store of its own, and steps are kept by the ten thousand.
    function returned() {
      const from = name();
      const seeks = byte() === 1;
      const value = seeks ? signed() : undefined;
      const record = seeks ? count() : undefined;
      const kind = byte();
      let result = null;
      let removed;
      if (kind === 4) result = { stack: stackName(), size: count() };
      else if (kind === 3) removed = count();
      else if (kind === 1 || kind === 2) result = count();
      const file = name();
      const line = count();
      const event = "return";
      if (value === undefined)
        return removed === undefined ? { event, depth, function: from, result, file, line }
          : { event, depth, function: from, result, removed, file, line };
      if (record === 0)
        return removed === undefined ? { event, depth, function: from, element: value, result, file, line }
          : { event, depth, function: from, element: value, result, removed, file, line };
      return removed === undefined ? { event, depth, function: from, key: value, record: `#${record}`, result, file, line }
        : { event, depth, function: from, key: value, record: `#${record}`, result, removed, file, line };
    }

    // The next record's event.
    function next() {
      const start = at;
      const kind = byte();
      run.stepped ||= kind !== 78 && kind !== 84 && kind !== 100;
      switch (kind) {
        case 83 /* S */: return { event: "start", depth: 0, schema: count(), program: name(), version: name() };
        case 69 /* E */: return { event: "end", depth: 0, status: signed() };
        case 88 /* X */: return { event: "stop", depth: 0, message: text() };
        case 81 /* Q */:
          depth = 0;
          return { event: "request_start", depth: 0, index: count(), request: String.fromCharCode(byte()) };
        case 82 /* R */:
          return { event: "request", depth: 0, index: count(), request: String.fromCharCode(byte()), answers: answers(),
                   pushes: count(), pops: count(), stacks: stacksOfRequest() };
        case 67 /* C */: {
          depth += 1;
          const called = name();
          const seeks = byte() === 1;
          const value = seeks ? signed() : undefined;
          const record = seeks ? count() : undefined;
          const stacks = [];
          for (let left = count(); left > 0; left -= 1) stacks.push(stack());
          const file = name();
          const line = count();
          if (value === undefined) return { event: "call", depth, function: called, stacks, file, line };
          return record === 0 ? { event: "call", depth, function: called, element: value, stacks, file, line }
            : { event: "call", depth, function: called, key: value, record: `#${record}`, stacks, file, line };
        }
        case 114 /* r */: {
          const event = returned();
          depth -= 1;
          return event;
        }
        case 80 /* P */:
        case 112 /* p */: {
          const event = kind === 80 ? "push" : "pop";
          const value = signed();
          const record = count();
          return record === 0
            ? { event, depth, element: value, stack: stackName(), size: count(), file: name(), line: count() }
            : { event, depth, key: value, record: `#${record}`, stack: stackName(), size: count(), file: name(), line: count() };
        }
        case 99 /* c */: return { event: "create", depth, stack: stackName() };
        case 120 /* x */: return { event: "release", depth, stack: stackName() };
        case 115 /* s */: return { event: "slot", depth, slot: count(), stack: stackName(), from: stackName() };
        case 77 /* M */: {
          const event = item({ event: "make", depth });
          event.name = text();
          event.mode = name();
          return event;
        }
        case 70 /* F */: return item({ event: "free", depth });
        case 102 /* f */: {
          const event = { event: "free_name", depth, name: text() };
          const record = count();
          event.record = record === 0 ? null : `#${record}`;
          return event;
        }
        case 87 /* W */:
          return { event: "local", depth, function: name(), file: name(), line: count(), name: name(), value: value() };
        case 78 /* N */: return keep({ event: "new", depth, id: count(), type: name(), fields: fields() }, start);
        case 84 /* T */: return keep({ event: "set", depth, id: count(), field: name(), value: value() }, start);
        case 100 /* d */: return keep({ event: "delete", depth, id: count() }, start);
        case 79 /* O */: return { event: "output", depth, offset: count(), text: text() };
        default: throw new Error(`no record of the page's starts with byte ${kind} at ${at - 1}`);
      }
    }

    return {
      // Each event of Given's records, in order, to each with the offset after its record
      // (from a depth given, again).
      read(given, each, from = depth, start = 0, end = given.length) {
        bytes = again ? given : given.slice();  // a copy, for the steps to keep
        at = start;
        depth = from;
        while (at < end) each(next(), at);
      },
      ofRun,
    };
  }

  return { reader, joined, listOf };
})();
