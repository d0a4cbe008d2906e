#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

// The facts a problem report can carry: a summary of the application and this computer, the
// person's agents, the tail of the local agent daemon's log, recent error lines of the
// application and recent crash reports of the application and the daemon.
//
// The static readers block on files and are meant for a background thread; none of them
// fails: what cannot be read is left out or gives fewer bytes, and ill-formed UTF-8 becomes
// U+FFFD.
struct FeedbackDiagnostics
{
    struct Agent
    {
        QString id;
        QString runtime;
        // Where it runs and its state, in words.
        QString place;
        QString state;

        [[nodiscard]] QJsonObject encode() const;
        [[nodiscard]] static Agent decode(const QJsonObject &object);

        friend bool operator==(const Agent &, const Agent &) = default;
    };

    struct Crash
    {
        // The report's file name.
        QString name;
        // The file's modification time.
        QDateTime date;
        // The head of the file.
        QString text;

        [[nodiscard]] QJsonObject encode() const;
        [[nodiscard]] static Crash decode(const QJsonObject &object);

        friend bool operator==(const Crash &, const Crash &) = default;
    };

    // Bytes of daemon log kept.
    static constexpr qint64 logBytes = 500000;
    // Crash reports kept.
    static constexpr qsizetype crashLimit = 10;
    // Bytes read from the start of each crash report.
    static constexpr qint64 crashBytes = 200000;
    // Greatest age of a crash report kept, in seconds (7 days).
    static constexpr double crashAge = 604800.0;
    // Application error lines kept.
    static constexpr qsizetype errorLimit = 300;

    QMap<QString, QString> summary;
    QList<Agent> agents;
    // Absent when nothing could be read; the JSON then has no "agentdLog" key.
    std::optional<QString> agentdLog;
    QStringList appErrors;
    // Newest first.
    QList<Crash> crashes;

    FeedbackDiagnostics() = default;
    // Keeps the last 300 of `appErrors`, in their order; the rest is stored as given.
    FeedbackDiagnostics(QMap<QString, QString> summary, QList<Agent> agents, std::optional<QString> agentdLog,
        QStringList appErrors, QList<Crash> crashes);

    // Up to the last `last` bytes of the regular file at `path`: read from the end at the
    // moment of the call to the end at the moment of the read, so a file that grows meanwhile
    // can give more. No bytes for `last` of 0 or less, or a file that cannot be opened or read.
    [[nodiscard]] static QByteArray read(const QString &path, qint64 last);

    // The newest `logBytes` of the daemon log at `path` and, before them, of its rotated
    // predecessor (`path` + ".1") when the current one holds fewer. A tail of `logBytes` or
    // more starts after its first line feed, so the text begins with a whole line. None when
    // both files are missing or empty.
    [[nodiscard]] static std::optional<QString> agentdLogAt(const QString &path);

    // The crash reports in `folders` (in the order given, one level each): files named
    // "Larkwell…" or "agentd…" ending in ".ips" (case-sensitive), modified at most `crashAge`
    // before `now` (or after it), and not empty; each with its first `crashBytes` bytes. Newest
    // first, equal dates in the order found, at most `crashLimit`.
    [[nodiscard]] static QList<Crash> crashesIn(const QStringList &folders, const QDateTime &now);

    // Pretty-printed JSON with sorted keys, "/" unescaped and dates as ISO 8601 date-times in
    // UTC to the second ("2026-01-01T12:00:00Z"). These bytes are what the person can look at
    // before sending and what the report compresses.
    [[nodiscard]] QByteArray json() const;

    [[nodiscard]] QJsonObject encode() const;
    // "agentdLog" may be missing; every other key is required. Throws DecodingError.
    [[nodiscard]] static FeedbackDiagnostics decode(const QJsonObject &object);
    [[nodiscard]] static FeedbackDiagnostics decode(const QByteArray &json);

    friend bool operator==(const FeedbackDiagnostics &, const FeedbackDiagnostics &) = default;
};

} // namespace quenby
