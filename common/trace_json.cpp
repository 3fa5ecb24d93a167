// The JSON trace: one object a line (JSON Lines), for tools. Every object has
// "event" and "depth"; the other fields depend on the event (see docs/TRACE.md).
// Text is written as UTF-8 where it is valid UTF-8; a control character as \u00XX;
// and a byte that starts no UTF-8 sequence as the lone surrogate \udcXX (as Python's
// "surrogateescape" reads it), which no text holds: every line parses, and every
// byte is carried exactly.
#include <algorithm>
#include <charconv>
#include <concepts>
#include <cstring>
#include <memory>
#include <string_view>

#include "trace_event.h"
#include "trace_line.h"

namespace common {

namespace {

// Indexed by a byte's high and then its low four bits: 0x1f gives '1' and 'f', the last two digits
// of each escape in Add_Quoted.
const char *const Hex = "0123456789abcdef";

// The length of the well-formed UTF-8 sequence that starts at Text[At], 0 when none
// does (no overlong forms, no surrogates, nothing above U+10FFFF).
std::size_t Utf8_Length(std::string_view Text, std::size_t At) {
    // Read as unsigned: where char is signed, a byte such as 0xc3 would be negative and match none
    // of the ranges below.
    const auto Byte = [&Text](std::size_t Index) { return static_cast<unsigned char>(Text[Index]); };
    const unsigned char Lead = Byte(At);
    std::size_t Length = 0;
    unsigned char Low = 0x80;  // the second byte's range
    unsigned char High = 0xbf;
    // 0xc0 and 0xc1 could only start overlong forms of ASCII, and 0x80 to 0xbf only continue a
    // sequence; none of them matches a branch, so Length stays 0.
    if (Lead >= 0xc2 && Lead <= 0xdf) {
        Length = 2;
    } else if (Lead >= 0xe0 && Lead <= 0xef) {
        Length = 3;
        // After 0xe0, a second byte below 0xa0 would spell a value that fits in two bytes.
        Low = Lead == 0xe0 ? 0xa0 : 0x80;
        High = Lead == 0xed ? 0x9f : 0xbf;
    } else if (Lead >= 0xf0 && Lead <= 0xf4) {
        Length = 4;
        // After 0xf0, a second byte below 0x90 would be overlong; after 0xf4, one above 0x8f would
        // pass U+10FFFF.
        Low = Lead == 0xf0 ? 0x90 : 0x80;
        High = Lead == 0xf4 ? 0x8f : 0xbf;
    }
    // The length is tested before the second byte is read, so a sequence cut off by the end of
    // Text gives 0 and nothing is read beyond it.
    if (Length == 0 || At + Length > Text.size() || Byte(At + 1) < Low || Byte(At + 1) > High) return 0;
    // The second byte has met its narrower range already; a third and fourth need only the top
    // bits 10. For a two-byte sequence the loop does not run.
    for (std::size_t Next = At + 2; Next < At + Length; ++Next)
        if ((Byte(Next) & 0xc0) != 0x80) return 0;
    return Length;
}

// A byte that stands for itself between quotes.
bool Plain(char Byte) { return Byte >= 0x20 && Byte < 0x7f && Byte != '"' && Byte != '\\'; }

// One event's line, each field appended in its place.
class Json_Line_T {
public:
    // Leaves the object open, as {"event":"pop","depth":2 for a pop at depth 2. Field puts a comma
    // before every later name, which is right only because "event" is already there; Finished adds
    // the closing brace.
    Json_Line_T(Literal_T Kind, int Depth) {
        Json.Add("{\"event\":\"");
        Json.Add(Kind);
        Json.Add('"');
        Number("depth", Depth);
    }

