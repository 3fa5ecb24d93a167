// The contract that both programs' stacks keep, as one typed test suite: each
// stack's test file runs it on a description of its stack, as GoogleTest's sample
// does for several implementations of one interface.
//
// A description D names D::Stack_T and D::Element_T and gives the stack's own
// operations (Create, Push, Pop, Top, Q_Empty, Q_Full, Free); D::Entry(N) makes an
// element that stands for the 16-bit number N, D::Number(E) answers that number,
// and D::Done(E) releases what Entry made for E.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using Numbers_T = std::vector<std::int16_t>;  // top first

template <typename D>
class StackContract : public ::testing::Test {
protected:
    // A new stack of one entry for each number, the first on top.
    static typename D::Stack_T Make(const Numbers_T &Numbers) {
        const auto Stack = D::Create();
        for (auto It = Numbers.rbegin(); It != Numbers.rend(); ++It) D::Push(D::Entry(*It), Stack);
        return Stack;
    }

    // Takes every entry off into Numbers_T, top first, releasing them and the stack.
    static Numbers_T Drain(typename D::Stack_T Stack) {
        Numbers_T Numbers;
        while (D::Q_Empty(Stack) == 0) {
            const auto Entry = D::Top(Stack);
            D::Pop(Stack);
            Numbers.push_back(D::Number(Entry));
            D::Done(Entry);
        }
        D::Free(Stack);
        return Numbers;
    }
};

TYPED_TEST_SUITE_P(StackContract);

TYPED_TEST_P(StackContract, NewStackIsEmptyAndNeverFull) {
    using D = TypeParam;
    const auto Stack = D::Create();
    EXPECT_EQ(D::Q_Empty(Stack), 1);
    EXPECT_EQ(D::Q_Full(Stack), 0);
    for (int Index = 0; Index < 1000; ++Index) D::Push(D::Entry(1), Stack);
    EXPECT_EQ(D::Q_Empty(Stack), 0);
    EXPECT_EQ(D::Q_Full(Stack), 0);
    EXPECT_EQ(this->Drain(Stack).size(), 1000u);
}

TYPED_TEST_P(StackContract, LastInFirstOutAndTopLeavesTheStack) {
    using D = TypeParam;
    const auto Stack = this->Make({3, 2, 1});
    EXPECT_EQ(D::Number(D::Top(Stack)), 3);
    EXPECT_EQ(D::Number(D::Top(Stack)), 3);  // twice: Top takes nothing off
    EXPECT_EQ(this->Drain(Stack), (Numbers_T{3, 2, 1}));
}

TYPED_TEST_P(StackContract, ExtremeValuesComeBackUnchanged) {
    EXPECT_EQ(this->Drain(this->Make({-32768, 32767, 0})), (Numbers_T{-32768, 32767, 0}));
}

TYPED_TEST_P(StackContract, MovingToASecondStackAndBackRestoresTheOrder) {
    using D = TypeParam;
    const auto Stack = this->Make({4, 3, 2, 1});
    const auto Temp = D::Create();
    while (D::Q_Empty(Stack) == 0) {
        D::Push(D::Top(Stack), Temp);
        D::Pop(Stack);
    }
    EXPECT_EQ(D::Number(D::Top(Temp)), 1);  // reversed
    while (D::Q_Empty(Temp) == 0) {
        D::Push(D::Top(Temp), Stack);
        D::Pop(Temp);
    }
    D::Free(Temp);
    EXPECT_EQ(this->Drain(Stack), (Numbers_T{4, 3, 2, 1}));
}

// A misuse fails at the stack operation the caller used.
TYPED_TEST_P(StackContract, MisuseIsAsserted) {
#if defined(NDEBUG) || !GTEST_HAS_DEATH_TEST
    GTEST_SKIP() << "assertions are off in this build, or it has no death tests";
#else
    using D = TypeParam;
    const auto Stack = D::Create();
    EXPECT_DEBUG_DEATH(D::Pop(Stack), "Pop on an empty stack");
    EXPECT_DEBUG_DEATH(D::Top(Stack), "Top of an empty stack");
    D::Push(D::Entry(1), Stack);
    EXPECT_DEBUG_DEATH(D::Free(Stack), "Free_Stack of a stack that is not empty");
    EXPECT_EQ(this->Drain(Stack), (Numbers_T{1}));
#endif
}

REGISTER_TYPED_TEST_SUITE_P(StackContract, NewStackIsEmptyAndNeverFull, LastInFirstOutAndTopLeavesTheStack,
                            ExtremeValuesComeBackUnchanged, MovingToASecondStackAndBackRestoresTheOrder,
                            MisuseIsAsserted);
