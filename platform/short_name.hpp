// A name kept inside the record that owns it: up to `Inline` characters need no heap, which
// covers every routine and delayed-call name the game writes, so starting one inside a frame
// asks nothing of the heap. A longer name still works, kept on the heap. It reads as a
// string_view and compares by its characters.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

class ShortName {
public:
    static constexpr std::size_t Inline = 39;

    ShortName() = default;
    ShortName(std::string_view text) { assign(text); }

    ShortName& operator=(std::string_view text) {
        assign(text);
        return *this;
    }

    std::string_view view() const {
        return size_ <= Inline ? std::string_view(inline_, size_) : std::string_view(long_);
    }
    operator std::string_view() const { return view(); }

    friend bool operator==(const ShortName& a, std::string_view b) { return a.view() == b; }

private:
    void assign(std::string_view text) {
        size_ = text.size();
        if (size_ <= Inline) {
            if (size_) std::memcpy(inline_, text.data(), size_);
            long_.clear();
        } else {
            long_.assign(text);
        }
    }

    std::size_t size_ = 0;
    char inline_[Inline] = {};
    std::string long_;
};

}  // namespace platform
