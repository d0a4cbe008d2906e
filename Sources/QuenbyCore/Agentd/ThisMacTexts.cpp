#include "ThisMacTexts.h"

#include "Agentd/FolderGrant.h"
#include "Agentd/ThisMac.h"
#include "Platform/PlatformAgent.h"

#include <algorithm>
#include <array>
#include <charconv>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ThisMac {
namespace {

// The folder lines' words.
namespace FolderWords {
const QString home = u"~"_s;
const QString noAgents = u"No agents"_s;
const QString oneAgent = u"1 agent"_s;
const QString agents = u" agents"_s;
const QString replaced = u"Replaced: confirm it"_s;
const QString missing = u"Moved or deleted"_s;
} // namespace FolderWords

// The disconnect dialog's words; the body is put together around the count of agents here.
namespace DisconnectWords {
const QString title = u"Disconnect "_s;
const QString titleEnd = u"?"_s;
const QString leaves = u" leaves your account and Larkwell’s agent service stops here. Your folders are not touched."_s;
const QString oneIs = u"1 agent is"_s;
const QString manyAre = u" agents are"_s;
const QString runningHere = u" running here. Move "_s;
const QString it = u"it"_s;
const QString them = u"them"_s;
const QString firstThen = u" to the cloud first; Disconnect is available once none are running on this computer. Your "
                          u"folders are not touched."_s;
const QString keep = u"Cancel"_s;
const QString moveIt = u"Move it to the cloud"_s;
const QString move = u"Move "_s;
const QString toTheCloud = u" to the cloud"_s;
const QString confirm = u"Disconnect"_s;
} // namespace DisconnectWords

// The units of a size.
namespace SizeWords {
const QString kilobytes = u" KB"_s;
const QString megabytes = u" MB"_s;
const QString gigabytes = u" GB"_s;
constexpr QChar groupSeparator = u',';
} // namespace SizeWords

constexpr qint64 sizeKilo = 1'000;
constexpr qint64 sizeMega = 1'000'000;
constexpr qint64 sizeGiga = 1'000'000'000;

// `count` ÷ `unit`, halves away from zero, for a count of zero or more; exact for every count.
qint64 sizeRounded(qint64 count, qint64 unit)
{
    return count / unit + (count % unit >= unit / 2 ? 1 : 0);
}

// One decimal, the nearest to the binary value with ties to even, as printf's "%.1f" writes
// it in the C locale; whatever locale the process runs under, the point stays a point.
QString sizeOneDecimal(double value)
{
    std::array<char, 32> buffer {};
    const auto written
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 1);
    return QString::fromLatin1(buffer.data(), written.ptr - buffer.data());
}

// The digits with a separator between each group of three from the right.
QString sizeGrouped(qint64 number)
{
    QString digits = QString::number(number);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, SizeWords::groupSeparator);
    return digits;
}

// The path with the home folder written "~"; only whole folder names count, so a sibling
// that merely starts with the same letters ("/home/meg" beside "/home/me") stays as it is.
QString folderShownPath(const QString &path, const QString &home)
{
    if (path == home)
        return FolderWords::home;
    if (path.startsWith(home) && path.size() > home.size() && path.at(home.size()) == u'/')
        return FolderWords::home + path.mid(home.size());
    return path;
}

QString folderAgentCount(qsizetype count)
{
    if (count == 0)
        return FolderWords::noAgents;
    if (count == 1)
        return FolderWords::oneAgent;
    return QString::number(count) + FolderWords::agents;
}

std::optional<QString> folderNote(const std::optional<FolderGrant::State> &state)
{
    if (!state)
        return std::nullopt;
    switch (state->value()) {
    case FolderGrant::State::replaced:
        return FolderWords::replaced;
    case FolderGrant::State::missing:
        return FolderWords::missing;
    case FolderGrant::State::ok:
    case FolderGrant::State::unknown:
        break;
    }
    return std::nullopt;
}

QString disconnectBody(const QString &macName, qsizetype count)
{
    if (count == 0)
        return macName + DisconnectWords::leaves;
    if (count == 1)
        return DisconnectWords::oneIs + DisconnectWords::runningHere + DisconnectWords::it + DisconnectWords::firstThen;
    return QString::number(count) + DisconnectWords::manyAre + DisconnectWords::runningHere + DisconnectWords::them
        + DisconnectWords::firstThen;
}

std::optional<QString> disconnectMove(qsizetype count)
{
    if (count == 0)
        return std::nullopt;
    if (count == 1)
        return DisconnectWords::moveIt;
    return DisconnectWords::move + QString::number(count) + DisconnectWords::toTheCloud;
}

} // namespace

ThisMacFolderLine folder(const FolderGrant &grant, const QString &home)
{
    const qsizetype agents = grant.agents ? grant.agents->size() : 0;
    const bool replaced = grant.state && grant.state->value() == FolderGrant::State::replaced;
    return ThisMacFolderLine {
        .path = folderShownPath(grant.path.value_or(grant.name), home),
        .agents = folderAgentCount(agents),
        .size = grant.bytes ? std::optional(size(*grant.bytes)) : std::nullopt,
        .note = folderNote(grant.state),
        .removable = agents == 0,
        .confirm = replaced,
    };
}

ThisMacDisconnect disconnect(
    const QString &macName, const QList<PlatformAgent> &agents, const std::optional<QString> &device)
{
    const QList<PlatformAgent> here = agentsHere(agents, device);
    QList<QString> moving;
    for (const PlatformAgent &agent : here)
        moving.append(agent.id);
    return ThisMacDisconnect {
        .title = DisconnectWords::title + macName + DisconnectWords::titleEnd,
        .body = disconnectBody(macName, here.size()),
        .keep = DisconnectWords::keep,
        .move = disconnectMove(here.size()),
        .moving = moving,
        .disconnect = DisconnectWords::confirm,
        .enabled = here.isEmpty(),
    };
}

QString size(qint64 bytes)
{
    if (bytes >= sizeGiga) {
        const double gigabytes = static_cast<double>(bytes) / static_cast<double>(sizeGiga);
        if (gigabytes < 10)
            return sizeOneDecimal(gigabytes) + SizeWords::gigabytes;
        return sizeGrouped(sizeRounded(bytes, sizeGiga)) + SizeWords::gigabytes;
    }
    if (bytes < sizeMega)
        return QString::number(sizeRounded(std::max<qint64>(bytes, 0), sizeKilo)) + SizeWords::kilobytes;
    return QString::number(sizeRounded(bytes, sizeMega)) + SizeWords::megabytes;
}

QString shownPath(const QString &path, const QString &home)
{
    return folderShownPath(path, home);
}

} // namespace quenby::ThisMac
