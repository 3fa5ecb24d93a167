// The record stack of brannoch against the floor of one new or delete per push or pop.
#include "brannoch.h"
#include "floor.h"
#include "stack.h"
#include "trace.h"
#include "trace_event.h"

using namespace brannoch;

namespace {

void Push_Top_Pop(benchmark::State &State) {
    const Stack_T Stack = Create_Stack();
    const KAPRec_T Entry{7, nullptr};
    for (int I = 0; I < 100; ++I) Push(Entry, Stack);
    bench::Count_Operations(State, 2);
    for (auto _ : State) {
        Push(Entry, Stack);
        benchmark::DoNotOptimize(Top(Stack));
        Pop(Stack);
    }
    while (Q_EmptyStack(Stack) == 0) Pop(Stack);
    Free_Stack(Stack);
}

// 100 pushes, then 100 tops and pops: the shape of one pass of the show-all command.
void Fill_And_Drain(benchmark::State &State) {
    const Stack_T Stack = Create_Stack();
    bench::Count_Operations(State, 200);
    for (auto _ : State) {
        for (int I = 0; I < 100; ++I) Push(KAPRec_T{static_cast<Key_T>(I), nullptr}, Stack);
        while (Q_EmptyStack(Stack) == 0) {
            benchmark::DoNotOptimize(Top(Stack));
            Pop(Stack);
        }
    }
    Free_Stack(Stack);
}

BENCHMARK(bench::Floor<24>)->Name("Floor: new+delete of a 24-byte node");
BENCHMARK(Push_Top_Pop)->Name("Push+Top+Pop");
BENCHMARK(Fill_And_Drain)->Name("100 Push, 100 Top+Pop");

}  // namespace

int main(int argc, char **argv) {
    // The program can turn its trace on, so the hooks' tests stay in the code measured here.
    bench::Keep(&common::Start_Trace);
    bench::Keep(&brannoch::Trace_Names);
    return bench::Run_All(argc, argv, "Floor: new+delete of a 24-byte node");
}
