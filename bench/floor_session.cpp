// The allocation floor of a whole session: Count operations, each one new or one
// delete of a node the size of a stack's, in last-in first-out runs 100 deep, as the
// stacks make them. Built with the programs' own flags and link mode, so that a
// session and its floor are measured alike.
#include <cstdint>
#include <cstdlib>

namespace {

struct Node_T {
    Node_T *Next;
    std::int16_t Element;  // as skelvar's node holds it
};

// Keeps the compiler from taking a new and its delete for a pair it may leave out.
inline void Escape(void *Pointer) { asm volatile("" : : "g"(Pointer) : "memory"); }

}  // namespace

int main(int argc, char **argv) {
    const long Count = argc > 1 ? std::atol(argv[1]) : 0;
    constexpr long Depth = 100;
    for (long Done = 0; Done < Count; Done += 2 * Depth) {
        Node_T *Top = nullptr;
        for (long Index = 0; Index < Depth; ++Index) {
            Top = new Node_T{Top, static_cast<std::int16_t>(Index)};
            Escape(Top);
        }
        while (Top != nullptr) {
            Node_T *const Next = Top->Next;
            delete Top;
            Top = Next;
        }
    }
    return 0;
}
