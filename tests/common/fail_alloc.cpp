/*
 * Replaces the binary's global operator new and delete. Each new goes through Allocate, which
 * first asks Fails whether this call is to fail; until Arm is called nothing is counted and
 * requests go to malloc. The state is plain variables without a lock.
 */
#include "fail_alloc.h"

#include <cstdlib>
#include <new>

namespace {

bool Armed = false;
long Fail_At = 0;
long Counted = 0;
fail_alloc::Failure_T Failing = fail_alloc::Once;
void (*Observer)(long) = nullptr;

bool Fails() {
    if (!Armed) return false;
    ++Counted;
    // The observer runs while counting is still armed, so an allocation inside it would be counted
    // and call it again.
    if (Observer != nullptr) Observer(Counted);
    // Counts start at 1, so 0 never matches under Once; Exhausted needs the explicit test, as any
    // count is at least 0.
    return Failing == fail_alloc::Once ? Counted == Fail_At : Fail_At > 0 && Counted >= Fail_At;
}

// What the standard operator new does when the system has no memory for it.
void *Fail() {
    if (const std::new_handler Handler = std::get_new_handler()) Handler();
    if (Failing == fail_alloc::Exhausted) std::abort();  // no room for the exception
    throw std::bad_alloc();
}

void *Allocate(std::size_t Size) {
    if (Fails()) return Fail();
    void *const Block = std::malloc(Size == 0 ? 1 : Size);
    if (Block == nullptr) throw std::bad_alloc();
    return Block;
}

}  // namespace

namespace fail_alloc {

void Arm(long FailAt, void (*Observe)(long), Failure_T How) {
    Counted = 0;
    Fail_At = FailAt;
    Observer = Observe;
    Failing = How;
    Armed = true;
}

void Disarm() { Armed = false; }

}  // namespace fail_alloc

void *operator new(std::size_t Size) { return Allocate(Size); }
void *operator new[](std::size_t Size) { return Allocate(Size); }
void operator delete(void *Block) noexcept { std::free(Block); }
void operator delete[](void *Block) noexcept { std::free(Block); }
void operator delete(void *Block, std::size_t /*Size*/) noexcept { std::free(Block); }
void operator delete[](void *Block, std::size_t /*Size*/) noexcept { std::free(Block); }
