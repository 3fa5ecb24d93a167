/*
 * Checks the linked sequence through its current position, which each insert, append, delete and
 * move either keeps or shifts. A test builds a sequence, asserts on the position, then compares
 * the whole order with Walk, which resets the position to the head. Release ends a test, because a
 * sequence has to be emptied before it is freed. The position can also lie past the end, where
 * there is no current node, and several tests turn on that state.
 */
#include "sequence.h"

#include <gtest/gtest.h>

#include <vector>

using namespace skelvar;

namespace {

// The elements first to last; the position ends at the head.
std::vector<Element_T> Walk(Sequence_T Sequence) {
    std::vector<Element_T> Elements;
    Go_To_Head(Sequence);
    // Get_Current needs a current node, and an empty sequence has none even after Go_To_Head.
    if (Q_Empty(Sequence) == 1) return Elements;
    for (;;) {
        Elements.push_back(Get_Current(Sequence));
        // Tested before moving on, so the walk stops on the last node and never reads past the
        // end.
        if (Q_At_End(Sequence) == 1) break;
        Go_To_Next(Sequence);
    }
    Go_To_Head(Sequence);
    return Elements;
}

void Release(Sequence_T Sequence) {
    // From the head, each delete makes the next node first and current, so the loop can go on
    // until nothing is left.
    Go_To_Head(Sequence);
    while (Q_Empty(Sequence) == 0) Delete_Current(Sequence);
    Free_Sequence(Sequence);
}

using Order = std::vector<Element_T>;

TEST(Sequence, NewSequenceIsEmptyAndNeverFull) {
    const Sequence_T Sequence = Create_Sequence();
    EXPECT_EQ(Q_Empty(Sequence), 1);
    EXPECT_EQ(Q_Full(Sequence), 0);
    Free_Sequence(Sequence);
}

TEST(Sequence, AppendInsertAndWalkPastTheEnd) {
    const Sequence_T Sequence = Create_Sequence();
    Append_After_Current(10, Sequence);
    Append_After_Current(30, Sequence);
    // Neither call moves the position: 30 went in after 10, 20 goes in before it, and 10 stays
    // current.
    Insert_Before_Current(20, Sequence);
    EXPECT_EQ(Get_Current(Sequence), 10);
    Go_To_Next(Sequence);
    EXPECT_EQ(Get_Current(Sequence), 30);
    EXPECT_EQ(Q_At_End(Sequence), 1);
    Go_To_Next(Sequence);  // past the end
    // With no current node to insert before, the new element goes last; 50 then follows 40 in the
    // same way.
    Insert_Before_Current(40, Sequence);
    Insert_Before_Current(50, Sequence);  // the position stays past the end
    Go_To_Head(Sequence);
    EXPECT_EQ(Get_Current(Sequence), 20);
    EXPECT_EQ(Walk(Sequence), (Order{20, 10, 30, 40, 50}));
    Release(Sequence);
}

TEST(Sequence, DeletingALaterNodeReturnsToTheHead) {
    const Sequence_T Sequence = Create_Sequence();
    Append_After_Current(10, Sequence);
    // Each append lands directly after 10, so the later 30 comes between 10 and 40.
    Append_After_Current(40, Sequence);
    Append_After_Current(30, Sequence);
    Insert_Before_Current(20, Sequence);  // 20, 10, 30, 40 with 10 current
    Go_To_Next(Sequence);
    ASSERT_EQ(Get_Current(Sequence), 30);
    Delete_Current(Sequence);
    // The position goes back to the head, not on to 40, the neighbour of the deleted node.
    EXPECT_EQ(Get_Current(Sequence), 20);
    EXPECT_EQ(Walk(Sequence), (Order{20, 10, 40}));
    Release(Sequence);
}

TEST(Sequence, DeletingTheFirstNodeMakesTheSecondFirstAndCurrent) {
    const Sequence_T Sequence = Create_Sequence();
    Append_After_Current(1, Sequence);
    Append_After_Current(2, Sequence);  // 1, 2
    Delete_Current(Sequence);
    EXPECT_EQ(Get_Current(Sequence), 2);
    // 2 is now first and last at once.
    EXPECT_EQ(Q_At_End(Sequence), 1);
    Delete_Current(Sequence);
    EXPECT_EQ(Q_Empty(Sequence), 1);
    Append_After_Current(3, Sequence);  // usable again once empty
    EXPECT_EQ(Walk(Sequence), (Order{3}));
    Release(Sequence);
}

TEST(Sequence, InsertIntoEmptyLeavesNoCurrentNodeUntilGoToHead) {
    const Sequence_T Sequence = Create_Sequence();
    // Unlike an append to an empty sequence, this does not make the new node current.
    Insert_Before_Current(7, Sequence);
    EXPECT_EQ(Q_Empty(Sequence), 0);
    Insert_Before_Current(8, Sequence);  // still past the end: appended after 7
    Go_To_Head(Sequence);
    EXPECT_EQ(Get_Current(Sequence), 7);
    EXPECT_EQ(Walk(Sequence), (Order{7, 8}));
    Release(Sequence);
}

TEST(Sequence, InsertAtALaterNodeLinksBetweenNeighbours) {
    const Sequence_T Sequence = Create_Sequence();
    Append_After_Current(1, Sequence);
    Append_After_Current(3, Sequence);
    // 3 is current and has a node before it, so the insert must relink 1 to the new 2 as well as 2
    // to 3.
    Go_To_Next(Sequence);
    Insert_Before_Current(2, Sequence);
    EXPECT_EQ(Get_Current(Sequence), 3);
    EXPECT_EQ(Walk(Sequence), (Order{1, 2, 3}));
    Release(Sequence);
}

TEST(Sequence, DeletingTheLastNodeFromALaterPositionLeavesTheRest) {
    const Sequence_T Sequence = Create_Sequence();
    Append_After_Current(10, Sequence);
    Append_After_Current(30, Sequence);
    Append_After_Current(20, Sequence);  // 10, 20, 30 with 10 current
    Go_To_Next(Sequence);
    Go_To_Next(Sequence);
    ASSERT_EQ(Q_At_End(Sequence), 1);
    Delete_Current(Sequence);
    EXPECT_EQ(Get_Current(Sequence), 10);
    EXPECT_EQ(Walk(Sequence), (Order{10, 20}));
    // 10 is current after the delete, so one step reaches 20, which must now count as the end.
    Go_To_Next(Sequence);
    EXPECT_EQ(Q_At_End(Sequence), 1) << "the new last node ends the links";
    Release(Sequence);
}

TEST(Sequence, GoToHeadOnAnEmptySequenceLeavesItEmpty) {
    const Sequence_T Sequence = Create_Sequence();
    Go_To_Head(Sequence);
    EXPECT_EQ(Q_Empty(Sequence), 1);
    Append_After_Current(5, Sequence);  // an empty sequence needs no current node here
    EXPECT_EQ(Walk(Sequence), (Order{5}));
    Release(Sequence);
}

// The preconditions that the header states are asserted where they are stated.
TEST(SequenceDeathTest, OperationsThatNeedACurrentNodeAssertIt) {
#if defined(NDEBUG) || !GTEST_HAS_DEATH_TEST
    GTEST_SKIP() << "assertions are off in this build, or it has no death tests";
#else
    const Sequence_T Sequence = Create_Sequence();
    Insert_Before_Current(1, Sequence);  // past the end: no current node
    // The statement dies in a child process, so the sequence here is unchanged for the next check.
    // The second argument is matched against the assertion's text, so renaming the variable or
    // rewording the message in the sequence code fails this test.
    EXPECT_DEBUG_DEATH(Get_Current(Sequence), "Current != nullptr");
    EXPECT_DEBUG_DEATH(Delete_Current(Sequence), "Old != nullptr");
    EXPECT_DEBUG_DEATH(Free_Sequence(Sequence), "not empty");
    // Go_To_Head inside Release gives the lone node a position again, so it can be deleted and the
    // sequence freed.
    Release(Sequence);
#endif
}

}  // namespace
