// STOP: what the programs say when the world fails them (input that cannot be read,
// output that cannot be written, an exhausted free store): one line on standard
// error that starts with the program's name, as Unix tools do when several run in
// one pipeline.
#pragma once

namespace common {

// The name that every message starts with, from now on.
void Name_Program(const char *Name);

// Writes "NAME: Message", ": Detail" when there is one, and a line break on standard
// error, waiting while it cannot take more. Needs no free store.
void Say(const char *Message, const char *Detail = nullptr);

// Says that the program fails with Message (and Detail, or null): to whoever
// watches, and on standard error unless the watcher has shown it there. Needs no free
// store.
void Say_Failure(const char *Message, const char *Detail = nullptr);

// Says the failure Message, then ends the process at once with status 1. A stop
// while stopping (the way out failed too) ends it at once.
[[noreturn]] void Stop(const char *Message);

}  // namespace common
