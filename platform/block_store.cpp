// Where components and tween drivers live. A frame walks its Update list in creation order and
// calls into every component on it; components made one after another are therefore kept side by
// side, in slabs by size class, instead of scattered among their objects' transforms, names and
// lists. A walk over many of them then reads memory in order, which the caches reward.
//
// Freed blocks go to their class's free list and are reused newest first; slabs are kept for the
// life of the process (a scene that once held many components holds as many again without asking
// the heap). The store takes no lock: its users live on the main thread.
#include "platform/block_store.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <new>
#include <vector>


#if defined(__SANITIZE_ADDRESS__)
#define CRITTER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CRITTER_ASAN 1
#endif
#endif
#ifdef CRITTER_ASAN
#include <sanitizer/asan_interface.h>
#define CRITTER_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define CRITTER_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define CRITTER_POISON(p, n) ((void)(p), (void)(n))
#define CRITTER_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace platform::block_store {

namespace {
constexpr std::size_t kGrain = alignof(std::max_align_t);
constexpr std::size_t kLargest = 1024;  // bigger components come from the general heap
constexpr std::size_t kSlabBytes = 64 * 1024;
constexpr std::size_t kLine = 64;

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    char* next = nullptr;  // the unused rest of the newest slab
    char* end = nullptr;
};

// Never destroyed: a component that outlives static destruction (one held by a static) still
// has somewhere to go back to.
struct Store {
    std::array<SizeClass, kLargest / kGrain> classes;
    std::vector<char*> slabs;  // kept, so that leak checkers see them held
};

Store& store() {
    static Store* s = new Store;
    return *s;
}

std::size_t Rounded(std::size_t size) { return (size + kGrain - 1) / kGrain * kGrain; }
}  // namespace

void* Take(std::size_t size) {
    if (size == 0 || size > kLargest) return ::operator new(size);
    const std::size_t block = Rounded(size);
    SizeClass& sc = store().classes[block / kGrain - 1];
    if (FreeBlock* f = sc.free) {
        CRITTER_UNPOISON(f, block);
        sc.free = f->next;
        return f;
    }
    if (sc.next == sc.end) {
        const std::size_t count = std::max<std::size_t>(1, kSlabBytes / block);
        // Slabs start on a cache line, so a component of a line's size takes exactly one.
        Store& s = store();
        s.slabs.push_back(static_cast<char*>(::operator new(count * block, std::align_val_t{kLine})));
        sc.next = s.slabs.back();
        sc.end = sc.next + count * block;
        CRITTER_POISON(sc.next, count * block);
    }
    void* p = sc.next;
    sc.next += block;
    CRITTER_UNPOISON(p, block);
    return p;
}

void Give(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (size == 0 || size > kLargest) {
        ::operator delete(p);
        return;
    }
    const std::size_t block = Rounded(size);
    SizeClass& sc = store().classes[block / kGrain - 1];
    auto* f = static_cast<FreeBlock*>(p);
    f->next = sc.free;
    sc.free = f;
    CRITTER_POISON(p, block);
}

}  // namespace platform::block_store
