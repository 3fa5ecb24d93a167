// The tracer: a watcher with its own picture of the stacks, which it names and shows.
//
// It sees the watched copy of the teaching code run, function by function, and tells
// the stack events from the calls of the stack operations (Push, Pop, Create_Stack,
// Free_Stack; brannoch's Make_KAPRec, Free_RecMemory and Free_String), whose names
// both programs share.
#include "tracer.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "console.h"
#include "platform.h"
#include "trace_event.h"
#include "watch.h"

namespace common {

namespace {

constexpr std::size_t Checkpoint_Spacing = 8;
constexpr int Most_Requests_Between_Checkpoints = 1000;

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

// What the tracer does on a function's entry or return, besides telling it.
enum Role_T : unsigned {
    Plain_Role = 0,
    Utility_Role = 1,
    Push_Role = 2,
    Pop_Role = 4,
    Create_Role = 8,
    Free_Stack_Role = 16,
    Make_Role = 32,
    Unstore_Role = 64,
    Free_Name_Role = 128,
    Slotting_Role = 256,
    Keeps_Arguments = Make_Role | Slotting_Role,  // read again on the return
};

// A call of any function of the teaching code that has not yet returned.
struct Code_Frame_T {
    const char *File;
    const char *Function;
    unsigned Line;  // the statement running
    unsigned Role;
    std::vector<Named_T> Arguments;  // when the role needs them on the return
    const void *Stack = nullptr;     // a push's stack and entry, read on its entry
    Trace_Item_T Entry{};
    std::uint32_t Page_Function = 0;  // its number in the page's channel of lines; 0: none yet
};

// The page's channel of the lines run: a word for each of the page's steps (0), each
// line and each condition (its kind, outcome, line and function), and a function's
// name and file the first time (its kind and length, then its bytes, four a word).
enum Page_Word_T : std::uint32_t { Page_Step = 0, Page_Line = 1, Page_Condition = 2, Page_Name = 3 };
constexpr std::uint32_t Page_True = 4;  // a condition's outcome
constexpr unsigned Page_Line_Shift = 3;
constexpr unsigned Page_Function_Shift = 18;  // below it, lines up to 32,767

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

// The value named Name among Given (arguments or fields), null when none is.
template <typename Named_List_T>
const Value_T *Value_Named(const Named_List_T &Given, std::string_view Name) {
    const auto Found = std::find_if(Given.begin(), Given.end(), [Name](const auto &Each) {
        // The same literal is most often the same address; else the first letter spares most.
        return Each.Name == Name.data() || ((Name.empty() || Each.Name[0] == Name[0]) && Name == Each.Name);
    });
    return Found == Given.end() ? nullptr : &Found->Value;
}

const Value_T *Argument(std::span<const Named_T> Arguments, std::string_view Name) {
    return Value_Named(Arguments, Name);
}

const Value_T *Field(const Value_T *Record, std::string_view Name) {
    return Record == nullptr ? nullptr : Value_Named(Record->Members, Name);
}

const void *Address_Of(const Value_T *Value) { return Value == nullptr ? nullptr : Value->Address; }

bool Is(const char *Function, std::string_view Name) { return Name == Function; }

// Addresses and what the tracer keeps for each, for the lookup made at every pointer
// told (a million in a long request): open addressing in a table of a power of two,
// the slot found by a multiplication, where the library's map divides by a prime.
template <typename Mapped_T>
class Address_Table_T {
public:
    Mapped_T *Find(const void *Address) {
        if (Slots.empty()) return nullptr;
        for (std::size_t At = Home(Address);; At = (At + 1) & Mask()) {
            if (Slots[At].Key == Address) return &Slots[At].Value;
            if (Slots[At].Key == nullptr) return nullptr;
        }
    }
    void Put(const void *Address, Mapped_T Value) {
        if (2 * (Used + 1) > Slots.size()) Grow();
        std::size_t At = Home(Address);
        while (Slots[At].Key != nullptr && Slots[At].Key != Address) At = (At + 1) & Mask();
        if (Slots[At].Key == nullptr) ++Used;
        Slots[At] = {Address, Value};
    }
    // The entries after it move back, so that no search stops short at the hole.
    void Erase(const void *Address) {
        if (Slots.empty()) return;
        std::size_t Hole = Home(Address);
        while (Slots[Hole].Key != Address) {
            if (Slots[Hole].Key == nullptr) return;
            Hole = (Hole + 1) & Mask();
        }
        Slots[Hole] = {};
        --Used;
        for (std::size_t Next = (Hole + 1) & Mask(); Slots[Next].Key != nullptr; Next = (Next + 1) & Mask()) {
            const std::size_t Wanted = Home(Slots[Next].Key);
            const bool Past_Hole =
                Hole < Next ? (Wanted <= Hole || Wanted > Next) : (Wanted <= Hole && Wanted > Next);
            if (!Past_Hole) continue;
            Slots[Hole] = Slots[Next];
            Slots[Next] = {};
            Hole = Next;
        }
    }

private:
    struct Slot_T {
        const void *Key = nullptr;
        Mapped_T Value{};
    };
    std::size_t Mask() const { return Slots.size() - 1; }
    std::size_t Home(const void *Address) const {
        const auto Bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(Address));
        return static_cast<std::size_t>((Bits * 0x9E3779B97F4A7C15ULL) >> 32) & Mask();
    }
    void Grow() {
        std::vector<Slot_T> Old(std::max<std::size_t>(64, 2 * Slots.size()));
        Old.swap(Slots);
        Used = 0;
        for (const Slot_T &Each : Old)
            if (Each.Key != nullptr) Put(Each.Key, Each.Value);
    }
    std::vector<Slot_T> Slots;  // made at the first entry: the trace starts with nothing allocated
    std::size_t Used = 0;
};

class Tracer_T final : public Watcher_T, public Pointer_Teller_T {
public:
    Tracer_T(Trace_Format_T Chosen, const Trace_Names_T &Told)
        : Format(Chosen),
          Names(Told),
          Text_Wanted(Text_Asked()),
          Page_Lines(Chosen == Trace_Both && Q_Code_Lines_Wanted()),
          Page_Records(Records_Asked()) {}
    Tracer_T(const Tracer_T &) = delete;
    Tracer_T &operator=(const Tracer_T &) = delete;
    ~Tracer_T() = default;

