#pragma once

#include "Support/JSONValue.h"

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// A skill of the account's library: a folder of instruction files that agents load.
//
// Top-level keys the record does not model ("schema", "source" and anything newer) are kept
// as read and written back; the file objects are rebuilt from their three fields. Reading
// never throws: a document that breaks a rule gives no record. The name and the description
// are kept no longer than a skill added here may have them (SkillDraft::keptName).
struct PlatformSkill
{
    struct File
    {
        QString path;
        // The digest as the platform gives it; never recomputed here.
        QString sha256;
        qint64 size = 0;

        bool operator==(const File &) const = default;
    };

    // Where a saved skill came from; passed only to the save call.
    enum class Source { own, upload };
    [[nodiscard]] static std::optional<Source> sourceFromRaw(const QString &raw);
    [[nodiscard]] static QString rawValue(Source source);

    // Where a skill added from a public GitHub repository was read: the repository, the
    // folder inside it (empty for the top folder) and the commit it was pinned to.
    struct GitHubOrigin
    {
        GitHubOrigin() = default;
        GitHubOrigin(QString repo, QString path, QString commit);

        bool operator==(const GitHubOrigin &) const = default;

        QString repo;
        QString path;
        QString commit;
    };

    PlatformSkill() = default;
    PlatformSkill(QString id, QString name, QString description, std::optional<QString> license, bool runsCode,
        QList<File> files);

    [[nodiscard]] static std::optional<PlatformSkill> fromJSON(const JSONValue::Object &object);
    [[nodiscard]] JSONValue::Object json() const;

    // The "source" object's "kind" text; "own" when there is none to read.
    [[nodiscard]] QString sourceKind() const;
    // The short line that says where the skill came from.
    [[nodiscard]] QString sourceWords() const;
    // The licence, or "no licence" for a skill that runs no code; none for one that does,
    // whose code warning says more.
    [[nodiscard]] std::optional<QString> licenseWords() const;
    // The facts under a skill: "Your own", "Uploaded", or where it came from.
    [[nodiscard]] QString metaWords() const;
    [[nodiscard]] bool isThirdParty() const;
    [[nodiscard]] bool writtenInApp() const;
    // Only a "source" object of kind "github" with string "repo" and "commit" gives one; a
    // skill written or uploaded by the person has none.
    [[nodiscard]] std::optional<GitHubOrigin> githubOrigin() const;

    // Keys the record does not model, kept for writing back.
    [[nodiscard]] const JSONValue::Object &unknown() const { return m_unknown; }

    bool operator==(const PlatformSkill &) const = default;

    QString id;
    QString name;
    QString description;
    std::optional<QString> license;
    bool runsCode = false;
    QList<File> files;

private:
    [[nodiscard]] std::optional<JSONValue> sourceMember(const QString &key) const;

    JSONValue::Object m_unknown;
};

} // namespace quenby
