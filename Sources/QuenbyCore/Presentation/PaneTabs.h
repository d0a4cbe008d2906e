#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <variant>

namespace quenby {

class JSONValue;

// The layout of an agent page's terminal tabs, or of its web-preview tabs: a tree whose leaves
// are panes (strips of tabs with one selected) and whose inner nodes split an area between two
// children. Every operation changes the value in place and nothing else, so a layout can be
// compared, saved and restored freely; ids and tabs that match nothing change nothing.
class PaneTabs
{
public:
    struct Pane
    {
        QString id;
        QStringList tabs;
        std::optional<QString> selected;

        friend bool operator==(const Pane &, const Pane &) = default;
    };

    struct Node;

    struct Split
    {
        QString id;
        // True when `first` is on the left, false when it is above.
        bool horizontal = true;
        // The share of the width (or height) given to `first`.
        double fraction = 0.5;
        // Children are never changed in place: a change rebuilds the path to it, so copies of
        // a layout may share subtrees.
        std::shared_ptr<const Node> first;
        std::shared_ptr<const Node> second;

        friend bool operator==(const Split &a, const Split &b);
    };

    struct Node
    {
        std::variant<Pane, Split> value;

        [[nodiscard]] static Node pane(Pane pane);
        [[nodiscard]] static Node split(QString id, bool horizontal, double fraction, Node first, Node second);

        [[nodiscard]] const Pane *asPane() const { return std::get_if<Pane>(&value); }
        [[nodiscard]] const Split *asSplit() const { return std::get_if<Split>(&value); }

        friend bool operator==(const Node &, const Node &) = default;
    };

    enum class Edge { center, left, right, top, bottom };

    [[nodiscard]] static std::array<Edge, 5> allEdges();
    [[nodiscard]] static QString edgeText(Edge edge);
    [[nodiscard]] static std::optional<Edge> edgeNamed(const QString &text);
    [[nodiscard]] static bool isHorizontal(Edge edge);
    [[nodiscard]] static bool isLeading(Edge edge);
    // The drop edge for a pointer at fractions x and y of a pane's width and height (0 is the
    // left and top side): the nearest side within a quarter, the earlier of left, right, top,
    // bottom on a tie, else the centre.
    [[nodiscard]] static Edge edgeAt(double x, double y);

    // One pane "p1" holding `first`, selected and focused.
    explicit PaneTabs(const QString &first);
    // A layout as it was kept; nothing is checked here.
    PaneTabs(Node root, QString focused, qint64 nextPane);

    Node root;
    QString focused;
    // The number the next new pane or split name takes; it only grows, so names never repeat.
    qint64 nextPane = 2;

    friend bool operator==(const PaneTabs &, const PaneTabs &) = default;

    [[nodiscard]] QList<Pane> panes() const;
    [[nodiscard]] QStringList tabs() const;
    [[nodiscard]] bool isSplit() const { return root.asSplit() != nullptr; }
    [[nodiscard]] std::optional<Pane> focusedPane() const;
    [[nodiscard]] std::optional<QString> current() const;
    [[nodiscard]] std::optional<Pane> paneOf(const QString &tab) const;
    // The pane in the top-right corner, where the split control goes.
    [[nodiscard]] QString corner() const;
    // `name`, or `name` + "-k" for the smallest free k from 2 up.
    [[nodiscard]] QString nextName(const QString &name) const;

    void add(const QString &tab);
    void select(const QString &tab);
    void split(const QString &tab, Edge edge);
    void move(const QString &tab, const QString &targetPane, Edge edge);
    // False only for the last tab of the layout, which is never closed.
    bool close(const QString &tab);
    void focus(const QString &paneId);
    void cycle(qint64 steps);
    void selectNumber(qint64 number);
    void resize(const QString &splitId, double fraction);
    // A copy without the tabs outside `kept`; nothing when that would take away every tab.
    [[nodiscard]] std::optional<PaneTabs> keeping(const QSet<QString> &kept) const;

    // The saved JSON form: a node is an object with the one key "pane" (holding "_0") or
    // "split". Decoding reads the shape only and throws DecodingError where it does not hold;
    // whether the tree keeps its own rules is for the reader to ask.
    [[nodiscard]] JSONValue toJSON() const;
    [[nodiscard]] static PaneTabs decode(const JSONValue &value);

private:
    void remove(const QString &tab);
    // A new pane holding `tab` beside the pane `target`, taking the next two names, focused.
    void placeNewPane(const QString &tab, const QString &target, Edge edge);
    void selectIn(const QString &paneId, const QString &tab);
    // Appends the tab to the pane and selects it there.
    void appendTo(const QString &paneId, const QString &tab);
};

} // namespace quenby
