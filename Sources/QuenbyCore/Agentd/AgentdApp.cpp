#include "AgentdApp.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::AgentdApp {

namespace {

template<std::size_t N> bool agentdAppListHolds(const std::array<QStringView, N> &list, QStringView op)
{
    return std::find(list.begin(), list.end(), op) != list.end();
}

} // namespace

QStringList peerRequests()
{
    QStringList names;
    for (auto it = requests.begin() + 1; it != requests.end(); ++it)
        names.append(it->toString());
    return names;
}

bool asksThePersonFor(QStringView op)
{
    return agentdAppListHolds(asksThePerson, op);
}

bool isReadRequest(QStringView op)
{
    return agentdAppListHolds(readRequests, op);
}

bool isCommandLine(const QStringList &arguments)
{
    return arguments.size() >= 2 && (arguments.at(1) == u"--larkwell"_s || arguments.at(1) == u"--cloud"_s);
}

bool permits(QStringView op, bool readOnly, const QStringList &arguments)
{
    if (isReadRequest(op))
        return true;
    if (readOnly)
        return false;
    return !isCommandLine(arguments);
}

bool isDigest(QStringView text)
{
    constexpr QStringView prefix = u"sha256:";
    if (!text.startsWith(prefix) || text.size() != prefix.size() + 64)
        return false;
    const QStringView digits = text.mid(prefix.size());
    return std::all_of(
        digits.begin(), digits.end(), [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

} // namespace quenby::AgentdApp
