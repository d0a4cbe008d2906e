#pragma once

#include "Pods/CloudTerminalChoice.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace quenby {

// How a terminal tab that connects to a pod learns which remote terminal to attach to, when
// another process decides: the asking side posts a PickRequest; the answering side writes an
// acknowledgement and then its choice into the tab's pick file, which the asking side polls.
// These are the rules and texts of that exchange; CloudPickExchange carries it between
// processes.
namespace CloudTerminals {

// The question: which terminal should `tab` of pod session `session` show. `request` ties
// the answer to this question.
struct PickRequest
{
    // The notice's name between processes.
    static constexpr QStringView name = u"com.ostwyn.quenby.cloud-pick";

    QUuid tab;
    QUuid session;
    QUuid request;

    // "tab", "session" and "request", each the lower-case text of its UUID.
    [[nodiscard]] QMap<QString, QString> userInfo() const;
    // Reads a received payload: exactly those three entries, each a canonical UUID in either
    // case; nothing otherwise.
    [[nodiscard]] static std::optional<PickRequest> fromUserInfo(const std::optional<QMap<QString, QString>> &info);

    friend bool operator==(const PickRequest &, const PickRequest &) = default;
};

// What the pick file says about a request so far.
struct PickState
{
    enum class Case { answered, missing, acknowledged };

    Case kind = Case::missing;
    // Only for `answered`.
    std::optional<CloudTerminalChoice> choice;

    [[nodiscard]] static PickState answered(const CloudTerminalChoice &choice) { return { Case::answered, choice }; }
    [[nodiscard]] static PickState missing() { return { Case::missing, std::nullopt }; }
    [[nodiscard]] static PickState acknowledged() { return { Case::acknowledged, std::nullopt }; }

    friend bool operator==(const PickState &, const PickState &) = default;
};

// The choice rule, in this order: the terminal the tab had before (`returnedFrom`) when no
// other tab holds it and it is the agent's or still live; else the first free live terminal;
// else the agent's own terminal when free; else a new terminal named `newID` (the agent's
// own when `newID` is no valid name). Every answer is opened from "agent".
[[nodiscard]] CloudTerminalChoice pick(const std::optional<QString> &returnedFrom, const QStringList &live,
    const QSet<QString> &held, const QString &newID);

// The tab's pick file: `folder` and the tab's lower-case UUID, without extension.
[[nodiscard]] QString pickFile(const QString &folder, const QUuid &tab);
// The request's lower-case UUID and a line feed.
[[nodiscard]] QString pickAcknowledgement(const QUuid &request);
// The acknowledgement followed by the choice's name and its origin, each on a line.
[[nodiscard]] QString pickAnswer(const QUuid &request, const CloudTerminalChoice &choice);
// Reads the pick file's current text (nothing when there is no file) for `request`. Text
// for another request, an incomplete or invalid answer, or anything after it reads as
// `missing`.
[[nodiscard]] PickState readPick(const std::optional<QString> &text, const QUuid &request);

// Polls the pick file through `read`, awaiting `wait` after every read that does not end it,
// at most `acknowledging` + `answering` reads in all. Finishes with the answer as soon as
// one is read; with nothing when no acknowledgement came within the first `acknowledging`
// + 1 reads, or when the reads are used up. Both counts must be 0 or more. Suspends only in
// `wait`; both callbacks may be called from any thread.
[[nodiscard]] QCoro::Task<std::optional<CloudTerminalChoice>> awaitPick(QUuid request, qsizetype acknowledging,
    qsizetype answering, std::function<std::optional<QString>()> read, std::function<QCoro::Task<void>()> wait);

} // namespace CloudTerminals
} // namespace quenby
