#include "HostCommands.h"

#include "Support/TextRules.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::HostCommands {
namespace {

Row rowOf(const HostAccess &access, const std::optional<QMap<QString, QString>> &names)
{
    if (!names)
        return row(access, false, std::nullopt);
    const auto found = names->constFind(access.id());
    return row(access, true, found != names->cend() ? std::optional(*found) : std::nullopt);
}

} // namespace

Row row(const HostAccess &access, bool namesGiven, const std::optional<QString> &name)
{
    Row row;
    row.id = access.id();
    if (!namesGiven) {
        row.name = access.id();
    } else if (name) {
        row.name = *name;
    } else {
        row.name = unknownName(access.id());
        row.known = false;
    }
    // Anything but a plain yes (a refusal, a question still open, a state the daemon added
    // later, or none) leaves commands off, and the row offers to turn them on.
    if (access.isAllowed()) {
        row.words = u"Runs commands here"_s;
        row.tone = Tone::allowed;
        row.actions = { Action::stop };
    } else {
        row.words = u"Turned off"_s;
        row.tone = Tone::off;
        row.actions = { Action::allow };
    }
    return row;
}

QString rawValue(Action action)
{
    return action == Action::allow ? u"Turn on"_s : u"Turn off"_s;
}

std::optional<Action> action(const QString &raw)
{
    for (const Action candidate : { Action::allow, Action::stop }) {
        if (raw == rawValue(candidate))
            return candidate;
    }
    return std::nullopt;
}

QString unknownName(const QString &id)
{
    return u"An agent that isn’t in your account ("_s + id + u')';
}

QList<Row> rows(const QList<HostAccess> &accesses, const std::optional<QMap<QString, QString>> &names)
{
    // Each name is lowered once, not at every comparison: the page sorts thousands of rows
    // whenever the access list or the account's agents change.
    struct Keyed
    {
        QString lowered;
        Row row;
    };
    QList<Keyed> keyed;
    keyed.reserve(accesses.size());
    for (const HostAccess &access : accesses) {
        Row row = rowOf(access, names);
        keyed.append(Keyed { row.name.toLower(), std::move(row) });
    }

    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (a.lowered != b.lowered)
            return TextRules::codePointLess(a.lowered, b.lowered);
        return TextRules::codePointLess(a.row.id, b.row.id);
    });
    std::stable_partition(
        keyed.begin(), keyed.end(), [](const Keyed &entry) { return entry.row.tone == Tone::allowed; });
    QList<Row> result;
    result.reserve(keyed.size());
    for (Keyed &entry : keyed)
        result.append(std::move(entry.row));
    return result;
}

} // namespace quenby::HostCommands
