// LOOP: the request loop that both programs run.
//
// A program gives the loop its state and its request table, a set of bindings from
// lower-case letters to operations. The loop carries out the request m first, then
// writes a numbered prompt and reads the next letter, until the letter x or the end
// of input. A letter that no binding names gets the menu hint.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>

#include "console.h"
#include "watch.h"

namespace common {

// The letter that ends the loop; no table binds it.
constexpr char Exit_Letter = 'x';

// One binding of a request table: a letter and the operation it names. The operation
// takes the program's state, or takes nothing.
template <typename State_T>
struct Request_T {
    constexpr Request_T(char Bound, void (*WithState)(State_T)) : Letter(Bound), Command(WithState) {}
    constexpr Request_T(char Bound, void (*Alone)()) : Letter(Bound), Operation(Alone) {}

    void Call(State_T State) const {
        if (Command != nullptr)
            Command(State);
        else
            Operation();
    }

    char Letter;
    void (*Command)(State_T) = nullptr;
    void (*Operation)() = nullptr;
};

// Writes "\n m for menu \n", the answer to a letter without a binding.
void Write_Menu_Hint();

// Writes the prompt that shows how many letters have been read.
void Write_Request_Prompt(std::int16_t RequestCount);

namespace loop_detail {
// The loop; Told: whoever watches is told when each request read from the input
// starts, with the number of its prompt, and when it ends, bound or not (not the first
// m, which nobody typed). Only the watched copy of a program's code is told of
// requests, so that the code as written pays nothing for the trace.
template <bool Told, typename State_T, std::size_t Size>
void Run_Loop(State_T State, const Request_T<State_T> (&Table)[Size]) {
    char Request = 'm';
    std::int16_t RequestCount = 0;
    bool Typed = false;  // the request was read, not the first m
    while (Request != Exit_Letter) {
        const auto Binding =
            std::find_if(std::begin(Table), std::end(Table),
                         [Request](const Request_T<State_T> &Bound) { return Bound.Letter == Request; });
        if (Binding == std::end(Table))
            Write_Menu_Hint();
        else
            Binding->Call(State);
        if constexpr (Told)
            if (Typed && Watcher() != nullptr) Watcher()->Request_Ends();
        // A command that met the end of input has returned at once; the console
        // remembers the end, so the loop asks it rather than each command.
        if (Q_Input_Ended()) break;
        Write_Request_Prompt(RequestCount);
        if (!Read_Char(Request)) break;
        Typed = true;
        if constexpr (Told)
            if (Request != Exit_Letter && Watcher() != nullptr)
                Watcher()->Request_Starts(RequestCount, Request);
        RequestCount = static_cast<std::int16_t>(RequestCount + 1);  // wraps after 32767
    }
    if (Q_Input_Ended()) Write_Text("\n");
}
}  // namespace loop_detail

// Carries out requests until x is read or the input ends. At the end of input it
// writes "\n" before it returns, so that the farewell starts a line of its own.
// State_T is learnt from the table alone: type_identity_t keeps the state argument
// out of the deduction, so that skelvar's table of StackArray_T & takes its array.
template <typename State_T, std::size_t Size>
void Loop(std::type_identity_t<State_T> State, const Request_T<State_T> (&Table)[Size]) {
    loop_detail::Run_Loop<false, State_T>(State, Table);
}

}  // namespace common