    // Skimmed, the calls with a role are all that the picture of the stacks needs.
    bool Skimmed(const char *Function) override { return Role_Of(Function) != Plain_Role; }

    void Entered(const char *File, const char *Function, unsigned Line,
                 std::span<const Named_T> Arguments) override {
        const Position_T Caller = Here();
        const unsigned Role = Role_Of(Function);
        Code.push_back({File, Function, Line, Role, {}});
        if ((Role & Keeps_Arguments) != 0) Code.back().Arguments.assign(Arguments.begin(), Arguments.end());
        if ((Role & Push_Role) != 0) To_Push(Code.back(), Arguments);
        if ((Role & Utility_Role) != 0) Called(Function, Arguments, Caller);
        if ((Role & Pop_Role) != 0) Popped(Address_Of(Argument(Arguments, "Stack")), Caller);
        if ((Role & Free_Stack_Role) != 0) Released(Address_Of(Argument(Arguments, "Stack")));
        if ((Role & Unstore_Role) != 0) Unstored(Address_Of(Field(Argument(Arguments, "KAPRec"), "Address")));
        if ((Role & Free_Name_Role) != 0 && Address_Of(Argument(Arguments, "Name")) != nullptr)
            Name_Released(Address_Of(Argument(Arguments, "Name")));
        if (!Code_Told()) return;
        if (Direct()) return Write_Compact_Enter(Function, {File, Line}, Arguments, *this);
        Shown_Fields_T Shown_Arguments = Take_Room();
        Show_Into(Shown_Arguments, Arguments);
        Trace_Event_T Event = Enter_Event{Depth(), Function, {File, Line}, std::move(Shown_Arguments)};
        Emit(Event);
        Give_Back(std::get<Enter_Event>(Event).Arguments);
    }

    // The stack events of the call come first, then its leave, at the depth it ran at.
    void Left(const Value_T *Answer) override {
        const Code_Frame_T &Frame = Code.back();
        const int Ran_At = Depth();
        const char *const Function = Frame.Function;
        const unsigned Role = Frame.Role;
        if ((Role & Push_Role) != 0) Pushed(Frame, Below());
        if ((Role & Create_Role) != 0 && Answer != nullptr) Made(Answer->Address);
        if ((Role & Make_Role) != 0 && Answer != nullptr) Stored(Frame, *Answer);
        if ((Role & Utility_Role) != 0) Returned(Answer, Here());
        if ((Role & Slotting_Role) != 0 && Names.Slotting.Slot_Argument != nullptr)
            Slot(static_cast<int>(Argument(Frame.Arguments, Names.Slotting.Slot_Argument)->Integer),
                 Address_Of(Argument(Frame.Arguments, Names.Slotting.Stack_Argument)));
        if (Code_Told() && Direct())
            Write_Compact_Leave(Answer, *this);
        else if (Code_Told())
            Emit(Leave_Event{Ran_At, Function,
                             Answer != nullptr ? std::optional<Shown_T>(Show(*Answer)) : std::nullopt});
        Code.pop_back();
    }

    void Statement(unsigned Line) override {
        Code_Frame_T &Frame = Code.back();
        Frame.Line = Line;
        if (!Code_Told()) return To_Page(Frame, Page_Line | Line << Page_Line_Shift);
        if (Direct()) return Write_Compact_Line(Line);
        Emit(Line_Event{Depth(), Frame.Function, {Frame.File, Line}});
    }

