/*
 * Edits a binary tree of tab panes by rebuilding it: recursive helpers walk the nodes and hand
 * back a new tree, and the class's methods assign that to `root` and then adjust the focus. An
 * operation first looks up where a tab sits, then changes one pane, puts a new pane beside another
 * or removes one. The focus is held as a pane id, so it survives a rebuild but has to be moved
 * when its pane goes. Panes and splits draw their names from one counter, and the tree also
 * converts to and from a saved JSON form.
 */
#include "Presentation/PaneTabs.h"

#include "Support/DecodingError.h"
#include "Support/JSONValue.h"
#include "Support/JsonRead.h"
#include "Support/WordTable.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// edgeText uses the enum value as an index into this table, so the rows must follow the order of
// the enum.
constexpr WordTable<PaneTabs::Edge, 5> kPaneTabsEdgeWords { {
    { PaneTabs::Edge::center, u"center" },
    { PaneTabs::Edge::left, u"left" },
    { PaneTabs::Edge::right, u"right" },
    { PaneTabs::Edge::top, u"top" },
    { PaneTabs::Edge::bottom, u"bottom" },
} };

static_assert(listsCasesInOrder(kPaneTabsEdgeWords));

using PaneChange = std::function<PaneTabs::Pane(PaneTabs::Pane)>;

// The node with `change` applied to the pane called `id`, the path to it copied.
PaneTabs::Node paneTabsUpdating(const PaneTabs::Node &node, const QString &id, const PaneChange &change)
{
    if (const PaneTabs::Pane *pane = node.asPane())
        return pane->id == id ? PaneTabs::Node::pane(change(*pane)) : node;
    // The variant holds a Pane or a Split, so asSplit cannot be null once asPane was; the other
    // tree walkers rely on this too.
    const PaneTabs::Split &split = *node.asSplit();
    return PaneTabs::Node::split(split.id, split.horizontal, split.fraction, paneTabsUpdating(*split.first, id, change),
        paneTabsUpdating(*split.second, id, change));
}

// Replaces the leaf `anchor` with a split that holds the old pane and `fresh`, half the area each.
// With edge left, anchor p1, fresh p2 and split name s3, the leaf becomes s3 with p2 first and p1
// second. If no pane is called `anchor`, `fresh` does not appear in the result.
PaneTabs::Node paneTabsInserting(const PaneTabs::Pane &fresh, const QString &anchor, PaneTabs::Edge edge,
    const PaneTabs::Node &node, const QString &splitId)
{
    if (const PaneTabs::Pane *pane = node.asPane()) {
        if (pane->id != anchor)
            return node;
        const bool leading = PaneTabs::isLeading(edge);
        return PaneTabs::Node::split(splitId, PaneTabs::isHorizontal(edge), 0.5,
            PaneTabs::Node::pane(leading ? fresh : *pane), PaneTabs::Node::pane(leading ? *pane : fresh));
    }
    const PaneTabs::Split &split = *node.asSplit();
    return PaneTabs::Node::split(split.id, split.horizontal, split.fraction,
        paneTabsInserting(fresh, anchor, edge, *split.first, splitId),
        paneTabsInserting(fresh, anchor, edge, *split.second, splitId));
}

// Nothing for the removed pane; a split left with one child becomes that child.
std::optional<PaneTabs::Node> paneTabsRemoving(const PaneTabs::Node &node, const QString &id)
{
    if (const PaneTabs::Pane *pane = node.asPane())
        return pane->id == id ? std::nullopt : std::optional(node);
    const PaneTabs::Split &split = *node.asSplit();
    std::optional<PaneTabs::Node> first = paneTabsRemoving(*split.first, id);
    std::optional<PaneTabs::Node> second = paneTabsRemoving(*split.second, id);
    // A split that lost a child gives way to the other one: taking p1 out of s3(p1, p2) leaves p2
    // alone, and the name s3 goes with it. The caller gets nothing only when the whole tree was
    // the removed pane.
    if (!first)
        return second;
    if (!second)
        return first;
    return PaneTabs::Node::split(split.id, split.horizontal, split.fraction, std::move(*first), std::move(*second));
}

