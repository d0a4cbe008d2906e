#pragma once

#include "Support/JSONValue.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace quenby {

// A skill found in a public GitHub repository, read at a fixed commit. Added to the library
// at exactly that commit, so the record carries it as part of its identity.
struct CatalogSkill
{
    CatalogSkill() = default;
    CatalogSkill(QString repo, QString commit, QString path, QString name, QString description,
        std::optional<QString> license, bool runsCode, qint64 fileCount, qint64 size,
        std::optional<QString> allowedTools, std::optional<QString> problem);

    // None when "repo", "commit" or "name" is not a string; every other member falls back
    // to its empty value. Counts drop their fraction; a count beyond 64 bits reads as 0.
    [[nodiscard]] static std::optional<CatalogSkill> fromJSON(const JSONValue &object);

    // repo@commit/path; a skill at the top folder ends in "/".
    [[nodiscard]] QString id() const;

    // What the catalog shows of the skill; written in SkillCatalog.cpp with the rest of the
    // catalog's sentences, so the wording stays in one place.

    // "acme/tools · MIT · commit 0123456".
    [[nodiscard]] QString sourceLine() const;
    // The skill's folder on GitHub's web pages at the pinned commit, the folder's name taken
    // as text (escaped, never read as escapes, a query or a fragment).
    [[nodiscard]] std::optional<QUrl> sourceURL() const;
    // Why the skill can't be added, as a sentence; none when it can.
    [[nodiscard]] std::optional<QString> problemWords() const;

    bool operator==(const CatalogSkill &) const = default;

    QString repo;
    QString commit;
    // The folder inside the repository; empty for the top folder.
    QString path;
    QString name;
    QString description;
    std::optional<QString> license;
    // The skill carries code that runs on the agent's machine.
    bool runsCode = false;
    qint64 fileCount = 0;
    qint64 size = 0;
    std::optional<QString> allowedTools;
    // Why the catalog will not add this skill.
    std::optional<QString> problem;
};

} // namespace quenby
