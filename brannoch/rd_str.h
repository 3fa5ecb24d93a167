// RD_STR: reading a one-word name onto the free store, and releasing it.
//
// Every name array that Read_String makes is released by Free_String, once.
#pragma once

namespace brannoch {

// The longest name that is read.
constexpr int Longest_Name = 199;

// Reads one word, after any white space, into a new array of exactly its length
// plus one; the caller owns it. Null when no name was read: at the end of input,
// or for a word longer than Longest_Name, which is refused with a message and the
// rest of its line discarded.
char *Read_String();

// Releases a name that Read_String made; null is allowed. No copy of Name is used again.
void Free_String(char *Name);

}  // namespace brannoch
