// Working lists that keep their storage from one use to the next, so that code run every frame
// allocates only while its lists grow to their working size. The shelf starts with a few lists
// made, each with room for a frame's worth of entries, so that the first frame to need one, or
// to nest them a few deep (the first destroy of a level, say), takes nothing from the heap.
//
// A list is lent out and comes back empty when its lease ends; code that is entered again while
// it holds a list (an enable callback that activates another object) is lent a second one, so
// nesting is safe to any depth. Lists are never shared between threads: the frame loop is
// single-threaded, and each thread has its own shelf.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace platform {

template <class T>
class ScratchList {
public:
    ScratchList() : list_(Shelf().take()) {}
    ~ScratchList() { Shelf().give(std::move(list_)); }
    ScratchList(const ScratchList&) = delete;
    ScratchList& operator=(const ScratchList&) = delete;

    // Makes this thread's shelf now, for lists first lent out in a frame that should not
    // allocate (work that most frames pass over, like the destroy flush).
    static void Ready() { Shelf(); }

    std::vector<T>& operator*() { return list_; }
    std::vector<T>* operator->() { return &list_; }

private:
    static constexpr std::size_t kFirstRoom = 64;
    static constexpr std::size_t kFirstLists = 4;
    static constexpr std::size_t kShelfRoom = 16;

    struct Lists {
        std::vector<std::vector<T>> free;
        Lists() {
            free.reserve(kShelfRoom);
            while (free.size() < kFirstLists) free.push_back(fresh());
        }
        static std::vector<T> fresh() {
            std::vector<T> list;
            list.reserve(kFirstRoom);
            return list;
        }
        std::vector<T> take() {
            if (free.empty()) return fresh();
            std::vector<T> list = std::move(free.back());
            free.pop_back();
            return list;
        }
        void give(std::vector<T>&& list) {
            list.clear();
            free.push_back(std::move(list));
        }
    };
    static Lists& Shelf() {
        thread_local Lists lists;
        return lists;
    }

    std::vector<T> list_;
};

}  // namespace platform
