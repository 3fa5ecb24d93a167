// The trace writers' one way of building what they write, a JSON line or a compact
// record: for the writers' files alone.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace common {

// A field's name or a fixed piece of a line, its length known where it is written.
struct Literal_T {
    template <std::size_t N>
    consteval Literal_T(const char (&Given)[N]) : Text(Given), Length(N - 1) {}  // NOLINT: made from literals
    const char *Text;
    std::size_t Length;
};

// A line's (or a record's) bytes: in place up to a usual line's length, on the free
// store past it.
// Every append is inline: the library's string appends, each a call, were most of a
// traced run in the browser.
class Line_Text_T {
public:
    Line_Text_T() = default;
    // A line moved keeps its bytes where they were on the free store, or copies them in place.
    Line_Text_T(Line_Text_T &&Other) noexcept
        : Long(std::move(Other.Long)), Used(Other.Used), Capacity(Other.Capacity) {
        if (Long)
            Begin = Long.get();
        else
            std::memcpy(In_Place, Other.In_Place, Used);
        Other.Begin = Other.In_Place;
        Other.Used = 0;
        Other.Capacity = Usual_Line;
    }
    Line_Text_T(const Line_Text_T &) = delete;
    Line_Text_T &operator=(const Line_Text_T &) = delete;
    Line_Text_T &operator=(Line_Text_T &&) = delete;
    ~Line_Text_T() = default;

    // Inline, so that a literal's length is known where it is added: a few moves.
    [[gnu::always_inline]] void Add(const char *Text, std::size_t Length) {
        if (Length > Capacity - Used) Grow(Length);
        std::memcpy(Begin + Used, Text, Length);
        Used += Length;
    }
    void Add_Text(std::string_view Text) { Add(Text.data(), Text.size()); }
    [[gnu::always_inline]] void Add(Literal_T Text) { Add(Text.Text, Text.Length); }
    // Inline always: a compact record is a few of these, by the million.
    [[gnu::always_inline]] void Add(char Byte) {
        if (Used == Capacity) Grow(1);
        Begin[Used++] = Byte;
    }
    std::string_view View() const { return {Begin, Used}; }
    void Clear() { Used = 0; }
    // Room for Length more bytes, written from the place answered; Wrote then counts them.
    [[gnu::always_inline]] char *Room(std::size_t Length) {
        if (Length > Capacity - Used) Grow(Length);
        return Begin + Used;
    }
    void Wrote(std::size_t Count) { Used += Count; }

private:
    void Grow(std::size_t Needed) {
        const std::size_t Larger = std::max(2 * Capacity, Used + Needed);
        auto Moved = std::make_unique<char[]>(Larger);
        std::memcpy(Moved.get(), Begin, Used);
        Long = std::move(Moved);
        Begin = Long.get();
        Capacity = Larger;
    }

    static constexpr std::size_t Usual_Line = 256;
    char In_Place[Usual_Line]{};
    std::unique_ptr<char[]> Long;
    char *Begin = In_Place;  // In_Place or Long
    std::size_t Used = 0;
    std::size_t Capacity = Usual_Line;
};

}  // namespace common