// Stores the fraction as given, so limits have to be applied beforehand, as resize does. Only
// split ids are compared; a pane's id changes nothing.
PaneTabs::Node paneTabsResizing(const PaneTabs::Node &node, const QString &id, double fraction)
{
    const PaneTabs::Split *split = node.asSplit();
    if (!split)
        return node;
    return PaneTabs::Node::split(split->id, split->horizontal, split->id == id ? fraction : split->fraction,
        paneTabsResizing(*split->first, id, fraction), paneTabsResizing(*split->second, id, fraction));
}

// Depth first, `first` before `second`. This order decides which pane paneOf finds first and which
// one takes the focus after a removal.
void paneTabsCollect(const PaneTabs::Node &node, QList<PaneTabs::Pane> &into)
{
    if (const PaneTabs::Pane *pane = node.asPane()) {
        into.append(*pane);
        return;
    }
    paneTabsCollect(*node.asSplit()->first, into);
    paneTabsCollect(*node.asSplit()->second, into);
}

PaneTabs::Pane paneTabsPane(const QString &id, const QString &tab)
{
    return PaneTabs::Pane { id, { tab }, tab };
}

bool paneTabsHasPane(const PaneTabs &layout, const QString &id)
{
    const QList<PaneTabs::Pane> all = layout.panes();
    return std::any_of(all.cbegin(), all.cend(), [&id](const PaneTabs::Pane &pane) { return pane.id == id; });
}

JSONValue paneTabsNodeJSON(const PaneTabs::Node &node)
{
    if (const PaneTabs::Pane *pane = node.asPane()) {
        JSONValue::Object fields {
            { u"id"_s, JSONValue(pane->id) },
            { u"tabs"_s, JSONValue(JSONValue::Array(pane->tabs.cbegin(), pane->tabs.cend())) },
        };
        // Without a selection the key is left out rather than written as null; the decoder reads
        // it as an optional field.
        if (pane->selected)
            fields.insert(u"selected"_s, JSONValue(*pane->selected));
        return JSONValue(
            JSONValue::Object { { u"pane"_s, JSONValue(JSONValue::Object { { u"_0"_s, JSONValue(fields) } }) } });
    }
    const PaneTabs::Split &split = *node.asSplit();
    return JSONValue(JSONValue::Object { { u"split"_s,
        JSONValue(JSONValue::Object {
            { u"id"_s, JSONValue(split.id) },
            { u"horizontal"_s, JSONValue(split.horizontal) },
            { u"fraction"_s, JSONValue(split.fraction) },
            { u"first"_s, paneTabsNodeJSON(*split.first) },
            { u"second"_s, paneTabsNodeJSON(*split.second) },
        }) } });
}

PaneTabs::Node paneTabsDecodeNode(const QJsonValue &value)
{
    const QJsonObject node = JsonRead::object(value, QString());
    // Exactly one key, so an object with both "pane" and "split" is refused instead of being read
    // as a pane.
    if (node.size() != 1)
        throw DecodingError(QString(), u"Invalid number of keys found, expected one."_s);
    if (node.contains(u"pane"_s)) {
        const QJsonObject wrapper = JsonRead::requiredObject(node, u"pane"_s);
        const QJsonObject pane
            = JsonRead::nested(u"pane"_s, [&] { return JsonRead::requiredObject(wrapper, u"_0"_s); });
        return JsonRead::nested(u"pane._0"_s, [&] {
            return PaneTabs::Node::pane(PaneTabs::Pane { JsonRead::requiredString(pane, u"id"_s),
                JsonRead::requiredStringList(pane, u"tabs"_s), JsonRead::optionalString(pane, u"selected"_s) });
        });
    }
    if (node.contains(u"split"_s)) {
        const QJsonObject split = JsonRead::requiredObject(node, u"split"_s);
        return JsonRead::nested(u"split"_s, [&] {
            // Separate statements check the fields in a fixed order, which function arguments
            // would not guarantee, so the first bad field decides the error.
            QString id = JsonRead::requiredString(split, u"id"_s);
            const bool horizontal = JsonRead::requiredBool(split, u"horizontal"_s);
            const double fraction = JsonRead::requiredDouble(split, u"fraction"_s);
            PaneTabs::Node first
                = JsonRead::nested(u"first"_s, [&] { return paneTabsDecodeNode(split.value(u"first"_s)); });
            PaneTabs::Node second
                = JsonRead::nested(u"second"_s, [&] { return paneTabsDecodeNode(split.value(u"second"_s)); });
            return PaneTabs::Node::split(std::move(id), horizontal, fraction, std::move(first), std::move(second));
        });
    }
    // The size check above ensures there is a first key to name here.
    throw DecodingError(QString(), u"unknown case \u201c%1\u201d"_s.arg(node.constBegin().key()));
}

} // namespace

