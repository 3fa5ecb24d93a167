#include "stack.h"

#include <gtest/gtest.h>

#include <vector>

#include "stack_contract.h"

using namespace brannoch;

namespace {

char Name[] = "N";

KAPRec_T Entry(StuNum_T Number) { return Make_KAPRec({Number, Name, FullTimeMod}); }

}  // namespace

// brannoch's stack for the contract both stacks keep: an element is a key-and-pointer
// record whose key is its number, addressing a stored record of its own. Named outside
// any anonymous namespace, so that the tests are named after it.
struct Brannoch_Stack {
    using Stack_T = brannoch::Stack_T;
    using Element_T = brannoch::Element_T;
    static Stack_T Create() { return Create_Stack(); }
    static void Push(Element_T Element, Stack_T Stack) { brannoch::Push(Element, Stack); }
    static void Pop(Stack_T Stack) { brannoch::Pop(Stack); }
    static Element_T Top(Stack_T Stack) { return brannoch::Top(Stack); }
    static std::int16_t Q_Empty(Stack_T Stack) { return Q_EmptyStack(Stack); }
    static std::int16_t Q_Full(Stack_T Stack) { return Q_FullStack(Stack); }
    static void Free(Stack_T Stack) { Free_Stack(Stack); }
    static Element_T Entry(std::int16_t Number) { return ::Entry(Number); }
    static std::int16_t Number(Element_T Element) { return Get_KAPRecKey(Element); }
    static void Done(Element_T Element) { Free_RecMemory(Element); }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Brannoch, StackContract, Brannoch_Stack);

namespace {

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

TEST(RecordStack, EntriesKeepTheirKeyAndAddress) {
    const Stack_T Stack = Create_Stack();
    const KAPRec_T A = Entry(1);
    const KAPRec_T B = Entry(2);
    const KAPRec_T C = Entry(3);
    Push(A, Stack);
    Push(B, Stack);
    Push(C, Stack);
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

// The stack never looks inside its elements: an entry that addresses nothing is
// pushed and popped all the same.
TEST(RecordStack, EntriesAreNeverLookedInto) {
    const Stack_T Stack = Create_Stack();
    Push(KAPRec_T{1, nullptr}, Stack);
    EXPECT_EQ(Top(Stack).Address, nullptr);
    Pop(Stack);
    Free_Stack(Stack);
}

}  // namespace
