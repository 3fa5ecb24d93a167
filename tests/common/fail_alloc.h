// Allocation failure on demand. A test binary that links fail_alloc.cpp has a global
// operator new that counts its calls once armed, and throws std::bad_alloc at the
// call asked for.
#pragma once

namespace fail_alloc {

// Counts allocations from now on; the FailAt-th throws (0: none does). Each counted
// allocation first calls Observe, when one is given.
void Arm(long FailAt, void (*Observe)(long Count) = nullptr);

// Stops counting; no allocation fails.
void Disarm();

// The allocations counted since Arm.
long Count();

}  // namespace fail_alloc
