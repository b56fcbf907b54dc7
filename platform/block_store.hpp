// Memory for the engine's many small objects that come and go every frame (components, tween
// drivers): blocks by size class, cut from slabs kept for the life of the process, a freed block
// handed out again newest first. A steady game stops reaching the heap once it has made the most
// it holds at once, and objects made one after another lie side by side. Main thread only; under
// AddressSanitizer a free block stays poisoned until it is handed out again.
#pragma once

#include <cstddef>

namespace platform::block_store {

// A block of at least `size` bytes, aligned for any object; sizes past the largest class come
// from the general heap.
void* Take(std::size_t size);
// Gives back a block from `Take` with the same `size`.
void Give(void* p, std::size_t size) noexcept;

}  // namespace platform::block_store
