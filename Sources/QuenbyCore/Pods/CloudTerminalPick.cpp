/*
 * Decides which terminal a tab shows and turns that decision into texts two processes can
 * exchange. A PickRequest travels as a map of UUID texts; pick makes the choice, pickAnswer writes
 * it down, and awaitPick polls through readPick until it can be read back. The request id on the
 * first line ties the text to its question, so an answer left from an earlier request is ignored.
 */
#include "CloudTerminalPick.h"

#include "Pods/CloudTerminals.h"
#include "Support/JsonRead.h"

#include <QDir>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CloudTerminals {
namespace {

// readPick compares this text exactly, so the writing and reading sides must keep the same letter
// case.
QString lowerUuid(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

const std::array<QString, 3> &pickRequestKeys()
{
    static const std::array<QString, 3> keys { u"tab"_s, u"session"_s, u"request"_s };
    return keys;
}

} // namespace

QMap<QString, QString> PickRequest::userInfo() const
{
    return { { u"tab"_s, lowerUuid(tab) }, { u"session"_s, lowerUuid(session) }, { u"request"_s, lowerUuid(request) } };
}

std::optional<PickRequest> PickRequest::fromUserInfo(const std::optional<QMap<QString, QString>> &info)
{
    // Three entries plus three successful lookups below leave no room for an unknown key.
    if (!info || info->size() != 3)
        return std::nullopt;
    std::array<QUuid, 3> ids;
    for (size_t i = 0; i < ids.size(); ++i) {
        const auto found = info->constFind(pickRequestKeys()[i]);
        if (found == info->constEnd())
            return std::nullopt;
        const auto id = JsonRead::parseUuid(*found);
        if (!id)
            return std::nullopt;
        ids[i] = *id;
    }
    return PickRequest { ids[0], ids[1], ids[2] };
}

CloudTerminalChoice pick(const std::optional<QString> &returnedFrom, const QStringList &live, const QSet<QString> &held,
    const QString &newID)
{
    const QString fromAgent = agent.toString();
    // A returned terminal that fails these tests, or whose name make refuses, falls through to the
    // scan below.
    if (returnedFrom && !held.contains(*returnedFrom) && (*returnedFrom == agent || live.contains(*returnedFrom))) {
        if (const auto again = CloudTerminalChoice::make(*returnedFrom, fromAgent))
            return *again;
    }
    for (const QString &id : live) {
        if (valid(id) && !held.contains(id)) {
            if (const auto free = CloudTerminalChoice::make(id, fromAgent))
                return *free;
        }
    }
    if (!held.contains(fromAgent))
        return CloudTerminalChoice::first();
    return CloudTerminalChoice::make(newID, fromAgent).value_or(CloudTerminalChoice::first());
}

QString pickFile(const QString &folder, const QUuid &tab)
{
    return QDir(folder).filePath(lowerUuid(tab));
}

QString pickAcknowledgement(const QUuid &request)
{
    return lowerUuid(request) + u'\n';
}

QString pickAnswer(const QUuid &request, const CloudTerminalChoice &choice)
{
    return pickAcknowledgement(request) + choice.name() + u'\n' + choice.from() + u'\n';
}

PickState readPick(const std::optional<QString> &text, const QUuid &request)
{
    if (!text)
        return PickState::missing();
    // A closing line feed leaves an empty last piece: an acknowledgement splits into 2 pieces and
    // an answer into 4. A half-written answer such as the id line plus "age" has a non-empty
    // second piece, so it reads as missing and not as a shorter name.
    const QList<QStringView> pieces = QStringView(*text).split(u'\n');
    if (pieces.first() != lowerUuid(request))
        return PickState::missing();
    if (pieces.size() == 2 && pieces[1].isEmpty())
        return PickState::acknowledged();
    if (pieces.size() == 4 && pieces[3].isEmpty()) {
        if (const auto choice = CloudTerminalChoice::make(pieces[1].toString(), pieces[2].toString()))
            return PickState::answered(*choice);
    }
    return PickState::missing();
}

QCoro::Task<std::optional<CloudTerminalChoice>> awaitPick(QUuid request, qsizetype acknowledging, qsizetype answering,
    std::function<std::optional<QString>()> read, std::function<QCoro::Task<void>()> wait)
{
    // With acknowledging 2 and answering 3 there are at most 5 reads. If nothing is acknowledged,
    // the third read (i = 2) gives up; an acknowledgement seen by then keeps the polling going
    // through i = 4, even if a later read is missing.
    const qsizetype total = acknowledging + answering;
    bool acknowledged = false;
    for (qsizetype i = 0; i < total; ++i) {
        const PickState state = readPick(read(), request);
        switch (state.kind) {
        case PickState::Case::answered:
            co_return state.choice;
        case PickState::Case::acknowledged:
            acknowledged = true;
            break;
        case PickState::Case::missing:
            // The answering side gets the first `acknowledging` reads to say it has the
            // question; after that only an acknowledged request is worth waiting for.
            if (!acknowledged && i >= acknowledging)
                co_return std::nullopt;
            break;
        }
        co_await wait();
    }
    co_return std::nullopt;
}

} // namespace quenby::CloudTerminals
