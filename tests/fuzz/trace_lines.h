// Checks of what the trace writes, line by line, for the fuzz targets: a JSON line
// must be one JSON object (strict: UTF-8 text, no raw control character, known
// escapes only), a text line must start with "| " and fit its width.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>

namespace trace_lines {

constexpr std::size_t Longest_Text_Line = 120;

// A strict reader of one JSON value; each Read_ answers false on the first fault.
class Json_Reader {
public:
    explicit Json_Reader(std::string_view Text) : Text(Text) {}

    bool Q_One_Object() { return Peek() == '{' && Read_Value() && At == Text.size(); }

private:
    std::string_view Text;
    std::size_t At = 0;
    int Depth = 0;

    char Peek() const { return At < Text.size() ? Text[At] : '\0'; }
    bool Take(char C) { return Peek() == C && (++At, true); }
    void Skip_Blanks() {
        while (Peek() == ' ' || Peek() == '\t') ++At;
    }
    bool Take_Word(std::string_view Word) {
        if (Text.substr(At, Word.size()) != Word) return false;
        At += Word.size();
        return true;
    }

    bool Read_Value() {
        Skip_Blanks();
        if (++Depth > 64) return false;
        bool Good = false;
        switch (Peek()) {
            case '{': Good = Read_Members('{', '}', true); break;
            case '[': Good = Read_Members('[', ']', false); break;
            case '"': Good = Read_String(); break;
            case 't': Good = Take_Word("true"); break;
            case 'f': Good = Take_Word("false"); break;
            case 'n': Good = Take_Word("null"); break;
            default: Good = Read_Number();
        }
        --Depth;
        Skip_Blanks();
        return Good;
    }

    // An object's members (each "name": value) or an array's values, comma-separated.
    bool Read_Members(char Open, char Close, bool Named) {
        Take(Open);
        Skip_Blanks();
        if (Take(Close)) return true;
        do {
            Skip_Blanks();
            if (Named && !(Read_String() && (Skip_Blanks(), Take(':')))) return false;
            if (!Read_Value()) return false;
        } while (Take(','));
        return Take(Close);
    }

    bool Read_Digits() {
        const std::size_t From = At;
        while (Peek() >= '0' && Peek() <= '9') ++At;
        return At > From;
    }

    bool Read_Number() {
        Take('-');
        if (!Take('0') && !(Peek() >= '1' && Read_Digits())) return false;
        if (Take('.') && !Read_Digits()) return false;
        if ((Take('e') || Take('E')) && !((Take('+') || Take('-') || true) && Read_Digits())) return false;
        return true;
    }

    bool Read_Hex4() {
        for (int Count = 0; Count < 4; ++Count, ++At) {
            const char C = Peek();
            if (!((C >= '0' && C <= '9') || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F'))) return false;
        }
        return true;
    }

    // One UTF-8 sequence of at least two bytes, well formed (no overlong form, no
    // surrogate, nothing above U+10FFFF).
    bool Read_Utf8() {
        const auto Byte = [this](std::size_t Index) {
            return static_cast<unsigned char>(Index < Text.size() ? Text[Index] : 0);
        };
        const unsigned char Lead = Byte(At);
        int Length = 0;
        if (Lead >= 0xc2 && Lead <= 0xdf) Length = 2;
        if (Lead >= 0xe0 && Lead <= 0xef) Length = 3;
        if (Lead >= 0xf0 && Lead <= 0xf4) Length = 4;
        if (Length == 0) return false;
        const unsigned char Low = Lead == 0xe0 ? 0xa0 : Lead == 0xf0 ? 0x90 : 0x80;
        const unsigned char High = Lead == 0xed ? 0x9f : Lead == 0xf4 ? 0x8f : 0xbf;
        if (Byte(At + 1) < Low || Byte(At + 1) > High) return false;
        for (int Next = 2; Next < Length; ++Next)
            if ((Byte(At + Next) & 0xc0) != 0x80) return false;
        At += static_cast<std::size_t>(Length);
        return true;
    }

    bool Read_String() {
        if (!Take('"')) return false;
        for (;;) {
            const auto C = static_cast<unsigned char>(Peek());
            if (At >= Text.size() || C < 0x20) return false;
            if (C == '"') return ++At, true;
            if (C >= 0x80) {
                if (!Read_Utf8()) return false;
            } else if (C == '\\') {
                ++At;
                const char Escape = Peek();
                ++At;
                if (Escape == 'u') {
                    if (!Read_Hex4()) return false;
                } else if (std::string_view("\"\\/bfnrt").find(Escape) == std::string_view::npos) {
                    return false;
                }
            } else {
                ++At;
            }
        }
    }
};

// Reads a trace as it is written, line by line, keeping only a line not yet ended, and
// aborts at the first line that is not a JSON object (where Json), a text line (where
// Text), or either (both, told by their first byte). A JSON trace is whole: its start
// event first, its end event last (and only there).
class Checker_T {
public:
    Checker_T(bool Json, bool Text) : Json(Json), Text(Text) {}

    void Feed(std::string_view Written) {
        while (!Written.empty()) {
            const std::size_t End = Written.find('\n');
            if (End == std::string_view::npos) {
                Open.append(Written);
                return;
            }
            Open.append(Written.substr(0, End));
            Written.remove_prefix(End + 1);
            Check_Line(Open);
            Open.clear();
        }
    }

    void Finish() const {
        if (!Open.empty()) std::abort();  // a line left open
        if (Json && (!Started || !Last_Was_End || Ends != 1)) std::abort();
    }

private:
    void Check_Line(std::string_view Line) {
        if (Json && Line.starts_with('{')) {
            if (!Json_Reader(Line).Q_One_Object()) std::abort();
            if (!Seen_Json) Started = Line.starts_with("{\"event\":\"start\",");
            Seen_Json = true;
            Last_Was_End = Line.starts_with("{\"event\":\"end\",");
            if (Last_Was_End) ++Ends;
        } else if (Text && Line.starts_with("| ")) {
            if (Line.size() > Longest_Text_Line) std::abort();
        } else {
            std::abort();
        }
    }

    bool Json;
    bool Text;
    std::string Open;
    bool Seen_Json = false;
    bool Started = false;
    bool Last_Was_End = false;
    std::size_t Ends = 0;
};

}  // namespace trace_lines
