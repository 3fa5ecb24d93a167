// The tracer: a watcher with its own picture of the stacks, which it names and shows.
#include "tracer.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform.h"
#include "trace_event.h"
#include "watch.h"

namespace common {

Watcher_T *watch_detail::Watching = nullptr;

void Watch(Watcher_T *Watching) { watch_detail::Watching = Watching; }

void Stop_Watching(int Status) {
    Watcher_T *const Watching = watch_detail::Watching;
    watch_detail::Watching = nullptr;  // nothing is told after the end, not even by a failed write
    if (Watching != nullptr) Watching->Ends(Status);
}

namespace {

constexpr std::size_t Checkpoint_Spacing = 8;

// A stack as the tracer sees it: its name and its entries, bottom first.
struct Stack_Picture_T {
    std::string Name;
    std::vector<Trace_Item_T> Items;
};

// A call of a utility that has not yet returned.
struct Frame_T {
    const char *Function;
    std::optional<Trace_Item_T> Sought;
    const void *Stack1;
    const void *Stack2;       // null when it has one stack
    std::size_t Size_Before;  // of Stack1: a utility that answers nothing is told by what it removed
};

// The request under way: what it read and what it cost.
struct Open_Request_T {
    bool Open = false;
    bool Header_Written = false;  // its header line in the text trace
    int Index = 0;
    char Letter = 0;
    std::vector<Trace_Answer_T> Answers;
    int Pushes = 0;
    int Pops = 0;
};

class Tracer_T final : public Watcher_T {
public:
    Tracer_T(Trace_Format_T Chosen, const Trace_Names_T &Told)
        : Format(Chosen), Names(Told), Text_Wanted(Text_Asked()) {}
    Tracer_T(const Tracer_T &) = delete;
    Tracer_T &operator=(const Tracer_T &) = delete;
    ~Tracer_T() = default;

    void Made(const void *Stack) override {
        Picture(Stack).Name = Built_Name();
        Emit(Create_Event{Depth(), Name_Of(Stack)});
    }

    void Released(const void *Stack) override {
        Emit(Release_Event{Depth(), Name_Of(Stack)});
        Stacks.erase(Stack);
        std::replace(Slots.begin(), Slots.end(), Stack, static_cast<const void *>(nullptr));
    }

    void Pushed(const void *Stack, std::int16_t Value, const void *Record, const Where_T &Where) override {
        const Trace_Item_T Item{Value, Label(Record)};
        Picture(Stack).Items.push_back(Item);
        ++Request.Pushes;
        Emit(Push_Event{Depth(), Item, Shown(Stack), Where});
    }

    void Popped(const void *Stack, const Where_T &Where) override {
        std::vector<Trace_Item_T> &Items = Picture(Stack).Items;
        const Trace_Item_T Item = Items.empty() ? Trace_Item_T{} : Items.back();
        if (!Items.empty()) Items.pop_back();
        ++Request.Pops;
        Emit(Pop_Event{Depth(), Item, Shown(Stack), Where});
    }

    void Stored(const void *Record) override {
        const Trace_Record_T Shown_Record = Names.Record(Record);
        Records[Record] = ++Records_Made;
        Owners[Shown_Record.Name] = Records_Made;
        Emit(Make_Event{Depth(), {Shown_Record.Key, Records_Made}, Shown_Record.Name, Shown_Record.Mode});
    }

    void Unstored(const void *Record) override {
        Emit(Free_Event{Depth(), {Names.Record(Record).Key, Label(Record)}});
        Records.erase(Record);
    }

    // A name is known by the record it was stored with; one never stored says so.
    void Name_Released(const char *Name) override {
        int Owner = 0;
        if (const auto Found = Owners.find(Name); Found != Owners.end()) {
            Owner = Found->second;
            Owners.erase(Found);
        }
        Emit(Free_Name_Event{Depth(), Name, Owner});
    }

    void Called(const char *Function, bool Seeks, std::int16_t Sought, const void *Stack1, const void *Stack2,
                const Where_T &Where) override {
        const std::optional<Trace_Item_T> Element =
            Seeks ? std::optional<Trace_Item_T>({Sought, 0}) : std::nullopt;
        Frames.push_back({Function, Element, Stack1, Stack2, Picture(Stack1).Items.size()});
        Call_Event Event{Depth(), Function, Element, {Shown(Stack1)}, Where};
        if (Stack2 != nullptr) Event.Stacks.push_back(Shown(Stack2));
        Emit(Event);
    }

    // A utility that seeks an element and answers nothing (Delete_R) is told by what
    // it did: whether its stack lost an element.
    void Returned(const Where_T &Where) override {
        const Frame_T &Frame = Frames.back();
        const bool Removed = Picture(Frame.Stack1).Items.size() < Frame.Size_Before;
        Return(Frame.Sought ? Return_Event::Removed : Return_Event::Nothing, Removed ? 1 : 0, {}, Where);
    }

    // A number answered by a utility that seeks an element says whether it was found.
    void Answered(std::int16_t Answer, const Where_T &Where) override {
        Return(Frames.back().Sought ? Return_Event::Found : Return_Event::Size, Answer, {}, Where);
    }

    void Built(const void *Stack, const Where_T &Where) override {
        Return(Return_Event::Built, 0, Shown(Stack), Where);
    }

    void Request_Starts(std::int16_t Index, char Letter) override {
        Session = true;
        Frames.clear();
        Request = Open_Request_T{};
        Request.Open = true;
        Request.Index = Index;
        Request.Letter = Letter;
        // Asked once a request, so that a request's text lines are all there or none.
        Text_Wanted = Text_Asked();
        Emit(Request_Start_Event{Index, Letter});
    }

