#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <optional>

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
    // The key combination shown beside the title, in this platform's writing.
    [[nodiscard]] std::optional<QString> shortcut() const;
    // Drawn in the warning colour: the action throws something away.
    [[nodiscard]] bool destructive() const;
    // The title ends in "…": the action asks in a dialog or sheet before it acts.
    [[nodiscard]] bool opensModal() const;
    // The menu section it belongs to, 1 to 3: opening, changing, ending or removing.
    [[nodiscard]] int section() const;
    // Its place inside a menu; lower comes first.
    [[nodiscard]] int orderKey() const;

    friend bool operator==(const RowAction &, const RowAction &) = default;

private:
    Case m_value;
    // Only ever set for `custom`, so equality by all fields is equality by case and words.
    QString m_title;
};

[[nodiscard]] size_t qHash(const RowAction &action, size_t seed = 0) noexcept;

} // namespace quenby