// Compares the children by content. A defaulted comparison would compare the shared pointers, and
// two equal layouts built separately would then differ.
bool operator==(const PaneTabs::Split &a, const PaneTabs::Split &b)
{
    return a.id == b.id && a.horizontal == b.horizontal && a.fraction == b.fraction && *a.first == *b.first
        && *a.second == *b.second;
}

PaneTabs::Node PaneTabs::Node::pane(Pane pane)
{
    return Node { std::move(pane) };
}

// Always fills both child pointers, which the tree walkers dereference without a null check.
PaneTabs::Node PaneTabs::Node::split(QString id, bool horizontal, double fraction, Node first, Node second)
{
    return Node { Split { std::move(id), horizontal, fraction, std::make_shared<const Node>(std::move(first)),
        std::make_shared<const Node>(std::move(second)) } };
}

std::array<PaneTabs::Edge, 5> PaneTabs::allEdges()
{
    std::array<Edge, 5> edges {};
    std::transform(kPaneTabsEdgeWords.cbegin(), kPaneTabsEdgeWords.cend(), edges.begin(),
        [](const Word<Edge> &word) { return word.value; });
    return edges;
}

QString PaneTabs::edgeText(Edge edge)
{
    return kPaneTabsEdgeWords[static_cast<size_t>(edge)].raw.toString();
}

std::optional<PaneTabs::Edge> PaneTabs::edgeNamed(const QString &text)
{
    return caseOf(kPaneTabsEdgeWords, text);
}

// The centre is neither horizontal nor leading, so a split made with it would put the new pane
// below. That is why split and move deal with the centre before calling placeNewPane.
bool PaneTabs::isHorizontal(Edge edge)
{
    return edge == Edge::left || edge == Edge::right;
}

bool PaneTabs::isLeading(Edge edge)
{
    return edge == Edge::left || edge == Edge::top;
}

PaneTabs::Edge PaneTabs::edgeAt(double x, double y)
{
    const std::pair<Edge, double> candidates[] = {
        { Edge::left, x },
        { Edge::right, 1 - x },
        { Edge::top, y },
        { Edge::bottom, 1 - y },
    };
    std::optional<std::pair<Edge, double>> best;
    for (const auto &candidate : candidates) {
        // Written as a negation so that a NaN distance is skipped too. A distance of exactly 0.25
        // already counts as the centre.
        if (!(candidate.second < 0.25))
            continue;
        // At x 0.1 and y 0.05 the top wins with 0.05 against 0.1 for the left. The strict
        // comparison keeps the earlier side when distances are equal.
        if (!best || candidate.second < best->second)
            best = candidate;
    }
    return best ? best->first : Edge::center;
}

PaneTabs::PaneTabs(const QString &first)
    : root(Node::pane(paneTabsPane(u"p1"_s, first)))
    , focused(u"p1"_s)
    , nextPane(2)
{ }

PaneTabs::PaneTabs(Node root, QString focused, qint64 nextPane)
    : root(std::move(root))
    , focused(std::move(focused))
    , nextPane(nextPane)
{ }

QList<PaneTabs::Pane> PaneTabs::panes() const
{
    QList<Pane> all;
    paneTabsCollect(root, all);
    return all;
}

QStringList PaneTabs::tabs() const
{
    QStringList all;
    for (const Pane &pane : panes())
        all += pane.tabs;
    return all;
}

// Gives a copy, so changing it does not touch the tree. Nothing comes back when `focused` names no
// pane, which a layout built from kept parts may allow.
std::optional<PaneTabs::Pane> PaneTabs::focusedPane() const
{
    for (const Pane &pane : panes())
        if (pane.id == focused)
            return pane;
    return std::nullopt;
}

std::optional<QString> PaneTabs::current() const
{
    const std::optional<Pane> pane = focusedPane();
    return pane ? pane->selected : std::nullopt;
}

std::optional<PaneTabs::Pane> PaneTabs::paneOf(const QString &tab) const
{
    for (const Pane &pane : panes())
        if (pane.tabs.contains(tab))
            return pane;
    return std::nullopt;
}

