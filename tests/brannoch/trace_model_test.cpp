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

TEST(TraceModelTest, BrannochPictureIsTheRealStack) {
    const int Compared = trace_model::Checked_Run(
        brannoch::watched::Run_Brannoch, brannoch::Trace_Names, Read,
        "a 12 Anne 2\na 13 Bob 4\ns\nr\na 14 Cy x\na 15 Dee 1\ne\np\ns\nr\nr\nr\ns\na 16 Eve 3\nx\n");
    // The session holds 14 requests before the x, counting "a 14 Cy x", whose mode is not a
    // number.
    EXPECT_EQ(Compared, 14);
}

}  // namespace
