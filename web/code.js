// The code beside the picture: the function whose line made the step shown, from the
// program's own source files as the site was built (sources.js, or source/ beside the
// page), with that line marked and the lines of the open calls in it marked more faintly.
"use strict";

const Code = (() => {
  const files = new Map();  // path: its lines, once fetched; null while on its way

  function lines(path, redraw) {
    if (files.has(path)) return files.get(path);
    if (typeof Sources !== "undefined" && Sources[path] !== undefined) {  // built into the page
      files.set(path, Sources[path].split("\n"));
      return files.get(path);
    }
    files.set(path, null);
    fetch(`source/${path}`).then((answer) => (answer.ok ? answer.text() : Promise.reject(answer.status)))
      .then((text) => { files.set(path, text.split("\n")); redraw(); })
      .catch(() => files.set(path, []));
    return null;
  }

  // The function around line (1-based): from its first line at the left margin to its
  // closing brace there.
  function around(all, line) {
    let first = line - 1;
    while (first > 0 && !/^[A-Za-z].*\)\s*(const\s*)?\{\s*$/.test(all[first])) first -= 1;
    let last = line - 1;
    while (last < all.length - 1 && all[last] !== "}") last += 1;
    return [first, last];
  }

  // Shows where event (with its file and line, and a test's outcome) was made; callers: the calling lines
  // of the open calls. redraw is called when a file arrives.
  let drawn = "";  // what the pane shows now: drawn again only when that changes
  function draw(event, callers, elements, redraw) {
    const wanted = event && event.file ? `${event.file}:${event.line}:${event.outcome}:${callers.map((c) => `${c.file}:${c.line}`)}:${files.get(event.file)?.length}` : "";
    if (wanted === drawn && wanted !== "") return;
    drawn = wanted;
    if (!event || !event.file) {
      elements.where.textContent = "No line of code for this step.";
      elements.lines.replaceChildren();
      return;
    }
    elements.where.textContent = `${event.file}, line ${event.line}`;
    const all = lines(event.file, redraw);
    if (!all || all.length === 0) {
      elements.lines.replaceChildren();
      return;
    }
    const [first, last] = around(all, event.line);
    const calling = new Set(callers.filter((c) => c.file === event.file).map((c) => c.line));
    const shown = [];
    for (let index = first; index <= last; index += 1) {
      const row = document.createElement("span");
      row.className = index + 1 === event.line ? "line now" : calling.has(index + 1) ? "line caller" : "line";
      row.dataset.number = String(index + 1);  // shown before the line by the style sheet
      row.textContent = all[index];
      if (index + 1 === event.line) Object.assign(row.dataset, { currentLine: "", file: event.file, line: String(event.line) });
      if (index + 1 === event.line && event.outcome !== undefined) row.dataset.outcome = String(event.outcome);  // a test's
      shown.push(row);
    }
    elements.lines.replaceChildren(...shown);
    toScroll = elements.lines;
  }

  // The marked line brought into sight, the page left where it is: called once the
  // page has made its changes, so that reading where the line is lays it out once.
  let toScroll = null;
  function settle() {
    const now = toScroll && toScroll.querySelector(".now");
    if (now) toScroll.scrollTop = now.offsetTop - toScroll.clientHeight / 2;
    toScroll = null;
  }

  // The names of a function's parameters, in order, from its definition in the sources
  // built into the page ([] where they are not there): "Element", "Stack".
  const parameterNames = new Map();
  function parameters(name) {
    if (parameterNames.has(name)) return parameterNames.get(name);
    let found = [];
    const definition = new RegExp(`^[A-Za-z][\\w:<>*& ]*\\b${name}\\(([^)]*)\\)\\s*\\{`);
    for (const text of typeof Sources === "undefined" ? [] : Object.values(Sources)) {
      const line = text.split("\n").find((each) => definition.test(each));
      if (line) {
        found = definition.exec(line)[1].split(",").map((each) => each.trim().split(/\s+/).pop()).filter(Boolean);
        break;
      }
    }
    parameterNames.set(name, found);
    return found;
  }

  return { draw, settle, around, parameters };
})();
