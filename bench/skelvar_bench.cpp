// Each stack operation of skelvar and each recursive utility on a 100-element stack,
// against the floor of one new or delete per counted push or pop.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <sstream>

#include "console.h"
#include "floor.h"
#include "rec_util.h"
#include "skelvar.h"
#include "stack.h"
#include "statistics.h"
#include "trace.h"
#include "trace_event.h"

using namespace common;
using namespace skelvar;

namespace {

constexpr int Size = 100;

bench::Null_Buffer Nowhere;
std::istringstream No_Input;

// Pushes plus pops that Body makes, as the stack module counts them.
int Counted(const std::function<void()> &Body) {
    const Stack_Counts_T Before = Stack_Counts();
    Body();
    // Each counter wraps at 16 bits: the difference is right modulo 65536, and one
    // call stays far below that.
    const Counts Made = Since(Before);
    return static_cast<std::uint16_t>(Made.Pushes) + static_cast<std::uint16_t>(Made.Pops);
}

Stack_T Filled(int First) {
    const Stack_T Stack = Create_Stack();
    for (int I = First + Size - 1; I >= First; --I) Push(static_cast<Element_T>(I), Stack);
    return Stack;
}

void Release(Stack_T Stack) {
    Make_Empty_R(Stack);
    Free_Stack(Stack);
}

// Runs Body on a 100-element stack in every iteration.
void On_Stack(benchmark::State &State, const std::function<void(Stack_T)> &Body) {
    const Stack_T Stack = Filled(1);
    bench::Count_Operations(State, Counted([&] { Body(Stack); }));
    for (auto _ : State) Body(Stack);
    Release(Stack);
}

void Push_Pop(benchmark::State &State) {
    On_Stack(State, [](Stack_T S) {
        Push(7, S);
        Pop(S);
    });
}

void Print(benchmark::State &State) {
    On_Stack(State, [](Stack_T S) { Print_Stack_R(S); });
}
void Size_Of(benchmark::State &State) {
    On_Stack(State, [](Stack_T S) { benchmark::DoNotOptimize(Get_Size_R(S)); });
}
void Copy(benchmark::State &State) {
    On_Stack(State, [](Stack_T S) { Release(Copy_Stack_R(S)); });
}
void Fill_And_Empty(benchmark::State &State) {
    On_Stack(State, [](Stack_T S) {
        for (int I = 0; I < Size; ++I) Push(static_cast<Element_T>(I), S);
        Make_Empty_R(S);
    });
}
void Member_Absent(benchmark::State &State) {
    On_Stack(State, [](Stack_T S) { benchmark::DoNotOptimize(Q_Member_R(-1, S)); });
}
void Delete_Absent(benchmark::State &State) {
    On_Stack(State, [](Stack_T S) { Delete_R(-1, S); });
}

// The complement of 1..100 with respect to 51..150, on a fresh copy of the second
// stack each time, as the complement command does.
void Complement(benchmark::State &State) {
    const Stack_T Stack1 = Filled(1);
    const Stack_T Stack2 = Filled(51);
    auto Body = [&] {
        const Stack_T Copy = Copy_Stack_R(Stack2);
        Release(Complement_R(Stack1, Copy));
        Release(Copy);
    };
    bench::Count_Operations(State, Counted(Body));
    for (auto _ : State) Body();
    Release(Stack1);
    Release(Stack2);
}

BENCHMARK(bench::Floor<16>)->Name("Floor: new+delete of a 16-byte node");
BENCHMARK(Push_Pop)->Name("Push+Pop");
BENCHMARK(Print)->Name("Print_Stack_R (100)");
BENCHMARK(Size_Of)->Name("Get_Size_R (100)");
BENCHMARK(Copy)->Name("Copy_Stack_R+Make_Empty_R (100)");
BENCHMARK(Fill_And_Empty)->Name("100 Push+Make_Empty_R");
BENCHMARK(Member_Absent)->Name("Q_Member_R absent (100)");
BENCHMARK(Delete_Absent)->Name("Delete_R absent (100)");
BENCHMARK(Complement)->Name("Complement_R (100 wrt 100)");

}  // namespace

int main(int argc, char **argv) {
    // The program can turn its trace on, so the hooks' tests stay in the code measured here.
    bench::Keep(&common::Start_Trace);
    bench::Keep(&skelvar::Trace_Names);
    common::Attach_Console(No_Input.rdbuf(), &Nowhere);  // the listings go nowhere
    return bench::Run_All(argc, argv, "Floor: new+delete of a 16-byte node");
}
