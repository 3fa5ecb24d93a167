// The text trace: one line an event, for people, each "| ", an indentation of two
// blanks a level and the text. No line is longer than Longest_Line: deep levels show
// their number instead of more indentation, and long stacks are shortened to their
// top and bottom entries and how many more lie between.
#include <algorithm>
#include <string>
#include <vector>

#include "trace_event.h"

namespace common {

namespace {

constexpr std::size_t Longest_Line = 120;
constexpr int Deepest_Indent = 8;        // levels beyond show their number
constexpr std::size_t Whole_Stack = 12;  // longer stacks show at most the entries below
constexpr std::size_t Shown_Top = 6;
constexpr std::size_t Shown_Bottom = 2;

std::string Item_Text(const Trace_Item_T &Item) {
    std::string Text = std::to_string(Item.Value);
    if (Item.Record != 0) Text += " #" + std::to_string(Item.Record);
    return Text;
}

// The entries in brackets: the Top first ones, then the Bottom last ones.
std::string Entries(const std::vector<Trace_Item_T> &Items, std::size_t Top, std::size_t Bottom) {
    const char *const Between = !Items.empty() && Items.front().Record != 0 ? ", " : " ";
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
        Text += Item_Text(Items[Index]);
    }
    return Text + "]";
}

// The entries in at most Room characters, as many as fit.
std::string Entries_In(const std::vector<Trace_Item_T> &Items, std::size_t Room) {
    if (Items.empty()) return "[]";
    if (Items.size() <= Whole_Stack) {
        std::string Whole = Entries(Items, Items.size(), 0);
        if (Whole.size() <= Room) return Whole;
    }
    std::size_t Top = std::min(Shown_Top, Items.size() - 1);
    std::size_t Bottom = std::min(Shown_Bottom, Items.size() - 1 - Top);
    for (;;) {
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
        Line += Piece.Stack != nullptr ? Entries_In(Piece.Stack->Items, Room) : Piece.Text;
    if (Line.size() > Longest_Line) {
        Line.resize(Longest_Line - 3);
        Line += "...";
    }
    return Line;
}

// "| ", the indentation of Level and, past the deepest indentation, the level's number.
std::string Prefix(int Level) {
    std::string Text = "| ";
    Text.append(2 * static_cast<std::size_t>(std::clamp(Level, 0, Deepest_Indent)), ' ');
    if (Level > Deepest_Indent) Text += "[" + std::to_string(Level) + "] ";
    return Text;
}

void Write(int Level, const std::vector<Piece_T> &Pieces) { Write_Trace_Line(Fitted(Prefix(Level), Pieces)); }

std::string Counted(int Count, const char *One, const char *Many) {
    return std::to_string(Count) + (Count == 1 ? One : Many);
}

std::string Letter_Text(char Letter) {
    if (Letter > ' ' && Letter < 127) return std::string(1, Letter);
    static const char Hex[] = "0123456789abcdef";
    const auto Byte = static_cast<unsigned char>(Letter);
    return std::string("\\x") + Hex[Byte >> 4] + Hex[Byte & 15];
}

void Write_Call(const Trace_Event_T &Event) {
    std::vector<Piece_T> Pieces{{std::string(Event.Function) + "("}};
    if (Event.Has_Item) Pieces.push_back({Item_Text(Event.Item) + ", "});
    for (std::size_t Index = 0; Index < Event.Stacks.size(); ++Index) {
        Pieces.push_back({std::string(Index > 0 ? ", " : "") + Event.Stacks[Index].Name + " "});
        Pieces.push_back({"", &Event.Stacks[Index]});
    }
    Pieces.push_back({")"});
    Write(Event.Depth - 1, Pieces);
}

void Write_Return(const Trace_Event_T &Event) {
    const std::string Function = Event.Function;
    const std::string Sought = Item_Text(Event.Item);
    const int Level = Event.Depth - 1;
    switch (Event.Result) {
        case No_Result: break;  // the calls and operations below have told it all
        case Number_Result: Write(Level, {{Function + " returns " + std::to_string(Event.Number)}}); break;
        case Found_Result:
            Write(Level, {{Function + " returns " + std::to_string(Event.Number) + ": " + Sought +
                           (Event.Number != 0 ? " found" : " not found")}});
            break;
        case Removed_Result:
            Write(Level,
                  {{Function + ": " + Sought + (Event.Number != 0 ? " found and removed" : " not found")}});
            break;
        case Stack_Result:
            Write(Level, {{Function + " returns " + Event.Stacks[0].Name + " "}, {"", Event.Stacks.data()}});
            break;
    }
}

void Write_Request(const Trace_Event_T &Event) {
    std::string Line = Letter_Text(Event.Letter) + ": " + Counted(Event.Pushes, " push", " pushes") + ", " +
                       Counted(Event.Pops, " pop", " pops");
    const auto Held = std::count_if(Event.Stacks.begin(), Event.Stacks.end(),
                                    [](const Trace_Stack_T &Stack) { return !Stack.Items.empty(); });
    if (Held == 0)
        Line += Event.Stacks.size() == 1 ? "; " + Event.Stacks[0].Name + " empty" : "; every stack empty";
    Write(0, {{Line}});
    for (const Trace_Stack_T &Stack : Event.Stacks)
        if (!Stack.Items.empty()) Write(1, {{Stack.Name + " "}, {"", &Stack}});
}

std::string Record_Label(int Record) { return "#" + std::to_string(Record); }

}  // namespace

void Write_Text_Event(const Trace_Event_T &Event) {
    const int Level = Event.Depth;
    switch (Event.Kind) {
        case Call_Event: Write_Call(Event); break;
        case Return_Event: Write_Return(Event); break;
        case Push_Event:
            Write(Level, {{"Push " + Item_Text(Event.Item) + " onto " + Event.Stacks[0].Name + " -> "},
                          {"", Event.Stacks.data()}});
            break;
        case Pop_Event:
            Write(Level, {{"Pop " + Item_Text(Event.Item) + " from " + Event.Stacks[0].Name + " -> "},
                          {"", Event.Stacks.data()}});
            break;
        case Create_Event: Write(Level, {{"Create_Stack: " + Event.Stacks[0].Name}}); break;
        case Release_Event: Write(Level, {{"Free_Stack: " + Event.Stacks[0].Name}}); break;
        case Request_Event: Write_Request(Event); break;
        case Make_Event:
            Write(Level, {{"Make_KAPRec " + Record_Label(Event.Item.Record) + ": number " +
                           std::to_string(Event.Item.Value) + ", name " + Event.Name + ", " + Event.Mode}});
            break;
        case Free_Event: Write(Level, {{"Free_RecMemory " + Record_Label(Event.Item.Record)}}); break;
        case Free_Name_Event:
            Write(Level, {{"Free_String " + Event.Name +
                           (Event.Item.Record != 0 ? " (the name of " + Record_Label(Event.Item.Record) + ")"
                                                   : std::string(" (never stored)"))}});
            break;
    }
}

}  // namespace common
