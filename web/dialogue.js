// The dialogue: every byte the program writes to standard output, kept as written, and
// shown as text exactly, with the lines typed echoed among it as a terminal would.
"use strict";

const Dialogue = (() => {
  const decoder = new TextDecoder("utf-8");

  // A block's bytes packed, each block on its own: a long session's dialogue is mostly
  // the same lines again (a link of m requests is its menu half a million times, 434
  // bytes each, packs to a sixteenth). Tokens: a byte k below
  // 128, then k + 1 bytes as they are; or 128 + n, then the distance back (two bytes,
  // low first) to n + 4 bytes met before, which the copy may overlap.
  const Pack = (() => {
    const Shortest = 4;
    const Longest = Shortest + 127;
    const Literals = 128;  // at most, a token
    const Table_Bits = 14;
    const table = new Int32Array(1 << Table_Bits);  // the last place of each four bytes' hash
    const hash = (input, at) =>
      Math.imul(input[at] | (input[at + 1] << 8) | (input[at + 2] << 16) | (input[at + 3] << 24), 0x9e3779b1) >>> (32 - Table_Bits);
    // The bytes of input (at most 65,536) packed, or null where they would not be smaller.
    function pack(input) {
      const n = input.length;
      const out = new Uint8Array(n + Math.ceil(n / Literals) + 4);  // all literals, the most it can take
      let o = 0;
      let literal = 0;  // where the bytes not yet written begin
      const literals = (end) => {
        for (let at = literal; at < end; at += Literals) {
          const count = Math.min(Literals, end - at);
          out[o++] = count - 1;
          out.set(input.subarray(at, at + count), o);
          o += count;
        }
      };
      table.fill(-1);
      for (let i = 0; i + Shortest <= n;) {
        const h = hash(input, i);
        const met = table[h];
        table[h] = i;
        if (met < 0 || input[met] !== input[i] || input[met + 1] !== input[i + 1] || input[met + 2] !== input[i + 2] ||
            input[met + 3] !== input[i + 3]) {
          i += 1;
          continue;
        }
        let length = Shortest;
        while (length < Longest && i + length < n && input[met + length] === input[i + length]) length += 1;
        literals(i);
        const distance = i - met;
        out[o++] = Literals + length - Shortest;
        out[o++] = distance & 0xff;
        out[o++] = distance >> 8;
        for (let k = 1; k < length && i + k + Shortest <= n; k += 1) table[hash(input, i + k)] = i + k;
        i += length;
        literal = i;
      }
      literals(n);
      return o < n ? out.slice(0, o) : null;
    }
    // The length bytes that packed holds.
    function unpack(packed, length) {
      const out = new Uint8Array(length);
      let o = 0;
      for (let p = 0; p < packed.length;) {
        const token = packed[p++];
        if (token < Literals) {
          out.set(packed.subarray(p, p + token + 1), o);
          p += token + 1;
          o += token + 1;
          continue;
        }
        const distance = packed[p] | (packed[p + 1] << 8);
        p += 2;
        for (const end = o + token - Literals + Shortest; o < end; o += 1) out[o] = out[o - distance];
      }
      return out;
    }
    return { pack, unpack };
  })();

  // Bytes kept in blocks: an array of them would take an element a byte, and stops
  // growing at 2^27 of them. A full block is packed once another has filled after it:
  // the bytes near the end are read as they are.
  function bytes() {
    const Block = 1 << 16;  // a distance back within a block fits in two bytes
    const full = [];  // blocks filled, each its bytes or { packed }
    let block = new Uint8Array(Block);
    let used = 0;
    let length = 0;
    const unpacked = (filled) => (filled.packed ? Pack.unpack(filled.packed, Block) : filled);
    return {
      get length() { return length; },
      append(more) {
        for (let at = 0; at < more.length;) {
          if (used === Block) {
            const last = full.length - 1;
            const packed = last >= 0 ? Pack.pack(full[last]) : null;
            if (packed) full[last] = { packed };
            full.push(block);
            block = new Uint8Array(Block);
            used = 0;
          }
          const taken = Math.min(more.length - at, block.length - used);
          block.set(more.subarray(at, at + taken), used);
          used += taken;
          at += taken;
          length += taken;
        }
      },
      // The bytes from start (no more than a block before the end) to the end.
      tail(start) {
        const wanted = length - start;
        if (wanted <= used) return block.slice(used - wanted, used);
        const last = full[full.length - 1];
        const result = new Uint8Array(wanted);
        result.set(last.subarray(last.length - (wanted - used)), 0);
        result.set(block.subarray(0, used), wanted - used);
        return result;
      },
      all() {
        const result = new Uint8Array(length);
        full.forEach((filled, index) => result.set(unpacked(filled), index * Block));
        result.set(block.subarray(0, used), full.length * Block);
        return result;
      },
    };
  }

  // What the program wrote, kept, and drawn at the next frame.
  function show(written) {
    Session.output.append(written);
    Session.shownText += shown(written);
    Stepper.scheduleDraw();
  }

  // The dialogue's bytes as text: UTF-8 where they are UTF-8, and a byte that is not
  // shown as \xNN, so that the screen tells what was written. A character cut between
  // two writes waits for its end (last: there is no more to wait for).
  function shown(written, last = false) {
    const all = new Uint8Array(Session.unfinished.length + written.length);
    all.set(Session.unfinished);
    all.set(written, Session.unfinished.length);
    const [text, rest] = visible(all, last);
    Session.unfinished = rest;
    return text;
  }
  function finish() {
    Session.shownText += shown(new Uint8Array(0), true);
    Stepper.scheduleDraw();
  }

  // A character that steers the direction of text is shown as \uXXXX: written raw, an
  // override in a typed name would reorder the line it is on.
  const Bidi_Controls = /[\u061C\u200E\u200F\u202A-\u202E\u2066-\u2069]/g;
  const code = (number, digits) => number.toString(16).toUpperCase().padStart(digits, "0");
  // The text of all, and the bytes at its end that may begin a character still to come.
  function visible(all, last) {
    let text = "";
    let run = 0;  // where the well-formed bytes not yet decoded begin
    let i = 0;
    while (i < all.length) {
      const length = sequenceLength(all, i);
      if (length > 0) {
        i += length;
        continue;
      }
      if (!last && couldStart(all, i)) break;  // wait for the rest
      text += decoder.decode(all.subarray(run, i)) + `\\x${code(all[i], 2)}`;
      i += 1;
      run = i;
    }
    text += decoder.decode(all.subarray(run, i));
    return [text.replace(Bidi_Controls, (control) => `\\u${code(control.codePointAt(0), 4)}`), all.slice(i)];
  }

  // How long the well-formed UTF-8 sequence at all[i] is, or 0 where there is none.
  function sequenceLength(all, i) {
    const lead = all[i];
    if (lead < 0x80) return 1;
    const length = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3 : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
    if (length === 0 || i + length > all.length) return 0;
    const low = lead === 0xe0 ? 0xa0 : lead === 0xf0 ? 0x90 : 0x80;
    const high = lead === 0xed ? 0x9f : lead === 0xf4 ? 0x8f : 0xbf;
    if (all[i + 1] < low || all[i + 1] > high) return 0;
    for (let k = 2; k < length; ++k) if ((all[i + k] & 0xc0) !== 0x80) return 0;
    return length;
  }

  // Whether the bytes from all[i] to the end are the start of a sequence still to come.
  function couldStart(all, i) {
    const lead = all[i];
    if (!(lead >= 0xc2 && lead <= 0xf4)) return false;
    for (let k = i + 1; k < all.length; ++k) if ((all[k] & 0xc0) !== 0x80) return false;
    return true;
  }

  // The dialogue is kept in blocks of whole lines, the text of each joined in its last
  // text node, so a long session is a few nodes, not one a write; a block out of sight
  // is not laid out again (content-visibility in page.css), so scrolling to the end,
  // once a frame, costs the last block only.
  const Block_Size = 16384;

  // A full block out of sight is folded into one text node: its lines typed and its
  // requests' marks (nodes of their own, four a request) are kept aside as pieces and
  // put back while it is in sight, so that a session of any length is a few nodes.
  const pieces = new WeakMap();  // a folded block's: [text, "typed" or a request's number or null]
  function fold(block) {
    if (pieces.has(block) || block === Session.block) return;
    pieces.set(block, [...block.childNodes].map((node) => node.nodeType === Node.TEXT_NODE ? [node.data, null]
      : [node.textContent, node.className === "typed" ? "typed" : node.dataset.request]));
    block.replaceChildren(document.createTextNode(block.textContent));
  }
  function unfold(block) {
    const kept = pieces.get(block);
    if (!kept) return;
    pieces.delete(block);
    block.replaceChildren(...kept.map(([text, kind]) => {
      if (kind === null) return document.createTextNode(text);
      const span = document.createElement("span");
      if (kind === "typed") span.className = "typed";
      else span.dataset.request = kind;
      span.textContent = text;
      return span;
    }));
  }
  let observer = null;
  function watch(block) {
    observer ??= new IntersectionObserver((seen) => {
      for (const { target, isIntersecting } of seen) (isIntersecting ? unfold : fold)(target);
    }, { root: $("dialogue"), rootMargin: "100% 0px" });
    observer.observe(block);
  }

  // The mark where request begins, its block unfolded first; null where there is none.
  function markOf(request) {
    const blocks = $("dialogue").querySelectorAll(":scope > .block");
    let low = 0;
    let high = blocks.length - 1;
    while (low < high) {  // the last block that begins at or before the request
      const middle = Math.ceil((low + high) / 2);
      if (Number(blocks[middle].dataset.from) <= request) low = middle;
      else high = middle - 1;
    }
    // Made after that block and before the next: it is in that block.
    if (blocks.length === 0) return null;
    unfold(blocks[low]);
    return blocks[low].querySelector(`[data-request="${request}"]`);
  }

  // As a terminal keeps so many lines: the screen keeps the latest Shown_Blocks blocks
  // (8 MiB of text), and says how much came before; the dialogue saved has every byte.
  const Shown_Blocks = 512;
  let leftOut = 0;  // characters no longer shown
  function keepShown(pane) {
    const first = pane.querySelector(".block");
    observer?.unobserve(first);
    leftOut += first.textContent.length;
    first.remove();
    let said = pane.querySelector(".earlier");
    if (!said) {
      said = document.createElement("span");
      said.className = "earlier";
      pane.prepend(said);
    }
    said.textContent = `(${leftOut} earlier characters are not shown here: "Save the dialogue" keeps all of it)\n`;
  }

  // The block the next text goes in: a new one once the last is full and ends a line.
  function into(text) {
    if (!Session.block || (Session.blockLength > Block_Size && Session.blockEndsLine)) {
      const full = Session.block;
      Session.block = document.createElement("span");
      Session.block.dataset.from = String(Session.requestStarts.length);  // the first request it may mark
      if (full) watch(full);
      Session.block.className = "block";
      const pane = $("dialogue");
      pane.append(Session.block);
      if (pane.children.length > Shown_Blocks + 1) keepShown(pane);
      Session.blockLength = 0;
    }
    Session.blockLength += text.length;
    if (text !== "") Session.blockEndsLine = text.endsWith("\n");
    return Session.block;
  }

  function appendText(text) {
    if (text === "") return;
    const target = into(text);
    const last = target.lastChild;
    if (last && last.nodeType === Node.TEXT_NODE) last.appendData(text);
    else target.append(document.createTextNode(text));
  }

  // What the program wrote and the screen does not show yet, onto it.
  function flush() {
    appendText(Session.shownText);
    Session.shownText = "";
  }

  // A line given, echoed after what the program wrote before it; not part of the dialogue.
  function echo(line) {
    const span = document.createElement("span");
    span.className = "typed";
    span.textContent = visible(line, true)[0];
    flush();
    into(span.textContent).append(span);
  }

  // Where request (its number from 0) begins in the dialogue: an empty mark after the
  // line that asked for it, so that stepping a request can show its part of the dialogue.
  function markRequest(request) {
    flush();
    const mark = document.createElement("span");
    mark.dataset.request = String(request);
    into("").append(mark);
  }

  // A screen reader is told, when the program waits, what it wrote since the last line
  // given (the answer and the next question), up to its last 400 bytes from a line's
  // start; not every byte as it is written.
  function sayQuestion() {
    const from = Math.max(Session.givenAt, Session.output.length - 400);
    let said = Session.output.tail(from);
    if (from > Session.givenAt) said = said.subarray(said.indexOf(10) + 1);
    $("said").textContent = new TextDecoder().decode(said).trim() || "The program waits for a line.";
  }

  return { Pack, bytes, show, finish, flush, echo, markRequest, markOf, sayQuestion };
})();
