// The compact trace: the JSON trace's events as binary records, for a tool that reads
// millions of them (see docs/TRACE.md). A record is its kind's byte and its fields in
// a fixed order; numbers are LEB128 (signed ones zigzagged first); a text is its
// length and its bytes. The code's names are sent once: a name is a number, 0 with
// the name's bytes the first time. What a reader can keep itself is left out: every
// depth, and the function and file of a line, condition or local (those of the
// innermost enter).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "trace_event.h"
#include "trace_line.h"

namespace common {

namespace {

// The kinds' numbers are the records' bytes (docs/TRACE.md).
static_assert(Shown_T::Number == 0 && Shown_T::Address == 6 && Shown_T::Fields == 8);
static_assert(Trace_Answer_T::Refused == 2 && Return_Event::Built == 4);

// One record's bytes: the buffer is kept from record to record, and grows before a
// field that might not fit, never inside one.
class Record_T {
public:
    [[gnu::always_inline]] void Byte(unsigned char Value) { Bytes.Add(static_cast<char>(Value)); }
    [[gnu::always_inline]] void Count(unsigned long long Value) {
        if (Value < 0x80) return Byte(static_cast<unsigned char>(Value));  // most are: inline
        Long_Count(Value);
    }
    void Long_Count(unsigned long long Value) {
        char *const First = Bytes.Room(10);
        char *Next = First;
        for (; Value >= 0x80; Value >>= 7) *Next++ = static_cast<char>((Value & 0x7f) | 0x80);
        *Next++ = static_cast<char>(Value);
        Bytes.Wrote(static_cast<std::size_t>(Next - First));
    }
    void Signed(long long Value) {
        const auto Bits = static_cast<unsigned long long>(Value);
        Count(Value < 0 ? ~(Bits << 1) : Bits << 1);
    }
    void Text(std::string_view Value) {
        Count(Value.size());
        Bytes.Add_Text(Value);
    }
    // A name of the code's own (a literal, so its address tells it): its number, or 0
    // and the name the first time. The last names seen are looked up without a hash.
    [[gnu::always_inline]] void Name(const char *Value) {
        const Recent_T &Seen = Recent[Slot_Of(Value)];
        if (Seen.Name == Value) return Count(Seen.Number);
        New_Name(Value);
    }
    void New_Name(const char *Value) {
        Recent_T &Seen = Recent[Slot_Of(Value)];
        const auto [Known, New] = Names.try_emplace(Value, Names.size() + 1);
        Seen = {Value, Known->second};
        if (!New) return Count(Known->second);
        Count(0);
        Text(Value);
    }
    void Item(const Trace_Item_T &Item) {
        Signed(Item.Value);
        Count(static_cast<unsigned>(Item.Record));
    }
    void Sought(const std::optional<Trace_Item_T> &Sought) {
        Byte(Sought ? 1 : 0);
        if (Sought) Item(*Sought);
    }
    void Where(const Position_T &Where) {
        Name(Where.File);
        Count(Where.Line);
    }
    void Stack(const Trace_Stack_T &Stack) {
        Text(Stack.Name);
        Count(Stack.Items->size());
    }
    void Value(const Shown_T &Shown) {
        Byte(static_cast<unsigned char>(Shown.Kind));
        switch (Shown.Kind) {
            case Shown_T::Number: return Signed(Shown.Integer);
            case Shown_T::Truth: return Byte(Shown.Integer != 0 ? 1 : 0);
            case Shown_T::Null: return;
            case Shown_T::Fields: return Fields(Shown.Members);
            case Shown_T::Stack:
            case Shown_T::Record:
            case Shown_T::Text: Text(Shown.Name); break;
            case Shown_T::Node:
            case Shown_T::Address: break;
        }
        Count(static_cast<unsigned long long>(Shown.Heap));
    }
    void Fields(const Shown_Fields_T &Fields) {
        Count(Fields.size());
        for (const auto &[Field, Shown] : Fields) {
            Name(Field);
            Value(Shown);
        }
    }
    // The same from a value as told, each pointer named by Teller: what Value writes for
    // the tracer's Shown_T of it.
    void Value(const Value_T &Told, const Pointer_Teller_T &Teller) {
        switch (Told.Kind) {
            case Value_T::Nothing: return Byte(Shown_T::Null);
            case Value_T::Number: Byte(Shown_T::Number); return Signed(Told.Integer);
            case Value_T::Truth: Byte(Shown_T::Truth); return Byte(Told.Integer != 0 ? 1 : 0);
            case Value_T::Text:  // a name array just filled: its bytes, no id
                Byte(Shown_T::Text);
                Text(Told.Bytes);
                return Count(0);
            case Value_T::Pointer: return Pointer(Told.Address, Teller);
            case Value_T::Record: Byte(Shown_T::Fields); return Fields(Told.Members, Teller);
        }
    }
    void Fields(const std::vector<Field_T> &Fields, const Pointer_Teller_T &Teller) {
        Count(Fields.size());
        for (const Field_T &Field : Fields) {
            Name(Field.Name);
            Value(Field.Value, Teller);
        }
    }
    void Pointer(const void *Address, const Pointer_Teller_T &Teller) {
        if (Address == nullptr) return Byte(Shown_T::Null);
        const Seen_Pointer_T Seen = Teller.Seen(Address);
        Byte(static_cast<unsigned char>(Seen.Kind));
        if (Seen.Kind == Shown_T::Stack || Seen.Kind == Shown_T::Record || Seen.Kind == Shown_T::Text)
            Text(Seen.Name);
        Count(static_cast<unsigned long long>(Seen.Heap));
    }