    // Like the other public adders, returns the line itself, so calls chain and their order is the
    // order of the fields.
    Json_Line_T &Number(Literal_T Name, std::integral auto Value) {
        Field(Name);
        return Add_Number(Value);
    }
    Json_Line_T &Text(Literal_T Name, std::string_view Value) {
        Field(Name);
        return Add_Quoted(Value);
    }
    Json_Line_T &Null(Literal_T Name) {
        Field(Name);
        Json.Add("null");
        return *this;
    }
    // A record's label: #1, #2, ...
    Json_Line_T &Label(Literal_T Name, int Record) {
        Field(Name);
        return Add_Label(Record);
    }
    // An entry's fields: "element" in skelvar; "key" and "record" in brannoch.
    Json_Line_T &Item(const Trace_Item_T &Item) {
        // Record numbers start at 1, so 0 marks a plain element: value 5 gives "element":5, but
        // with record 2 it gives "key":5,"record":"#2".
        if (Item.Record == 0) return Number("element", Item.Value);
        return Number("key", Item.Value).Label("record", Item.Record);
    }
    // When nothing is sought no field is written, not even a null, so a reader must test whether
    // it is there.
    Json_Line_T &Sought(const std::optional<Trace_Item_T> &Sought) { return Sought ? Item(*Sought) : *this; }
    Json_Line_T &Where(const Position_T &Where) {
        return Text("file", Where.File).Number("line", Where.Line);
    }
    Json_Line_T &Value(Literal_T Name, const Shown_T &Shown) {
        Field(Name);
        return Add_Value(Shown);
    }
    Json_Line_T &Values(Literal_T Name, const Shown_Fields_T &Fields) {
        Field(Name);
        return Add_Fields(Fields);
    }
    Json_Line_T &Truth(Literal_T Name, bool Value) {
        Field(Name);
        Json.Add(Value ? Literal_T("true") : Literal_T("false"));
        return *this;
    }
    // Each stack by name and size, with its entries, top first, when In_Full.
    Json_Line_T &Stacks(const std::vector<Trace_Stack_T> &Stacks, bool In_Full) {
        Field("stacks");
        Json.Add('[');
        for (const Trace_Stack_T &Stack : Stacks) {
            // Compares addresses, not contents, so equal stacks are still separated; the loop
            // variable must stay a reference for this to work.
            if (&Stack != &Stacks.front()) Json.Add(',');
            Json.Add("{\"name\":");
            Add_Quoted(Stack.Name).Json.Add(",\"size\":");
            // The size is taken from Items even when the entries are not written, so Items must
            // not be null here.
            Add_Number(Stack.Items->size());
            if (In_Full) Entries(*Stack.Items);
            Json.Add('}');
        }
        Json.Add(']');
        return *this;
    }
    // What a request read: numbers, words, and why an answer was refused.
    Json_Line_T &Answers(const std::vector<Trace_Answer_T> &Answers) {
        Field("answers");
        Json.Add('[');
        for (const Trace_Answer_T &Read : Answers) {
            if (&Read != &Answers.front()) Json.Add(',');
            // The form tells the kinds apart: a number is bare, a word is quoted, and a refusal is
            // an object, as in [3,"w",{"refused":"why"}].
            if (Read.Kind == Trace_Answer_T::Number) {
                Add_Number(Read.Value);
            } else if (Read.Kind == Trace_Answer_T::Word) {
                Add_Quoted(Read.Text);
            } else {
                Json.Add("{\"refused\":");
                Add_Quoted(Read.Text).Json.Add('}');
            }
        }
        Json.Add(']');
        return *this;
    }
    Json_Line_T &Result(const Return_Event &Event) {
        switch (Event.Result) {
            case Return_Event::Nothing: return Null("result");
            // The result itself is null, as for Nothing; the added "removed", 1 or 0, tells the
            // two apart.
            case Return_Event::Removed: return Null("result").Number("removed", Event.Number);
            case Return_Event::Size:
            // Found is written as the number 1 or 0, not as true or false.
            case Return_Event::Found: return Number("result", Event.Number);
            case Return_Event::Built:
                // A built stack is told by name and size only; its entries are not repeated here.
                Field("result");
                Json.Add("{\"stack\":");
                Add_Quoted(Event.Stack.Name).Json.Add(",\"size\":");
                Add_Number(Event.Stack.Items->size()).Json.Add('}');
                return *this;
        }
        return *this;
    }

    // The line, closed.
    std::string_view Finished() {
        // To be called once, after the last field, since each call adds a brace. The view owns no
        // bytes, so the line must outlive its use.
        Json.Add('}');
        return Json.View();
    }

private:
    void Field(Literal_T Name) {
        Json.Add(",\"");
        Json.Add(Name);
        Json.Add("\":");
    }

