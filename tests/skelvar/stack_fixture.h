// Builds and takes apart stacks of skelvar, and reads its push and pop counters.
#pragma once

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <vector>

#include "console_fixture.h"
#include "stack.h"

using Elements = std::vector<Element_T>;  // top first

struct Counts {
    std::int16_t Pushes, Pops, Difference;
};

class StackTest : public ConsoleTest {
protected:
    // The counters as StackStats shows them.
    Counts Stats() {
        std::ostringstream Shown;
        Attach_Console(In.rdbuf(), Shown.rdbuf());
        StackStats();
        Attach_Console(In.rdbuf(), Out.rdbuf());
        Counts C{};
        EXPECT_EQ(
            std::sscanf(Shown.str().c_str(), "\nPushes ==> %hd\nPops ==> %hd\nPushes minus pops ==> %hd",
                        &C.Pushes, &C.Pops, &C.Difference),
            3)
            << Shown.str();
        return C;
    }

    // Pushes and pops since Start, modulo 65536.
    Counts Since(Counts Start) {
        const Counts Now = Stats();
        return {static_cast<std::int16_t>(Now.Pushes - Start.Pushes),
                static_cast<std::int16_t>(Now.Pops - Start.Pops), 0};
    }

    static Stack_T Make(const Elements &Contents) {
        const Stack_T Stack = Create_Stack();
        for (auto It = Contents.rbegin(); It != Contents.rend(); ++It) Push(*It, Stack);
        return Stack;
    }

    // The elements, top first; the stack is emptied and released.
    static Elements Drain(Stack_T Stack) {
        Elements Contents;
        while (Q_EmptyStack(Stack) == 0) {
            Contents.push_back(Top(Stack));
            Pop(Stack);
        }
        Free_Stack(Stack);
        return Contents;
    }
};
