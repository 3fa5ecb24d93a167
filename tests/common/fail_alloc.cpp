#include "fail_alloc.h"

#include <cstdlib>
#include <new>

namespace {

bool Armed = false;
long Fail_At = 0;
long Counted = 0;
void (*Observer)(long) = nullptr;

void *Allocate(std::size_t Size) {
    if (Armed) {
        ++Counted;
        if (Observer != nullptr) Observer(Counted);
        if (Counted == Fail_At) throw std::bad_alloc();
    }
    void *const Block = std::malloc(Size == 0 ? 1 : Size);
    if (Block == nullptr) throw std::bad_alloc();
    return Block;
}

}  // namespace

namespace fail_alloc {

void Arm(long FailAt, void (*Observe)(long)) {
    Counted = 0;
    Fail_At = FailAt;
    Observer = Observe;
    Armed = true;
}

void Disarm() { Armed = false; }

long Count() { return Counted; }

}  // namespace fail_alloc

void *operator new(std::size_t Size) { return Allocate(Size); }
void *operator new[](std::size_t Size) { return Allocate(Size); }
void operator delete(void *Block) noexcept { std::free(Block); }
void operator delete[](void *Block) noexcept { std::free(Block); }
void operator delete(void *Block, std::size_t /*Size*/) noexcept { std::free(Block); }
void operator delete[](void *Block, std::size_t /*Size*/) noexcept { std::free(Block); }
