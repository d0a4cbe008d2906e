/*
 * Saves pane layouts to a settings store and reads them back, one entry per agent and kind, as an
 * object with "layout" and, if there are any, "addresses". Loading decodes the entry first and
 * then checks the decoded tree against the rules the layout operations depend on; a failure at
 * either stage gives nothing rather than an error. Saving checks only that the fractions can be
 * written as JSON.
 */
#include "Presentation/PaneTabsStore.h"

#include "Support/DecodingError.h"
#include "Support/DefaultsStore.h"
#include "Support/JSONValue.h"

#include <QSet>
#include <QStringList>

#include <cmath>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace quenby::PaneTabsStore {

namespace {

// Far below the integer limit, so the two names a split takes can never overflow.
constexpr qint64 kPaneTabsLargestNextPane = 1'000'000'000'000'000;

// The number of an id made of `prefix` and decimal digits, or nothing for any other text.
std::optional<qint64> paneTabsIdNumber(const QString &id, QChar prefix)
{
    if (id.size() < 2 || id.front() != prefix)
        return std::nullopt;
    // Checked by hand because toLongLong would also accept a sign or surrounding spaces. "p12"
    // gives 12, while "p" and "p-1" give nothing.
    for (qsizetype i = 1; i < id.size(); ++i)
        if (id.at(i) < u'0' || id.at(i) > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 number = id.mid(1).toLongLong(&ok);
    // Digits too many for 64 bits fail the conversion and give nothing.
    return ok ? std::optional(number) : std::nullopt;
}

// Whether the layout keeps the rules every operation relies on. A layout that breaks one would
// let `add` drop a tab (no focused pane to put it in) or `split` hand out a name already taken.
bool paneTabsHoldsTogether(const PaneTabs &layout)
{
    if (layout.nextPane < 0 || layout.nextPane > kPaneTabsLargestNextPane)
        return false;
    QSet<QString> paneIds;
    QSet<QString> splitIds;
    QSet<QString> tabs;
    const auto fresh = [&layout](const QString &id, QChar prefix) {
        const std::optional<qint64> number = paneTabsIdNumber(id, prefix);
        // With nextPane at 4, p2 and s3 pass but p4 does not, since the next split would create p4
        // again.
        return number && *number < layout.nextPane;
    };
    // A std::function so that the lambda can call itself. The three sets are shared by the whole
    // walk, so a repeat is caught even between distant panes.
    const std::function<bool(const PaneTabs::Node &)> walk = [&](const PaneTabs::Node &node) {
        if (const PaneTabs::Split *split = node.asSplit()) {
            if (!fresh(split->id, u's') || splitIds.contains(split->id))
                return false;
            splitIds.insert(split->id);
            return walk(*split->first) && walk(*split->second);
        }
        const PaneTabs::Pane &pane = *node.asPane();
        if (!fresh(pane.id, u'p') || paneIds.contains(pane.id))
            return false;
        paneIds.insert(pane.id);
        // A pane without a selection passes, even when it has tabs.
        if (pane.selected && !pane.tabs.contains(*pane.selected))
            return false;
        for (const QString &tab : pane.tabs) {
            if (tabs.contains(tab))
                return false;
            tabs.insert(tab);
        }
        return true;
    };
    // The walk has to come first: it fills the sets that the other two conditions read.
    return walk(layout.root) && !tabs.isEmpty() && paneIds.contains(layout.focused);
}

std::optional<Loaded> paneTabsDecodeSaved(const JSONValue &saved)
{
    const std::optional<JSONValue> layout = saved.member(u"layout"_s);
    if (!layout)
        return std::nullopt;
    // decode throws on a wrong shape; load catches that and answers with nothing.
    Loaded loaded { PaneTabs::decode(*layout), {} };
    const std::optional<JSONValue> addresses = saved.member(u"addresses"_s);
    // Missing and null addresses both mean none. Any other type, or a single address that is not a
    // string, discards the whole entry, layout included.
    if (addresses && !addresses->isNull()) {
        const std::optional<JSONValue::Object> map = addresses->object();
        if (!map)
            return std::nullopt;
        for (auto it = map->cbegin(); it != map->cend(); ++it) {
            const std::optional<QString> address = it.value().string();
            if (!address)
                return std::nullopt;
            loaded.addresses.insert(it.key(), *address);
        }
    }
    return loaded;
}

// resize stores only finite fractions, but `root` is public and can be given others, so save asks
// before writing.
bool paneTabsFinite(const PaneTabs::Node &node)
{
    const PaneTabs::Split *split = node.asSplit();
    return !split
        || (std::isfinite(split->fraction) && paneTabsFinite(*split->first) && paneTabsFinite(*split->second));
}

} // namespace

QString kindText(Kind kind)
{
    return kind == Kind::web ? u"web"_s : u"terminal"_s;
}

QString key(Kind kind, const QString &agent)
{
    return u"agentPaneTabs."_s + kindText(kind) + u'.' + agent;
}

std::optional<Loaded> load(Kind kind, const QString &agent, const DefaultsStore &defaults)
{
    const std::optional<JSONValue> saved = defaults.value(key(kind, agent));
    if (!saved || !saved->object())
        return std::nullopt;
    try {
        std::optional<Loaded> loaded = paneTabsDecodeSaved(*saved);
        if (!loaded || !paneTabsHoldsTogether(loaded->layout))
            return std::nullopt;
        return loaded;
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

bool save(Kind kind, const QString &agent, const PaneTabs &layout, const QMap<QString, QString> &addresses,
    DefaultsStore &defaults)
{
    // JSON has no form for NaN or infinities.
    if (!paneTabsFinite(layout.root))
        return false;
    JSONValue::Object saved { { u"layout"_s, layout.toJSON() } };
    // load turns the missing key back into an empty map, so leaving it out loses nothing.
    if (!addresses.isEmpty()) {
        JSONValue::Object map;
        for (auto it = addresses.cbegin(); it != addresses.cend(); ++it)
            map.insert(it.key(), JSONValue(it.value()));
        saved.insert(u"addresses"_s, JSONValue(map));
    }
    return defaults.set(key(kind, agent), JSONValue(saved));
}

} // namespace quenby::PaneTabsStore
