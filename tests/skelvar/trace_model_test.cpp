// The trace's picture of the six stacks stays the real stacks, request after request.
#include "trace_model.h"

#include <vector>

#include "skelvar.h"
#include "stack.h"
#include "trace.h"
#include "watched_runs.h"

namespace {

std::vector<common::Trace_Item_T> Read(const void *Handle) {
    auto *const Stack = const_cast<void *>(Handle);  // read through operations that take a handle
    std::vector<common::Trace_Item_T> Entries;
    while (skelvar::Q_EmptyStack(Stack) == 0) {
        Entries.push_back({skelvar::Top(Stack)});
        skelvar::Pop(Stack);
    }
    for (auto Entry = Entries.rbegin(); Entry != Entries.rend(); ++Entry) skelvar::Push(Entry->Value, Stack);
    return Entries;
}

const char *const Session =
    "s 0 20 1\ns 1 30 2\nc 0 3\nc 3 3\nw 0 1 2\nw 1 0 1\nw 2 2 2\nd 50 0\nd 1000 1\nt 7 0\nb 2\n"
    "s 4 100 9\nw 4 0 0\nc 0 4\np 4\ns 5 0 0\nq\nd x 1\nw 0 1 7\na\nx\n";

TEST(TraceModelTest, SkelvarPictureIsTheRealStacks) {
    const trace_model::Checked_T Checked =
        trace_model::Checked_Run(skelvar::watched::Run_Skelvar, skelvar::Trace_Names, Read, Session);
    EXPECT_EQ(Checked.Compared, 6 * 20);
    EXPECT_EQ(Checked.Skimmed_Requests, 0);
}

// Requests left out of the trace are skimmed: told only the calls that change the
// picture, which stays the real stacks.
TEST(TraceModelTest, SkelvarSkimmedPictureIsTheRealStacks) {
    const trace_model::Checked_T Checked =
        trace_model::Checked_Run(skelvar::watched::Run_Skelvar, skelvar::Trace_Names, Read, Session, 15);
    EXPECT_EQ(Checked.Compared, 6 * 20);
    EXPECT_EQ(Checked.Skimmed_Requests, 15);
    EXPECT_EQ(Checked.Told_While_Skimming, 0);
}

}  // namespace
