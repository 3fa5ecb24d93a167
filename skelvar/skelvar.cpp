/*
 * Runs an interactive session over a fixed array of stacks: the slots are filled, requests are
 * dispatched by letter from a table, and the stacks are emptied and freed at the end. A handler
 * asks for what it works on, gives up when an answer is missing or out of range, and then acts on
 * the slots through the recursive utilities. The array owns its stacks, so a handler that replaces
 * one must release the old one first.
 */
#include "skelvar.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "console.h"
#include "generator.h"
#include "loop.h"
#include "rec_util.h"
#include "stack.h"

namespace skelvar {

using common::Loop;
using common::Read_Number;
using common::Request_T;
using common::Write_Number;
using common::Write_Text;

namespace {

// Sizes the array (5 + 1 = 6 slots) and is also the bound that is checked and shown in the
// questions.
constexpr std::int16_t Highest_Stack = 5;
// Bounds the recursion too: the utilities go one call deeper per element, so a full stack of 100
// takes 101 nested calls. Copying and complementing do not make a stack longer than the one they
// start from.
constexpr std::int16_t Most_Elements = 100;  // in one set-up

// Slot k holds stack number k; every slot always holds a valid stack.
using StackArray_T = std::array<Stack_T, Highest_Stack + 1>;

// What a command asks when it wants a stack number.
struct Stack_Question_T {
    // The three texts are separate because the highest number is written between the first two,
    // and the number refused after the third.
    const char *Text;          // written before the highest stack number
    const char *Prompt_End;    // written after it
    const char *Out_Of_Range;  // written before a number outside 0 to 5
};

constexpr const char *Out_Of_Range = "\nOut of range stack number ==> ";

constexpr Stack_Question_T Set_Up_Which{"\nWhich stack is to be set up 0 to ", "==> ", Out_Of_Range};
constexpr Stack_Question_T Print_Which{"\nWhich stack is to be printed 0 to ", "==> ", Out_Of_Range};
constexpr Stack_Question_T Size_Which{"\nWhich stack's size is to be printed 0 to ", "==> ", Out_Of_Range};
constexpr Stack_Question_T Check_Which{"\nWhich stack is to be checked 0 to ", " ==> ", Out_Of_Range};
constexpr Stack_Question_T Delete_Which{"\nWhich stack is it to be deleted from 0 to ", " ==> ",
                                        Out_Of_Range};
constexpr Stack_Question_T Copy_From{"\nWhich stack is to be copied 0 to ", "==> ",
                                     "\nOut of range stack number for stack to be copied ==> "};
constexpr Stack_Question_T Copy_To{"\nWhich stack is be the copy 0 to ", "==> ",
                                   "\nOut of range stack number for copy stack ==> "};
constexpr Stack_Question_T Complement_First{"\nWhich stack is to be be complemented 0 to ", "==> ",
                                            "\nOut of range stack number for first stack ==> "};
constexpr Stack_Question_T Complement_Second{"\nWhich stack is it to be complemented wrt 0 to ", "==> ",
                                             "\nOut of range stack number for second stack ==> "};
constexpr Stack_Question_T Complement_Result{"\nWhich stack is result to be put in 0 to ", "==> ",
                                             "\nOut of range stack number for third stack ==> "};

// Puts Stack in slot StackNum, for good.
void Put(StackArray_T &Stacks, std::int16_t StackNum, Stack_T Stack) { Stacks[StackNum] = Stack; }

// Has to run before any request, since the slots start as null handles and the stack operations
// need a real one.
void Initialise(StackArray_T &Stacks) {
    for (std::size_t StackNum = 0; StackNum < Stacks.size(); ++StackNum)
        Put(Stacks, static_cast<std::int16_t>(StackNum), Create_Stack());
    Write_Text("Here we go !\n");
}

// Serves the request m as well; its letters must agree with those in Requests.
void Menu() {
    Write_Text("***\t(s)et up stack      ******************\n");
    Write_Text("***\t(p)rint stack        *****************\n");
    Write_Text("***\thow (b)ig is stack        ************\n");
    Write_Text("***\t(c)opy stack        ******************\n");
    Write_Text("***\t(t)est membership of stack ***********\n");
    Write_Text("***\t(d)elete element from stack **********\n");
    Write_Text("***\t(w)ork out complement       **********\n");
    Write_Text("***\tshow st(a)ts                **********\n");
    Write_Text("***  (m)enu\t\t\t\t\t\t  ************\n");
    Write_Text("***  e(x)it\t\t\t\t\t\t  ************\n");
}

// Empties and releases a stack that is done with: the old stack of a slot, or a temporary.
void Release(Stack_T Stack) {
    // Free_Stack demands an empty stack, so the order matters. The pops made here count in the
    // statistics.
    Make_Empty_R(Stack);
    Free_Stack(Stack);
}

void Finalise(StackArray_T &Stacks) {
    // The slots keep their old handles afterwards, so the array must not be used again.
    for (Stack_T Stack : Stacks) Release(Stack);
    Write_Text("That is it !\n");
}

// Asks Asked and reads a stack number. None when the command must end: the number
// was out of range (and Asked.Out_Of_Range has been written), or none was read.
std::optional<std::int16_t> Ask_Stack_Number(const Stack_Question_T &Asked) {
    Write_Text(Asked.Text);
    Write_Number(Highest_Stack);
    Write_Text(Asked.Prompt_End);
    std::int16_t StackNum = 0;
    if (!Read_Number(StackNum)) return std::nullopt;
    // Negative numbers are refused as well, which keeps the value fit to index the array. An
    // answer of 6 gets the out of range text followed by 6.
    if (StackNum >= 0 && StackNum <= Highest_Stack) return StackNum;
    Write_Text(Asked.Out_Of_Range);
    Write_Number(StackNum);
    return std::nullopt;
}

void Write_Empty(std::int16_t StackNum) {
    Write_Text("\nStack number ");
    Write_Number(StackNum);
    Write_Text(" is empty\n");
}

void Set_Up_Stack(StackArray_T &Stacks) {
    const auto StackNum = Ask_Stack_Number(Set_Up_Which);
    if (!StackNum) return;
    Make_Empty_R(Stacks[*StackNum]);  // before the count, so a refused count leaves it empty
    Write_Text("\nYou can have up to ");
    Write_Number(Most_Elements);
    Write_Text(" elements ");
    Write_Text("\nHow many elements ==> ");
    std::int16_t NumEls = 0;
    if (!Read_Number(NumEls)) return;
    // Exactly 100 is accepted. Zero or a negative count passes too: the seed is still asked for,
    // the loop below does not run and the stack stays empty.
    if (NumEls > Most_Elements) {
        Write_Number(NumEls);
        Write_Text(" is more than ");
        Write_Number(Most_Elements);
        return;
    }
    Write_Text("\nPlease type in any number ==> ");
    std::int16_t Seed = 0;
    if (!Read_Number(Seed)) return;
    // Seeding right before the draws makes the contents depend on the seed and the count alone,
    // whatever was set up earlier.
    Seed_Generator(Seed);
    // The last number drawn ends on top, so the listing below shows the draws in reverse order.
    for (std::int16_t Index = 1; Index <= NumEls; ++Index) Push(Draw_Element(), Stacks[*StackNum]);
    Write_Text("\n Stack is as follows \n");
    // Printing pops and pushes back what it shows: setting up 10 elements in an empty stack counts
    // 20 pushes and 10 pops in all.
    Print_Stack_R(Stacks[*StackNum]);
}

void Print_One_Stack(StackArray_T &Stacks) {
    const auto StackNum = Ask_Stack_Number(Print_Which);
    if (!StackNum) return;
    // Tested first because Print_Stack_R writes nothing at all for an empty stack.
    if (Q_EmptyStack(Stacks[*StackNum]) == 1)
        Write_Empty(*StackNum);
    else
        Print_Stack_R(Stacks[*StackNum]);
}

void Find_How_Big(StackArray_T &Stacks) {
    const auto StackNum = Ask_Stack_Number(Size_Which);
    if (!StackNum) return;
    if (Q_EmptyStack(Stacks[*StackNum]) == 1) {
        Write_Empty(*StackNum);
        return;
    }
    const std::int16_t Size = Get_Size_R(Stacks[*StackNum]);  // counted before the sentence starts
    Write_Text("\nSize of stack number ");
    Write_Number(*StackNum);
    Write_Text(" is ");
    Write_Number(Size);
}

// Asks for the element before the stack, the order in which the help text lists the answers to be
// typed ahead.
void Check_Membership(StackArray_T &Stacks) {
    Element_T Element = 0;
    Write_Text("\nType in element to be checked for ==> ");
    if (!Read_Number(Element)) return;
    const auto StackNum = Ask_Stack_Number(Check_Which);
    if (!StackNum) return;
    const bool Member = Q_Member_R(Element, Stacks[*StackNum]) == 1;
    Write_Text("\n");
    Write_Rec(Element);
    Write_Text(Member ? " is a member of \n" : " is not a member of \n");
    Print_Stack_R(Stacks[*StackNum]);
}

void Delete_Element(StackArray_T &Stacks) {
    Element_T Element = 0;
    Write_Text("\nType in element to be deleted ==> ");
    if (!Read_Number(Element)) return;
    const auto StackNum = Ask_Stack_Number(Delete_Which);
    if (!StackNum) return;
    Write_Text("\nOriginal stack is \n");
    Print_Stack_R(Stacks[*StackNum]);
    // Takes away one occurrence at most; when the element is absent both listings are the same.
    Delete_R(Element, Stacks[*StackNum]);
    Write_Text("\n\nNow it is \n");
    Print_Stack_R(Stacks[*StackNum]);
}

void Copy_Stack(StackArray_T &Stacks) {
    const auto StackNum1 = Ask_Stack_Number(Copy_From);
    if (!StackNum1) return;
    const auto StackNum2 = Ask_Stack_Number(Copy_To);
    if (!StackNum2) return;
    // The copy is made before the slot is emptied, so that a stack copied into its
    // own slot survives.
    const Stack_T Copy = Copy_Stack_R(Stacks[*StackNum1]);
    // Put merely overwrites the handle, so the old stack would leak if it were not released first.
    Release(Stacks[*StackNum2]);
    Put(Stacks, *StackNum2, Copy);
    Write_Text("\nOriginal stack was\n");
    // When both numbers are equal this slot already holds the copy, which lists the same elements
    // as the original did.
    Print_Stack_R(Stacks[*StackNum1]);
    Write_Text("\nCopy stack is\n");
    Print_Stack_R(Stacks[*StackNum2]);
}

void WorkOut_Complement(StackArray_T &Stacks) {
    const auto StackNum1 = Ask_Stack_Number(Complement_First);
    if (!StackNum1) return;
    const auto StackNum2 = Ask_Stack_Number(Complement_Second);
    if (!StackNum2) return;
    // Working on a copy keeps the second slot intact and lets both numbers name the same stack, in
    // which case every element is cancelled and the result is empty.
    const Stack_T CopyOfStack2 = Copy_Stack_R(Stacks[*StackNum2]);  // Complement_R consumes it
    const Stack_T Result = Complement_R(Stacks[*StackNum1], CopyOfStack2);
    Write_Text("\nComplement of\n");
    Print_Stack_R(Stacks[*StackNum1]);
    Write_Text("\nwith respect to\n");
    Print_Stack_R(Stacks[*StackNum2]);
    Write_Text("\nis\n");
    Print_Stack_R(Result);
    Write_Text("\n");
    // Asked after the result has been shown. A refused or missing number leaves the slots as they
    // were, and the temporaries below are still released.
    if (const auto StackNum3 = Ask_Stack_Number(Complement_Result)) {
        Release(Stacks[*StackNum3]);
        // The slot gets its own copy, so Result can be released on both paths. The target may be
        // one of the two operands, because Result shares no nodes with them.
        Put(Stacks, *StackNum3, Copy_Stack_R(Result));
    }
    Release(Result);
    Release(CopyOfStack2);
}

// Menu and StackStats take no stacks, unlike the other handlers, yet sit in the same table. There
// is no row for x, so ending the session is left to Loop.
const Request_T<StackArray_T &> Requests[] = {
    {'s', Set_Up_Stack},       {'p', Print_One_Stack},  {'b', Find_How_Big},
    {'c', Copy_Stack},         {'t', Check_Membership}, {'d', Delete_Element},
    {'w', WorkOut_Complement}, {'a', StackStats},       {'m', Menu},
};

}  // namespace

void Run_Skelvar() {
    StackArray_T Stacks{};
    Initialise(Stacks);
    // Requests leave a valid stack in each slot, which Finalise relies on when it releases them
    // all.
    Loop(Stacks, Requests);
    Finalise(Stacks);
}

}  // namespace skelvar