    // Starts the next record, of the kind Kind.
    void Start(char Kind) {
        Bytes.Clear();
        Byte(static_cast<unsigned char>(Kind));
    }
    std::string_view View() const { return Bytes.View(); }

private:
    struct Recent_T {
        const char *Name = nullptr;
        unsigned long long Number = 0;
    };
    static constexpr std::size_t Recent_Size = 256;
    // Literals lie close together: a multiplication spreads them over the slots.
    static std::size_t Slot_Of(const char *Name) {
        const auto Bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(Name));
        return static_cast<std::size_t>((Bits * 0x9E3779B97F4A7C15ULL) >> 56);
    }

    Line_Text_T Bytes;  // in place: nothing is allocated before main
    Recent_T Recent[Recent_Size];
    std::unordered_map<const void *, unsigned long long> Names;
};

Record_T Record;

// Each event's record; the letters are docs/TRACE.md's, and the page's own local 'W'.
struct Records_T {
    bool For_Page = false;  // a local names its function and file (the page has no enter)

    void operator()(const Start_Event &Event) const {
        Record.Start('S');
        Record.Count(Trace_Schema);
        Record.Name(Event.Program);
        Record.Name(Event.Version);
    }
    void operator()(const End_Event &Event) const {
        Record.Start('E');
        Record.Signed(Event.Status);
    }
    void operator()(const Request_Start_Event &Event) const {
        Record.Start('Q');
        Record.Count(static_cast<unsigned>(Event.Index));
        Record.Byte(static_cast<unsigned char>(Event.Letter));
    }
    void operator()(const Request_Event &Event) const {
        Record.Start('R');
        Record.Count(static_cast<unsigned>(Event.Index));
        Record.Byte(static_cast<unsigned char>(Event.Letter));
        Record.Count(Event.Answers->size());
        for (const Trace_Answer_T &Read : *Event.Answers) {
            Record.Byte(static_cast<unsigned char>(Read.Kind));
            if (Read.Kind == Trace_Answer_T::Number)
                Record.Signed(Read.Value);
            else
                Record.Text(Read.Text);
        }
        Record.Count(static_cast<unsigned>(Event.Pushes));
        Record.Count(static_cast<unsigned>(Event.Pops));
        Record.Byte(Event.Checkpoint ? 1 : 0);
        Record.Count(Event.Stacks.size());
        for (const Trace_Stack_T &Stack : Event.Stacks) {
            Record.Stack(Stack);
            if (!Event.Checkpoint) continue;
            for (auto Entry = Stack.Items->rbegin(); Entry != Stack.Items->rend(); ++Entry)
                Record.Item(*Entry);
        }
    }
    void operator()(const Call_Event &Event) const {
        Record.Start('C');
        Record.Name(Event.Function);
        Record.Sought(Event.Sought);
        Record.Count(Event.Stacks.size());
        for (const Trace_Stack_T &Stack : Event.Stacks) Record.Stack(Stack);
        Record.Where(Event.Where);
    }
    void operator()(const Return_Event &Event) const {
        Record.Start('r');
        Record.Name(Event.Function);
        Record.Sought(Event.Sought);
        Record.Byte(static_cast<unsigned char>(Event.Result));
        if (Event.Result == Return_Event::Built)
            Record.Stack(Event.Stack);
        else if (Event.Result != Return_Event::Nothing)
            Record.Count(static_cast<unsigned>(Event.Number));
        Record.Where(Event.Where);
    }
    void operator()(const Push_Event &Event) const { Change('P', Event.Item, Event.Stack, Event.Where); }
    void operator()(const Pop_Event &Event) const { Change('p', Event.Item, Event.Stack, Event.Where); }
    void operator()(const Create_Event &Event) const {
        Record.Start('c');
        Record.Text(Event.Stack);
    }
    void operator()(const Release_Event &Event) const {
        Record.Start('x');
        Record.Text(Event.Stack);
    }
    void operator()(const Slot_Event &Event) const {
        Record.Start('s');
        Record.Count(static_cast<unsigned>(Event.Slot));
        Record.Text(Event.Stack);
        Record.Text(Event.From);
    }
    void operator()(const Make_Event &Event) const {
        Record.Start('M');
        Record.Item(Event.Item);
        Record.Text(Event.Name);
        Record.Name(Event.Mode);
    }
    void operator()(const Free_Event &Event) const {
        Record.Start('F');
        Record.Item(Event.Item);
    }
    void operator()(const Free_Name_Event &Event) const {
        Record.Start('f');
        Record.Text(Event.Name);
        Record.Count(static_cast<unsigned>(Event.Record));
    }
    void operator()(const Enter_Event &Event) const {
        Record.Start('e');
        Record.Name(Event.Function);
        Record.Where(Event.Where);
        Record.Fields(Event.Arguments);
    }
    void operator()(const Leave_Event &Event) const {
        Record.Start('l');
        Record.Byte(Event.Result ? 1 : 0);
        if (Event.Result) Record.Value(*Event.Result);
    }
    void operator()(const Line_Event &Event) const {
        Record.Start('L');
        Record.Count(Event.Where.Line);
    }
    void operator()(const Condition_Event &Event) const {
        Record.Start('D');
        Record.Count(Event.Where.Line);
        Record.Byte(Event.Outcome ? 1 : 0);
    }
    void operator()(const Local_Event &Event) const {
        Record.Start(For_Page ? 'W' : 'V');
        if (For_Page) {
            Record.Name(Event.Function);
            Record.Name(Event.Where.File);
        }
        Record.Count(Event.Where.Line);
        Record.Name(Event.Name);
        Record.Value(Event.Value);
    }
    void operator()(const Heap_Event &Event) const {
        Record.Start(Event.Kind == Heap_Event::Allocated ? 'N'
                     : Event.Kind == Heap_Event::Changed ? 'T'
                                                         : 'd');
        Record.Count(static_cast<unsigned long long>(Event.Id));
        if (Event.Kind == Heap_Event::Allocated) {
            Record.Name(Event.Type);
            Record.Fields(Event.Fields);
        } else if (Event.Kind == Heap_Event::Changed) {
            Record.Name(Event.Fields.front().first);
            Record.Value(Event.Fields.front().second);
        }
    }
    void operator()(const Output_Event &Event) const {
        Record.Start('O');
        Record.Count(Event.Offset);
        Record.Text(Event.Bytes);
    }
    void operator()(const Stop_Event & /*Event*/) const {}  // Write_Compact_Stop writes it

