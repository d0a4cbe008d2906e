#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace quenby {

// A skill while the person writes it or uploads it from a folder, before it is saved: its
// name (also its folder's name in the library), its description, the body of its SKILL.md and
// its other files by path. It writes the SKILL.md, checks the name, the description and the
// limits, and reads an uploaded folder into drafts and problems. Everything here is a pure
// function of the value and never fails: problems are values.
//
// The front matter it writes is read back by the stored skills as it is: the name and the
// description go in unescaped, and a SKILL.md with CR LF line ends does not split. Both are
// relied on; do not "fix" one side alone.
struct SkillDraft
{
    // The most bytes (UTF-8, texts only, paths not counted) and files (SKILL.md included) a
    // skill may hold.
    static constexpr qsizetype byteLimit = 2'097'152;
    static constexpr qsizetype fileLimit = 200;
    // The longest one-line description, in characters as a person sees them.
    static constexpr qsizetype descriptionLimit = 1'024;
    // The longest name.
    static constexpr qsizetype nameLimit = 40;
    // A skill's name and description as far as they are kept when read from elsewhere (the
    // library, a catalog, a directory): no longer than a skill added here may have them, so a
    // name a megabyte long costs no more to show than the longest real one.
    [[nodiscard]] static QString keptName(const QString &name);
    [[nodiscard]] static QString keptDescription(const QString &description);

    [[nodiscard]] static QString nameHint();

    // One file read from a chosen folder: its text, or none for a file that is not text.
    struct Read
    {
        [[nodiscard]] static Read text(QString content) { return Read { std::move(content) }; }
        [[nodiscard]] static Read binary() { return Read { std::nullopt }; }
        [[nodiscard]] bool isBinary() const { return !content.has_value(); }

        std::optional<QString> content;

        bool operator==(const Read &) const = default;
    };

    // What an upload gave: the drafts in the order of their folders, and the problems sorted.
    struct Upload
    {
        QList<SkillDraft> skills;
        QStringList problems;

        // Out of line: a draft is not complete yet where this record is declared.
        bool operator==(const Upload &other) const;
    };

    // A SKILL.md read for saving: its front matter's "key: value" lines and the text after it.
    struct Split
    {
        QMap<QString, QString> fields;
        QString body;

        bool operator==(const Split &) const = default;
    };

    // A SKILL.md read for showing: the front matter's lines as they stand, when there is one.
    struct Preview
    {
        std::optional<QString> frontmatter;
        QString body;

        bool operator==(const Preview &) const = default;
    };

    SkillDraft() = default;
    SkillDraft(QString name, QString description, QString body, QMap<QString, QString> files);

    // The draft of a skill's files: description and body from the "SKILL.md" among them, which
    // leaves the other files. None without a SKILL.md or when it does not split. The front
    // matter's own "name" is not used: the name given is.
    [[nodiscard]] static std::optional<SkillDraft> fromFiles(QString name, QMap<QString, QString> files);

    // `nameHint` unless the name is a lower-case ASCII letter and up to 39 lower-case letters,
    // digits or hyphens.
    [[nodiscard]] std::optional<QString> nameProblem() const;
    // The description's lines trimmed of spaces and tabs and joined with single spaces; blank
    // lines between others keep their place, so they show as a double space.
    [[nodiscard]] QString oneLine() const;
    [[nodiscard]] QString frontmatter() const;
    [[nodiscard]] QString skillMarkdown() const;
    // Every file of the skill: `files` with "SKILL.md" set to `skillMarkdown`.
    [[nodiscard]] QMap<QString, QString> folder() const;
    // UTF-8 bytes of the texts in `folder`.
    [[nodiscard]] qsizetype size() const;
    // Whether the skill carries files under its top-level "scripts/" folder.
    [[nodiscard]] bool runsCode() const;
    [[nodiscard]] bool overLimit() const;
    [[nodiscard]] bool canAdd() const;
    // Why the draft cannot be added, tested in the order the person is best told: name,
    // missing description, long description, size; none when it can be added.
    [[nodiscard]] std::optional<QString> addProblem() const;

    // The fields and body of a SKILL.md whose first line and a later one are "---" (spaces and
    // tabs around them allowed). Lines are split at line feeds only; a leading byte-order mark
    // is dropped. None without both markers.
    [[nodiscard]] static std::optional<Split> split(const QString &skillMarkdown);
    // The same markers found without dropping a byte-order mark; without them the whole text is
    // the body.
    [[nodiscard]] static Preview preview(const QString &skillMarkdown);
    // The skills of a chosen folder, by path relative to it: the folder itself when it has a
    // SKILL.md at its top, else each subfolder with one at its top.
    [[nodiscard]] static Upload uploaded(const QMap<QString, Read> &reads);

    bool operator==(const SkillDraft &) const = default;

    QString name;
    QString description;
    QString body;
    QMap<QString, QString> files;
};

} // namespace quenby
