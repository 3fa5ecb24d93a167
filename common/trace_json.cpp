// The JSON trace: one object a line (JSON Lines), for tools. Every object has
// "event" and "depth"; the other fields depend on the event (see docs/TRACE.md).
// Text is written as UTF-8 where it is valid UTF-8, and byte by byte as \u00XX
// (read as Latin-1) where it is not, so that every line parses.
#include <algorithm>
#include <charconv>
#include <concepts>
#include <string>
#include <string_view>

#include "trace_event.h"

namespace common {

namespace {

const char *const Hex = "0123456789abcdef";

std::string Escaped_Byte(unsigned char Byte) {
    return std::string("\\u00") + Hex[Byte >> 4] + Hex[Byte & 15];
}

// The length of the well-formed UTF-8 sequence that starts at Text[At], 0 when none
// does (no overlong forms, no surrogates, nothing above U+10FFFF).
std::size_t Utf8_Length(std::string_view Text, std::size_t At) {
    const auto Byte = [&Text](std::size_t Index) { return static_cast<unsigned char>(Text[Index]); };
    const unsigned char Lead = Byte(At);
    std::size_t Length = 0;
    unsigned char Low = 0x80;  // the second byte's range
    unsigned char High = 0xbf;
    if (Lead >= 0xc2 && Lead <= 0xdf) {
        Length = 2;
    } else if (Lead >= 0xe0 && Lead <= 0xef) {
        Length = 3;
        Low = Lead == 0xe0 ? 0xa0 : 0x80;
        High = Lead == 0xed ? 0x9f : 0xbf;
    } else if (Lead >= 0xf0 && Lead <= 0xf4) {
        Length = 4;
        Low = Lead == 0xf0 ? 0x90 : 0x80;
        High = Lead == 0xf4 ? 0x8f : 0xbf;
    }
    if (Length == 0 || At + Length > Text.size() || Byte(At + 1) < Low || Byte(At + 1) > High) return 0;
    for (std::size_t Next = At + 2; Next < At + Length; ++Next)
        if ((Byte(Next) & 0xc0) != 0x80) return 0;
    return Length;
}

// A byte that stands for itself between quotes.
bool Plain(char Byte) { return Byte >= 0x20 && Byte < 0x7f && Byte != '"' && Byte != '\\'; }

std::string Quoted(std::string_view Text) {
    std::string Json = "\"";
    Json.reserve(Text.size() + 2);
    if (std::all_of(Text.begin(), Text.end(), Plain)) return Json.append(Text) + '"';  // most texts
    for (std::size_t At = 0; At < Text.size(); ++At) {
        const auto Byte = static_cast<unsigned char>(Text[At]);
        const std::size_t Length = Byte >= 0x80 ? Utf8_Length(Text, At) : 0;
        if (Byte == '"' || Byte == '\\') {
            Json += '\\';
            Json += static_cast<char>(Byte);
        } else if (Byte >= 0x20 && Byte < 0x7f) {
            Json += static_cast<char>(Byte);
        } else if (Length > 0) {
            Json.append(Text, At, Length);
            At += Length - 1;
        } else {  // a control character, or a byte that starts no UTF-8 sequence
            Json += Escaped_Byte(Byte);
        }
    }
    return Json + "\"";
}

std::string Label(int Record) { return Quoted("#" + std::to_string(Record)); }

std::string Number(std::integral auto Value) { return std::to_string(Value); }

// skelvar's element is a number; brannoch's entry, its key and stored record.
std::string Item(const Trace_Item_T &Item) {
    if (Item.Record == 0) return Number(Item.Value);
    return "{\"key\":" + Number(Item.Value) + ",\"record\":" + Label(Item.Record) + "}";
}

// The entries, top first.
std::string Entries(const std::vector<Trace_Item_T> &Items) {
    std::string Json = "[";
    for (auto Entry = Items.rbegin(); Entry != Items.rend(); ++Entry) {
        if (Json.size() > 1) Json += ',';
        Json += Item(*Entry);
    }
    return Json + "]";
}

// The fields of one entry: "element" in skelvar; "key" and "record" in brannoch.
std::string Item_Fields(const Trace_Item_T &Entry) {
    if (Entry.Record == 0) return ",\"element\":" + Number(Entry.Value);
    return ",\"key\":" + Number(Entry.Value) + ",\"record\":" + Label(Entry.Record);
}

std::string Sought_Fields(const std::optional<Trace_Item_T> &Sought) {
    return Sought ? Item_Fields(*Sought) : "";
}

// A stack by name and size, and its entries when In_Full.
std::string Stack_Object(const Trace_Stack_T &Stack, bool In_Full) {
    std::string Json = "{\"name\":" + Quoted(Stack.Name) + ",\"size\":" + Number(Stack.Items->size());
    if (In_Full) Json += ",\"entries\":" + Entries(*Stack.Items);
    return Json + "}";
}

std::string Stack_List(const std::vector<Trace_Stack_T> &Stacks, bool In_Full) {
    std::string Json = "[";
    for (const Trace_Stack_T &Stack : Stacks) {
        if (Json.size() > 1) Json += ',';
        Json += Stack_Object(Stack, In_Full);
    }
    return Json + "]";
}

std::string Where_Fields(const Where_T &Where) {
    return ",\"file\":" + Quoted(Where.file_name()) + ",\"line\":" + Number(Where.line());
}

std::string Answer(const Trace_Answer_T &Read) {
    switch (Read.Kind) {
        case Trace_Answer_T::Number: return Number(Read.Value);
        case Trace_Answer_T::Word: return Quoted(Read.Text);
        case Trace_Answer_T::Refused: return "{\"refused\":" + Quoted(Read.Text) + "}";
    }
    return "null";
}

std::string Letter(char Request) { return ",\"request\":" + Quoted(std::string(1, Request)); }

std::string Result(const Return_Event &Event) {
    switch (Event.Result) {
        case Return_Event::Nothing: return ",\"result\":null";
        case Return_Event::Size:
        case Return_Event::Found:
        case Return_Event::Removed: return ",\"result\":" + Number(Event.Number);
        case Return_Event::Built:
            return ",\"result\":{\"stack\":" + Quoted(Event.Stack.Name) +
                   ",\"size\":" + Number(Event.Stack.Items->size()) + "}";
    }
    return "";
}

std::string Head(const char *Kind, int Depth) {
    return std::string("{\"event\":\"") + Kind + "\",\"depth\":" + Number(Depth);
}

std::string Change(const char *Kind, int Depth, const Trace_Item_T &Item, const Trace_Stack_T &Stack,
                   const Where_T &Where) {
    return Head(Kind, Depth) + Item_Fields(Item) + ",\"stack\":" + Quoted(Stack.Name) +
           ",\"size\":" + Number(Stack.Items->size()) + Where_Fields(Where);
}

// Each event's object but its closing brace, "event" and "depth" first.
struct Fields_T {
    std::string operator()(const Start_Event &Event) const {
        return Head("start", 0) + ",\"schema\":" + Number(Trace_Schema) +
               ",\"program\":" + Quoted(Event.Program) + ",\"version\":" + Quoted(Event.Version);
    }
    std::string operator()(const End_Event & /*Event*/) const { return ""; }  // Write_End writes it
    std::string operator()(const Request_Start_Event &Event) const {
        return Head("request_start", 0) + ",\"index\":" + Number(Event.Index) + Letter(Event.Letter);
    }
    std::string operator()(const Request_Event &Event) const {
        std::string Answers = "[";
        for (const Trace_Answer_T &Read : *Event.Answers) {
            if (Answers.size() > 1) Answers += ',';
            Answers += Answer(Read);
        }
        return Head("request", 0) + ",\"index\":" + Number(Event.Index) + Letter(Event.Letter) +
               ",\"answers\":" + Answers + "],\"pushes\":" + Number(Event.Pushes) +
               ",\"pops\":" + Number(Event.Pops) +
               ",\"stacks\":" + Stack_List(Event.Stacks, Event.Checkpoint);
    }
    std::string operator()(const Call_Event &Event) const {
        return Head("call", Event.Depth) + ",\"function\":" + Quoted(Event.Function) +
               Sought_Fields(Event.Sought) + ",\"stacks\":" + Stack_List(Event.Stacks, false) +
               Where_Fields(Event.Where);
    }
    std::string operator()(const Return_Event &Event) const {
        return Head("return", Event.Depth) + ",\"function\":" + Quoted(Event.Function) +
               Sought_Fields(Event.Sought) + Result(Event) + Where_Fields(Event.Where);
    }
    std::string operator()(const Push_Event &Event) const {
        return Change("push", Event.Depth, Event.Item, Event.Stack, Event.Where);
    }
    std::string operator()(const Pop_Event &Event) const {
        return Change("pop", Event.Depth, Event.Item, Event.Stack, Event.Where);
    }
    std::string operator()(const Create_Event &Event) const {
        return Head("create", Event.Depth) + ",\"stack\":" + Quoted(Event.Stack);
    }
    std::string operator()(const Release_Event &Event) const {
        return Head("release", Event.Depth) + ",\"stack\":" + Quoted(Event.Stack);
    }
    std::string operator()(const Slot_Event &Event) const {
        return Head("slot", Event.Depth) + ",\"slot\":" + Number(Event.Slot) +
               ",\"stack\":" + Quoted(Event.Stack) + ",\"from\":" + Quoted(Event.From);
    }
    std::string operator()(const Make_Event &Event) const {
        return Head("make", Event.Depth) + Item_Fields(Event.Item) + ",\"name\":" + Quoted(Event.Name) +
               ",\"mode\":" + Quoted(Event.Mode);
    }
    std::string operator()(const Free_Event &Event) const {
        return Head("free", Event.Depth) + Item_Fields(Event.Item);
    }
    std::string operator()(const Free_Name_Event &Event) const {
        return Head("free_name", Event.Depth) + ",\"name\":" + Quoted(Event.Name) +
               ",\"record\":" + (Event.Record != 0 ? Label(Event.Record) : std::string("null"));
    }
};

// The last event needs no free store: it may be told when the store is exhausted.
void Write_End(const End_Event &Event) {
    char Line[64] = "{\"event\":\"end\",\"depth\":0,\"status\":";
    const std::size_t Start = std::char_traits<char>::length(Line);
    const auto [Last, Error] = std::to_chars(Line + Start, Line + sizeof Line - 1, Event.Status);
    (void)Error;  // an int always fits
    *Last = '}';
    Write_Trace_Line(std::string_view(Line, static_cast<std::size_t>(Last + 1 - Line)));
}

}  // namespace

void Write_Json_Event(const Trace_Event_T &Event) {
    if (const auto *End = std::get_if<End_Event>(&Event)) return Write_End(*End);
    Write_Trace_Line(std::visit(Fields_T{}, Event) + "}");
}

}  // namespace common
