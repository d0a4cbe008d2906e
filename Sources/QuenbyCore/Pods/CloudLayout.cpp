/*
 * Builds, prunes, extends and serialises a recursive tree of panes and splits. Each operation
 * handles a pane directly and otherwise recurses into both sides of the split, or into `first`
 * alone when adding tabs. Changes produce a new tree, and restored() combines them: it prunes the
 * stored tree first, then adds what is missing.
 */
#include "CloudLayout.h"

#include "Support/DecodingError.h"
#include "Support/EncodingError.h"
#include "Support/JsonRead.h"

#include <QJsonArray>
#include <QJsonValue>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CloudLayout::CloudLayout(std::variant<Pane, Split> node)
    : m_node(std::move(node))
{ }

CloudLayout CloudLayout::pane(QStringList tabs, std::optional<QString> selected)
{
    return CloudLayout(Pane { std::move(tabs), std::move(selected) });
}

CloudLayout CloudLayout::split(bool horizontal, double fraction, CloudLayout first, CloudLayout second)
{
    // The parts are held as pointers to const, so copies of a layout can share subtrees without
    // one copy changing another.
    return CloudLayout(Split { horizontal, fraction, std::make_shared<const CloudLayout>(std::move(first)),
        std::make_shared<const CloudLayout>(std::move(second)) });
}

QStringList CloudLayout::names() const
{
    if (const Pane *leaf = asPane())
        return leaf->tabs;
    // The node is one of two kinds, so once asPane() has given null, asSplit() can be
    // dereferenced. The other methods rely on this too.
    const Split &node = *asSplit();
    return node.first->names() + node.second->names();
}

std::optional<CloudLayout> CloudLayout::keeping(const QSet<QString> &open) const
{
    if (const Pane *leaf = asPane()) {
        QStringList kept;
        for (const QString &tab : leaf->tabs) {
            if (open.contains(tab))
                kept.append(tab);
        }
        if (kept.isEmpty())
            return std::nullopt;
        // The selection does not move to a neighbour: tabs a and b with a selected, pruned to b,
        // leave b with nothing selected.
        std::optional<QString> selected;
        if (leaf->selected && kept.contains(*leaf->selected))
            selected = leaf->selected;
        return pane(std::move(kept), std::move(selected));
    }
    const Split &node = *asSplit();
    auto first = node.first->keeping(open);
    auto second = node.second->keeping(open);
    if (first && second)
        return split(node.horizontal, node.fraction, std::move(*first), std::move(*second));
    // At most one side is left here, and it takes the place of the whole split, whose direction
    // and fraction are dropped. If both are gone, `second` is returned, which is empty as well.
    return first ? first : second;
}

CloudLayout CloudLayout::adding(const QStringList &list) const
{
    // The names come from the entire tree, so a tab that sits in the second side is not added
    // again to the first pane. The recursive calls then get only names found nowhere, and pass
    // them down unchanged.
    const QStringList known = names();
    QStringList missing;
    for (const QString &name : list) {
        if (!known.contains(name))
            missing.append(name);
    }
    if (missing.isEmpty())
        return *this;
    // Follows `first` down to the first pane and rebuilds the path back up.
    if (const Pane *leaf = asPane())
        return pane(leaf->tabs + missing, leaf->selected);
    const Split &node = *asSplit();
    return split(node.horizontal, node.fraction, node.first->adding(missing), *node.second);
}

std::optional<CloudLayout> CloudLayout::restored(const CloudLayout &stored, const QStringList &open)
{
    if (open.isEmpty())
        return std::nullopt;
    const QSet<QString> openSet(open.begin(), open.end());
    // When no stored tab is still open, an empty pane stands in for the tree and takes all the
    // open tabs. Otherwise, a split of [a] and [b] with b and c open is pruned to [b], then
    // becomes [b, c].
    const CloudLayout pruned = stored.keeping(openSet).value_or(pane({}));
    return pruned.adding(open);
}

QJsonObject CloudLayout::encode() const
{
    return encoded(QString());
}

QJsonObject CloudLayout::encoded(const QString &path) const
{
    if (const Pane *leaf = asPane()) {
        QJsonObject body { { u"tabs"_s, QJsonArray::fromStringList(leaf->tabs) } };
        if (leaf->selected)
            body.insert(u"selected"_s, *leaf->selected);
        return QJsonObject { { u"pane"_s, body } };
    }
    const Split &node = *asSplit();
    // `path` is where this node sits in the document, empty at the root. A bad fraction in the
    // first part of the root split is reported at "split.first.split.fraction".
    const QString at = path.isEmpty() ? u"split"_s : path + u".split"_s;
    // JSON has no infinities or NaN, and Qt would write null in their place.
    if (!std::isfinite(node.fraction))
        throw EncodingError(at + u".fraction"_s, u"not a finite number"_s);
    return QJsonObject { { u"split"_s,
        QJsonObject { { u"horizontal"_s, node.horizontal }, { u"fraction"_s, node.fraction },
            { u"first"_s, node.first->encoded(at + u".first"_s) },
            { u"second"_s, node.second->encoded(at + u".second"_s) } } } };
}

CloudLayout CloudLayout::decode(const QJsonValue &value)
{
    const QJsonObject object = JsonRead::object(value, QString());
    const bool hasPane = object.contains(u"pane"_s);
    const bool hasSplit = object.contains(u"split"_s);
    // Equal flags mean that both keys are present or neither is.
    if (hasPane == hasSplit)
        throw DecodingError(QString(), u"Invalid number of keys found, expected one."_s);
    if (hasPane) {
        const QJsonObject body = JsonRead::requiredObject(object, u"pane"_s);
        return JsonRead::nested(u"pane"_s, [&] {
            return pane(JsonRead::requiredStringList(body, u"tabs"_s), JsonRead::optionalString(body, u"selected"_s));
        });
    }
    const QJsonObject body = JsonRead::requiredObject(object, u"split"_s);
    return JsonRead::nested(u"split"_s, [&] {
        const bool horizontal = JsonRead::requiredBool(body, u"horizontal"_s);
        const double fraction = JsonRead::requiredDouble(body, u"fraction"_s);
        const auto decodePart = [&body](const QString &key) {
            const QJsonObject part = JsonRead::requiredObject(body, key);
            return JsonRead::nested(key, [&part] { return decode(part); });
        };
        // Named locals fix the order of decoding, which function arguments would not: if both
        // parts are malformed, the error is the one from `first`.
        CloudLayout first = decodePart(u"first"_s);
        CloudLayout second = decodePart(u"second"_s);
        return split(horizontal, fraction, std::move(first), std::move(second));
    });
}

} // namespace quenby
