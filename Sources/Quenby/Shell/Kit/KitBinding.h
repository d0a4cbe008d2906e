#pragma once

#include <functional>
#include <utility>

namespace quenby {

// A two-way value that a page owns and a kit piece reads and writes: the piece asks `get`
// when it draws and calls `set` when the person changes the value.
template<typename T> struct KitBinding
{
    std::function<T()> get;
    std::function<void(const T &)> set;

    [[nodiscard]] T value() const { return get ? get() : T {}; }
    void write(const T &value) const
    {
        if (set)
            set(value);
    }
};

} // namespace quenby
