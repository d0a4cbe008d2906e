#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

// What a stopped pod reported as saved nowhere else: uncommitted changes and unpushed
// branches per repository, and files outside any repository. Missing keys read as empty;
// a key present with the wrong JSON kind fails the read (DecodingError).
struct CloudUnsavedWork
{
    struct Branch
    {
        // "HEAD" when the pod names no branch.
        QString name = QStringLiteral("HEAD");
        // Full hash of the branch's last commit.
        QString head;
        // Commits that are on no remote.
        qint64 unpushed = 0;

        [[nodiscard]] static Branch decode(const QJsonObject &object);
        [[nodiscard]] QJsonObject encode() const;

        friend bool operator==(const Branch &, const Branch &) = default;
    };

    struct Repository
    {
        // The repository's folder on the pod.
        QString path;
        qint64 uncommitted = 0;
        // Names of changed files; there may be fewer than `uncommitted`.
        QStringList changed;
        QList<Branch> branches;

        [[nodiscard]] static Repository decode(const QJsonObject &object);
        [[nodiscard]] QJsonObject encode() const;

        friend bool operator==(const Repository &, const Repository &) = default;
    };

    QList<Repository> repositories;
    qint64 looseFiles = 0;
    // When the pod made the report, as the pod wrote it.
    std::optional<QString> checkedAt;

    [[nodiscard]] static CloudUnsavedWork decode(const QJsonObject &object);
    // Every key, except "checkedAt" when there is none.
    [[nodiscard]] QJsonObject encode() const;

    friend bool operator==(const CloudUnsavedWork &, const CloudUnsavedWork &) = default;
};

} // namespace quenby
