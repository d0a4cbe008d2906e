#pragma once

#include <QString>

#include <array>
#include <cstddef>

namespace quenby {

// One action a row menu offers. Every case but `custom` carries nothing; a custom action
// carries the words it is shown with, and two custom actions are the same action only when
// their words are the same.
class RowAction
{
public:
    enum Case {
        custom,
        open,
        rename,
        duplicate,
        addToBoard,
        update,
        reconnect,
        pasteKey,
        replaceValue,
        useIn,
        makeLead,
        stopAll,
        endAll,
        removeFromBoard,
        unlink,
        end,
        // `delete` is a keyword.
        delete_,
        remove,
        removeItem,
    };

    // A case without words; `custom` made this way shows the empty text, so pages make their
    // own actions with customTitled().
    RowAction(Case value) noexcept
        : m_value(value)
    { }

    [[nodiscard]] static RowAction customTitled(QString title);

    [[nodiscard]] Case value() const noexcept { return m_value; }
    // The menu words.
    [[nodiscard]] QString title() const;

    friend bool operator==(const RowAction &, const RowAction &) = default;

private:
    Case m_value;
    // Only ever set for `custom`, so equality by all fields is equality by case and words.
    QString m_title;
};

[[nodiscard]] size_t qHash(const RowAction &action, size_t seed = 0) noexcept;

} // namespace quenby
