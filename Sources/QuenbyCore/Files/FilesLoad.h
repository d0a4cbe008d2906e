/*
 * Keeps the progress of one read as a variant, so a value and a failure text can never be held
 * together. The named functions build a state, and the accessors answer null or none when asked
 * about a state that does not hold what they return.
 */
#pragma once

#include <QString>

#include <concepts>
#include <optional>
#include <utility>
#include <variant>

namespace quenby {

// The state of one read of the Files tab: nothing asked yet, in flight, read, or failed with
// a failure code for the views to word.
template<typename T> struct FilesLoad
{
    struct Loaded
    {
        T value;
    };
    struct Failed
    {
        QString text;
    };
    struct Idle
    {
    };
    struct Loading
    {
    };

    // Idle has to be named here: a variant otherwise starts at its first alternative, Loaded,
    // which would also demand a default-constructible T.
    std::variant<Loaded, Failed, Idle, Loading> state = Idle {};

    [[nodiscard]] static FilesLoad loaded(T value) { return FilesLoad { Loaded { std::move(value) } }; }
    [[nodiscard]] static FilesLoad failed(QString text) { return FilesLoad { Failed { std::move(text) } }; }
    [[nodiscard]] static FilesLoad idle() { return FilesLoad { Idle {} }; }
    [[nodiscard]] static FilesLoad loading() { return FilesLoad { Loading {} }; }

    [[nodiscard]] bool isIdle() const { return std::holds_alternative<Idle>(state); }
    [[nodiscard]] bool isLoading() const { return std::holds_alternative<Loading>(state); }
    [[nodiscard]] bool isLoaded() const { return std::holds_alternative<Loaded>(state); }

    // The value read, without copying it; null unless loaded.
    [[nodiscard]] const T *get() const
    {
        // The pointer leads into state, so it is good only until state changes or this object
        // goes.
        const auto *loaded = std::get_if<Loaded>(&state);
        return loaded ? &loaded->value : nullptr;
    }
    [[nodiscard]] std::optional<T> value() const
    {
        // Copies T on each call; get() suits large values.
        if (const T *read = get())
            return *read;
        return std::nullopt;
    }
    [[nodiscard]] std::optional<QString> failure() const
    {
        if (const auto *failed = std::get_if<Failed>(&state))
            return failed->text;
        return std::nullopt;
    }

    // Once the indexes match, both sides hold the same alternative, so the unchecked *b.get() is
    // never null. Two idle or two loading states are equal.
    friend bool operator==(const FilesLoad &a, const FilesLoad &b) requires std::equality_comparable<T>
    {
        if (a.state.index() != b.state.index())
            return false;
        if (const T *value = a.get())
            return *value == *b.get();
        if (const auto *failed = std::get_if<Failed>(&a.state))
            return failed->text == std::get<Failed>(b.state).text;
        return true;
    }
};

} // namespace quenby
