/*
 * Checks the recursive stack utilities for the stacks they leave and for their exact cost in pops
 * and pushes. A case builds its stacks with Make, notes Stack_Counts, applies the utility and
 * takes the difference with Since before Drain reads the stacks back. Costs are exact, so a
 * utility that gives the right result by a longer way still fails. Element lists are written top
 * first throughout.
 */
#include "rec_util.h"

#include <functional>
#include <string>

#include "stack_fixture.h"

using namespace common;
using namespace skelvar;

namespace {

// One utility applied to one stack: what it writes, what it answers, what it costs.
struct UtilityCase {
    const char *Name;
    Elements Before;
    std::function<int(Stack_T)> Apply;  // answers the utility's result, or 0
    int Answer;
    Elements After;
    // Counted over Apply alone, not over building or draining the stack.
    int Pops, Pushes;
    // Left out by the silent utilities; the test then still requires that nothing was written.
    std::string Written{};
};

// GoogleTest finds this by argument-dependent lookup and shows the name in its messages in place
// of the raw bytes of the case.
void PrintTo(const UtilityCase &Case, std::ostream *Os) { *Os << Case.Name; }

class UtilityCost : public StackTest, public ::testing::WithParamInterface<UtilityCase> {};

TEST_P(UtilityCost, ResultStackAndCountedCost) {
    const UtilityCase &Case = GetParam();
    const Stack_T Stack = Make(Case.Before);
    // Noted after Make, so the pushes that build the stack stay out of the cost.
    const Stack_Counts_T Start = Stack_Counts();
    EXPECT_EQ(Case.Apply(Stack), Case.Answer);
    // Has to come before Drain, whose emptying of the stack must not enter the cost.
    const Counts Cost = Since(Start);
    EXPECT_EQ(Cost.Pops, Case.Pops);
    EXPECT_EQ(Cost.Pushes, Case.Pushes);
    EXPECT_EQ(Output(), Case.Written);
    EXPECT_EQ(Drain(Stack), Case.After);
}

// These wrappers give each utility the one signature that Apply takes; the comma operator turns a
// void call into the answer 0.
int Print(Stack_T S) { return Print_Stack_R(S), 0; }
int Size(Stack_T S) { return Get_Size_R(S); }
int Empty(Stack_T S) { return Make_Empty_R(S), 0; }
// E is captured by value because the returned function outlives this call.
std::function<int(Stack_T)> Member(Element_T E) {
    return [E](Stack_T S) { return int{Q_Member_R(E, S)}; };
}
std::function<int(Stack_T)> Delete(Element_T E) {
    return [E](Stack_T S) { return Delete_R(E, S), 0; };
}

// 1 is on top and 100 at the bottom, deep enough to show that the cost grows by one pop and one
// push an element.
Elements Hundred() {
    Elements E;
    for (int I = 1; I <= 100; ++I) E.push_back(static_cast<Element_T>(I));
    return E;
}

// A search looks at the top before popping: Member(4) on {1, 4, 7, 4} pops only the 1 and pushes
// it back, for 1 and 1. A delete does not push back what it removes: Delete(9) on {4, 7, 4, 9}
// pops four and returns three, while the absent 8 costs 4 and 4.
INSTANTIATE_TEST_SUITE_P(
    Utilities, UtilityCost,
    ::testing::Values(UtilityCase{"PrintEmpty", {}, Print, 0, {}, 0, 0, ""},
                      UtilityCase{"Print", {12, -3, 7}, Print, 0, {12, -3, 7}, 3, 3, "12 -3 7 "},
                      UtilityCase{"SizeEmpty", {}, Size, 0, {}, 0, 0},
                      UtilityCase{"SizeHundred", Hundred(), Size, 100, Hundred(), 100, 100},
                      UtilityCase{"MakeEmptyEmpty", {}, Empty, 0, {}, 0, 0},
                      UtilityCase{"MakeEmpty", {5, 4, 3}, Empty, 0, {}, 3, 0},
                      UtilityCase{"MemberOnTop", {4, 7, 4}, Member(4), 1, {4, 7, 4}, 0, 0},
                      UtilityCase{"MemberStopsAtTopmost", {1, 4, 7, 4}, Member(4), 1, {1, 4, 7, 4}, 1, 1},
                      UtilityCase{"MemberAbsent", {4, 7, 9}, Member(8), 0, {4, 7, 9}, 3, 3},
                      UtilityCase{"MemberOfEmpty", {}, Member(8), 0, {}, 0, 0},
                      UtilityCase{"DeleteTopmostOnly", {4, 7, 4, 9}, Delete(4), 0, {7, 4, 9}, 1, 0},
                      UtilityCase{"DeleteBottom", {4, 7, 4, 9}, Delete(9), 0, {4, 7, 4}, 4, 3},
                      UtilityCase{"DeleteAbsent", {4, 7, 4, 9}, Delete(8), 0, {4, 7, 4, 9}, 4, 4},
                      UtilityCase{"DeleteFromEmpty", {}, Delete(8), 0, {}, 0, 0}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// The copy's own cases, on a console with the counts at zero.
class CopyTest : public StackTest {};

// Each element leaves the original once and is pushed on both the original and the copy, so three
// elements cost 3 pops and 6 pushes.
TEST_F(CopyTest, CopyKeepsOrderAndCostsOnePopAndTwoPushesAnElement) {
    const Stack_T Stack = Make({5, 4, 3});
    const Stack_Counts_T Start = Stack_Counts();
    const Stack_T Copy = Copy_Stack_R(Stack);
    const Counts Cost = Since(Start);
    EXPECT_EQ(Cost.Pops, 3);
    EXPECT_EQ(Cost.Pushes, 6);
    // Emptying the copy first shows that the original keeps its own elements.
    EXPECT_EQ(Drain(Copy), (Elements{5, 4, 3}));
    EXPECT_EQ(Drain(Stack), (Elements{5, 4, 3}));
}

TEST_F(CopyTest, CopyOfEmptyIsANewEmptyStackAtNoCost) {
    const Stack_T Stack = Create_Stack();
    const Stack_Counts_T Start = Stack_Counts();
    const Stack_T Copy = Copy_Stack_R(Stack);
    const Counts Cost = Since(Start);
    // The copy must be a stack of its own even when there is nothing to copy.
    EXPECT_NE(Copy, Stack);
    EXPECT_EQ(Cost.Pops + Cost.Pushes, 0);
    EXPECT_EQ(Q_EmptyStack(Copy), 1);
    Free_Stack(Copy);
    Free_Stack(Stack);
}

// Make_Empty_R's own case.
class EmptyingTest : public StackTest {};

TEST_F(EmptyingTest, EmptiedStackTakesPushesAgain) {
    const Stack_T Stack = Make({1, 2});
    Make_Empty_R(Stack);
    Push(9, Stack);
    // Only 9 comes back, so nothing of 1 and 2 stayed beneath it.
    EXPECT_EQ(Drain(Stack), (Elements{9}));
}

struct ComplementCase {
    const char *Name;
    Elements Stack1, Stack2;
    // Stack2 is changed by the call: each element that cancels one of Stack1 is gone from it
    // afterwards.
    Elements Result, Stack2After;
    int Pops, Pushes;
};

void PrintTo(const ComplementCase &Case, std::ostream *Os) { *Os << Case.Name; }

class ComplementCost : public StackTest, public ::testing::WithParamInterface<ComplementCase> {};

TEST_P(ComplementCost, MultisetDifferenceAndCost) {
    const ComplementCase &Case = GetParam();
    const Stack_T Stack1 = Make(Case.Stack1);
    const Stack_T Stack2 = Make(Case.Stack2);
    const Stack_Counts_T Start = Stack_Counts();
    const Stack_T Result = Complement_R(Stack1, Stack2);
    const Counts Cost = Since(Start);
    EXPECT_EQ(Cost.Pops, Case.Pops);
    EXPECT_EQ(Cost.Pushes, Case.Pushes);
    EXPECT_EQ(Drain(Result), Case.Result);
    // Stack1, unlike Stack2, must come back whole and in its old order.
    EXPECT_EQ(Drain(Stack1), Case.Stack1);
    EXPECT_EQ(Drain(Stack2), Case.Stack2After);
}

// LowerDuplicateKept adds up as follows: taking down {4, 7, 4, 9} is 4 pops and restoring it 4
// pushes. The first 4 is found on top of {4, 1} and deleted for 1 pop. Then 7, 4 and 9 are each
// sought in {1} for 1 pop and 1 push, and each is pushed on the result. That makes 4 + 1 + 3 = 8
// pops and 4 + 3 + 3 = 10 pushes.
INSTANTIATE_TEST_SUITE_P(
    Complements, ComplementCost,
    ::testing::Values(ComplementCase{"LowerDuplicateKept", {4, 7, 4, 9}, {4, 1}, {7, 4, 9}, {1}, 8, 10},
                      ComplementCase{"AllCancelled", {3, 5}, {5, 5, 3}, {}, {5}, 8, 6},
                      ComplementCase{"EmptySecondGivesACopy", {1, 2, 3}, {}, {1, 2, 3}, {}, 3, 6},
                      ComplementCase{"EmptyFirstTouchesNothing", {}, {1, 2}, {}, {1, 2}, 0, 0},
                      ComplementCase{
                          "TopmostOccurrencesCancel", {2, 1, 2, 2}, {2, 3, 2}, {1, 2}, {3}, 11, 11}),
    [](const auto &Info) { return std::string(Info.param.Name); });

}  // namespace
