// Builds and takes apart stacks of skelvar; statistics.h reads its push and pop counters.
#pragma once

#include <cstdint>
#include <vector>

#include "console_fixture.h"
#include "stack.h"
#include "statistics.h"

using Elements = std::vector<skelvar::Element_T>;  // top first

class StackTest : public ConsoleTest {
protected:
    static skelvar::Stack_T Make(const Elements &Contents) {
        const skelvar::Stack_T Stack = skelvar::Create_Stack();
        for (auto It = Contents.rbegin(); It != Contents.rend(); ++It) skelvar::Push(*It, Stack);
        return Stack;
    }

    // The elements, top first; the stack is emptied and released.
    static Elements Drain(skelvar::Stack_T Stack) {
        Elements Contents;
        while (skelvar::Q_EmptyStack(Stack) == 0) {
            Contents.push_back(skelvar::Top(Stack));
            skelvar::Pop(Stack);
        }
        skelvar::Free_Stack(Stack);
        return Contents;
    }
};
