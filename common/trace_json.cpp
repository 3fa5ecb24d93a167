// The JSON trace: one object a line (JSON Lines), for tools. Every object has
// "event" and "depth"; the other fields depend on the event (see the manual page).
// Text is written as UTF-8 where it is valid UTF-8, and byte by byte as \u00XX
// (read as Latin-1) where it is not, so that every line parses.
#include <string>

#include "trace_event.h"

namespace common {

namespace {

const char *const Hex = "0123456789abcdef";

std::string Escaped_Byte(unsigned char Byte) {
    return std::string("\\u00") + Hex[Byte >> 4] + Hex[Byte & 15];
}

// The length of the well-formed UTF-8 sequence that starts at Text[At], 0 when none
// does (no overlong forms, no surrogates, nothing above U+10FFFF).
std::size_t Utf8_Length(const std::string &Text, std::size_t At) {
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

std::string Quoted(const std::string &Text) {
    std::string Json = "\"";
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

// skelvar's element is a number; brannoch's entry, its key and stored record.
std::string Item(const Trace_Item_T &Item) {
    if (Item.Record == 0) return std::to_string(Item.Value);
    return "{\"key\":" + std::to_string(Item.Value) + ",\"record\":" + Label(Item.Record) + "}";
}

std::string Entries(const Trace_Stack_T &Stack) {
    std::string Json = "[";
    for (const Trace_Item_T &Entry : Stack.Items) {
        if (Json.size() > 1) Json += ',';
        Json += Item(Entry);
    }
    return Json + "]";
}

// The fields of one entry: "element" in skelvar; "key" and "record" in brannoch.
std::string Item_Fields(const Trace_Item_T &Entry) {
    if (Entry.Record == 0) return ",\"element\":" + std::to_string(Entry.Value);
    return ",\"key\":" + std::to_string(Entry.Value) + ",\"record\":" + Label(Entry.Record);
}

std::string Stack_List(const std::vector<Trace_Stack_T> &Stacks) {
    std::string Json = "[";
    for (const Trace_Stack_T &Stack : Stacks) {
        if (Json.size() > 1) Json += ',';
        Json += "{\"name\":" + Quoted(Stack.Name) + ",\"entries\":" + Entries(Stack) + "}";
    }
    return Json + "]";
}

std::string Stack_Fields(const Trace_Stack_T &Stack) {
    return ",\"stack\":" + Quoted(Stack.Name) + ",\"entries\":" + Entries(Stack);
}

const char *Kind_Name(Trace_Kind_T Kind) {
    switch (Kind) {
        case Call_Event: return "call";
        case Return_Event: return "return";
        case Push_Event: return "push";
        case Pop_Event: return "pop";
        case Create_Event: return "create";
        case Release_Event: return "release";
        case Request_Event: return "request";
        case Make_Event: return "make";
        case Free_Event: return "free";
        case Free_Name_Event: return "free_name";
    }
    return "";
}

std::string Result(const Trace_Event_T &Event) {
    switch (Event.Result) {
        case No_Result: return ",\"result\":null";
        case Number_Result:
        case Found_Result:
        case Removed_Result: return ",\"result\":" + std::to_string(Event.Number);
        case Stack_Result:
            return ",\"result\":" + Entries(Event.Stacks[0]) + ",\"stack\":" + Quoted(Event.Stacks[0].Name);
    }
    return "";
}

std::string Fields(const Trace_Event_T &Event) {
    const std::string Function = Event.Function != nullptr ? ",\"function\":" + Quoted(Event.Function) : "";
    const std::string Sought = Event.Has_Item ? Item_Fields(Event.Item) : "";
    switch (Event.Kind) {
        case Call_Event: return Function + Sought + ",\"stacks\":" + Stack_List(Event.Stacks);
        case Return_Event: return Function + Sought + Result(Event);
        case Push_Event:
        case Pop_Event: return Item_Fields(Event.Item) + Stack_Fields(Event.Stacks[0]);
        case Create_Event:
        case Release_Event: return ",\"stack\":" + Quoted(Event.Stacks[0].Name);
        case Request_Event:
            return ",\"request\":" + Quoted(std::string(1, Event.Letter)) +
                   ",\"pushes\":" + std::to_string(Event.Pushes) + ",\"pops\":" + std::to_string(Event.Pops) +
                   ",\"stacks\":" + Stack_List(Event.Stacks);
        case Make_Event:
            return Item_Fields(Event.Item) + ",\"name\":" + Quoted(Event.Name) +
                   ",\"mode\":" + Quoted(Event.Mode);
        case Free_Event: return Item_Fields(Event.Item);
        case Free_Name_Event:
            return ",\"name\":" + Quoted(Event.Name) +
                   ",\"record\":" + (Event.Item.Record != 0 ? Label(Event.Item.Record) : std::string("null"));
    }
    return "";
}

}  // namespace

void Write_Json_Event(const Trace_Event_T &Event) {
    Write_Trace_Line("{\"event\":\"" + std::string(Kind_Name(Event.Kind)) +
                     "\",\"depth\":" + std::to_string(Event.Depth) + Fields(Event) + "}");
}

}  // namespace common
