// The trace's picture of the stack stays the real stack, request after request.
#include "trace_model.h"

#include <vector>

#include "brannoch.h"
#include "stack.h"
#include "trace.h"
#include "watched_runs.h"

namespace {

// Lists the entries top first by popping them all, then pushes them back bottom first so that the
// stack ends as it began. With 12 below 13 it lists 13, 12 and pushes 12, then 13.
std::vector<common::Trace_Item_T> Read(const void *Handle) {
    auto *const Stack = const_cast<void *>(Handle);  // read through operations that take a handle
    std::vector<brannoch::KAPRec_T> Entries;
    while (brannoch::Q_EmptyStack(Stack) == 0) {
        Entries.push_back(brannoch::Top(Stack));
        brannoch::Pop(Stack);
    }
    for (auto Entry = Entries.rbegin(); Entry != Entries.rend(); ++Entry) brannoch::Push(*Entry, Stack);
    std::vector<common::Trace_Item_T> Items;
    Items.reserve(Entries.size());
    for (const brannoch::KAPRec_T &Entry : Entries)
        Items.push_back({Entry.Key, Entry.Address != nullptr ? 1 : 0});
    return Items;
}

const char *const Session =
    "a 12 Anne 2\na 13 Bob 4\ns\nr\na 14 Cy x\na 15 Dee 1\ne\np\ns\nr\nr\nr\ns\na 16 Eve 3\nx\n";

TEST(TraceModelTest, BrannochPictureIsTheRealStack) {
    const trace_model::Checked_T Checked =
        trace_model::Checked_Run(brannoch::watched::Run_Brannoch, brannoch::Trace_Names, Read, Session);
    EXPECT_EQ(Checked.Compared, 14);
    EXPECT_EQ(Checked.Skimmed_Requests, 0);
}

// Skimmed, the records are still made, stored, named and released as they are.
TEST(TraceModelTest, BrannochSkimmedPictureIsTheRealStack) {
    const trace_model::Checked_T Checked =
        trace_model::Checked_Run(brannoch::watched::Run_Brannoch, brannoch::Trace_Names, Read, Session, 10);
    EXPECT_EQ(Checked.Compared, 14);
    EXPECT_EQ(Checked.Skimmed_Requests, 10);
    EXPECT_EQ(Checked.Told_While_Skimming, 0);
}

}  // namespace