    void Decided(unsigned Line, bool Outcome) override {
        if (!Code_Told())
            return To_Page(Code.back(), Page_Condition | (Outcome ? Page_True : 0) | Line << Page_Line_Shift);
        if (Direct()) return Write_Compact_Condition(Line, Outcome);
        const Code_Frame_T &Frame = Code.back();
        Emit(Condition_Event{Depth(), Frame.Function, {Frame.File, Line}, Outcome});
    }

    // The page reads a utility's locals to name what each of its frames holds.
    void Assigned(unsigned Line, const Named_T &Local) override {
        const Code_Frame_T &Frame = Code.back();
        if (!Code_Told() && !(Format == Trace_Both && Writing() && (Frame.Role & Utility_Role) != 0)) return;
        if (Direct()) return Write_Compact_Local(Line, Local, *this);
        Emit(Local_Event{Depth(), Frame.Function, {Frame.File, Line}, Local.Name, Show(Local.Value)});
    }

    void Allocated(const void *Address, const char *Type, const Value_T &Fields) override {
        const long long Id = ++Heap_Made;
        Heap.Put(Address, Id);
        if (!Heap_Told()) return;
        if (Direct()) return Write_Compact_Allocated(Id, Type, Fields, *this);
        Emit(Heap_Event{Heap_Event::Allocated, Depth(), Id, Type, Show(Fields).Members});
    }

    void Changed(const void *Address, const char *Name, const Value_T &Value) override {
        if (Value.Kind == Value_T::Text) Texts[Address] = Value.Bytes;
        if (!Heap_Told()) return;
        if (Direct()) return Write_Compact_Changed(Heap_Id(Address), Name, Value, *this);
        Shown_Fields_T Changed_Field = Take_Room();
        Changed_Field.emplace_back(Name, Value.Kind == Value_T::Text ? Text_Shown(Value.Bytes) : Show(Value));
        Trace_Event_T Event =
            Heap_Event{Heap_Event::Changed, Depth(), Heap_Id(Address), "", std::move(Changed_Field)};
        Emit(Event);
        Give_Back(std::get<Heap_Event>(Event).Fields);
    }

    void Freed(const void *Address) override {
        const long long Id = Heap_Id(Address);
        Heap.Erase(Address);
        Texts.erase(Address);
        if (!Heap_Told()) return;
        if (Direct()) return Write_Compact_Freed(Id);
        Emit(Heap_Event{Heap_Event::Released, Depth(), Id, "", {}});
    }

    // The dialogue handed over since the last event, told before the next one.
    void Wrote(const char *Text, std::size_t Length) { Unsaid_Output.append(Text, Length); }

    void Request_Starts(std::int16_t Index, char Letter) override {
        Session = true;
        Frames.clear();
        Request = Open_Request_T{};
        Request.Open = true;
        Request.Index = Index;
        Request.Letter = Letter;
        // Asked once a request, so that a request's text lines are all there or none.
        Text_Wanted = Text_Asked();
        Page_Records = Records_Asked();
        Skim(!Writing());
        Emit(Request_Start_Event{Index, Letter});
    }

    void Read_Number(std::int16_t Value) override { Answer({Trace_Answer_T::Number, Value}); }
    void Read_Word(std::string_view Word) override { Answer({Trace_Answer_T::Word, 0, std::string(Word)}); }
    void Refused(const char *Why) override { Answer({Trace_Answer_T::Refused, 0, Why}); }

    // The stacks go in full into the JSON at the first request, and then once at
    // least Checkpoint_Spacing times as many stack events have passed since they last did as
    // they hold entries, so that the trace grows with the work and the checkpoints add
    // at most a little to it; and at least every Most_Requests_Between_Checkpoints
    // requests, so that a tool starting in the middle never has far to go.
    void Request_Ends() override {
        Request_Event Event{Request.Index, Request.Letter, &Request.Answers, Request.Pushes, Request.Pops, {},
                            false};
        std::size_t Held = 0;
        for (const void *Stack : Slots) {
            if (Stack == nullptr) continue;
            Event.Stacks.push_back(Shown(Stack));
            Held += Event.Stacks.back().Items->size();
        }
        ++Requests_Since_Checkpoint;
        Event.Checkpoint = !Checkpointed || Since_Checkpoint >= Checkpoint_Spacing * Held ||
                           Requests_Since_Checkpoint >= Most_Requests_Between_Checkpoints;
        Emit(Event);
        if (Event.Checkpoint) {
            Since_Checkpoint = 0;
            Requests_Since_Checkpoint = 0;
            Checkpointed = true;
        }
        if (Quiet_Requests > 0) --Quiet_Requests;
        Request = Open_Request_T{};
        Skim(false);  // what runs between requests (the end) is told in full
    }