    static void Change(char Kind, const Trace_Item_T &Item, const Trace_Stack_T &Stack,
                       const Position_T &Where) {
        Record.Start(Kind);
        Record.Item(Item);
        Record.Stack(Stack);
        Record.Where(Where);
    }
};

// The last records need no free store: they may be told when the store is exhausted.
std::size_t Put_Count(char *Bytes, unsigned long long Value) {
    std::size_t Used = 0;
    for (; Value >= 0x80; Value >>= 7) Bytes[Used++] = static_cast<char>((Value & 0x7f) | 0x80);
    Bytes[Used++] = static_cast<char>(Value);
    return Used;
}

}  // namespace

namespace {
// The end's record, made on the stack (Write_Trace_Bytes reads 32 bytes).
struct End_Record_T {
    char Bytes[32] = {'E'};
    std::size_t Used = 1;
    explicit End_Record_T(int Status) {
        const auto Bits = static_cast<unsigned long long>(Status);
        Used += Put_Count(Bytes + 1, Status < 0 ? ~(Bits << 1) : Bits << 1);
    }
};
}  // namespace

void Write_Compact_Event(const Trace_Event_T &Event) {
    if (const auto *End = std::get_if<End_Event>(&Event)) {
        const End_Record_T Ended(End->Status);
        return Write_Trace_Bytes(Ended.Bytes, Ended.Used);
    }
    std::visit(Records_T{}, Event);
    Write_Trace_Bytes(Record.View().data(), Record.View().size());
}

