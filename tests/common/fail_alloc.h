// Allocation failure on demand. A test binary that links fail_alloc.cpp has a global
// operator new that counts its calls once armed, and fails the call asked for as the
// standard one does: it calls the new-handler when one is installed, else throws
// std::bad_alloc.
#pragma once

namespace fail_alloc {

// How the free store fails.
enum Failure_T {
    Once,       // the FailAt-th allocation fails, later ones succeed
    Exhausted,  // from the FailAt-th on every allocation fails, and the runtime has no
                // memory left to build the exception: with no new-handler the failure
                // ends in std::abort, as the C++ runtime does then
};

// Counts allocations from now on; the FailAt-th fails (0: none does). Each counted
// allocation first calls Observe, when one is given.
void Arm(long FailAt, void (*Observe)(long Count) = nullptr, Failure_T How = Once);

// Stops counting; no allocation fails.
void Disarm();

}  // namespace fail_alloc
