/*
 * Finds the settings in a document that an agent may not override. locked() walks the document's
 * top-level keys and looks each one up in a fixed table: a key missing from the table is locked
 * whole, one marked `all` is free, and for the rest each sub-key is checked against the allowed
 * list.
 */
#include "AgentOverrides.h"

#include "Platform/PlatformDocument.h"
#include "Support/JSONValue.h"

#include <QList>
#include <QStringView>

#include <algorithm>
#include <array>
#include <optional>

namespace quenby::AgentOverrides {
namespace {

// One top-level key an agent may override: all of it, or only the listed sub-keys.
struct OpenOverride
{
    // The views point at string literals, which live as long as the program.
    QStringView key;
    bool all = false;
    // Read only when `all` is false.
    QList<QStringView> only = {};
};

const std::array<OpenOverride, 8> &openOverrides()
{
    static const std::array<OpenOverride, 8> table { {
        { u"runtime", false, { u"version" } },
        { u"model", true },
        { u"instructions", false, { u"system" } },
        { u"capabilities", false,
            { u"tools", u"rules", u"runtimeSandbox", u"root", u"autoReview", u"skills", u"mcps" } },
        { u"lifecycle", true },
        { u"environment", true },
        { u"software", true },
        { u"access", false, { u"credentials" } },
    } };
    return table;
}

// Exact, case-sensitive match; null means the whole key is locked.
const OpenOverride *openOverride(const QString &key)
{
    for (const OpenOverride &open : openOverrides()) {
        if (open.key == key)
            return &open;
    }
    return nullptr;
}

} // namespace

QStringList locked(const PlatformDocument &document)
{
    QStringList keys;
    for (auto member = document.json.cbegin(); member != document.json.cend(); ++member) {
        const OpenOverride *open = openOverride(member.key());
        if (!open) {
            keys.append(member.key());
            continue;
        }
        if (open->all)
            continue;
        // A value that is not an object sets no sub-key, so there is nothing to lock under it.
        const std::optional<JSONValue::Object> inner = member.value().object();
        if (!inner)
            continue;
        // Only one level is checked. With "extends" set and "runtime" holding "type" and
        // "version", the result is "extends" and "runtime.type".
        for (auto sub = inner->cbegin(); sub != inner->cend(); ++sub) {
            if (!open->only.contains(QStringView(sub.key())))
                keys.append(member.key() + u'.' + sub.key());
        }
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace quenby::AgentOverrides
