/*
 * Writes, checks and reads SKILL.md text and the files around it. Both split, which reads for
 * saving, and preview, which reads for showing, find the front matter through
 * skillDraftMarkedLines. An upload runs from uploaded through skillDraftDeclaredName to fromFiles,
 * which both rely on split; drafts come out unchecked, and addProblem judges them later. The
 * written form and the read form depend on each other: skillMarkdown adds the quotes and the blank
 * line that skillDraftUnquoted and skillDraftBodyAfter take off again.
 */
#include "SkillDraft.h"

#include "Support/TextRules.h"
#include "Support/WholeMatch.h"

#include <QChar>
#include <QStringView>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

const QString kSkillDraftFile = u"SKILL.md"_s;
const QString kSkillDraftMarker = u"---"_s;
const QString kSkillDraftScripts = u"scripts/"_s;

// The sentences of drafts and uploads.
const QString kSkillDraftNameHint
    = u"Lowercase letters, numbers and hyphens, starting with a letter. It’s also the folder’s name."_s;
const QString kSkillDraftBadName = u"its name isn’t lowercase letters, numbers and hyphens"_s;
const QString kSkillDraftNoDescription = u"it has no description"_s;
const QString kSkillDraftLongDescription = u"its description is over 1,024 characters"_s;
const QString kSkillDraftTooLarge = u"it’s over 2 MB or 200 files"_s;
const QString kSkillDraftNoSkill = u"No SKILL.md found. A skill is a folder with a SKILL.md at its top."_s;
// This sentence and the next start with a space because uploaded puts a path in front of them.
const QString kSkillDraftNotText = u" isn’t a text file. Skills hold text only for now."_s;
const QString kSkillDraftNoFrontmatter = u" doesn’t start with its name and description."_s;

// The same rule as the library's ids: the name is the skill's id and its folder.
const WholeMatch &skillDraftNameRule()
{
    // The first letter is matched on its own, so the repeat count is one less than the limit: with
    // nameLimit 40 the pattern ends in {0,39}. It is built once, on first use.
    static const WholeMatch rule(u"[a-z][a-z0-9-]{0,%1}"_s.arg(SkillDraft::nameLimit - 1));
    return rule;
}

// The first `count` characters as a person sees them, in at most 16 units each: a character
// takes a few (an emoji sequence a dozen), but a pile of marks on one letter is one character
// however long it is, and a cut past that bound ends it.
QString skillDraftKept(const QString &text, qsizetype count)
{
    // That is 640 units for a name and 16,384 for a description. The text is cut to this before
    // characters are counted, so the cost does not grow with the input.
    const qsizetype most = count * 16;
    QString kept = TextRules::firstCharacters(text.left(most), count);
    // The cut counts UTF-16 units and can fall inside a surrogate pair; the half left at the end
    // is dropped.
    if (!kept.isEmpty() && kept.back().isHighSurrogate())
        kept.chop(1);
    return kept;
}

