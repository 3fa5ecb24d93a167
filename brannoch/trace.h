// TRACE: what brannoch's stack and store do, written beside the dialogue while the
// trace is on.
//
// Each push and pop of a key-and-pointer record writes its key; each stored record
// made by Make_KAPRec, each stored record released and each name array released
// writes a line too. Stored records are named #1, #2, ... in the order they were
// made, so that a trace is the same from run to run.
#pragma once

namespace brannoch {

// Turns the trace of brannoch on; the trace of the console must be on already.
void Start_Brannoch_Trace();

}  // namespace brannoch
