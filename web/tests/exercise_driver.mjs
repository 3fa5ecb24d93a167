// The cost exercise answered in the page as a student would, the same in Chromium and
// in Firefox: the source of one function, run in the page with the answers to give
// ([pushes, pops] each); it resolves to what each question said and how it was graded.
export const driveExercise = `async (answers) => {
  const $ = (id) => document.getElementById(id);
  const until = async (test, what) => {
    const started = performance.now();
    while (!test()) {
      if (performance.now() - started > 60000) throw new Error("the exercise never showed " + what);
      await new Promise((later) => setTimeout(later, 10));
    }
  };
  const box = $("exercise-box");
  const seen = [];
  for (const [pushes, pops] of answers) {
    await until(() => !$("exercise-form").hidden, "its question");
    const text = $("exercise-text").textContent;
    $("exercise-pushes").value = String(pushes);
    $("exercise-pops").value = String(pops);
    $("exercise-form").requestSubmit();
    await until(() => $("exercise-verdict").dataset.verdict, "its verdict");
    seen.push({ text, kind: box.dataset.question, answer: box.dataset.answer, verdict: $("exercise-verdict").dataset.verdict,
                explanation: $("exercise-explanation").textContent });
    $("exercise-next").click();
  }
  await until(() => $("exercise-form").hidden, "its end");
  return { seen, seed: box.dataset.seed, score: box.dataset.score };
}`;

// The answers a test gives for the questions kept: right for even questions, one push
// too many for odd ones; and what must then be seen.
export function exerciseScript(kept) {
  const answers = kept.questions.map((q, n) => [q.pushes + (n % 2), q.pops]);
  const right = kept.questions.filter((q, n) => n % 2 === 0).length;
  return { answers, score: `${right}/${kept.questions.length}` };
}

// What differs between the page's exercise and the one kept; [] when nothing does.
export function exerciseDiffers(kept, got) {
  const differ = [];
  if (got.seed !== String(kept.seed)) differ.push(`seed ${got.seed} shown for ${kept.seed}`);
  kept.questions.forEach((q, n) => {
    const s = got.seen[n];
    if (!s) return differ.push(`question ${n + 1} never shown`);
    if (s.text !== q.text) differ.push(`question ${n + 1}: "${s.text}" against "${q.text}"`);
    if (s.kind !== q.kind) differ.push(`question ${n + 1} is a ${s.kind}, kept a ${q.kind}`);
    if (s.answer !== `${q.pushes} ${q.pops}`) differ.push(`question ${n + 1}: the run's answer ${s.answer}, kept ${q.pushes} ${q.pops}`);
    if (s.verdict !== (n % 2 === 0 ? "right" : "wrong")) differ.push(`question ${n + 1} graded ${s.verdict}`);
    if (!/^The run made \d+ push/.test(s.explanation)) differ.push(`question ${n + 1}: no feedback by phase ("${s.explanation}")`);
  });
  const { score } = exerciseScript(kept);
  if (got.score !== score) differ.push(`score ${got.score}, not ${score}`);
  return differ;
}