// Bytes the text takes as UTF-8, counted without encoding it. A lone surrogate counts as the
// one "?" that QString::toUtf8 writes for it, so the count is what gets sent.
qsizetype skillDraftUtf8Bytes(QStringView text)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            bytes += 1;
        } else if (unit < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size()
            && QChar::isLowSurrogate(text[i + 1].unicode())) {
            bytes += 4;
            // The low half was counted with its pair. Without this step it would count again as a
            // lone surrogate, making a four-byte character five.
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            bytes += 1;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

bool isSkillDraftMarker(QStringView line)
{
    // Spaces and tabs only: a carriage return stays part of its line, so a CR LF file has no
    // marker.
    return TextRules::trimmedBlanks(line) == kSkillDraftMarker;
}

// A SKILL.md cut at line feeds, with the index of its closing marker when the first line is
// a marker and a later one is too.
struct SkillDraftLines
{
    // Views into the text that was split, not copies: that text must outlive this record.
    QList<QStringView> lines;
    std::optional<qsizetype> closing;
};

SkillDraftLines skillDraftMarkedLines(QStringView text)
{
    SkillDraftLines marked { text.split(u'\n'), std::nullopt };
    if (marked.lines.isEmpty() || !isSkillDraftMarker(marked.lines.front()))
        return marked;
    // The first later marker closes the front matter, so further "---" lines belong to the body.
    // For "---", "name: a", "---", "text" the closing index is 2.
    for (qsizetype i = 1; i < marked.lines.size(); ++i) {
        if (isSkillDraftMarker(marked.lines.at(i))) {
            marked.closing = i;
            break;
        }
    }
    return marked;
}

// Takes the lines from `from` up to but not including `to`; an empty range gives an empty string.
QString skillDraftJoinedLines(const QList<QStringView> &lines, qsizetype from, qsizetype to)
{
    QString joined;
    for (qsizetype i = from; i < to; ++i) {
        if (i > from)
            joined.append(u'\n');
        joined.append(lines.at(i));
    }
    return joined;
}

// Needs a closing marker: `closing` is read without a check, so callers test it first.
QString skillDraftBodyAfter(const SkillDraftLines &marked)
{
    QString body = skillDraftJoinedLines(marked.lines, *marked.closing + 1, marked.lines.size());
    // Takes off the one blank line skillMarkdown puts after the front matter, so a body does not
    // gain a line each time it is saved and read. Further blank lines are the body's own.
    if (body.startsWith(u'\n'))
        body.remove(0, 1);
    return body;
}

QString skillDraftUnquoted(QStringView value)
{
    // Only one matching outer pair goes, and nothing inside is unescaped. That is what lets
    // frontmatter write quotes as they are: a description of say "hi" is written as "say "hi"" and
    // reads back the same. The size test keeps a single quote mark from being taken as both ends.
    if (value.size() > 1 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.sliced(1, value.size() - 2).toString();
    return value.toString();
}

// The "name" of the front matter of the SKILL.md among `files`; none without a SKILL.md that
// splits or without that field.
std::optional<QString> skillDraftDeclaredName(const QMap<QString, QString> &files)
{
    const auto skillFile = files.constFind(kSkillDraftFile);
    if (skillFile == files.constEnd())
        return std::nullopt;
    const std::optional<SkillDraft::Split> read = SkillDraft::split(*skillFile);
    // A missing field differs from an empty one: "name:" alone declares an empty name, which still
    // makes a draft and is then refused by nameProblem.
    if (!read || !read->fields.contains(u"name"_s))
        return std::nullopt;
    return read->fields.value(u"name"_s);
}

} // namespace

QString SkillDraft::nameHint()
{
    return kSkillDraftNameHint;
}

QString SkillDraft::keptName(const QString &name)
{
    return skillDraftKept(name, nameLimit);
}

QString SkillDraft::keptDescription(const QString &description)
{
    return skillDraftKept(description, descriptionLimit);
}

SkillDraft::SkillDraft(QString name, QString description, QString body, QMap<QString, QString> files)
    : name(std::move(name))
    , description(std::move(description))
    , body(std::move(body))
    , files(std::move(files))
{ }

std::optional<SkillDraft> SkillDraft::fromFiles(QString name, QMap<QString, QString> files)
{
    const auto skillFile = files.constFind(kSkillDraftFile);
    if (skillFile == files.constEnd())
        return std::nullopt;
    // Must come before the removal below, which invalidates `skillFile`. The Split holds its own
    // strings, so it survives that.
    std::optional<Split> read = split(*skillFile);
    if (!read)
        return std::nullopt;
    files.remove(kSkillDraftFile);
    // A missing description reads as an empty one and is left for addProblem to report.
    QString description = read->fields.value(u"description"_s);
    return SkillDraft(std::move(name), std::move(description), std::move(read->body), std::move(files));
}

std::optional<QString> SkillDraft::nameProblem() const
{
    if (skillDraftNameRule().matches(name))
        return std::nullopt;
    return kSkillDraftNameHint;
}

// The front matter is read line by line, so a description spread over several lines would lose all
// but its first when read back.
QString SkillDraft::oneLine() const
{
    QString joined;
    bool first = true;
    for (const QStringView piece : TextRules::nonEmptyLines(description)) {
        if (!first)
            joined.append(u' ');
        joined.append(TextRules::trimmedBlanks(piece));
        first = false;
    }
    // A piece that trims to nothing still brings its separator; this removes such spaces at either
    // end.
    return TextRules::trimmedBlanks(joined).toString();
}

QString SkillDraft::frontmatter() const
{
    return kSkillDraftMarker + u"\nname: "_s + name + u"\ndescription: \""_s + oneLine() + u"\"\n"_s
        + kSkillDraftMarker;
}

QString SkillDraft::skillMarkdown() const
{
    QString text = frontmatter() + u"\n\n"_s + body;
    // A body without a final line feed gains one, so it reads back one character longer.
    if (!body.isEmpty() && !body.endsWith(u'\n'))
        text.append(u'\n');
    return text;
}

QMap<QString, QString> SkillDraft::folder() const
{
    QMap<QString, QString> all = files;
    // Replaces any "SKILL.md" already among `files`; size and overLimit count by the same rule.
    all.insert(kSkillDraftFile, skillMarkdown());
    return all;
}

qsizetype SkillDraft::size() const
{
    qsizetype bytes = skillDraftUtf8Bytes(skillMarkdown());
    for (auto file = files.constBegin(); file != files.constEnd(); ++file) {
        if (file.key() != kSkillDraftFile)
            bytes += skillDraftUtf8Bytes(file.value());
    }
    return bytes;
}

bool SkillDraft::runsCode() const
{
    const QList<QString> paths = files.keys();
    // Tests the start of the path, with case: "scripts/run.sh" counts, "docs/scripts/run.sh" does
    // not.
    return std::any_of(
        paths.begin(), paths.end(), [](const QString &path) { return path.startsWith(kSkillDraftScripts); });
}

bool SkillDraft::overLimit() const
{
    // The written SKILL.md takes one place, so 199 other files just fit and 200 are too many. The
    // count is tested first, which spares building the text to measure it.
    const qsizetype count = files.size() + (files.contains(kSkillDraftFile) ? 0 : 1);
    return count > fileLimit || size() > byteLimit;
}

bool SkillDraft::canAdd() const
{
    return !addProblem().has_value();
}

std::optional<QString> SkillDraft::addProblem() const
{
    if (nameProblem())
        return kSkillDraftBadName;
    // Both description checks use the one-line form, since that is what gets written. Exactly
    // 1,024 characters still pass.
    const QString line = oneLine();
    if (line.isEmpty())
        return kSkillDraftNoDescription;
    if (TextRules::characterCount(line) > descriptionLimit)
        return kSkillDraftLongDescription;
    if (overLimit())
        return kSkillDraftTooLarge;
    return std::nullopt;
}

std::optional<SkillDraft::Split> SkillDraft::split(const QString &skillMarkdown)
{
    QStringView text = skillMarkdown;
    // Left in place, the mark would be part of the first line and keep it from being a marker.
    if (text.startsWith(QChar(0xFEFF)))
        text = text.sliced(1);
    const SkillDraftLines marked = skillDraftMarkedLines(text);
    if (!marked.closing)
        return std::nullopt;

    Split read;
    for (qsizetype i = 1; i < *marked.closing; ++i) {
        const QStringView line = marked.lines.at(i);
        // The first colon divides the line, so "description: see: this" gives the value "see:
        // this". Lines without a colon are passed over.
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        const QString key = TextRules::trimmedBlanks(line.first(colon)).toString();
        // A repeated key keeps its last value. Blanks are trimmed before the quotes come off, so
        // blanks inside the quotes stay.
        read.fields.insert(key, skillDraftUnquoted(TextRules::trimmedBlanks(line.sliced(colon + 1))));
    }
    read.body = skillDraftBodyAfter(marked);
    return read;
}

SkillDraft::Preview SkillDraft::preview(const QString &skillMarkdown)
{
    const SkillDraftLines marked = skillDraftMarkedLines(skillMarkdown);
    if (!marked.closing)
        return Preview { std::nullopt, skillMarkdown };
    // Two markers with nothing between them give a front matter that is present but empty, unlike
    // the none returned above.
    return Preview { skillDraftJoinedLines(marked.lines, 1, *marked.closing), skillDraftBodyAfter(marked) };
}

SkillDraft::Upload SkillDraft::uploaded(const QMap<QString, Read> &reads)
{
    QStringList roots;
    if (reads.contains(kSkillDraftFile)) {
        roots.append(QString());
    } else {
        for (auto read = reads.constBegin(); read != reads.constEnd(); ++read) {
            const QString &path = read.key();
            // Exactly two parts: "a/SKILL.md" makes the root "a/", while "a/b/SKILL.md" makes
            // none. The root keeps its slash, so the prefix test below does not take in
            // "ab/notes.md".
            if (path.endsWith(u'/' + kSkillDraftFile) && path.split(u'/', Qt::SkipEmptyParts).size() == 2)
                roots.append(path.chopped(kSkillDraftFile.size()));
        }
    }
    if (roots.isEmpty())
        return Upload { {}, { kSkillDraftNoSkill } };
    std::sort(roots.begin(), roots.end(), TextRules::codePointLess);

    Upload upload;
    for (const QString &root : roots) {
        QMap<QString, QString> gathered;
        // The paths under a root sort together from the root on: each read is visited once.
        for (auto read = reads.lowerBound(root); read != reads.constEnd() && read.key().startsWith(root); ++read) {
            // A file that is not text becomes a problem and is left out, but the rest of its
            // folder can still become a draft. Kept paths lose the root: "a/docs/x.md" is stored
            // as "docs/x.md".
            if (read->isBinary())
                upload.problems.append(read.key() + kSkillDraftNotText);
            else
                gathered.insert(read.key().sliced(root.size()), *read->content);
        }
        // A declared name is found only when SKILL.md is present and splits, which is also what
        // fromFiles needs.
        if (std::optional<QString> declared = skillDraftDeclaredName(gathered)) {
            if (std::optional<SkillDraft> draft = fromFiles(std::move(*declared), std::move(gathered)))
                upload.skills.append(std::move(*draft));
        } else {
            upload.problems.append(root + kSkillDraftFile + kSkillDraftNoFrontmatter);
        }
    }
    std::sort(upload.problems.begin(), upload.problems.end(), TextRules::codePointLess);
    return upload;
}

bool SkillDraft::Upload::operator==(const Upload &other) const
{
    return skills == other.skills && problems == other.problems;
}

} // namespace quenby
