// WATCH: how the data modules, the utilities and the console say what they did, for
// whoever watches them (the trace).
//
// A module says each change in one line, after it has happened: made, pushed, popped,
// released; a stored record made or released; a name array released. A recursive
// utility marks its call with a Call_T and hands each answer to its Returns. Nobody
// has to show anything or walk any list for the watcher: it keeps its own picture.
// While nobody watches each report costs one test; in a build with the trace
// compiled out (STACK_DEMOS_NO_TRACE) it costs nothing. A position is the line of
// the code that asked for the change: a defaulted last parameter of the operation.
#pragma once

#include <cstdint>
#include <version>
#ifdef __cpp_lib_source_location
#include <source_location>
#endif

namespace common {

// A line of the source, as built (the file relative to the repository): current(), as
// a defaulted parameter, is the line of the call. Where the library has
// std::source_location it is that, one pointer to hand over; else the same two
// things by value.
#ifdef __cpp_lib_source_location
using Where_T = std::source_location;
#else
class Where_T {
public:
    static constexpr Where_T current(const char *File = __builtin_FILE(), unsigned Line = __builtin_LINE()) {
        return Where_T(File, Line);
    }
    constexpr const char *file_name() const { return File; }
    constexpr unsigned line() const { return Line; }

private:
    constexpr Where_T(const char *In, unsigned At) : File(In), Line(At) {}
    const char *File;
    unsigned Line;
};
#endif

// What watches: the trace implements it.
class Watcher_T {
public:
    virtual void Made(const void *Stack) = 0;
    virtual void Released(const void *Stack) = 0;  // just before, while it can be named
    // Value is the element, or a key whose stored record is Record (null: none).
    virtual void Pushed(const void *Stack, std::int16_t Value, const void *Record, const Where_T &Where) = 0;
    virtual void Popped(const void *Stack, const Where_T &Where) = 0;
    virtual void Stored(const void *Record) = 0;    // a stored record, its fields set
    virtual void Unstored(const void *Record) = 0;  // just before its release
    virtual void Name_Released(const char *Name) = 0;
    // A utility starts: Sought is the element it seeks when Seeks; Stack2 null when it has one.
    virtual void Called(const char *Function, bool Seeks, std::int16_t Sought, const void *Stack1,
                        const void *Stack2, const Where_T &Where) = 0;
    virtual void Returned(const Where_T &Where) = 0;  // the latest utility, answering nothing
    virtual void Answered(std::int16_t Answer, const Where_T &Where) = 0;
    virtual void Built(const void *Stack, const Where_T &Where) = 0;
    // The request loop and the console: a request read, what it read, its end.
    virtual void Request_Starts(std::int16_t Index, char Letter) = 0;
    virtual void Read_Number(std::int16_t Value) = 0;
    virtual void Read_Word(const char *Word) = 0;
    virtual void Refused(const char *Why) = 0;  // an answer not taken
    virtual void Request_Ends() = 0;
    // The program keeps Stack in its slot Number from now on.
    virtual void Slot(int Number, const void *Stack) = 0;
    // The run ends with Status; nothing is told after.
    virtual void Ends(int Status) = 0;

protected:
    ~Watcher_T() = default;
};

namespace watch_detail {
extern Watcher_T *Watching;  // null while nobody watches
}

// Whoever watches from now on; null: nobody.
void Watch(Watcher_T *Watching);

// Tells the watcher that the run ends with Status, and stops watching.
void Stop_Watching(int Status);

// The watcher, null while nobody watches (always, with the trace compiled out).
inline Watcher_T *Watcher() {
#ifdef STACK_DEMOS_NO_TRACE
    return nullptr;
#else
    return watch_detail::Watching;
#endif
}

namespace watch_detail {
// The telling itself, out of the way of the operations: never inlined, kept apart as
// code that seldom runs, so that an operation stays small enough to inline.
template <typename... Parameters, typename... Arguments>
[[gnu::cold, gnu::noinline]] void Tell_Watcher(Watcher_T *Watching, void (Watcher_T::*What)(Parameters...),
                                               Arguments... Given) {
    (Watching->*What)(Given...);
}
}  // namespace watch_detail

// Calls What on the watcher with Arguments, while there is one.
template <typename... Parameters, typename... Arguments>
inline void Tell(void (Watcher_T::*What)(Parameters...), Arguments... Given) {
    if (Watcher_T *const Watching = Watcher(); Watching != nullptr) [[unlikely]]
        watch_detail::Tell_Watcher(Watching, What, Given...);
}

// One call of a recursive utility, from its first line to its return: every return
// hands its answer over with Returns, which gives it back unchanged. The return is
// told to whoever saw the call.
class Call_T {
public:
    Call_T(const char *Function, const void *Stack, const Where_T &Caller) {
        if (Watching != nullptr) [[unlikely]]
            watch_detail::Tell_Watcher(Watching, &Watcher_T::Called, Function, false, std::int16_t{0}, Stack,
                                       static_cast<const void *>(nullptr), Caller);
    }
    Call_T(const char *Function, std::int16_t Sought, const void *Stack, const Where_T &Caller) {
        if (Watching != nullptr) [[unlikely]]
            watch_detail::Tell_Watcher(Watching, &Watcher_T::Called, Function, true, Sought, Stack,
                                       static_cast<const void *>(nullptr), Caller);
    }
    Call_T(const char *Function, const void *Stack1, const void *Stack2, const Where_T &Caller) {
        if (Watching != nullptr) [[unlikely]]
            watch_detail::Tell_Watcher(Watching, &Watcher_T::Called, Function, false, std::int16_t{0}, Stack1,
                                       Stack2, Caller);
    }
    Call_T(const Call_T &) = delete;
    Call_T &operator=(const Call_T &) = delete;

    void Returns(const Where_T &Where = Where_T::current()) const {
        if (Watching != nullptr) [[unlikely]]
            watch_detail::Tell_Watcher(Watching, &Watcher_T::Returned, Where);
    }
    std::int16_t Returns(std::int16_t Answer, const Where_T &Where = Where_T::current()) const {
        if (Watching != nullptr) [[unlikely]]
            watch_detail::Tell_Watcher(Watching, &Watcher_T::Answered, Answer, Where);
        return Answer;
    }
    template <typename Stack_T>  // a stack handle; Returns(0) is a number
    Stack_T *Returns(Stack_T *Built, const Where_T &Where = Where_T::current()) const {
        if (Watching != nullptr) [[unlikely]]
            watch_detail::Tell_Watcher(Watching, &Watcher_T::Built, static_cast<const void *>(Built), Where);
        return Built;
    }

private:
    Watcher_T *const Watching = Watcher();
};

}  // namespace common
