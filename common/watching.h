// WATCHING: what the watched copy of a teaching file calls (tools/watch_copy.py
// writes the copy; the build includes this header first in it). Each call passes
// what the code does to whoever watches (watch.h); the copy runs only while the
// trace is on.
#pragma once

#include <array>
#include <concepts>
#include <optional>
#include <type_traits>

#include "console.h"
#include "loop.h"
#include "watch.h"

namespace common::watching {

class Fields_T;

template <typename T>
Value_T Value_Of(const T &Value);

// A record's fields, filled by the Watch_Describe that the copy writes for its struct.
class Fields_T {
public:
    template <typename T>
    void Field(const char *Name, const T &Value) {
        Fields.push_back({Name, Value_Of(Value)});
    }
    std::vector<Field_T> Fields;
};

template <typename T>
Value_T Value_Of(const T &Value) {
    Value_T Shown;
    if constexpr (std::is_same_v<T, bool>) {
        Shown.Kind = Value_T::Truth;
        Shown.Integer = Value ? 1 : 0;
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        Shown.Kind = Value_T::Number;
        Shown.Integer = static_cast<long long>(Value);
    } else if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>) {
        Shown.Kind = Value_T::Pointer;
        Shown.Address = static_cast<const void *>(Value);
    } else if constexpr (requires {
                             Value.has_value();
                             *Value;
                         }) {  // an optional
        if (Value.has_value()) return Value_Of(*Value);
        Shown.Kind = Value_T::Pointer;
    } else if constexpr (requires(Fields_T & Fields) { Watch_Describe(Fields, Value); }) {
        Fields_T Fields;
        Watch_Describe(Fields, Value);
        Shown.Kind = Value_T::Record;
        Shown.Members = std::move(Fields.Fields);
    }
    return Shown;  // anything else (an array of stacks, a question) is not shown
}

template <typename T>
Named_T Named(const char *Name, const T &Value) {
    return {Name, Value_Of(Value)};
}

// A function of the copy: where it starts, and whether the watcher last asked skims it.
struct Site_T {
    const char *File;
    const char *Function;
    unsigned Line;
    const Watcher_T *Asked = nullptr;
    bool Skimmed = false;

    // Whether Watching is told of a call now.
    bool Told(Watcher_T &Watching) {
        if (!watch_detail::Skimming) return true;
        if (Asked != &Watching) [[unlikely]]
            Ask(Watching);
        return Skimmed;
    }
    [[gnu::noinline]] void Ask(Watcher_T &Watching) {
        Asked = &Watching;
        Skimmed = Watching.Skimmed(Function);
    }
};

// One call of a function of the copy, from its entry to its return. Its arguments
// are named only when the watcher is told of the call: Name_Arguments makes them.
class Frame_T {
public:
    template <typename Namer_T>
    Frame_T(Site_T &Site, const Namer_T &Name_Arguments) {
        Watcher_T *const Told = Watcher();
        if (Told == nullptr || !Site.Told(*Told)) return;
        const auto Named = Name_Arguments();
        Told->Entered(Site.File, Site.Function, Site.Line,
                      std::span<const Named_T>(Named.data(), Named.size()));
        Entered = true;
    }
    Frame_T(const Frame_T &) = delete;
    Frame_T &operator=(const Frame_T &) = delete;
    ~Frame_T() {
        if (Entered) Leave();
    }

    // The answer of a return statement, handed back unchanged.
    template <typename Result_T>
    Result_T Returns(Result_T Value) const {
        if (Entered) Answer = Value_Of(Value);
        return Value;
    }

private:
    [[gnu::noinline]] void Leave() const {  // the unwatched calls pay a test, no call
        if (Watcher_T *const Told = Watcher(); Told != nullptr)
            Told->Left(Answer.has_value() ? &*Answer : nullptr);
    }

    bool Entered = false;
    mutable std::optional<Value_T> Answer;
};

