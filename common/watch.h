// WATCH: how the running code and the console say what they do, for whoever watches
// them (the trace).
//
// The watched copy of the teaching code (common/watching.h) says each function's
// entry with its arguments, each statement before it runs, each condition's outcome,
// each local as it gets a value and each return with its answer. The request loop and
// the console say what they read. While nobody watches each report costs one test,
// and the teaching code as written runs unwatched, with no report at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// A line of a teaching file (the file relative to the repository).
struct Position_T {
    const char *File = "";
    unsigned Line = 0;
};

// One value as a watcher sees it: a number, a truth, a pointer (a stack handle, a
// node, a record, a name array), a text (the bytes a name array was filled with), or
// a record's fields by name.
struct Value_T;
struct Field_T;
struct Value_T {
    enum Kind_T : std::uint8_t { Nothing, Number, Truth, Pointer, Text, Record } Kind = Nothing;
    long long Integer = 0;          // Number, Truth (1 or 0)
    const void *Address = nullptr;  // Pointer, Text
    std::string Bytes;              // Text
    std::vector<Field_T> Members;   // Record
};
struct Field_T {
    const char *Name;
    Value_T Value;
};

// An argument or a local by name.
struct Named_T {
    const char *Name;
    Value_T Value;
};

// What watches: the trace implements it.
class Watcher_T {
public:
    // Whether Function's calls are told while skimming (below); asked once a function.
    virtual bool Skimmed(const char *Function) = 0;
    // The teaching code: a function starts, in File at Line, with its arguments.
    virtual void Entered(const char *File, const char *Function, unsigned Line,
                         std::span<const Named_T> Arguments) = 0;
    // The latest function returns: Answer null for a void one.
    virtual void Left(const Value_T *Answer) = 0;
    virtual void Statement(unsigned Line) = 0;                       // of the latest function, about to run
    virtual void Decided(unsigned Line, bool Outcome) = 0;           // a condition's outcome
    virtual void Assigned(unsigned Line, const Named_T &Local) = 0;  // a local's new value
    // The free store: a record made (Fields: a Record value, or Nothing for an array),
    // a field of one changed, one about to be released.
    virtual void Allocated(const void *Address, const char *Type, const Value_T &Fields) = 0;
    virtual void Changed(const void *Address, const char *Field, const Value_T &Value) = 0;
    virtual void Freed(const void *Address) = 0;
    // The request loop and the console: a request read, what it read, its end.
    virtual void Request_Starts(std::int16_t Index, char Letter) = 0;
    virtual void Read_Number(std::int16_t Value) = 0;
    virtual void Read_Word(std::string_view Word) = 0;  // every byte read, NUL too
    virtual void Refused(const char *Why) = 0;          // an answer not taken
    virtual void Request_Ends() = 0;
    // The program stops on an error with Message (and Detail, or null), and
    // nothing is told after but the end; needs no free store. True when the watcher
    // has shown the message where the person reads it, so that it is not said twice.
    virtual bool Stopping(const char *Message, const char *Detail) = 0;
    // The run ends with Status; nothing is told after.
    virtual void Ends(int Status) = 0;

protected:
    ~Watcher_T() = default;
};

namespace watch_detail {
extern Watcher_T *Watching;  // null while nobody watches
extern bool Skimming;
}  // namespace watch_detail

// Whoever watches from now on; null: nobody.
void Watch(Watcher_T *Given);

// While skimming the watcher is told only what the program's state needs, and none
// of how it is shown: the calls of the functions it skims (with their arguments and
// answers), the records made (without their fields) and released, and the texts
// filled; no other call, statement, condition, local or change. For a stretch the
// watcher only counts (a request run before its trace starts), so that it runs
// nearly as fast as the code unwatched.
void Skim(bool On);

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

// The watcher of the code's own steps: null while nobody watches or while skimming.
inline Watcher_T *Step_Watcher() { return watch_detail::Skimming ? nullptr : Watcher(); }

}  // namespace common
