// The text trace: one line an event, for people, each "| ", an indentation of two
// blanks a level and the text. No line is longer than Longest_Line bytes: past
// Deepest_Indent the indentation starts again from the left with the level's number,
// long stacks show their top and bottom entries and how many more lie between, long
// names are cut, always at a character's boundary and marked.
#include <algorithm>
#include <string>
#include <vector>

#include "trace_event.h"

namespace common {

namespace {

constexpr std::size_t Longest_Line = 120;
constexpr int Deepest_Indent = 8;
constexpr std::size_t Whole_Stack = 12;  // longer stacks show the entries below
constexpr std::size_t Shown_Top = 6;     // of numbers; of records, fewer, being wider
constexpr std::size_t Shown_Bottom = 2;
constexpr std::size_t Shown_Record_Top = 3;
constexpr std::size_t Shown_Record_Bottom = 1;
constexpr std::size_t Longest_Name = 40;  // bytes of a name shown
const std::string Cut_Mark = "...";

// The length of Text cut to at most Room bytes at a UTF-8 character's boundary.
std::size_t Boundary(const std::string &Text, std::size_t Room) {
    if (Text.size() <= Room) return Text.size();
    std::size_t Length = Room;
    while (Length > 0 && (static_cast<unsigned char>(Text[Length]) & 0xc0) == 0x80) --Length;
    return Length;
}

// Text in at most Room bytes, the cut marked.
std::string Cut(const std::string &Text, std::size_t Room) {
    if (Text.size() <= Room) return Text;
    return Text.substr(0, Boundary(Text, Room - Cut_Mark.size())) + Cut_Mark;
}

// A name with its control characters (C0, DEL, and C1 in UTF-8) written as \xNN, so
// that no byte of it steers the terminal; then cut.
std::string Name_Text(const std::string &Name) {
    static const char *const Hex = "0123456789abcdef";
    std::string Shown;
    for (std::size_t At = 0; At < Name.size(); ++At) {
        const auto Byte = static_cast<unsigned char>(Name[At]);
        const bool C1 = Byte == 0xc2 && At + 1 < Name.size() &&
                        static_cast<unsigned char>(Name[At + 1]) < 0xa0 &&
                        static_cast<unsigned char>(Name[At + 1]) >= 0x80;
        if (Byte < 0x20 || Byte == 0x7f || C1) {
            for (const char Each : C1 ? std::string(Name, At++, 2) : std::string(1, Name[At])) {
                const auto Escaped = static_cast<unsigned char>(Each);
                Shown += "\\x";
                Shown += Hex[Escaped >> 4];
                Shown += Hex[Escaped & 15];
            }
        } else {
            Shown += Name[At];
        }
    }
    return Cut(Shown, Longest_Name);
}

std::string Item_Text(const Trace_Item_T &Item) {
    std::string Text = std::to_string(Item.Value);
    if (Item.Record != 0) Text += " #" + std::to_string(Item.Record);
    return Text;
}

// The entries in brackets, top first: the Top first ones, then the Bottom last ones.
std::string Entries(const std::vector<Trace_Item_T> &Items, std::size_t Top, std::size_t Bottom) {
    const char *const Between = !Items.empty() && Items.front().Record != 0 ? ", " : " ";
    const auto Entry = [&Items](std::size_t Index) { return Item_Text(Items[Items.size() - 1 - Index]); };
    std::string Text = "[";
    for (std::size_t Index = 0; Index < Items.size(); ++Index) {
        if (Index == Top && Top + Bottom < Items.size()) {
            Text += Index > 0 ? " ... " : "... ";
            Text += std::to_string(Items.size() - Top - Bottom) + " more";
            Index = Items.size() - Bottom;
            if (Index == Items.size()) break;
            Text += " ...";
        }
        if (Index > 0) Text += Between;
        Text += Entry(Index);
    }
    return Text + "]";
}

// The entries whole when they are few and fit in Room; else always the same shape,
// smaller only when it does not fit.
std::string Entries_In(const std::vector<Trace_Item_T> &Items, std::size_t Room) {
    if (Items.empty()) return "[]";
    if (Items.size() <= Whole_Stack) {
        std::string Whole = Entries(Items, Items.size(), 0);
        if (Whole.size() <= Room) return Whole;
    }
    const bool Records = Items.front().Record != 0;
    std::size_t Top = std::min(Records ? Shown_Record_Top : Shown_Top, Items.size() - 1);
    std::size_t Bottom = std::min(Records ? Shown_Record_Bottom : Shown_Bottom, Items.size() - 1 - Top);
    for (;;) {  // fewer only where even that shape leaves no room
        std::string Text = Entries(Items, Top, Bottom);
        if (Text.size() <= Room || Top + Bottom == 0) return Text;
        if (Bottom > 0 && Bottom * 3 >= Top)  // keep about three from the top for one from the bottom
            --Bottom;
        else
            --Top;
    }
}

// A piece of a line: text as it stands, or a stack's entries that may be shortened.
struct Piece_T {
    std::string Text;
    const Trace_Stack_T *Stack = nullptr;
};

// Joins Pieces after Prefix, sharing out the room left among the stacks.
std::string Fitted(const std::string &Prefix, const std::vector<Piece_T> &Pieces) {
    std::size_t Fixed = Prefix.size();
    std::size_t Stacks = 0;
    for (const Piece_T &Piece : Pieces) {
        if (Piece.Stack != nullptr)
            ++Stacks;
        else
            Fixed += Piece.Text.size();
    }
    const std::size_t Room = Fixed < Longest_Line && Stacks > 0 ? (Longest_Line - Fixed) / Stacks : 0;
    std::string Line = Prefix;
    for (const Piece_T &Piece : Pieces)
        Line += Piece.Stack != nullptr ? Entries_In(*Piece.Stack->Items, Room) : Piece.Text;
    return Cut(Line, Longest_Line);
}

// "| " and the indentation of Level; past the deepest indentation the indentation
// starts again from the left, with Depth, the level's number in the JSON.
std::string Prefix(int Level, int Depth) {
    std::string Text = "| ";
    if (Level <= Deepest_Indent) return Text.append(2 * static_cast<std::size_t>(std::max(Level, 0)), ' ');
    Text.append(2 * static_cast<std::size_t>((Level - 1) % Deepest_Indent + 1), ' ');
    return Text + "[" + std::to_string(Depth) + "] ";
}

void Write(int Level, int Depth, const std::vector<Piece_T> &Pieces) {
    Write_Trace_Line(Fitted(Prefix(Level, Depth), Pieces));
}

std::string Counted(int Count, const char *One, const char *Many) {
    return std::to_string(Count) + (Count == 1 ? One : Many);
}

std::string Letter_Text(char Letter) {
    if (Letter > ' ' && Letter < 127) return std::string(1, Letter);
    static const char Hex[] = "0123456789abcdef";
    const auto Byte = static_cast<unsigned char>(Letter);
    return std::string("\\x") + Hex[Byte >> 4] + Hex[Byte & 15];
}

std::string Answer_Text(const Trace_Answer_T &Read) {
    switch (Read.Kind) {
        case Trace_Answer_T::Number: return std::to_string(Read.Value);
        case Trace_Answer_T::Word: return Name_Text(Read.Text);
        case Trace_Answer_T::Refused: return "(" + Read.Text + ")";
    }
    return "";
}

std::string Record_Label(int Record) { return "#" + std::to_string(Record); }

std::string Sought_Text(const std::optional<Trace_Item_T> &Sought) {
    return Sought ? Item_Text(*Sought) : "";
}

// Each event's lines; the calls are shown one level out from what they do. The
// code's own events (its lines, locals, free store and dialogue) are the JSON's alone.
struct Lines_T {
    void operator()(const Enter_Event & /*Event*/) const {}
    void operator()(const Leave_Event & /*Event*/) const {}
    void operator()(const Line_Event & /*Event*/) const {}
    void operator()(const Condition_Event & /*Event*/) const {}
    void operator()(const Local_Event & /*Event*/) const {}
    void operator()(const Heap_Event & /*Event*/) const {}
    void operator()(const Output_Event & /*Event*/) const {}
    void operator()(const Stop_Event & /*Event*/) const {}
    void operator()(const Start_Event & /*Event*/) const {}
    void operator()(const End_Event & /*Event*/) const {}
    void operator()(const Request_Start_Event & /*Event*/) const {}  // its header comes with its first line
    void operator()(const Request_Event &Event) const {
        std::string Line = Letter_Text(Event.Letter) + ": " + Counted(Event.Pushes, " push", " pushes") +
                           ", " + Counted(Event.Pops, " pop", " pops");
        const auto Held = std::count_if(Event.Stacks.begin(), Event.Stacks.end(),
                                        [](const Trace_Stack_T &Stack) { return !Stack.Items->empty(); });
        if (Held == 0)
            Line += Event.Stacks.size() == 1 ? "; " + Event.Stacks[0].Name + " empty" : "; every stack empty";
        Write(0, 0, {{Line}});
        for (const Trace_Stack_T &Stack : Event.Stacks)
            if (!Stack.Items->empty()) Write(1, 1, {{Stack.Name + " "}, {"", &Stack}});
    }
    void operator()(const Call_Event &Event) const {
        std::vector<Piece_T> Pieces{{std::string(Event.Function) + "("}};
        if (Event.Sought) Pieces.push_back({Item_Text(*Event.Sought) + ", "});
        for (std::size_t Index = 0; Index < Event.Stacks.size(); ++Index) {
            Pieces.push_back({std::string(Index > 0 ? ", " : "") + Event.Stacks[Index].Name + " "});
            Pieces.push_back({"", &Event.Stacks[Index]});
        }
        Pieces.push_back({")"});
        Write(Event.Depth - 1, Event.Depth, Pieces);
    }
    void operator()(const Return_Event &Event) const {
        const std::string Function = Event.Function;
        const std::string Sought = Sought_Text(Event.Sought);
        const auto Line = [&Event](const std::vector<Piece_T> &Pieces) {
            Write(Event.Depth - 1, Event.Depth, Pieces);
        };
        switch (Event.Result) {
            case Return_Event::Nothing: break;  // the calls and operations below have told it all
            case Return_Event::Size: Line({{Function + " returns " + std::to_string(Event.Number)}}); break;
            case Return_Event::Found:
                Line({{Function + " returns " + std::to_string(Event.Number) + ": " + Sought +
                       (Event.Number != 0 ? " found" : " not found")}});
                break;
            case Return_Event::Removed:
                Line(
                    {{Function + ": " + Sought + (Event.Number != 0 ? " found and removed" : " not found")}});
                break;
            case Return_Event::Built:
                Line({{Function + " returns " + Event.Stack.Name + " "}, {"", &Event.Stack}});
                break;
        }
    }
    void operator()(const Push_Event &Event) const {
        Write(Event.Depth, Event.Depth,
              {{"Push " + Item_Text(Event.Item) + " onto " + Event.Stack.Name + " -> "}, {"", &Event.Stack}});
    }
    void operator()(const Pop_Event &Event) const {
        Write(Event.Depth, Event.Depth,
              {{"Pop " + Item_Text(Event.Item) + " from " + Event.Stack.Name + " -> "}, {"", &Event.Stack}});
    }
    void operator()(const Create_Event &Event) const {
        Write(Event.Depth, Event.Depth, {{"Create_Stack: " + Event.Stack}});
    }
    void operator()(const Release_Event &Event) const {
        Write(Event.Depth, Event.Depth, {{"Free_Stack: " + Event.Stack}});
    }
    void operator()(const Slot_Event &Event) const {
        Write(Event.Depth, Event.Depth, {{Event.From + " is now " + Event.Stack}});
    }
    void operator()(const Make_Event &Event) const {
        Write(Event.Depth, Event.Depth,
              {{"Make_KAPRec " + Record_Label(Event.Item.Record) + ": number " +
                std::to_string(Event.Item.Value) + ", name " + Name_Text(Event.Name) + ", " + Event.Mode}});
    }
    void operator()(const Free_Event &Event) const {
        Write(Event.Depth, Event.Depth, {{"Free_RecMemory " + Record_Label(Event.Item.Record)}});
    }
    void operator()(const Free_Name_Event &Event) const {
        Write(Event.Depth, Event.Depth,
              {{"Free_String " + Name_Text(Event.Name) +
                (Event.Record != 0 ? " (the name of " + Record_Label(Event.Record) + ")"
                                   : std::string(" (never stored)"))}});
    }
};

}  // namespace

void Write_Text_Event(const Trace_Event_T &Event) { std::visit(Lines_T{}, Event); }

void Write_Text_Header(const Request_Header_T &Header) {
    std::string Line = "request " + std::to_string(Header.Index) + ": " + Letter_Text(Header.Letter);
    for (const Trace_Answer_T &Read : *Header.Answers) Line += " " + Answer_Text(Read);
    Write(0, 0, {{Line}});
}

}  // namespace common