    // Nothing here needs the free store, which may be what failed.
    bool Stopping(const char *Message, const char *Detail) override {
        if (Format == Trace_Text) {
            Write_Held_Lines();
            return false;
        }
        if (Format == Trace_Compact)
            Write_Compact_Stop(Message, Detail);
        else
            Write_Stop_Event(Message, Detail);
        return Q_Trace_On_Standard_Error();
    }

    void Ends(int Status) override {
        if (Format != Trace_Text) Write_Machine_Event(End_Event{Status});
        Write_Held_Lines();
    }

    void Begin() { Emit(Start_Event{Names.Program, STACK_DEMOS_VERSION}); }

    // The events of the next Requests requests are counted, never written: what follows
    // is written as the whole trace has it.
    void Quiet_For(std::uint64_t Requests) { Quiet_Requests = Requests; }

    std::vector<Trace_Item_T> Entries(const void *Stack) { return Picture(Stack).Items; }
    std::vector<const void *> Program_Stacks() const { return Slots; }

private:
    int Depth() const { return static_cast<int>(Frames.size()); }

    // Nothing is written while the first requests are left out: they are only counted.
    bool Writing() const { return Quiet_Requests == 0; }

    // --trace=both writes the text lines only while they are wanted (in the page: its pane open).
    bool Text_Asked() const { return Format != Trace_Both || Q_Error_Reads_Text(); }

    // --trace=both writes its events as the page's records while it asks for them.
    bool Records_Asked() const { return Format == Trace_Both && Q_Event_Records_Wanted(); }

    // The code's own events are the JSON and compact traces' alone: the page's
    // channel (--trace=both) has the stack events and the free store's, as many as it
    // can draw.
    bool Code_Wanted() const { return Writing() && (Format == Trace_Json || Format == Trace_Compact); }
    // Whether the code's own events are written, said where each would come; --trace=both
    // writes none of them but tells the output there, as --trace=json does, so that its
    // output events are that trace's own.
    bool Code_Told() {
        if (Format == Trace_Both) Tell_Output();
        return Code_Wanted();
    }

    // The free store's events go to the page too: it draws the linked lists from them.
    bool Heap_Told() { return Code_Told() || (Format == Trace_Both && Writing()); }

    // The compact trace writes the code's events straight from what it was told, after
    // the dialogue so far, as Emit would.
    bool Direct() {
        if (Format != Trace_Compact) return false;
        Tell_Output();
        return true;
    }

public:
    Seen_Pointer_T Seen(const void *Address) const override {
        const long long Id = Heap_Id(Address);
        if (const Stack_Picture_T *const *Stack = Stack_At.Find(Address); Stack != nullptr)
            return {Shown_T::Stack, (*Stack)->Name, Id};
        if (const int Record = Records.empty() ? 0 : Label(Address); Record != 0) {
            const auto [End, Error] = std::to_chars(Label_Text + 1, Label_Text + sizeof Label_Text, Record);
            return {Shown_T::Record, std::string_view(Label_Text, static_cast<std::size_t>(End - Label_Text)),
                    Id};
        }
        if (const auto Text = Texts.empty() ? Texts.end() : Texts.find(Address); Text != Texts.end())
            return {Shown_T::Text, Text->second, Id};
        return {Id != 0 ? Shown_T::Node : Shown_T::Address, {}, Id};
    }

private:
    // A line or condition of Frame's function for the page's channel, its function
    // named there the first time.
    void To_Page(Code_Frame_T &Frame, std::uint32_t Word) {
        if (!Page_Lines || !Writing()) return;
        assert(Word >> Page_Function_Shift == 0);
        if (Frame.Page_Function == 0) Frame.Page_Function = Page_Function(Frame);
        Write_Code_Line_Word(Word | Frame.Page_Function << Page_Function_Shift);
    }
    std::uint32_t Page_Function(const Code_Frame_T &Frame) {
        const auto [Known, New] =
            Page_Functions.try_emplace(Frame.Function, static_cast<std::uint32_t>(Page_Functions.size() + 1));
        if (!New) return Known->second;
        assert(Known->second < 1u << (32 - Page_Function_Shift));
        const std::string Text = std::string(Frame.Function) + '\n' + Frame.File;
        std::vector<std::uint32_t> Record(1 + (Text.size() + 3) / 4);
        Record[0] = Page_Name | static_cast<std::uint32_t>(Text.size()) << 2;
        for (std::size_t At = 0; At < Text.size(); ++At)
            Record[1 + At / 4] |= std::uint32_t{static_cast<unsigned char>(Text[At])} << (8 * (At % 4));
        Make_Code_Line_Room(Record.size());
        Code_Line_Words.Named = true;
        for (const std::uint32_t Word : Record) Write_Code_Line_Word(Word);
        return Known->second;
    }

