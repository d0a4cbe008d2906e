#pragma once

#include <functional>
#include <utility>

namespace quenby {

// A two-way value a control shows and changes but does not own: the page that owns the
// value says how to read it and what writing it does (save a preference, ask a model).
// A control reads it each time it draws, so it shows whatever the owner holds after a write.
template<typename T> struct KitBinding
{
    std::function<T()> get;
    std::function<void(T)> set;

    // The owner's value; the type's default while unbound.
    [[nodiscard]] T value() const { return get ? get() : T {}; }
    // Hands `next` to the owner; nothing while unbound.
    void write(T next) const
    {
        if (set)
            set(std::move(next));
    }

    // A value that stays what it was made with whatever is written (renders, samples).
    [[nodiscard]] static KitBinding constant(T fixed)
    {
        return { [fixed] { return fixed; }, {} };
    }
};

} // namespace quenby
