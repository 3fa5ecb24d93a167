// Anchors beside the floor: the same Count operations as bench/floor_session (each a
// push or a pop, in last-in first-out runs 100 deep), made through other stacks that
// hold the same elements. Built and linked as the programs are, so that they read
// against the floor and the session alike.
//
// usage: anchor_session KIND COUNT
//   c-malloc       a C stack: a struct per node, malloc and free
//   forward-list   std::forward_list: push_front, front, pop_front
//   deque-stack    std::stack on its default std::deque (blocks of nodes, not one each)
//   skelvar-stack  skelvar's own stack: Push, Top, Pop, with their counters and the
//                  trace compiled in and off, as the programs run (a fourth word,
//                  --trace, would turn it on: so the compiler keeps its tests)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <forward_list>
#include <stack>

#include "console.h"
#include "stack.h"
#include "trace.h"
#include "tracer.h"

namespace {

constexpr long Depth = 100;

// Keeps the compiler from dropping what is made and never looked at.
template <typename Value_T>
inline void Escape(Value_T &Value) {
    asm volatile("" : : "g"(&Value) : "memory");
}

// Runs Count operations through a stack with Push(value), Pop() answering the top.
template <typename Push_T, typename Pop_T>
long Run(long Count, Push_T Push, Pop_T Pop) {
    long Sum = 0;
    for (long Done = 0; Done < Count; Done += 2 * Depth) {
        for (long Index = 0; Index < Depth; ++Index) Push(static_cast<std::int16_t>(Index));
        for (long Index = 0; Index < Depth; ++Index) Sum += Pop();
    }
    return Sum;
}

struct C_Node_T {
    C_Node_T *Next;
    std::int16_t Element;
};

long C_Malloc(long Count) {
    C_Node_T *Top = nullptr;
    return Run(
        Count,
        [&](std::int16_t Element) {
            auto *const Node = static_cast<C_Node_T *>(std::malloc(sizeof(C_Node_T)));
            if (Node == nullptr) std::abort();
            *Node = {Top, Element};
            Top = Node;
            Escape(Top);
        },
        [&] {
            C_Node_T *const Old = Top;
            const std::int16_t Element = Old->Element;
            Top = Old->Next;
            std::free(Old);
            return Element;
        });
}

long Forward_List(long Count) {
    std::forward_list<std::int16_t> List;
    return Run(
        Count,
        [&](std::int16_t Element) {
            List.push_front(Element);
            Escape(List);
        },
        [&] {
            const std::int16_t Element = List.front();
            List.pop_front();
            return Element;
        });
}

long Deque_Stack(long Count) {
    std::stack<std::int16_t> Stack;
    return Run(
        Count,
        [&](std::int16_t Element) {
            Stack.push(Element);
            Escape(Stack);
        },
        [&] {
            const std::int16_t Element = Stack.top();
            Stack.pop();
            return Element;
        });
}

long Skelvar_Stack(long Count) {
    const skelvar::Stack_T Stack = skelvar::Create_Stack();
    const long Sum = Run(
        Count, [&](std::int16_t Element) { skelvar::Push(Element, Stack); },
        [&] {
            const std::int16_t Element = skelvar::Top(Stack);
            skelvar::Pop(Stack);
            return Element;
        });
    skelvar::Free_Stack(Stack);
    return Sum;
}

struct Anchor_T {
    const char *Kind;
    long (*Run)(long Count);
};

constexpr Anchor_T Anchors[] = {
    {"c-malloc", C_Malloc},
    {"forward-list", Forward_List},
    {"deque-stack", Deque_Stack},
    {"skelvar-stack", Skelvar_Stack},
};

}  // namespace

int main(int argc, char **argv) {
    if (argc == 4 && std::strcmp(argv[3], "--trace") == 0) {
        common::Attach_Standard_Console();
        common::Start_Trace(common::Trace_Json, skelvar::Trace_Names);
    }
    for (const Anchor_T &Anchor : Anchors) {
        if ((argc != 3 && argc != 4) || std::strcmp(argv[1], Anchor.Kind) != 0) continue;
        long Sum = Anchor.Run(std::atol(argv[2]));
        Escape(Sum);
        return 0;
    }
    std::fputs("usage: anchor_session c-malloc|forward-list|deque-stack|skelvar-stack COUNT\n", stderr);
    return 2;
}