QString PaneTabs::corner() const
{
    const Node *node = &root;
    // Goes to the right child of a side-by-side split and to the upper child of a stacked one. For
    // s3(p1, s5) with s5 stacking p2 above p4, this ends at p2.
    while (const Split *split = node->asSplit())
        node = split->horizontal ? split->second.get() : split->first.get();
    return node->asPane()->id;
}

QString PaneTabs::nextName(const QString &name) const
{
    const QStringList open = tabs();
    if (!open.contains(name))
        return name;
    // With "shell" and "shell-3" open the answer is "shell-2". The loop ends because only finitely
    // many names are open. The name is not reserved, so asking again before adding it gives the
    // same one.
    for (qint64 k = 2;; ++k) {
        const QString candidate = name + u'-' + QString::number(k);
        if (!open.contains(candidate))
            return candidate;
    }
}

void PaneTabs::add(const QString &tab)
{
    // A tab that is already open is only selected, which keeps each tab name in one pane.
    if (paneOf(tab)) {
        select(tab);
        return;
    }
    appendTo(focused, tab);
}

void PaneTabs::select(const QString &tab)
{
    const std::optional<Pane> holder = paneOf(tab);
    if (!holder)
        return;
    // `holder` is a copy, so its id stays valid after selectIn replaces the tree.
    selectIn(holder->id, tab);
    focused = holder->id;
}

void PaneTabs::split(const QString &tab, Edge edge)
{
    // Only for tabs not yet open; an open tab is put elsewhere with move.
    if (paneOf(tab))
        return;
    placeNewPane(tab, focused, edge == Edge::center ? Edge::right : edge);
}

void PaneTabs::move(const QString &tab, const QString &targetPane, Edge edge)
{
    const std::optional<Pane> source = paneOf(tab);
    if (!source || !paneTabsHasPane(*this, targetPane))
        return;
    if (source->id == targetPane) {
        // A pane's only tab cannot be split off from it: removing the tab would take the pane
        // away, and placeNewPane would no longer find its target.
        if (edge == Edge::center || source->tabs.size() == 1) {
            select(tab);
            return;
        }
        // The pane has at least two tabs here, so it outlives the removal and can still be the
        // target. Moving b to the right of its own pane p1 [a, b] leaves p1 [a] beside a new pane
        // [b].
        remove(tab);
        placeNewPane(tab, targetPane, edge);
        return;
    }
    // This may drop the source pane and its split, but the target is another pane and keeps its
    // id. The focus is set afterwards because remove may move it elsewhere.
    remove(tab);
    if (edge == Edge::center) {
        appendTo(targetPane, tab);
        focused = targetPane;
        return;
    }
    placeNewPane(tab, targetPane, edge);
}

void PaneTabs::placeNewPane(const QString &tab, const QString &target, Edge edge)
{
    // One split uses two numbers: with nextPane at 2 it makes pane p2 and split s3, and the
    // counter goes on to 4.
    const qint64 number = nextPane;
    const Pane fresh = paneTabsPane(u"p"_s + QString::number(number), tab);
    root = paneTabsInserting(fresh, target, edge, root, u"s"_s + QString::number(number + 1));
    nextPane = number + 2;
    focused = fresh.id;
}

// Does not check that the pane holds the tab and leaves the focus alone; callers pass a tab of
// that very pane.
void PaneTabs::selectIn(const QString &paneId, const QString &tab)
{
    root = paneTabsUpdating(root, paneId, [&tab](Pane pane) {
        pane.selected = tab;
        return pane;
    });
}

// Does not look for the tab in other panes: add has checked that it is not open, and move has just
// removed it.
void PaneTabs::appendTo(const QString &paneId, const QString &tab)
{
    root = paneTabsUpdating(root, paneId, [&tab](Pane pane) {
        pane.tabs.append(tab);
        pane.selected = tab;
        return pane;
    });
}

bool PaneTabs::close(const QString &tab)
{
    // A tab that is not open counts as closed already.
    if (!paneOf(tab))
        return true;
    if (tabs().size() < 2)
        return false;
    remove(tab);
    return true;
}