    Json_Line_T &Add_Number(std::integral auto Value) {
        // The longest 64-bit integer takes 20 characters, sign included. to_chars writes no
        // terminator, so the length comes from Last.
        char Digits[24];
        const auto [Last, Error] = std::to_chars(Digits, Digits + sizeof Digits, Value);
        (void)Error;  // any integer fits
        Json.Add(Digits, static_cast<std::size_t>(Last - Digits));
        return *this;
    }
    Json_Line_T &Add_Label(int Record) {
        Json.Add("\"#");
        Add_Number(Record).Json.Add('"');
        return *this;
    }
    // The entries, top first.
    void Entries(const std::vector<Trace_Item_T> &Items) {
        Json.Add(",\"entries\":[");
        // Items are kept bottom first, so they are walked backwards: 1, 2, 3 pushed in that order
        // come out as [3,2,1].
        for (auto Entry = Items.rbegin(); Entry != Items.rend(); ++Entry) {
            if (Entry != Items.rbegin()) Json.Add(',');
            if (Entry->Record == 0) {
                Add_Number(Entry->Value);
                continue;
            }
            Json.Add("{\"key\":");
            Add_Number(Entry->Value).Json.Add(",\"record\":");
            Add_Label(Entry->Record).Json.Add('}');
        }
        Json.Add(']');
    }
    Json_Line_T &Add_Quoted(std::string_view Text);
    // A field name of the code's own, an identifier.
    void Add_Name(const char *Name) {
        // Unlike Field, adds no comma, because the first member of a nested object has none;
        // Add_Fields places them. The name is not escaped.
        Json.Add('"');
        Json.Add_Text(Name);
        Json.Add("\":");
    }
    Json_Line_T &Add_Fields(const Shown_Fields_T &Fields) {
        Json.Add('{');
        for (const auto &[Name, Shown] : Fields) {
            // The first member is known by its address. An empty list gives {}, and front() is not
            // reached for it. A member that has fields itself comes back here through Add_Value.
            if (&Shown != &Fields.front().second) Json.Add(',');
            Add_Name(Name);
            Add_Value(Shown);
        }
        Json.Add('}');
        return *this;
    }
    // A value: a number, true or false, null, or an object that says what a pointer
    // designates ("stack", "record", "text"), with "heap", the id of the record or node
    // it is on the free store, where it is one; or a record's fields.
    Json_Line_T &Add_Value(const Shown_T &Shown) {
        // The kinds that return are complete values; those that break leave an object open, which
        // the code after the switch fills and closes.
        switch (Shown.Kind) {
            case Shown_T::Number: return Add_Number(Shown.Integer);
            case Shown_T::Truth:
                Json.Add(Shown.Integer != 0 ? Literal_T("true") : Literal_T("false"));
                return *this;
            case Shown_T::Null: Json.Add("null"); return *this;
            case Shown_T::Fields: return Add_Fields(Shown.Members);
            case Shown_T::Stack: Json.Add("{\"stack\":"); break;
            case Shown_T::Record: Json.Add("{\"record\":"); break;
            case Shown_T::Text: Json.Add("{\"text\":"); break;
            case Shown_T::Node:
            case Shown_T::Address: Json.Add('{'); break;
        }
        // With heap id 7, a stack A gives {"stack":"A","heap":7} and a node {"heap":7}. With id 0,
        // the stack gives {"stack":"A"} and an address {"heap":null}, so the object is never
        // empty.
        const bool Named =
            Shown.Kind == Shown_T::Stack || Shown.Kind == Shown_T::Record || Shown.Kind == Shown_T::Text;
        if (Named) Add_Quoted(Shown.Name);
        if (Named && Shown.Heap != 0) Json.Add(',');
        if (Shown.Heap != 0) {
            Json.Add("\"heap\":");
            Add_Number(Shown.Heap);
        } else if (!Named) {
            Json.Add("\"heap\":null");  // a pointer to nothing the program made
        }
        Json.Add('}');
        return *this;
    }

