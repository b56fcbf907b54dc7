// A move-only callable held in a buffer of its own, for work handed on every frame (the
// dispatcher's queue, the ad service's pending answers), where std::function reaches the heap for
// any capture past two pointers. A callable that fits the buffer (and moves without throwing)
// never touches the heap; a bigger one still works, kept on the heap. An empty std::function or a
// null function pointer makes an empty InlineFunction, so "nothing to call" stays visible.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace platform {

template <class Signature, std::size_t Size = 64>
class InlineFunction;

template <class R, class... A, std::size_t Size>
class InlineFunction<R(A...), Size> {
public:
    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}

    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, A...>>>
    InlineFunction(F&& f) {
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || IsStdFunction<D>::value) {
            if (!f) return;
        }
        if constexpr (Fits<D>()) {
            ::new (static_cast<void*>(buffer_)) D(std::forward<F>(f));
            call_ = [](void* self, A&&... args) -> R { return std::invoke(*static_cast<D*>(self), std::forward<A>(args)...); };
            manage_ = [](void* to, void* from) noexcept {
                D* source = static_cast<D*>(from);
                if (to) ::new (to) D(std::move(*source));
                source->~D();
            };
        } else {
            ::new (static_cast<void*>(buffer_)) D*(new D(std::forward<F>(f)));
            call_ = [](void* self, A&&... args) -> R {
                return std::invoke(**static_cast<D**>(self), std::forward<A>(args)...);
            };
            manage_ = [](void* to, void* from) noexcept {
                D** source = static_cast<D**>(from);
                if (to)
                    ::new (to) D*(*source);
                else
                    delete *source;
            };
        }
    }

    InlineFunction(InlineFunction&& other) noexcept { take(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            reset();
            take(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { reset(); }

    explicit operator bool() const noexcept { return call_ != nullptr; }

    R operator()(A... args) {
        if (!call_) throw std::bad_function_call();
        return call_(buffer_, std::forward<A>(args)...);
    }

    // Whether a callable of type F is held without the heap.
    template <class F>
    static constexpr bool Fits() {
        return sizeof(F) <= Size && alignof(F) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<F>;
    }

private:
    template <class T>
    struct IsStdFunction : std::false_type {};
    template <class S>
    struct IsStdFunction<std::function<S>> : std::true_type {};

    void take(InlineFunction& other) noexcept {
        if (!other.call_) return;
        other.manage_(buffer_, other.buffer_);
        call_ = other.call_;
        manage_ = other.manage_;
        other.call_ = nullptr;
        other.manage_ = nullptr;
    }
    void reset() noexcept {
        if (!call_) return;
        manage_(nullptr, buffer_);
        call_ = nullptr;
        manage_ = nullptr;
    }

    static_assert(Size >= sizeof(void*), "the buffer holds at least a pointer to a bigger callable");
    alignas(std::max_align_t) unsigned char buffer_[Size];
    R (*call_)(void*, A&&...) = nullptr;
    void (*manage_)(void*, void*) noexcept = nullptr;
};

}  // namespace platform
