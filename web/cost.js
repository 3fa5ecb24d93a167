// The cost table of the recursive utilities, proved by the run: for each request, the
// pushes and pops the table predicts from the stacks as each utility starts, beside
// those the trace measured. They never differ; a mark says so if they do.
"use strict";

const Cost = (() => {
  // The topmost position of element in entries (top first), or -1.
  const topmost = (entries, element) => entries.indexOf(element);

  // The table: [pops, pushes] of one outermost call, from its stacks at its start.
  function utility(call, stacks) {
    const entries = (index) => stacks.get(call.stacks[index].name) || [];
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
    const size = (stacksAtStart.get("stack") || []).length;
    switch (`${request.program}:${request.request}`) {
      case "skelvar:s": return accepted(3) && answers[1] <= 100 && answers[0] >= 0 && answers[0] <= 5
        ? [0, Math.max(0, answers[1])] : [0, 0];
      case "brannoch:a": return accepted(3) ? [0, 1] : [0, 0];
      case "brannoch:r": return size > 0 ? [1, 0] : [0, 0];
      case "brannoch:s": return [2 * size, 2 * size];
      default: return [0, 0];
    }
  }

  // Follows the events as they come: before is the state before event.
  function follower(program) {
    const records = [];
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
          records.push({ index: open.index, letter: open.letter, predicted: [open.pushes + pushes, open.pops + pops],
                         measured: [event.pushes, event.pops], size: open.sizes });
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

  function csv(records) {
    return "index,request,predicted_pushes,predicted_pops,measured_pushes,measured_pops,size\n" +
      records.map((r) => [r.index, r.letter, ...r.predicted, ...r.measured, r.size].join(",")).join("\n") + "\n";
  }

  return { follower, draw, csv, utility };
})();