    Line_Text_T Json;
};

Json_Line_T &Json_Line_T::Add_Quoted(std::string_view Text) {
    Json.Add('"');
    if (std::all_of(Text.begin(), Text.end(), Plain)) {  // most texts
        Json.Add_Text(Text);
        Json.Add('"');
        return *this;
    }
    for (std::size_t At = 0; At < Text.size(); ++At) {
        const auto Byte = static_cast<unsigned char>(Text[At]);
        const std::size_t Length = Byte >= 0x80 ? Utf8_Length(Text, At) : 0;
        // Tested before the printable range, which holds both of these characters and would let
        // them through unescaped.
        if (Byte == '"' || Byte == '\\') {
            Json.Add('\\');
            Json.Add(static_cast<char>(Byte));
        } else if (Byte >= 0x20 && Byte < 0x7f) {
            Json.Add(static_cast<char>(Byte));
        } else if (Length > 0) {
            Json.Add_Text(Text.substr(At, Length));
            // The loop's own step takes the last byte: a two-byte sequence at 5 sets At to 6, and
            // the next turn starts at 7.
            At += Length - 1;
        } else if (Byte < 0x80) {  // a control character
            const char Escaped[] = {'\\', 'u', '0', '0', Hex[Byte >> 4], Hex[Byte & 15]};
            Json.Add(Escaped, sizeof Escaped);
        } else {  // a byte that starts no UTF-8 sequence
            const char Escaped[] = {'\\', 'u', 'd', 'c', Hex[Byte >> 4], Hex[Byte & 15]};
            Json.Add(Escaped, sizeof Escaped);
        }
    }
    Json.Add('"');
    return *this;
}

// A push or a pop.
Json_Line_T Change(Literal_T Kind, int Depth, const Trace_Item_T &Item, const Trace_Stack_T &Stack,
                   const Position_T &Where) {
    Json_Line_T Line(Kind, Depth);
    // Carries the stack's new size, not its entries. Items must not be null.
    Line.Item(Item).Text("stack", Stack.Name).Number("size", Stack.Items->size()).Where(Where);
    return Line;
}

// Each event's line, "event" and "depth" first.
struct Fields_T {
    Json_Line_T operator()(const Start_Event &Event) const {
        Json_Line_T Line("start", 0);
        Line.Number("schema", Trace_Schema).Text("program", Event.Program).Text("version", Event.Version);
        // Returned by name: the chain above yields a reference, and returning that would ask for a
        // copy.
        return Line;
    }
    // std::visit needs an overload for each event type, all with one return type, so this one is
    // required although Write_Json_Event takes the end event out first.
    Json_Line_T operator()(const End_Event & /*Event*/) const { return {"end", 0}; }  // Write_End writes it
    Json_Line_T operator()(const Request_Start_Event &Event) const {
        Json_Line_T Line("request_start", 0);
        // Letter is a single char without a terminator, hence the view of length 1.
        Line.Number("index", Event.Index).Text("request", std::string_view(&Event.Letter, 1));
        return Line;
    }
    Json_Line_T operator()(const Request_Event &Event) const {
        Json_Line_T Line("request", 0);
        // Answers must not be null. The stacks' entries are written only at a checkpoint;
        // otherwise each has its name and size.
        Line.Number("index", Event.Index)
            .Text("request", std::string_view(&Event.Letter, 1))
            .Answers(*Event.Answers)
            .Number("pushes", Event.Pushes)
            .Number("pops", Event.Pops)
            .Stacks(Event.Stacks, Event.Checkpoint);
        return Line;
    }
    Json_Line_T operator()(const Call_Event &Event) const {
        Json_Line_T Line("call", Event.Depth);
        Line.Text("function", Event.Function)
            .Sought(Event.Sought)
            .Stacks(Event.Stacks, false)
            .Where(Event.Where);
        return Line;
    }
    Json_Line_T operator()(const Return_Event &Event) const {
        Json_Line_T Line("return", Event.Depth);
        Line.Text("function", Event.Function).Sought(Event.Sought).Result(Event).Where(Event.Where);
        return Line;
    }
    Json_Line_T operator()(const Push_Event &Event) const {
        return Change("push", Event.Depth, Event.Item, Event.Stack, Event.Where);
    }
    Json_Line_T operator()(const Pop_Event &Event) const {
        return Change("pop", Event.Depth, Event.Item, Event.Stack, Event.Where);
    }
    Json_Line_T operator()(const Create_Event &Event) const {
        Json_Line_T Line("create", Event.Depth);
        Line.Text("stack", Event.Stack);
        return Line;
    }
    Json_Line_T operator()(const Release_Event &Event) const {
        Json_Line_T Line("release", Event.Depth);
        Line.Text("stack", Event.Stack);
        return Line;
    }
    Json_Line_T operator()(const Slot_Event &Event) const {
        Json_Line_T Line("slot", Event.Depth);
        Line.Number("slot", Event.Slot).Text("stack", Event.Stack).Text("from", Event.From);
        return Line;
    }
    Json_Line_T operator()(const Make_Event &Event) const {
        Json_Line_T Line("make", Event.Depth);
        Line.Item(Event.Item).Text("name", Event.Name).Text("mode", Event.Mode);
        return Line;
    }
    Json_Line_T operator()(const Free_Event &Event) const {
        Json_Line_T Line("free", Event.Depth);
        Line.Item(Event.Item);
        return Line;
    }
    Json_Line_T operator()(const Enter_Event &Event) const {
        Json_Line_T Line("enter", Event.Depth);
        Line.Text("function", Event.Function).Where(Event.Where).Values("arguments", Event.Arguments);
        return Line;
    }
    Json_Line_T operator()(const Leave_Event &Event) const {
        Json_Line_T Line("leave", Event.Depth);
        Line.Text("function", Event.Function);
        // A void function leaves no "result" at all, while a returned null pointer gives
        // "result":null.
        if (Event.Result) Line.Value("result", *Event.Result);
        return Line;
    }
    Json_Line_T operator()(const Line_Event &Event) const {
        Json_Line_T Line("line", Event.Depth);
        Line.Text("function", Event.Function).Where(Event.Where);
        return Line;
    }
    Json_Line_T operator()(const Condition_Event &Event) const {
        Json_Line_T Line("condition", Event.Depth);
        Line.Text("function", Event.Function).Where(Event.Where).Truth("outcome", Event.Outcome);
        return Line;
    }
    Json_Line_T operator()(const Local_Event &Event) const {
        Json_Line_T Line("local", Event.Depth);
        Line.Text("function", Event.Function)
            .Where(Event.Where)
            .Text("name", Event.Name)
            .Value("value", Event.Value);
        return Line;
    }
    Json_Line_T operator()(const Heap_Event &Event) const {
        // One event type becomes three names in the JSON: "new", "set" and "delete".
        switch (Event.Kind) {
            case Heap_Event::Allocated: {
                Json_Line_T Line("new", Event.Depth);
                Line.Number("id", Event.Id).Text("type", Event.Type).Values("fields", Event.Fields);
                return Line;
            }
            case Heap_Event::Changed: {
                Json_Line_T Line("set", Event.Depth);
                // Only the first field is written, and Fields must hold one, since front() of an
                // empty vector is undefined.
                Line.Number("id", Event.Id)
                    .Text("field", Event.Fields.front().first)
                    .Value("value", Event.Fields.front().second);
                return Line;
            }
            case Heap_Event::Released: break;
        }
        Json_Line_T Line("delete", Event.Depth);
        Line.Number("id", Event.Id);
        return Line;
    }
    Json_Line_T operator()(const Output_Event &Event) const {
        Json_Line_T Line("output", Event.Depth);
        // Offset counts raw bytes of standard output. Escapes make the text longer than what was
        // written, so a reader must turn it back into bytes before adding its length to an offset.
        Line.Number("offset", Event.Offset).Text("text", Event.Bytes);
        return Line;
    }
    Json_Line_T operator()(const Stop_Event & /*Event*/) const {
        return {"stop", 0};
    }  // Write_Stop_Event writes it
    Json_Line_T operator()(const Free_Name_Event &Event) const {
        Json_Line_T Line("free_name", Event.Depth);
        Line.Text("name", Event.Name);
        // Record 0 is written as null rather than left out, so "record" is there in either case.
        if (Event.Record != 0)
            Line.Label("record", Event.Record);
        else
            Line.Null("record");
        return Line;
    }
};

// The last event needs no free store: it may be told when the store is exhausted.
void Write_End(const End_Event &Event) {
    // The opening is 34 characters, an int at most 11 and the brace 1, so 64 is enough. The line
    // also fits the stack buffer of Write_Trace_Line, which then allocates nothing.
    char Line[64] = "{\"event\":\"end\",\"depth\":0,\"status\":";
    const std::size_t Start = std::char_traits<char>::length(Line);
    // The limit of one less than the buffer keeps room for the closing brace.
    const auto [Last, Error] = std::to_chars(Line + Start, Line + sizeof Line - 1, Event.Status);
    (void)Error;  // an int always fits
    *Last = '}';
    Write_Trace_Line(std::string_view(Line, static_cast<std::size_t>(Last + 1 - Line)));
}

}  // namespace

void Write_Json_Event(const Trace_Event_T &Event) {
    // Taken out before the visit, so that no Json_Line_T is built for the last event.
    if (const auto *End = std::get_if<End_Event>(&Event)) return Write_End(*End);
    // The line that visit returns is a temporary that lives to the end of this statement, so the
    // view is good during the write; kept in a variable for a later statement, it would dangle.
    Write_Trace_Line(std::visit(Fields_T{}, Event).Finished());
}

}  // namespace common