void Write_Page_Event(const Trace_Event_T &Event) {
    if (const auto *End = std::get_if<End_Event>(&Event)) {
        const End_Record_T Ended(End->Status);
        return Write_Page_Record(Ended.Bytes, Ended.Used);
    }
    std::visit(Records_T{true}, Event);
    Write_Page_Record(Record.View().data(), Record.View().size());
}

namespace {
void Write_Record() { Write_Trace_Bytes(Record.View().data(), Record.View().size()); }
}  // namespace

void Write_Compact_Line(unsigned Line) {
    Record.Start('L');
    Record.Count(Line);
    Write_Record();
}

void Write_Compact_Condition(unsigned Line, bool Outcome) {
    Record.Start('D');
    Record.Count(Line);
    Record.Byte(Outcome ? 1 : 0);
    Write_Record();
}

void Write_Compact_Local(unsigned Line, const Named_T &Local, const Pointer_Teller_T &Teller) {
    Record.Start('V');
    Record.Count(Line);
    Record.Name(Local.Name);
    Record.Value(Local.Value, Teller);
    Write_Record();
}

// A value of no type the trace shows (skelvar's array of stacks) is left out.
void Write_Compact_Enter(const char *Function, const Position_T &Where, std::span<const Named_T> Arguments,
                         const Pointer_Teller_T &Teller) {
    Record.Start('e');
    Record.Name(Function);
    Record.Where(Where);
    Record.Count(static_cast<unsigned long long>(
        std::count_if(Arguments.begin(), Arguments.end(),
                      [](const Named_T &Given) { return Given.Value.Kind != Value_T::Nothing; })));
    for (const Named_T &Given : Arguments) {
        if (Given.Value.Kind == Value_T::Nothing) continue;
        Record.Name(Given.Name);
        Record.Value(Given.Value, Teller);
    }
    Write_Record();
}

void Write_Compact_Leave(const Value_T *Answer, const Pointer_Teller_T &Teller) {
    Record.Start('l');
    Record.Byte(Answer != nullptr ? 1 : 0);
    if (Answer != nullptr) Record.Value(*Answer, Teller);
    Write_Record();
}

// An array has no fields (Fields: Nothing).
void Write_Compact_Allocated(long long Id, const char *Type, const Value_T &Fields,
                             const Pointer_Teller_T &Teller) {
    Record.Start('N');
    Record.Count(static_cast<unsigned long long>(Id));
    Record.Name(Type);
    if (Fields.Kind == Value_T::Record)
        Record.Fields(Fields.Members, Teller);
    else
        Record.Count(0);
    Write_Record();
}

void Write_Compact_Changed(long long Id, const char *Field, const Value_T &Value,
                           const Pointer_Teller_T &Teller) {
    Record.Start('T');
    Record.Count(static_cast<unsigned long long>(Id));
    Record.Name(Field);
    Record.Value(Value, Teller);
    Write_Record();
}

void Write_Compact_Freed(long long Id) {
    Record.Start('d');
    Record.Count(static_cast<unsigned long long>(Id));
    Write_Record();
}

// Message and Detail are short texts of the program's own and the system's.
void Write_Compact_Stop(const char *Message, const char *Detail) {
    char Text[400];
    std::size_t Length = 0;
    const auto Add = [&Text, &Length](const char *Part) {
        for (; *Part != '\0' && Length < sizeof Text; ++Part) Text[Length++] = *Part;
    };
    Add(Message);
    if (Detail != nullptr) {
        Add(": ");
        Add(Detail);
    }
    char Bytes[sizeof Text + 16] = {'X'};
    std::size_t Used = 1 + Put_Count(Bytes + 1, Length);
    std::memcpy(Bytes + Used, Text, Length);
    Write_Last_Trace_Bytes(Bytes, Used + Length);
}

}  // namespace common