// Has no guard for the last tab of the layout; close and keeping count the tabs before they call
// it.
void PaneTabs::remove(const QString &tab)
{
    const std::optional<Pane> holder = paneOf(tab);
    if (!holder)
        return;
    if (holder->tabs.size() > 1) {
        root = paneTabsUpdating(root, holder->id, [&tab](Pane pane) {
            const qsizetype index = pane.tabs.indexOf(tab);
            pane.tabs.removeAt(index);
            // After the removal `index` points at the tab that followed. With b selected in [a, b,
            // c], closing b selects c; closing a selected c at the end selects b.
            if (pane.selected == tab)
                pane.selected = index < pane.tabs.size() ? pane.tabs.at(index) : pane.tabs.last();
            return pane;
        });
        return;
    }
    // The tree needs at least one leaf, so a lone pane stays, emptied, and the focus on it remains
    // valid.
    if (root.asPane()) {
        root = Node::pane(Pane { holder->id, {}, std::nullopt });
        return;
    }
    std::optional<Node> rest = paneTabsRemoving(root, holder->id);
    // A split always has a second pane, so something is left.
    root = std::move(*rest);
    // The focus moves only if it was on the removed pane, and then to the first pane of the tree,
    // not necessarily the neighbour.
    if (focused == holder->id)
        focused = panes().first().id;
}

void PaneTabs::focus(const QString &paneId)
{
    if (paneTabsHasPane(*this, paneId))
        focused = paneId;
}

void PaneTabs::cycle(qint64 steps)
{
    const std::optional<Pane> pane = focusedPane();
    if (!pane || !pane->selected)
        return;
    const qint64 index = pane->tabs.indexOf(*pane->selected);
    const qint64 count = pane->tabs.size();
    if (index < 0 || count < 2)
        return;
    // The remainder of a negative step is negative or zero, so `count` is added before the last
    // wrap. From index 0 of 3 tabs, -1 gives (0 - 1 + 3) % 3 = 2. Reducing `steps` first also
    // keeps the sum from overflowing.
    const qint64 next = (index + (steps % count) + count) % count;
    selectIn(pane->id, pane->tabs.at(next));
}

void PaneTabs::selectNumber(qint64 number)
{
    const std::optional<Pane> pane = focusedPane();
    if (!pane || pane->tabs.isEmpty() || number <= 0)
        return;
    // Numbers 1 to 8 mean that position and do nothing when the pane has fewer tabs; 9 and above
    // mean the last tab. With 12 tabs, 8 selects the eighth and 9 the twelfth.
    if (number < 9 && pane->tabs.size() < number)
        return;
    selectIn(pane->id, number >= 9 ? pane->tabs.last() : pane->tabs.at(number - 1));
}

void PaneTabs::resize(const QString &splitId, double fraction)
{
    // NaN is handled first because std::clamp would let it through, all its comparisons being
    // false. An infinite fraction ends at the nearer limit.
    const double kept = std::isnan(fraction) ? 0.15 : std::clamp(fraction, 0.15, 0.85);
    root = paneTabsResizing(root, splitId, kept);
}

std::optional<PaneTabs> PaneTabs::keeping(const QSet<QString> &kept) const
{
    PaneTabs copy = *this;
    for (const QString &tab : tabs()) {
        if (kept.contains(tab))
            continue;
        // The copy's last tab is itself one to drop, so nothing would be left. The loop runs over
        // this layout's tabs, so removals from the copy do not disturb it.
        if (copy.tabs().size() < 2)
            return std::nullopt;
        copy.remove(tab);
    }
    return copy;
}

JSONValue PaneTabs::toJSON() const
{
    // The counter is saved as well, so a restored layout goes on with unused names.
    return JSONValue(JSONValue::Object {
        { u"root"_s, paneTabsNodeJSON(root) },
        { u"focused"_s, JSONValue(focused) },
        { u"nextPane"_s, JSONValue(nextPane) },
    });
}

PaneTabs PaneTabs::decode(const JSONValue &value)
{
    const QJsonObject layout = JsonRead::object(value.toQJsonValue(), QString());
    Node decodedRoot = JsonRead::nested(u"root"_s, [&] { return paneTabsDecodeNode(layout.value(u"root"_s)); });
    return PaneTabs(std::move(decodedRoot), JsonRead::requiredString(layout, u"focused"_s),
        JsonRead::requiredInteger(layout, u"nextPane"_s));
}

} // namespace quenby
