#pragma once

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>

class QJsonValue;

namespace quenby {

// How a pod workspace's terminal tabs are arranged in a window: a binary tree whose leaves
// are panes (an ordered list of tabs, at most one selected) and whose inner nodes split the
// space in two. An immutable value; tab names are opaque. Nothing is enforced on
// construction: a pane may be empty or repeat a tab, a selection need not be among the tabs,
// a fraction may lie outside 0 to 1.
class CloudLayout
{
public:
    struct Pane
    {
        QStringList tabs;
        std::optional<QString> selected;

        friend bool operator==(const Pane &, const Pane &) = default;
    };

    struct Split
    {
        bool horizontal = false;
        double fraction = 0.5;
        std::shared_ptr<const CloudLayout> first;
        std::shared_ptr<const CloudLayout> second;

        // By the parts' values, not by their addresses.
        friend bool operator==(const Split &a, const Split &b)
        {
            return a.horizontal == b.horizontal && a.fraction == b.fraction && *a.first == *b.first
                && *a.second == *b.second;
        }
    };

    [[nodiscard]] static CloudLayout pane(QStringList tabs, std::optional<QString> selected = std::nullopt);
    [[nodiscard]] static CloudLayout split(bool horizontal, double fraction, CloudLayout first, CloudLayout second);

    [[nodiscard]] const Pane *asPane() const { return std::get_if<Pane>(&m_node); }
    [[nodiscard]] const Split *asSplit() const { return std::get_if<Split>(&m_node); }

    // Every tab name in tree order, repeats included.
    [[nodiscard]] QStringList names() const;
    // Only the tabs in `open`: a pane that loses every tab goes, and a split that loses a
    // side gives way to the other side. A selection that is gone leaves none. Nothing when
    // no tab is left.
    [[nodiscard]] std::optional<CloudLayout> keeping(const QSet<QString> &open) const;
    // The names of `list` that the layout does not hold (a repeat in `list` added each time)
    // appended to the first pane, reached by following `first` from the root.
    [[nodiscard]] CloudLayout adding(const QStringList &list) const;
    // The stored layout fitted to the tabs open now: closed tabs pruned, new ones added to
    // the first pane in the order of `open`. Nothing when nothing is open.
    [[nodiscard]] static std::optional<CloudLayout> restored(const CloudLayout &stored, const QStringList &open);

    // {"pane": {"tabs": [...], "selected": ...}} ("selected" left out without a selection) or
    // {"split": {"horizontal": ..., "fraction": ..., "first": ..., "second": ...}}. Throws
    // EncodingError for a fraction that is not finite, which JSON cannot hold.
    [[nodiscard]] QJsonObject encode() const;
    // Exactly one of "pane" and "split" (other members ignored), else DecodingError "Invalid
    // number of keys found, expected one."; every member but "selected" required and of its
    // JSON kind.
    [[nodiscard]] static CloudLayout decode(const QJsonValue &value);

    friend bool operator==(const CloudLayout &, const CloudLayout &) = default;

private:
    explicit CloudLayout(std::variant<Pane, Split> node);

    [[nodiscard]] QJsonObject encoded(const QString &path) const;

    std::variant<Pane, Split> m_node;
};

} // namespace quenby