// Nothing is watched while one lives: what an assertion calls runs in some builds only.
class Quiet_T {
public:
    Quiet_T() : Kept(watch_detail::Watching) { watch_detail::Watching = nullptr; }
    Quiet_T(const Quiet_T &) = delete;
    Quiet_T &operator=(const Quiet_T &) = delete;
    ~Quiet_T() { watch_detail::Watching = Kept; }

private:
    Watcher_T *Kept;
};

inline void Line(unsigned At) {
    if (Watcher_T *const Told = Step_Watcher(); Told != nullptr) Told->Statement(At);
}

inline bool Condition(unsigned At, bool Outcome) {
    if (Watcher_T *const Told = Step_Watcher(); Told != nullptr) Told->Decided(At, Outcome);
    return Outcome;
}

// The code's steps are told out of line: where nobody is told, a step costs a test.
template <typename T>
[[gnu::noinline]] void Tell_Local(Watcher_T &Told, unsigned At, const char *Name, const T &Value) {
    Told.Assigned(At, Named(Name, Value));
}
template <typename T>
[[gnu::always_inline]] inline void Local(unsigned At, const char *Name, const T &Value) {
    if (Watcher_T *const Told = Step_Watcher(); Told != nullptr) Tell_Local(*Told, At, Name, Value);
}

// The console's reads and the request loop as the watched copy calls them: the same,
// and whoever watches is told what was read and where each request starts and ends
// (the copy's using-declarations name these instead of the console's own).
inline bool Read_Number(std::int16_t &Number) {
    const bool Read = common::Read_Number(Number);
    if (Watcher_T *const Told = Watcher(); Told != nullptr && Read) Told->Read_Number(Number);
    return Read;
}

inline Word_Status_T Read_Word(char *Buffer, std::size_t Size) {
    const Word_Status_T Status = common::Read_Word(Buffer, Size);
    if (Watcher_T *const Told = Watcher(); Told != nullptr && Status == Word_Read)
        Told->Read_Word(std::string_view(Buffer, Last_Word_Length()));
    return Status;
}

// The table's type brings common::Loop along too (by argument-dependent lookup): the
// constraint makes this one the closer match.
template <typename State_T, std::size_t Size>
requires true void Loop(std::type_identity_t<State_T> State, const Request_T<State_T> (&Table)[Size]) {
    loop_detail::Run_Loop<true, State_T>(State, Table);
}

// A record or array just made on the free store, handed back unchanged.
template <typename T>
T *Made(T *Address, const char *Type) {
    if (Watcher_T *const Told = Watcher(); Told != nullptr) {
        if constexpr (std::is_same_v<std::remove_cv_t<T>, char>)
            Told->Allocated(Address, Type, Value_T{});
        else
            Told->Allocated(Address, Type, watch_detail::Skimming ? Value_T{} : Value_Of(*Address));
    }
    return Address;
}

// A field of the record at Address has just been given Value.
template <typename T>
[[gnu::noinline]] void Tell_Changed(Watcher_T &Told, const void *Address, const char *Field, const T &Value) {
    Told.Changed(Address, Field, Value_Of(Value));
}
template <typename T>
[[gnu::always_inline]] inline void Changed(const void *Address, const char *Field, const T &Value) {
    if (Watcher_T *const Told = Step_Watcher(); Told != nullptr) Tell_Changed(*Told, Address, Field, Value);
}

// The array at Address has just been filled with a text. (A pointer to a character
// array is shown as a pointer anywhere else: an array just made holds no text yet.)
inline void Filled(const char *Address) {
    if (Watcher_T *const Told = Watcher(); Told != nullptr) {
        Value_T Text;
        Text.Kind = Value_T::Text;
        Text.Address = Address;
        Text.Bytes = Address;
        Told->Changed(Address, "text", Text);
    }
}

// The record or array at Address is about to be released.
inline void Released(const void *Address) {
    if (Watcher_T *const Told = Watcher(); Told != nullptr && Address != nullptr) Told->Freed(Address);
}

}  // namespace common::watching
