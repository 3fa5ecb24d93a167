// The cost table of the recursive utilities, proved by the run: for each request, the
// pushes and pops the table predicts from the stacks as each utility starts, beside
// those the trace measured. They never differ; a mark says so if they do.
"use strict";

const Cost = (() => {
  // The topmost position of element in entries (top first), or -1.
  const topmost = (entries, element) => entries.indexOf(element);

  // The table: [pops, pushes] of one outermost call, from its stacks at its start.
  function utility(call, stacks) {
    const entries = (index) => Picture.top(stacks.get(call.stacks[index].name));
    const n = entries(0).length;
    const k = call.element !== undefined ? topmost(entries(0), call.element) : -1;
    switch (call.function) {
      case "Print_Stack_R":
      case "Get_Size_R": return [n, n];
      case "Copy_Stack_R": return [n, 2 * n];
      case "Make_Empty_R": return [n, 0];
      case "Q_Member_R": return k >= 0 ? [k, k] : [n, n];
      case "Delete_R": return k >= 0 ? [k + 1, k] : [n, n];
      case "Complement_R": {  // each element of the first stack tested against the second as it then is
        const second = entries(1).slice();
        let pops = n;
        let pushes = n;
        for (const element of entries(0)) {
          const at = topmost(second, element);
          if (at >= 0) {
            pops += 2 * at + 1;
            pushes += 2 * at;
            second.splice(at, 1);
          } else {
            pops += second.length;
            pushes += second.length;
            pushes += 1;  // kept: pushed into the result
          }
        }
        return [pops, pushes];
      }
      default: return [0, 0];
    }
  }

  // What a command pushes and pops itself, outside the utilities: skelvar's set-up its
  // count; brannoch's append one push, remove one pop, show all two of each an entry.
  function own(request, stacksAtStart) {
    const answers = request.answers;
    const accepted = (count) => answers.length === count && answers.every((a) => typeof a !== "object");
    const size = Picture.sizeOf(stacksAtStart.get("stack"));
    switch (`${request.program}:${request.request}`) {
      case "skelvar:s": return accepted(3) && answers[1] <= 100 && answers[0] >= 0 && answers[0] <= 5
        ? [0, Math.max(0, answers[1])] : [0, 0];
      case "brannoch:a": return accepted(3) ? [0, 1] : [0, 0];
      case "brannoch:r": return size > 0 ? [1, 0] : [0, 0];
      case "brannoch:s": return [2 * size, 2 * size];
      default: return [0, 0];
    }
  }

  // A request's record: { index, letter, predicted: [pushes, pops], measured: [pushes, pops], size },
  // kept as a row of Rows (its columns below).
  const recordOf = (cells, at) => ({ index: cells[at], letter: letterOf(cells[at + 1]), predicted: [cells[at + 2], cells[at + 3]],
                                     measured: [cells[at + 4], cells[at + 5]], size: cells[at + 6] });
  const Letter = 1;
  const Predicted = 2;
  const Measured = 4;
  const Size = 6;
  // Follows the events as they come: before is the state before event.
  function follower(program) {
    const records = new Rows(7, recordOf);
    let open = null;
    return {
      records,
      before(event, state) {
        if (event.event === "request_start") open = { index: event.index, letter: event.request, pops: 0, pushes: 0,
          start: new Map(state.stacks), sizes: 0 };
        if (!open) return;
        if (event.event === "call" && event.depth === 1) {
          const [pops, pushes] = utility(event, state.stacks);
          open.pops += pops;
          open.pushes += pushes;
          open.sizes = Math.max(open.sizes, event.stacks.reduce((sum, s) => sum + s.size, 0));
        }
        if (event.event === "request") {
          const [pops, pushes] = own({ ...event, program }, open.start);
          records.push(open.index, letterCode(open.letter), open.pushes + pushes, open.pops + pops, event.pushes, event.pops,
                       open.sizes || (program === "brannoch" ? Picture.sizeOf(open.start.get("stack")) : 0));
          open = null;
        }
      },
    };
  }

  // The latest requests' lines, each with its cost predicted and measured.
  function draw(records, list, shown = 12) {
    list.replaceChildren(...records.slice(-shown).map((r) => {
      const item = document.createElement("li");
      Object.assign(item.dataset, { cost: "", index: String(r.index), predicted: r.predicted.join(" "),
                                    measured: r.measured.join(" ") });
      const agree = r.predicted[0] === r.measured[0] && r.predicted[1] === r.measured[1];
      item.className = agree ? "" : "differs";
      item.textContent = `${r.index} ${r.letter}: the table says ${r.predicted[0]} pushes, ${r.predicted[1]} pops; ` +
        `the run made ${r.measured[0]} and ${r.measured[1]}${agree ? "" : " (they differ)"}`;
      return item;
    }));
  }

  // Each request's cost (pushes and pops) against the size of the stacks its utilities
  // worked on, a colour a request letter: a dot what the run made, a ring what the table
  // predicts, so that copy's 3n and the complement's growth show from the run itself.
  const Colours = { s: "#1f5fa8", p: "#2e7d32", b: "#6a1b9a", c: "#b35c00", t: "#00838f", d: "#ad1457", w: "#c62828",
                    a: "#555", r: "#ad1457", e: "#555" };
  // Read from the rows' cells: an object a request would be hundreds of thousands twice a second.
  function plot(records, svg) {
    const cost = (i, column) => records.get(i, column) + records.get(i, column + 1);
    const points = [];  // the requests that worked on a stack, by their rows
    let most = 1;
    let widest = 1;
    for (let i = 0; i < records.length; ++i) {
      if (records.get(i, Size) === 0) continue;
      points.push(i);
      most = Math.max(most, cost(i, Measured), cost(i, Predicted));
      widest = Math.max(widest, records.get(i, Size));
    }
    const width = 420;
    const height = 220;
    const x = (size) => 40 + (size / widest) * (width - 60);
    const y = (cost) => height - 30 - (cost / most) * (height - 50);
    const ns = "http://www.w3.org/2000/svg";
    const make = (tag, attributes, text) => {
      const element = document.createElementNS(ns, tag);
      for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, String(value));
      if (text !== undefined) element.textContent = text;
      return element;
    };
    const parts = [make("line", { x1: 40, y1: height - 30, x2: width - 10, y2: height - 30, stroke: "#1d2433" }),
      make("line", { x1: 40, y1: 10, x2: 40, y2: height - 30, stroke: "#1d2433" }),
      make("text", { x: width - 10, y: height - 8, "text-anchor": "end" }, `elements in the stacks worked on (up to ${widest})`),
      make("text", { x: 44, y: 20 }, `pushes + pops (up to ${most})`)];
    // One path a letter for the dots and one for the rings, however many requests.
    const circle = (cx, cy, r) => `M${(cx - r).toFixed(1)} ${cy.toFixed(1)}a${r} ${r} 0 1 0 ${2 * r} 0a${r} ${r} 0 1 0 ${-2 * r} 0`;
    const letters = [...new Set(points.map((i) => records.get(i, Letter)))].map(letterOf).sort();
    for (const letter of letters) {
      const mine = points.filter((i) => records.get(i, Letter) === letterCode(letter));
      const colour = Colours[letter] || "#333";
      const dots = (column, r) => mine.map((i) => circle(x(records.get(i, Size)), y(cost(i, column)), r)).join("");
      parts.push(make("path", { d: dots(Predicted, 5), fill: "none", stroke: colour, "data-series": `${letter} predicted` }));
      parts.push(make("path", { d: dots(Measured, 2), fill: colour, "data-series": `${letter} measured` }));
    }
    letters.forEach((letter, index) =>
      parts.push(make("text", { x: 50 + index * 28, y: 36, fill: Colours[letter] || "#333" }, letter)));
    svg.setAttribute("viewBox", `0 0 ${width} ${height}`);
    svg.replaceChildren(...parts);
  }

  function csv(records) {
    return "index,request,predicted_pushes,predicted_pops,measured_pushes,measured_pops,size\n" +
      records.slice().map((r) => [r.index, r.letter, ...r.predicted, ...r.measured, r.size].join(",")).join("\n") + "\n";
  }

  return { follower, draw, plot, csv, utility };
})();