    // An event for tools, in the form they asked for; each but the free store's a step
    // of the page's.
    void Write_Machine_Event(const Trace_Event_T &Event) const {
        if (Page_Lines && !std::holds_alternative<Heap_Event>(Event)) Write_Code_Line_Word(Page_Step);
        if (Format == Trace_Compact)
            Write_Compact_Event(Event);
        else if (Page_Records)
            Write_Page_Event(Event);
        else
            Write_Json_Event(Event);
    }

    bool Utility(const char *Function) const {
        return std::any_of(Names.Utilities.begin(), Names.Utilities.end(),
                           [Function](const char *Known) { return Is(Function, Known); });
    }

    // The role of Function, found by its name once and then by its address: the
    // watched copy names each function with one literal.
    unsigned Role_Of(const char *Function) {
        Known_Role_T &Recent =
            Recent_Roles[(reinterpret_cast<std::uintptr_t>(Function) >> 3) % Recent_Roles_Size];
        if (Recent.Function == Function) return Recent.Role;
        const auto [Known, New] = Roles.try_emplace(Function, Plain_Role);
        if (!New) {
            Recent = {Function, Known->second};
            return Known->second;
        }
        const std::pair<const char *, Role_T> By_Name[] = {{"Push", Push_Role},
                                                           {"Pop", Pop_Role},
                                                           {"Create_Stack", Create_Role},
                                                           {"Free_Stack", Free_Stack_Role},
                                                           {"Make_KAPRec", Make_Role},
                                                           {"Free_RecMemory", Unstore_Role},
                                                           {"Free_String", Free_Name_Role}};
        unsigned Role = Utility(Function) ? Utility_Role : Plain_Role;
        for (const auto &[Name, Named_Role] : By_Name)
            if (Is(Function, Name)) Role |= Named_Role;
        if (Names.Slotting.Function != nullptr && Is(Function, Names.Slotting.Function))
            Role |= Slotting_Role;
        Known->second = Role;
        Recent = {Function, Role};
        return Role;
    }

    // The statement running in the innermost call, and in the one below it.
    Position_T Here() const {
        return Code.empty() ? Position_T{} : Position_T{Code.back().File, Code.back().Line};
    }
    Position_T Below() const {
        if (Code.size() < 2) return {};
        const Code_Frame_T &Caller = Code[Code.size() - 2];
        return {Caller.File, Caller.Line};
    }

    // A stack not seen being made (made before the trace began) starts empty and unnamed.
    Stack_Picture_T &Picture(const void *Stack) {
        if (Stack_Picture_T *const *const Known = Stack_At.Find(Stack); Known != nullptr) return **Known;
        const auto [Found, New] = Stacks.try_emplace(Stack);
        if (New) {
            Found->second.Name = Names.Loose_Name;
            Stack_At.Put(Stack, &Found->second);  // the map's entries stay where they are
        }
        return Found->second;
    }

    std::string Name_Of(const void *Stack) { return Picture(Stack).Name; }

    Trace_Stack_T Shown(const void *Stack) {
        const Stack_Picture_T &Known = Picture(Stack);
        return {Known.Name, &Known.Items};
    }

    int Label(const void *Record) const {
        const auto Found = Records.find(Record);
        return Found == Records.end() ? 0 : Found->second;
    }

    long long Heap_Id(const void *Address) const {
        const long long *const Found = Heap.Find(Address);
        return Found == nullptr ? 0 : *Found;
    }

    static Shown_T Text_Shown(const std::string &Bytes) {
        Shown_T Text;
        Text.Kind = Shown_T::Text;
        Text.Name = Bytes;
        return Text;
    }

    // A value with each pointer told by what it designates: a stack by its name, a
    // stored record by its label, a name array by its text, a node by its id.
    Shown_T Show(const Value_T &Value) {
        Shown_T Result;
        switch (Value.Kind) {
            case Value_T::Nothing: break;
            case Value_T::Number:
            case Value_T::Truth:
                Result.Kind = Value.Kind == Value_T::Number ? Shown_T::Number : Shown_T::Truth;
                Result.Integer = Value.Integer;
                break;
            case Value_T::Text: Result = Text_Shown(Value.Bytes); break;
            case Value_T::Pointer: Result = Show_Pointer(Value.Address); break;
            case Value_T::Record:
                Result.Kind = Shown_T::Fields;
                Result.Members = Show(Value.Members);
                break;
        }
        return Result;
    }
    Shown_Fields_T Show(const std::vector<Field_T> &Fields) {
        Shown_Fields_T Shown_Fields;
        std::transform(Fields.begin(), Fields.end(), std::back_inserter(Shown_Fields),
                       [this](const Field_T &Given) { return std::pair(Given.Name, Show(Given.Value)); });
        return Shown_Fields;
    }
    void Show_Into(Shown_Fields_T &Shown_Arguments, std::span<const Named_T> Arguments) {
        for (const Named_T &Given : Arguments)
            if (Given.Value.Kind != Value_T::Nothing)
                Shown_Arguments.emplace_back(Given.Name, Show(Given.Value));
    }

