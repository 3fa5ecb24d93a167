#include "stack.h"

#include <gtest/gtest.h>

#include <vector>

using namespace brannoch;

namespace {

char Name[] = "N";

KAPRec_T Entry(StuNum_T Number) { return Make_KAPRec({Number, Name, FullTimeMod}); }

// The keys top first; the stack is emptied and released, the stored records freed.
std::vector<Key_T> Drain(Stack_T Stack) {
    std::vector<Key_T> Keys;
    while (Q_EmptyStack(Stack) == 0) {
        const KAPRec_T Top_Entry = Top(Stack);
        Pop(Stack);
        Keys.push_back(Get_KAPRecKey(Top_Entry));
        Free_RecMemory(Top_Entry);
    }
    Free_Stack(Stack);
    return Keys;
}

TEST(RecordStack, NewStackIsEmptyAndNeverFull) {
    const Stack_T Stack = Create_Stack();
    EXPECT_EQ(Q_EmptyStack(Stack), 1);
    EXPECT_EQ(Q_FullStack(Stack), 0);
    for (int I = 0; I < 1000; ++I) Push(KAPRec_T{1, nullptr}, Stack);
    EXPECT_EQ(Q_FullStack(Stack), 0);
    while (Q_EmptyStack(Stack) == 0) Pop(Stack);
    Free_Stack(Stack);
}

TEST(RecordStack, LastInFirstOutWithKeyAndAddressKept) {
    const Stack_T Stack = Create_Stack();
    const KAPRec_T A = Entry(1);
    const KAPRec_T B = Entry(2);
    const KAPRec_T C = Entry(3);
    Push(A, Stack);
    Push(B, Stack);
    Push(C, Stack);
    EXPECT_EQ(Q_EmptyStack(Stack), 0);
    EXPECT_EQ(Top(Stack).Address, C.Address);
    EXPECT_EQ(Top(Stack).Key, 3);
    Pop(Stack);
    EXPECT_EQ(Top(Stack).Address, B.Address);
    Pop(Stack);
    EXPECT_EQ(Top(Stack).Address, A.Address);
    Pop(Stack);
    EXPECT_EQ(Q_EmptyStack(Stack), 1);
    Free_Stack(Stack);
    for (const KAPRec_T &E : {A, B, C}) Free_RecMemory(E);
}

TEST(RecordStack, TopCopyStaysUsableAfterPop) {
    const Stack_T Stack = Create_Stack();
    Push(Entry(7), Stack);
    Push(Entry(8), Stack);
    const KAPRec_T Taken = Top(Stack);
    Pop(Stack);
    EXPECT_EQ(Get_DataRec(Taken).StuNum, 8);
    Push(Taken, Stack);  // back again, the same stored record
    EXPECT_EQ(Drain(Stack), (std::vector<Key_T>{8, 7}));
}

TEST(RecordStack, SameEntryTwiceSharesOneStoredRecord) {
    const Stack_T Stack = Create_Stack();
    const KAPRec_T Shared = Entry(5);
    Push(Shared, Stack);
    Push(Shared, Stack);
    Pop(Stack);
    EXPECT_EQ(Top(Stack).Address, Shared.Address);
    EXPECT_EQ(Get_DataRec(Top(Stack)).StuNum, 5);
    EXPECT_EQ(Drain(Stack), (std::vector<Key_T>{5}));
}

TEST(RecordStack, MovingToASecondStackAndBackRestoresTheOrder) {
    const Stack_T Stack = Create_Stack();
    const StuNum_T Numbers[] = {1, 2, 3, 4};
    for (const StuNum_T N : Numbers) Push(Entry(N), Stack);
    const Stack_T Temp = Create_Stack();
    while (Q_EmptyStack(Stack) == 0) {
        Push(Top(Stack), Temp);
        Pop(Stack);
    }
    EXPECT_EQ(Top(Temp).Key, 1);  // reversed
    while (Q_EmptyStack(Temp) == 0) {
        Push(Top(Temp), Stack);
        Pop(Temp);
    }
    EXPECT_EQ(Q_EmptyStack(Temp), 1);
    Free_Stack(Temp);
    EXPECT_EQ(Drain(Stack), (std::vector<Key_T>{4, 3, 2, 1}));
}

TEST(RecordStackDeathTest, EmptyAndNotEmptyAreAsserted) {
#ifdef NDEBUG
    GTEST_SKIP() << "assertions are off in this build";
#endif
    const Stack_T Stack = Create_Stack();
    EXPECT_DEBUG_DEATH(Pop(Stack), "Pop on an empty stack");
    EXPECT_DEBUG_DEATH(Top(Stack), "Top of an empty stack");
    Push(KAPRec_T{1, nullptr}, Stack);
    EXPECT_DEBUG_DEATH(Free_Stack(Stack), "Free_Stack of a stack that is not empty");
    Pop(Stack);
    Free_Stack(Stack);
}

}  // namespace
