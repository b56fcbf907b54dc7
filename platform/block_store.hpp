// Memory for the engine's many small objects that come and go every frame (components, game
// objects and their lists, tween drivers): blocks by size class, cut from slabs kept for the
// life of the process, a freed block handed out again newest first. A steady game stops reaching
// the heap once it has made the most it holds at once, and objects made one after another lie
// side by side. Main thread only; under AddressSanitizer a free block stays poisoned until it is
// handed out again.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform::block_store {

// A block of at least `size` bytes, aligned for any object; sizes past the largest class come
// from the general heap.
void* Take(std::size_t size);
// Gives back a block from `Take` with the same `size`.
void Give(void* p, std::size_t size) noexcept;

// For the small lists and texts every object carries (its components, its children, what its
// animator was asked), so that an object made in a frame finds their storage in the store like
// its components.
template <class T>
struct Allocator {
    static_assert(alignof(T) <= alignof(std::max_align_t), "the store aligns no further");
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Give(p, n * sizeof(T)); }
    friend bool operator==(const Allocator&, const Allocator&) { return true; }
};
template <class T>
using Vector = std::vector<T, Allocator<T>>;
using String = std::basic_string<char, std::char_traits<char>, Allocator<char>>;

}  // namespace platform::block_store
