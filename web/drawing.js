// The picture of a state (picture.js) in the page: every stack as a column of boxes,
// top first; the calls open, innermost on top; brannoch's records with arrows to them;
// and the same as an SVG document.
"use strict";

const Drawing = (() => {
  const { Slots, Shown_Boxes, entryText } = Picture;

  // A box's content: skelvar's element; brannoch's key and the pointer to its record.
  function entryNodes(state, entry) {
    if (typeof entry === "number") return [String(entry)];
    const pointer = document.createElement("span");
    pointer.className = "pointer";
    pointer.textContent = `\u2192 ${entry.record}`;
    return [`${entry.key} `, pointer];
  }

  // brannoch's stored records, each once, wherever the entries that address them move;
  // each with its name array, a name isolated so that right-to-left text in it turns
  // nothing after it. Past Shown_Records, those the boxes drawn address (and those just
  // released) alone, and how many more: a frame's work stays the same however many
  // records there are. A record's card is made once and kept while the record is the same.
  const Shown_Records = 60;
  const cards = [new WeakMap(), new WeakMap()];  // record (a state's, replaced when it changes): its card, in columns and linked
  function recordCard(record, linked) {
    const made = cards[linked ? 1 : 0];
    if (made.has(record)) return made.get(record);
    const card = document.createElement("div");
    card.className = record.released ? "record released" : "record";
    card.dataset.record = record.record;
    if (record.heap) card.dataset.heap = String(record.heap);  // the stored record on the free store
    const name = document.createElement("bdi");
    name.className = record.nameReleased ? "name released" : "name";
    if (record.nameArray) name.dataset.nameArray = String(record.nameArray);  // its name array's id
    name.textContent = record.name;
    if (linked && record.nameArray) {  // the name array a box of its own, where Name points
      const array = document.createElement("span");
      array.className = record.nameReleased ? "name-array released" : "name-array";
      array.append(`char[] ${nodeLabel(record.nameArray)} `, name);
      card.append(`${record.record} ${nodeLabel(record.heap)}: number ${record.key}, Name \u2192 ${nodeLabel(record.nameArray)}, ` +
        `${record.mode}${record.released ? " (released)" : ""} `, array);
    } else {
      card.append(`${record.record}: number ${record.key}, `, name, `, ${record.mode}` + (record.released ? " (released)" : ""));
    }
    made.set(record, card);
    return card;
  }
  function drawRecords(state, list, linked) {
    if (!list) return;
    const all = [...state.records.values()];
    let shown = all;
    if (all.length > Shown_Records) {
      const addressed = new Set();
      for (const list of state.stacks.values())
        for (const entry of Picture.top(list, Shown_Boxes)) if (typeof entry !== "number") addressed.add(entry.record);
      shown = all.filter((record) => addressed.has(record.record) || record.released).slice(0, Shown_Records);
    }
    const drawn = shown.map((record) => recordCard(record, linked));
    if (shown.length < all.length) {
      const more = document.createElement("div");
      more.className = "more";
      more.textContent = `and ${all.length - shown.length} more records, addressed by entries further down`;
      drawn.push(more);
    }
    list.replaceChildren(...drawn);
  }

  // Arrows from each entry to the record it addresses, over the picture.
  function drawArrows(elements) {
    const svg = elements.arrows;
    if (!svg) return;
    const frame = svg.parentElement.getBoundingClientRect();
    const lines = [];
    for (const box of elements.stacks.querySelectorAll("[data-points]:not(.released)")) {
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

  // A stack as the linked list it is on the free store: its record with the pointers
  // it holds (Head, Current, BeforeCurrent), then its nodes from Head along Next_Ptr,
  // each with its element and where its Next_Ptr goes; a node just released is struck,
  // above them. Drawn only from the run's own free store events.
  const nodeLabel = (id) => (id ? `n${id}` : "null");
  const pointee = (value) => (value && typeof value === "object" && value.heap ? value.heap : null);
  function pointerItem(name, value) {
    const item = document.createElement("div");
    item.className = "pointer-field";
    item.dataset.pointer = name;
    item.dataset.to = pointee(value) ? String(pointee(value)) : "";
    item.textContent = `${name} → ${nodeLabel(pointee(value))}`;
    return item;
  }
  function nodeBox(state, node, changed, current) {
    const box = document.createElement("div");
    box.className = node.released ? "node released" : "node";
    if (changed) box.classList.add("changed");
    if (current) box.classList.add("current");
    const element = node.fields.Element;
    const entry = typeof element === "number" ? element
      : { key: element?.Key, record: element?.Address?.record };
    box.dataset.node = String(node.id);
    box.dataset.element = typeof entry === "number" ? String(entry) : `${entry.key} ${entry.record}`;
    const next = pointee(node.fields.Next_Ptr);
    box.dataset.next = next ? String(next) : "";
    const id = document.createElement("span");
    id.className = "node-id";
    id.textContent = `${nodeLabel(node.id)} `;
    const link = document.createElement("span");
    link.className = "next";
    link.textContent = ` Next_Ptr → ${nodeLabel(next)}`;
    box.append(id, ...entryNodes(state, entry), link);
    if (typeof entry !== "number") box.dataset.points = entry.record;
    return box;
  }
  function recordBox(record) {
    const fields = document.createElement("div");
    fields.className = record.released ? "seqrec released" : "seqrec";
    fields.dataset.heap = String(record.id);
    fields.append(`${record.type} ${nodeLabel(record.id)}`, ...["Head", "Current", "BeforeCurrent"]
      .filter((field) => field in record.fields).map((field) => pointerItem(field, record.fields[field])));
    return fields;
  }
  // The stacks' records and nodes released by this step, struck.
  const releasedParts = (state) => state.heap.released.map((id) => state.heap.at(id))
    .filter((part) => part?.released && (part.type === "Node_Tag" || Picture.Stack_Records.has(part.type)));
  function linkedColumn(state, name, column, shown, placed) {
    const record = state.heap.at(state.seqs.get(name));
    if (!record) return false;
    column.append(recordBox(record));
    placed.add(record.id);
    for (const node of releasedParts(state))
      if (node.owner === record.id) {
        column.append(nodeBox(state, node, false, false));
        placed.add(node.id);
      }
    const current = pointee(record.fields.Current);
    let count = 0;
    for (let id = pointee(record.fields.Head); id && count < Shown_Boxes; id = pointee(state.heap.at(id)?.fields.Next_Ptr), count += 1) {
      const node = state.heap.at(id);
      if (!node) break;
      const pushed = count === 0 && shown && shown.event === "push" && shown.stack === name;
      column.append(nodeBox(state, node, pushed, id === current));
    }
    const size = Picture.sizeOf(state.stacks.get(name));
    if (size > count) {
      const more = document.createElement("div");
      more.className = "more";
      more.textContent = `and ${size - count} more nodes`;
      column.append(more);
    }
    return true;
  }

  // A call's answer: a number, nothing, or the stack it built with its elements.
  const answerText = (result, stack) =>
    (result !== null && typeof result === "object" ? `${stack} [${Picture.top(result.list).join(" ")}]`
      : result === null ? "nothing" : String(result));

  const wrap16 = (n) => ((n + 32768) % 65536 + 65536) % 65536 - 32768;

  function stackText(stack) {
    const shown = Picture.top(stack.list, 6).map(String).join(" ");
    return `${stack.name} [${shown}${Picture.sizeOf(stack.list) > 6 ? " ..." : ""}]`;
  }

  // Draws state into the page's elements.
  // shown: the event of the step shown, whose stack is marked (the box pushed, or the
  // column popped from).
  function draw(state, elements, shown = null) {
    const underWay = state.request.finished ? { pushes: 0, pops: 0 } : state.request;
    const pushes = state.total.pushes + underWay.pushes;
    const pops = state.total.pops + underWay.pops;
    elements.counts.textContent =
      `${state.request.finished ? "The last request" : "This request"}: ${state.request.pushes} pushes, ` +
      `${state.request.pops} pops. ` +
      `Since the start: ${wrap16(pushes)} pushes, ${wrap16(pops)} pops, ${wrap16(pushes - pops)} more pushes than pops.`;
    const linked = elements.linked?.checked;
    const placed = new Set();  // the records and nodes drawn in a stack's column
    const columns = [...state.stacks].map(([name, list]) => {
      const entries = Picture.top(list, Shown_Boxes);
      const size = Picture.sizeOf(list);
      const column = document.createElement("div");
      column.className = shown && shown.event === "pop" && shown.stack === name ? "stack popped" : "stack";
      column.dataset.name = name;
      const title = document.createElement("h3");
      title.textContent = state.program === "skelvar" && Slots.includes(name) ? `stack ${name}` : name;
      column.append(title);
      if (linked && linkedColumn(state, name, column, shown, placed)) {
        column.classList.add("linked");
        return column;
      }
      entries.forEach((entry, index) => {
        const box = document.createElement("div");
        box.className = index === 0 ? "box top" : "box";
        if (index === 0 && shown && shown.event === "push" && shown.stack === name) box.classList.add("changed");
        box.append(...entryNodes(state, entry));
        if (typeof entry !== "number") box.dataset.points = entry.record;
        column.append(box);
      });
      if (size > Shown_Boxes) {
        const more = document.createElement("div");
        more.className = "more";
        more.textContent = `and ${size - Shown_Boxes} more`;
        column.append(more);
      }
      return column;
    });
    // What was released with no column of its own left (a stack released as a whole).
    const left = linked ? releasedParts(state).filter((part) => !placed.has(part.id)) : [];
    if (left.length > 0) {
      const column = document.createElement("div");
      column.className = "stack released-parts";
      const title = document.createElement("h3");
      title.textContent = "released";
      column.append(title, ...left.map((part) => (part.type === "Node_Tag" ? nodeBox(state, part, false, false) : recordBox(part))));
      columns.push(column);
    }
    elements.stacks.replaceChildren(...columns);
    const callText = (frame) => {
      const sought = frame.element !== undefined ? `${frame.element}, ` : "";
      return `${frame.function}(${sought}${frame.stacks.map(stackText).join(", ")})`;
    };
    // A call open as its code has it: each parameter by name with its value now (a
    // stack parameter names the one live stack it designates, with what that holds
    // now), then its locals; the local this step set is marked.
    const liveStack = (stack) => ({ name: stack.name, list: state.stacks.has(stack.name) ? state.stacks.get(stack.name) : stack.list });
    const localSpan = (name, value, text, changed) => {
      const span = document.createElement("span");
      span.dataset.local = name;
      span.dataset.value = value;
      if (changed) span.className = "changed";
      span.textContent = text;
      return span;
    };
    const callNodes = (frame) => {
      const values = [...(frame.element !== undefined ? [{ value: String(frame.element), text: String(frame.element) }] : []),
        ...frame.stacks.map((stack) => ({ value: stack.name, text: stackText(liveStack(stack)) }))];
      const names = Code.parameters(frame.function);
      const nodes = [`${frame.function}(`];
      values.forEach(({ value, text }, index) => {
        if (index > 0) nodes.push(", ");
        nodes.push(names.length === values.length ? localSpan(names[index], value, text, false) : text);
      });
      nodes.push(")");
      return nodes;
    };
    const justSet = (depth, name) => shown && shown.event === "local" && shown.depth === depth && shown.name === name;
    const Shown_Calls = 40;  // the innermost ones, numbered by their depth
    const calls = state.frames.slice().reverse().slice(0, Shown_Calls).map((frame, fromTop) => {
      const depth = state.frames.length - fromTop;
      const item = document.createElement("li");
      item.append(...callNodes(frame));
      item.dataset.frame = "";
      item.dataset.function = frame.function;
      item.dataset.file = frame.file;  // where it was called from: a click shows that line
      item.dataset.line = String(frame.line);
      item.title = "Show the line that made this call";
      item.dataset.holds = frame.held.map((h) => entryText(state, h.entry)).join(" ");
      if (frame.held && frame.held.length > 0) {
        const held = document.createElement("span");
        held.className = "held";
        held.append(localSpan(frame.local, Picture.valueText(frame.locals[frame.local]),
          Picture.heldText(state, frame) + ` (from ${frame.held[0].stack})`, justSet(depth, frame.local)));
        item.append(held);
      }
      const others = Picture.otherLocals(frame);
      if (others.length > 0) {
        const locals = document.createElement("span");
        locals.className = "locals";
        locals.append("; ");
        others.forEach(([name, value], index) => {
          if (index > 0) locals.append(", ");
          const said = Picture.valueText(value);
          locals.append(localSpan(name, value !== null && typeof value === "object" && value.stack !== undefined ? value.stack : said,
            `${name} = ${said}`, justSet(depth, name)));
        });
        item.append(locals);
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
      item.textContent = `${callText(frame)} returns ${answerText(result, stack)}`;
      item.dataset.returning = answerText(result, stack);
      calls.unshift(item);
    }
    elements.frames.start = state.frames.length + (returning ? 1 : 0);
    elements.frames.replaceChildren(...calls);
    elements.returns.replaceChildren(...state.returned.map(({ frame, result, stack }) => {
      const item = document.createElement("li");
      item.textContent = `${frame ? callText(frame) : "a call"} returned ${answerText(result, stack)}`;
      return item;
    }));
    if (state.program === "brannoch") {
      drawRecords(state, elements.records, elements.linked?.checked);
      drawArrows(elements);
    }
  }

  // The picture of state as an SVG document: the step in words and the line of code
  // that made it, every stack as a column of boxes (top first), brannoch's records
  // with an arrow from each entry to the record it addresses, and the calls open with
  // the element sought and what they hold.
  // A stack as its linked list, from (x, y) down: its record with Head, Current and
  // BeforeCurrent, then its nodes from Head, each with its element and an arrow along
  // Next_Ptr; released parts struck. Answers where it ends.
  function svgLinked(state, name, record, x, y, parts, text, pointing) {
    const Width = 140;
    const strike = (released, at) => { if (released) parts.push(`<line x1="${x}" y1="${at}" x2="${x + Width}" y2="${at}" stroke="#a33"/>`); };
    const fields = ["Head", "Current", "BeforeCurrent"].filter((field) => field in record.fields);
    parts.push(`<rect class="seqrec" data-heap="${record.id}" x="${x}" y="${y}" width="${Width}" height="${18 + 16 * fields.length}" fill="#fff" stroke="#1d2433"/>`);
    text(x + 4, y + 14, `${record.type} ${nodeLabel(record.id)}`);
    fields.forEach((field, index) => text(x + 4, y + 30 + 16 * index, `${field} \u2192 ${nodeLabel(pointee(record.fields[field]))}`,
      ` data-pointer="${field}" data-to="${pointee(record.fields[field]) ?? ""}"`));
    strike(record.released, y + 9);
    let at = y + 24 + 16 * fields.length;
    const current = pointee(record.fields.Current);
    const released = releasedParts(state).filter((node) => node.owner === record.id);
    let count = 0;
    const chain = [];
    for (let id = pointee(record.fields.Head); id && count < Shown_Boxes; id = pointee(state.heap.at(id)?.fields.Next_Ptr), count += 1) {
      if (!state.heap.at(id)) break;
      chain.push(state.heap.at(id));
    }
    for (const node of [...released, ...chain]) {
      const id = node.id;
      const element = node.fields.Element;
      const entry = typeof element === "number" ? String(element) : `${element?.Key} \u2192 ${element?.Address?.record}`;
      const next = pointee(node.fields.Next_Ptr);
      parts.push(`<line class="arrow" x1="${x + 20}" y1="${at - 6}" x2="${x + 20}" y2="${at}" stroke="#1d2433"/>`);
      parts.push(`<rect class="node${node.released ? " released" : ""}" data-node="${node.id}" data-next="${next ?? ""}" x="${x}" y="${at}" width="${Width}" height="20" ` +
        `fill="${id === current ? "#fff2c2" : "#e8eef7"}" stroke="#1d2433"/>`);
      text(x + 4, at + 15, `${nodeLabel(node.id)} ${entry}`, ` class="box"`);
      text(x + Width - 4, at + 15, `\u2192 ${nodeLabel(next)}`, ' text-anchor="end"');
      strike(node.released, at + 10);
      if (typeof element !== "number" && element?.Address?.record) pointing.push({ x: x + Width, y: at + 10, record: element.Address.record });
      at += 26;
    }
    const size = Picture.sizeOf(state.stacks.get(name));
    if (size > count) {
      text(x, at + 12, `and ${size - count} more nodes`);
      at += 18;
    }
    return at;
  }

  function svg(state, words, code = "", linked = false) {
    // XML holds no control character but tab and line break: one in a name is shown as its code.
    const escape = (text) => String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;")
      .replace(/[\u0000-\u0008\u000b\u000c\u000e-\u001f\ufffe\uffff]/g, (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, "0")}`);
    const parts = [];
    const text = (x, y, content, extra = "") => parts.push(`<text x="${x}" y="${y}"${extra}>${escape(content)}</text>`);
    text(10, 20, words, ' font-weight="bold"');
    if (code !== "") text(10, 38, code, ' class="code"');
    const top = code !== "" ? 18 : 0;  // the stacks start below the code's line
    let x = 10;
    let bottom = 40 + top;
    const pointing = [];  // each box that addresses a record: where its arrow starts
    for (const [name, list] of state.stacks) {
      const entries = Picture.top(list, Shown_Boxes);
      parts.push(`<g class="stack" data-name="${escape(name)}">`);
      text(x, 45 + top, state.program === "skelvar" && Slots.includes(name) ? `stack ${name}` : name);
      const record = linked ? state.heap.at(state.seqs.get(name)) : undefined;
      if (record) {
        bottom = Math.max(bottom, svgLinked(state, name, record, x, 52 + top, parts, text, pointing));
        parts.push("</g>");
        x += 150;
        continue;
      }
      entries.forEach((entry, index) => {
        const y = 52 + top + index * 22;
        parts.push(`<rect x="${x}" y="${y}" width="80" height="20" fill="${index === 0 ? "#fff2c2" : "#e8eef7"}" stroke="#1d2433"/>`);
        const shown = typeof entry === "number" ? String(entry) : `${entry.key} \u2192 ${entry.record}`;
        parts.push(`<text class="box" x="${x + 40}" y="${y + 15}" text-anchor="middle">${escape(shown)}</text>`);
        if (typeof entry !== "number") pointing.push({ x: x + 80, y: y + 10, record: entry.record });
        bottom = Math.max(bottom, y + 22);
      });
      parts.push("</g>");
      x += 95;
    }
    // brannoch's records to the right of its stacks, each once, the arrows to them.
    const recordAt = new Map();
    let right = x;
    [...state.records.values()].forEach((record, index) => {
      const y = 65 + top + index * 18;
      text(x + 30, y, `${record.record}: number ${record.key}, ${record.name}, ${record.mode}${record.released ? " (released)" : ""}`);
      recordAt.set(record.record, y - 4);
      bottom = Math.max(bottom, y + 4);
      right = Math.max(right, x + 30 + 8 * 40);
    });
    for (const box of pointing) {
      if (!recordAt.has(box.record)) continue;
      parts.push(`<line class="arrow" x1="${box.x}" y1="${box.y}" x2="${x + 26}" y2="${recordAt.get(box.record)}" stroke="#1d2433"/>`);
    }
    let y = bottom + 25;
    for (const frame of state.frames.slice().reverse().slice(0, 40)) {
      const sought = frame.element !== undefined ? `${frame.element}, ` : "";
      text(10, y, `${frame.function}(${sought}${frame.stacks.map((s) => s.name).join(", ")})${Picture.heldText(state, frame)}${Picture.localsText(frame)}`);
      y += 18;
    }
    const width = Math.max(400, right + 10);
    return `<?xml version="1.0" encoding="UTF-8"?>\n<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${y + 10}" ` +
      `font-family="monospace" font-size="13"><rect width="100%" height="100%" fill="#fbfaf7"/>${parts.join("")}</svg>\n`;
  }

  return { draw, svg };
})();