    // The room of the last event's fields, kept for the next: the code's events come by
    // the million, and each would make and free its own.
    Shown_Fields_T Take_Room() { return std::move(Room); }
    void Give_Back(Shown_Fields_T &Fields) {
        Fields.clear();
        Room = std::move(Fields);
    }
    Shown_T Show_Pointer(const void *Address) {
        Shown_T Result;
        if (Address == nullptr) return Result;
        Result.Heap = Heap_Id(Address);
        if (const auto Stack = Stacks.find(Address); Stack != Stacks.end()) {
            Result.Kind = Shown_T::Stack;
            Result.Name = Stack->second.Name;
        } else if (const int Record = Label(Address); Record != 0) {
            Result.Kind = Shown_T::Record;
            Result.Name = "#" + std::to_string(Record);
        } else if (const auto Text = Texts.find(Address); Text != Texts.end()) {
            Result.Kind = Shown_T::Text;
            Result.Name = Text->second;
        } else {
            Result.Kind = Result.Heap != 0 ? Shown_T::Node : Shown_T::Address;
        }
        return Result;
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

    // A utility starts: the element it seeks when its first argument is one, and its stacks.
    void Called(const char *Function, std::span<const Named_T> Arguments, const Position_T &Caller) {
        std::optional<Trace_Item_T> Element;
        const void *Handles[2] = {nullptr, nullptr};
        std::size_t Seen_Handles = 0;
        for (const Named_T &Given : Arguments) {
            if (Given.Value.Kind == Value_T::Number && Seen_Handles == 0 && !Element)
                Element = Trace_Item_T{static_cast<std::int16_t>(Given.Value.Integer), 0};
            if (Given.Value.Kind == Value_T::Pointer && Seen_Handles < 2)
                Handles[Seen_Handles++] = Given.Value.Address;
        }
        const void *const Stack1 = Handles[0];
        const void *const Stack2 = Handles[1];
        Frames.push_back({Function, Element, Stack1, Stack2, Picture(Stack1).Items.size()});
        if (Only_Counted()) return;
        Call_Event Event{Depth(), Function, Element, {Shown(Stack1)}, Caller};
        if (Stack2 != nullptr) Event.Stacks.push_back(Shown(Stack2));
        Emit(Event);
    }

    // A utility returns at the line Where: a number is a size, or whether the element
    // sought was found; a stack is the one it built; nothing from one that seeks an
    // element (Delete_R) is told with what it did: whether its stack lost an element.
    void Returned(const Value_T *Answer, const Position_T &Where) {
        const Frame_T &Frame = Frames.back();
        if (Only_Counted()) return Frames.pop_back();
        Return_Event Event{Depth(), Frame.Function, Frame.Sought, Return_Event::Nothing, 0, {}, Where};
        if (Answer == nullptr && Frame.Sought) {
            Event.Result = Return_Event::Removed;
            Event.Number = Picture(Frame.Stack1).Items.size() < Frame.Size_Before ? 1 : 0;
        } else if (Answer != nullptr && Answer->Kind == Value_T::Pointer) {
            Event.Result = Return_Event::Built;
            Event.Stack = Shown(Answer->Address);
        } else if (Answer != nullptr) {
            Event.Result = Frame.Sought ? Return_Event::Found : Return_Event::Size;
            Event.Number = static_cast<int>(Answer->Integer);
        }
        Emit(Event);
        Frames.pop_back();
    }

    void Made(const void *Stack) {
        Picture(Stack).Name = Built_Name();
        Emit(Create_Event{Depth(), Name_Of(Stack)});
        const bool Slotting = Names.Slotting.Function != nullptr && Names.Slotting.Slot_Argument == nullptr;
        if (Slotting && std::any_of(Code.begin(), Code.end(), [](const Code_Frame_T &Frame) {
                return (Frame.Role & Slotting_Role) != 0;
            }))
            Slot(static_cast<int>(Slots.size()), Stack);
    }

    void Released(const void *Stack) {
        Emit(Release_Event{Depth(), Name_Of(Stack)});
        Stack_At.Erase(Stack);
        Stacks.erase(Stack);
        std::replace(Slots.begin(), Slots.end(), Stack, static_cast<const void *>(nullptr));
    }

    // Push starts: its entry is an element, or a key with the record it addresses.
    void To_Push(Code_Frame_T &Frame, std::span<const Named_T> Arguments) const {
        Frame.Stack = Address_Of(Argument(Arguments, "Stack"));
        const Value_T *const Entry = Argument(Arguments, "NewElement");
        if (Entry != nullptr && Entry->Kind == Value_T::Record) {
            const Value_T *const Key = Field(Entry, "Key");
            Frame.Entry = {static_cast<std::int16_t>(Key != nullptr ? Key->Integer : 0),
                           Label(Address_Of(Field(Entry, "Address")))};
        } else if (Entry != nullptr) {
            Frame.Entry = {static_cast<std::int16_t>(Entry->Integer), 0};
        }
    }

    // Push has returned.
    void Pushed(const Code_Frame_T &Frame, const Position_T &Where) {
        const void *const Stack = Frame.Stack;
        const Trace_Item_T Item = Frame.Entry;
        Picture(Stack).Items.push_back(Item);
        ++Request.Pushes;
        if (Only_Counted()) return;
        Emit(Push_Event{Depth(), Item, Shown(Stack), Where});
    }

    void Popped(const void *Stack, const Position_T &Where) {
        std::vector<Trace_Item_T> &Items = Picture(Stack).Items;
        const Trace_Item_T Item = Items.empty() ? Trace_Item_T{} : Items.back();
        if (!Items.empty()) Items.pop_back();
        ++Request.Pops;
        if (Only_Counted()) return;
        Emit(Pop_Event{Depth(), Item, Shown(Stack), Where});
    }

    // Make_KAPRec has returned the key and the address of the record it stored.
    void Stored(const Code_Frame_T &Frame, const Value_T &Answer) {
        const void *const Record = Address_Of(Field(&Answer, "Address"));
        const Value_T *const Key = Field(&Answer, "Key");
        const Value_T *const Rec = Argument(Frame.Arguments, "Rec");
        const void *const Name = Address_Of(Field(Rec, "Name"));
        const Value_T *const Mode = Field(Rec, "Mode");
        const auto Key_Value = static_cast<std::int16_t>(Key != nullptr ? Key->Integer : 0);
        Records[Record] = ++Records_Made;
        Record_Keys[Record] = Key_Value;
        Owners[Name] = Records_Made;
        const auto Text = Texts.find(Name);
        Emit(Make_Event{Depth(),
                        {Key_Value, Records_Made},
                        Text != Texts.end() ? Text->second : std::string(),
                        Names.Mode_Text != nullptr && Mode != nullptr ? Names.Mode_Text(Mode->Integer) : ""});
    }

    void Unstored(const void *Record) {
        const auto Key = Record_Keys.find(Record);
        Emit(Free_Event{Depth(), {Key != Record_Keys.end() ? Key->second : std::int16_t{0}, Label(Record)}});
        Records.erase(Record);
        Record_Keys.erase(Record);
    }

    // A name is known by the record it was stored with; one never stored says so.
    void Name_Released(const void *Name) {
        int Owner = 0;
        if (const auto Found = Owners.find(Name); Found != Owners.end()) {
            Owner = Found->second;
            Owners.erase(Found);
        }
        const auto Text = Texts.find(Name);
        Emit(Free_Name_Event{Depth(), Text != Texts.end() ? Text->second : std::string(), Owner});
    }

    void Slot(int Number, const void *Stack) {
        const auto Index = static_cast<std::size_t>(Number);
        if (Slots.size() <= Index) Slots.resize(Index + 1, nullptr);
        Slots[Index] = Stack;
        std::string From = Name_Of(Stack);
        Picture(Stack).Name = Names.Slot_Name != nullptr ? Names.Slot_Name : std::to_string(Number);
        Emit(Slot_Event{Depth(), Number, Name_Of(Stack), std::move(From)});
    }

    void Answer(Trace_Answer_T Read) {
        if (Request.Open) Request.Answers.push_back(std::move(Read));
    }

    // A stack event of a request only counted is not made: Emit would only count it.
    bool Only_Counted() {
        if (Writing()) return false;
        if (Format != Trace_Text) Tell_Output();
        ++Since_Checkpoint;
        return true;
    }

    // The program's own stacks, made and put in their slots before any request, are
    // no news to a reader of the text.
    void Emit(const Trace_Event_T &Event) {
        if (Format != Trace_Text) Tell_Output();  // the page shows the dialogue in step, from --trace=both's
        if (Text_Event(Event)) ++Since_Checkpoint;  // the stack events: the same in every format
        if (!Writing()) return;
        if (Format != Trace_Text) Write_Machine_Event(Event);
        if (Format != Trace_Text && Format != Trace_Both) return;
        if (!Text_Wanted) return;
        const bool Setting_Up =
            std::holds_alternative<Create_Event>(Event) || std::holds_alternative<Slot_Event>(Event);
        if (!Session && Setting_Up) return;
        if (!Text_Event(Event)) return;
        if (Request.Open && !Request.Header_Written && !std::holds_alternative<Request_Start_Event>(Event)) {
            Request.Header_Written = true;
            Write_Text_Header({Request.Index, Request.Letter, &Request.Answers});
        }
        Write_Text_Event(Event);
    }

    // The console is flushed before each trace line anyway: what it hands over now is
    // what the dialogue wrote since the last event.
    [[gnu::always_inline]] void Tell_Output() {  // before each event: inline
        if (Output_Written() != Told_Written)
            Tell_New_Output();  // else nothing written since: no flush needed
    }
    [[gnu::noinline]] void Tell_New_Output() {
        Told_Written = Output_Written();
        Flush_Console();
        if (!Writing()) {  // counted: the offsets after it are the whole trace's
            Output_Offset += Unsaid_Output.size();
            Unsaid_Output.clear();
            return;
        }
        if (Unsaid_Output.empty()) return;
        std::string Bytes;
        Bytes.swap(Unsaid_Output);
        const std::uint64_t Offset = Output_Offset;
        Output_Offset += Bytes.size();
        Write_Machine_Event(Output_Event{Depth(), Offset, std::move(Bytes)});
    }

    static bool Text_Event(const Trace_Event_T &Event) {
        return !std::holds_alternative<Enter_Event>(Event) && !std::holds_alternative<Leave_Event>(Event) &&
               !std::holds_alternative<Line_Event>(Event) &&
               !std::holds_alternative<Condition_Event>(Event) &&
               !std::holds_alternative<Local_Event>(Event) && !std::holds_alternative<Heap_Event>(Event) &&
               !std::holds_alternative<Output_Event>(Event);
    }

    Trace_Format_T Format;
    Trace_Names_T Names;
    std::unordered_map<const void *, Stack_Picture_T> Stacks;
    std::vector<const void *> Slots;                // the program's own stacks; null while released
    std::unordered_map<const void *, int> Records;  // the number of each stored record alive
    std::unordered_map<const void *, std::int16_t> Record_Keys;  // and its key
    std::unordered_map<const void *, int> Owners;                // the record each stored name belongs to
    mutable Address_Table_T<long long> Heap;                     // the id of each record and node alive
    mutable Address_Table_T<Stack_Picture_T *> Stack_At;         // each of Stacks, found fast
    std::unordered_map<const void *, std::string> Texts;         // the text of each name array filled
    std::unordered_map<const char *, unsigned> Roles;            // of each function seen
    Shown_Fields_T Room;                                         // see Take_Room
    mutable char Label_Text[24] = "#";                           // see Seen
    struct Known_Role_T {
        const char *Function = nullptr;
        unsigned Role = Plain_Role;
    };
    static constexpr std::size_t Recent_Roles_Size = 64;
    Known_Role_T Recent_Roles[Recent_Roles_Size];  // the roles last found, looked up without a hash
    int Records_Made = 0;
    long long Heap_Made = 0;
    std::uint64_t Output_Offset = 0;  // dialogue bytes told so far
    std::uint64_t Told_Written = 0;   // the dialogue's length when it was last told
    std::string Unsaid_Output;        // handed over since the last event
    std::vector<Frame_T> Frames;      // the utilities' calls, innermost last
    std::vector<Code_Frame_T> Code;   // every call of the teaching code, innermost last
    Open_Request_T Request;
    std::size_t Since_Checkpoint = 0;  // stack events since the stacks went in full into the JSON
    std::uint64_t Quiet_Requests = 0;  // requests still to run before the trace is written
    int Requests_Since_Checkpoint = 0;
    bool Checkpointed = false;
    bool Session = false;  // a request has been read
    bool Text_Wanted;      // the text lines of this request are written
    bool Page_Lines;       // the page takes the lines run on a channel of their own
    bool Page_Records;     // and the events as records, asked once a request
    std::unordered_map<const char *, std::uint32_t> Page_Functions;  // their numbers there
};

std::optional<Tracer_T> Tracer;  // the one trace of the run

}  // namespace

void Start_Trace(Trace_Format_T Format, const Trace_Names_T &Names, Trace_Sink_T Given, bool Hold,
                 std::uint64_t Quiet_Requests) {
    Watch(nullptr);
    Show_Output(nullptr);
    Tracer.emplace(Format, Names);
    Start_Trace_Lines(Given, Hold);
    Watch(&*Tracer);
    if (Format != Trace_Text)
        Show_Output([](const char *Text, std::size_t Length) { Tracer->Wrote(Text, Length); });
    Tracer->Begin();
    Tracer->Quiet_For(Quiet_Requests);
}

// For the tests alone (tests/common/trace_model.h declares them).
std::vector<Trace_Item_T> Traced_Entries(const void *Stack) { return Tracer->Entries(Stack); }
std::vector<const void *> Traced_Slots() { return Tracer->Program_Stacks(); }

}  // namespace common
