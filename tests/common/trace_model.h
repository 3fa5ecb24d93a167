// Holds the trace's own picture of the stacks against the real ones after every
// request of a traced session: a watcher that passes everything on to the trace and,
// at each request's end, reads each of the program's stacks through its public
// operations (unwatched) and compares.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console.h"
#include "trace_event.h"
#include "tracer.h"
#include "watch.h"

namespace common {
// The trace's own picture, which the tracer keeps for these tests: the entries it sees
// in Stack, bottom first, and the program's own stacks in slot order. The trace must be on.
std::vector<Trace_Item_T> Traced_Entries(const void *Stack);
std::vector<const void *> Traced_Slots();
}  // namespace common

namespace trace_model {

// Reads a stack top first through its operations, leaving it as it was: the values
// and whether each addresses a record.
using Reader_T = std::vector<common::Trace_Item_T> (*)(const void *Stack);

class Checking_Watcher_T final : public common::Watcher_T {
public:
    Checking_Watcher_T(common::Watcher_T *Inner, Reader_T Reader) : Trace(Inner), Read(Reader) {}

    bool Skimmed(const char *Function) override { return Trace->Skimmed(Function); }
    void Entered(const char *File, const char *Function, unsigned Line,
                 std::span<const common::Named_T> Arguments) override {
        if (common::watch_detail::Skimming && !Trace->Skimmed(Function)) ++Told_While_Skimming;
        Trace->Entered(File, Function, Line, Arguments);
    }
    void Left(const common::Value_T *Answer) override { Trace->Left(Answer); }
    void Statement(unsigned Line) override {
        Step();
        Trace->Statement(Line);
    }
    void Decided(unsigned Line, bool Outcome) override {
        Step();
        Trace->Decided(Line, Outcome);
    }
    void Assigned(unsigned Line, const common::Named_T &Local) override {
        Step();
        Trace->Assigned(Line, Local);
    }
    void Allocated(const void *Address, const char *Type, const common::Value_T &Fields) override {
        if (common::watch_detail::Skimming && Fields.Kind != common::Value_T::Nothing) ++Told_While_Skimming;
        Trace->Allocated(Address, Type, Fields);
    }
    void Changed(const void *Address, const char *Field, const common::Value_T &Value) override {
        if (Value.Kind != common::Value_T::Text) Step();
        Trace->Changed(Address, Field, Value);
    }
    void Freed(const void *Address) override { Trace->Freed(Address); }
    void Request_Starts(std::int16_t Index, char Letter) override {
        Trace->Request_Starts(Index, Letter);
        if (common::watch_detail::Skimming) ++Skimmed_Requests;
    }
    void Read_Number(std::int16_t Value) override { Trace->Read_Number(Value); }
    void Read_Word(std::string_view Word) override { Trace->Read_Word(Word); }
    void Refused(const char *Why) override { Trace->Refused(Why); }
    bool Stopping(const char *Message, const char *Detail) override {
        return Trace->Stopping(Message, Detail);
    }
    void Ends(int Status) override { Trace->Ends(Status); }

    void Request_Ends() override {
        Trace->Request_Ends();
        common::Watch(nullptr);  // the reading is the test's, not the program's
        const std::vector<const void *> Slots = common::Traced_Slots();
        for (std::size_t Number = 0; Number < Slots.size(); ++Number) {
            std::vector<common::Trace_Item_T> Seen = common::Traced_Entries(Slots[Number]);
            const std::vector<common::Trace_Item_T> Real = Read(Slots[Number]);
            ASSERT_EQ(Seen.size(), Real.size()) << "slot " << Number << " after request " << Requests;
            for (std::size_t Index = 0; Index < Real.size(); ++Index) {
                const common::Trace_Item_T &Traced = Seen[Seen.size() - 1 - Index];
                EXPECT_EQ(Traced.Value, Real[Index].Value) << "slot " << Number << ", entry " << Index;
                EXPECT_EQ(Traced.Record != 0, Real[Index].Record != 0)
                    << "slot " << Number << ", entry " << Index;
            }
            ++Compared;
        }
        ++Requests;
        common::Watch(this);
    }

    int Requests = 0;
    int Compared = 0;             // stacks compared
    int Skimmed_Requests = 0;     // requests that ran skimmed
    int Told_While_Skimming = 0;  // what skimming leaves out, told all the same

private:
    void Step() {
        if (common::watch_detail::Skimming) ++Told_While_Skimming;
    }

    common::Watcher_T *Trace;
    Reader_T Read;
};

inline bool Nowhere(const char * /*Text*/, std::size_t /*Length*/) { return true; }

struct Checked_T {
    int Compared;             // stacks compared
    int Skimmed_Requests;     // requests run skimmed
    int Told_While_Skimming;  // should be none
};

// Runs Run on Input with the trace of Names on and checked at every request's end,
// the first Quiet_Requests requests left out of the trace (and so skimmed).
inline Checked_T Checked_Run(void (*Run)(), const common::Trace_Names_T &Names, Reader_T Reader,
                             const std::string &Input, std::uint64_t Quiet_Requests = 0) {
    std::istringstream In(Input);
    std::ostringstream Out;
    common::Attach_Console(In.rdbuf(), Out.rdbuf());
    common::Start_Trace(common::Trace_Both, Names, Nowhere, false, Quiet_Requests);
    Checking_Watcher_T Checking(common::Watcher(), Reader);
    common::Watch(&Checking);
    Run();
    common::Stop_Watching(0);
    common::Flush_Console();
    return {Checking.Compared, Checking.Skimmed_Requests, Checking.Told_While_Skimming};
}

}  // namespace trace_model