    void Read_Number(std::int16_t Value) override { Answer({Trace_Answer_T::Number, Value}); }
    void Read_Word(const char *Word) override { Answer({Trace_Answer_T::Word, 0, Word}); }
    void Refused(const char *Why) override { Answer({Trace_Answer_T::Refused, 0, Why}); }

    // The stacks go in full into the JSON once at least Checkpoint_Spacing times as
    // many events have passed since they last did as they hold entries, so that the
    // trace grows with the work, and the checkpoints add at most a little to it.
    void Request_Ends() override {
        Request_Event Event{Request.Index, Request.Letter, &Request.Answers, Request.Pushes, Request.Pops, {},
                            false};
        std::size_t Held = 0;
        for (const void *Stack : Slots) {
            if (Stack == nullptr) continue;
            Event.Stacks.push_back(Shown(Stack));
            Held += Event.Stacks.back().Items->size();
        }
        Event.Checkpoint = Since_Checkpoint >= Checkpoint_Spacing * Held;
        Emit(Event);
        if (Event.Checkpoint) Since_Checkpoint = 0;
        Request = Open_Request_T{};
    }

    void Slot(int Number, const void *Stack) override {
        const auto Index = static_cast<std::size_t>(Number);
        if (Slots.size() <= Index) Slots.resize(Index + 1, nullptr);
        Slots[Index] = Stack;
        std::string From = Name_Of(Stack);
        Picture(Stack).Name = Names.Slot_Name != nullptr ? Names.Slot_Name : std::to_string(Number);
        Emit(Slot_Event{Depth(), Number, Name_Of(Stack), std::move(From)});
    }

    void Ends(int Status) override {
        Emit(End_Event{Status});
        Write_Held_Lines();
    }

    void Begin() { Emit(Start_Event{Names.Program, STACK_DEMOS_VERSION}); }

    std::vector<Trace_Item_T> Entries(const void *Stack) { return Picture(Stack).Items; }

private:
    int Depth() const { return static_cast<int>(Frames.size()); }

    // --trace=both writes the text lines only while they are wanted (in the page: its pane open).
    bool Text_Asked() const { return Format != Trace_Both || Q_Text_Trace_Wanted(); }

    // A stack not seen being made (made before the trace began) starts empty and unnamed.
    Stack_Picture_T &Picture(const void *Stack) {
        const auto [Found, New] = Stacks.try_emplace(Stack);
        if (New) Found->second.Name = Names.Loose_Name;
        return Found->second;
    }

    std::string Name_Of(const void *Stack) { return Picture(Stack).Name; }

    Trace_Stack_T Shown(const void *Stack) {
        const Stack_Picture_T &Seen = Picture(Stack);
        return {Seen.Name, &Seen.Items};
    }

    int Label(const void *Record) const {
        const auto Found = Records.find(Record);
        return Found == Records.end() ? 0 : Found->second;
    }

    // What the utility that is running builds is named after it and its first stack.
    std::string Built_Name() {
        if (Frames.empty()) return Names.Loose_Name;
        const Frame_T &Maker = Frames.back();
        for (const Trace_Maker_T &Known : Names.Makers)
            if (std::string_view(Known.Function) == Maker.Function)
                return Known.Prefix + Name_Of(Maker.Stack1);
        return Names.Loose_Name;
    }

    void Return(Return_Event::Result_T Result, int Number, Trace_Stack_T Stack, const Where_T &Where) {
        const Frame_T &Frame = Frames.back();
        Emit(Return_Event{Depth(), Frame.Function, Frame.Sought, Result, Number, std::move(Stack), Where});
        Frames.pop_back();
    }

    void Answer(Trace_Answer_T Read) {
        if (Request.Open) Request.Answers.push_back(std::move(Read));
    }

    // The program's own stacks, made and put in their slots before any request, are
    // no news to a reader of the text.
    void Emit(const Trace_Event_T &Event) {
        ++Since_Checkpoint;
        if (Format != Trace_Text) Write_Json_Event(Event);
        if (Format == Trace_Json || !Text_Wanted) return;
        const bool Setting_Up =
            std::holds_alternative<Create_Event>(Event) || std::holds_alternative<Slot_Event>(Event);
        if (!Session && Setting_Up) return;
        if (Request.Open && !Request.Header_Written && !std::holds_alternative<Request_Start_Event>(Event)) {
            Request.Header_Written = true;
            Write_Text_Header({Request.Index, Request.Letter, &Request.Answers});
        }
        Write_Text_Event(Event);
    }

    Trace_Format_T Format;
    Trace_Names_T Names;
    std::unordered_map<const void *, Stack_Picture_T> Stacks;
    std::vector<const void *> Slots;                // the program's own stacks; null while released
    std::unordered_map<const void *, int> Records;  // the number of each stored record alive
    std::unordered_map<const char *, int> Owners;   // the record each stored name belongs to
    int Records_Made = 0;
    std::vector<Frame_T> Frames;  // innermost last
    Open_Request_T Request;
    std::size_t Since_Checkpoint = 0;  // events since the stacks went in full into the JSON
    bool Session = false;              // a request has been read
    bool Text_Wanted;                  // the text lines of this request are written
};

std::optional<Tracer_T> Tracer;  // the one trace of the run

}  // namespace

void Start_Trace(Trace_Format_T Format, const Trace_Names_T &Names, Trace_Sink_T Given) {
    Watch(nullptr);
    Tracer.emplace(Format, Names);
    Start_Trace_Lines(Given);
    Watch(&*Tracer);
    Tracer->Begin();
}

std::vector<Trace_Item_T> Traced_Entries(const void *Stack) { return Tracer->Entries(Stack); }

}  // namespace common
