/*
 * Turns the catalog's search text into a query, matches catalog skills against lookups and the
 * library, and words the results. query() tells words from a repository address; for a directory
 * entry, folder() then picks the matching skill out of a lookup, and filled() can supply its
 * missing description through frontmatter(). inLibrary() is the one place that compares a skill
 * with the library, and both tickable() and foot() rest on its answer. The members of the catalog
 * records at the end share the separators, the short commit and the number format defined above
 * them.
 */
#include "SkillCatalog.h"

#include "Conversation/ChatMarkdown.h"
#include "Library/CatalogSkill.h"
#include "Library/CatalogSkillFile.h"
#include "Library/DirectorySkill.h"
#include "Library/LibraryWords.h"
#include "Library/PlatformSkill.h"
#include "Library/SkillDraft.h"
#include "Library/SkillLookup.h"
#include "Support/TextRules.h"
#include "Support/WholeMatch.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

const QString kCatalogSeparator = u" \u00B7 "_s;
const QString kCatalogArrow = u" \u2192 "_s;
const QString kCantBeAdded = u"Can\u2019t be added: "_s;

// The first seven characters of a commit, the way every catalog line shows it.
QString catalogC7(const QString &commit)
{
    return TextRules::firstCharacters(commit, 7);
}

QString catalogSkillsCount(qsizetype count)
{
    return QString::number(count) + (count == 1 ? u" skill"_s : u" skills"_s);
}

// The text after the last "/", ignoring trailing ones; "/" alone stays itself.
QString catalogLastPathComponent(const QString &path)
{
    // Trailing slashes are cut while more than one character is left, so "a/b//" gives "b" and
    // "///" comes down to "/". An empty path gives an empty name, because lastIndexOf() returns -1
    // and the slice then starts at 0.
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == u'/')
        --end;
    const QStringView kept = QStringView(path).left(end);
    if (kept == u"/"_s)
        return kept.toString();
    return kept.sliced(kept.lastIndexOf(u'/') + 1).toString();
}

QString catalogTrimmed(const QString &text)
{
    return TextRules::trimmedWhiteSpace(text).toString();
}

// An owner of 1 to 39 letters, digits and hyphens that starts with a letter or digit, and a
// name of 1 to 100 letters, digits, dots, underscores and hyphens.
bool catalogIsRepo(const QString &repo)
{
    static const WholeMatch pattern(uR"([A-Za-z0-9][A-Za-z0-9-]{0,38}/[A-Za-z0-9._-]{1,100})"_s);
    return pattern.matches(repo);
}

bool catalogStartsIndented(QStringView line)
{
    return line.startsWith(u' ') || line.startsWith(u'\t');
}

// The web form of an address: what follows GitHub's host, as far as it names a repository.
// None when the text does not start with one of the host's prefixes (after any owner-only
// forms have been peeled off into `t`).
std::optional<SkillCatalog::Query> catalogWebQuery(const QString &incoming, QString &t)
{
    const QString host = SkillCatalog::githubHost();
    const std::array<QString, 3> prefixes { u"https://"_s + host + u'/', u"http://"_s + host + u'/', host + u'/' };
    for (const QString &prefix : prefixes) {
        // Only the comparison is lower-cased; the pieces are cut from `t` itself, so owner,
        // repository, branch and folder keep their case.
        if (!t.toLower().startsWith(prefix))
            continue;
        const QString rest = t.sliced(prefix.size());
        const QStringList pieces = rest.split(u'/', Qt::SkipEmptyParts);
        // An address with an owner but no repository is no failure: `t` loses its prefix and the
        // caller goes on with the rest. "github.com/vercel" ends up as a search for "vercel".
        if (pieces.size() < 2) {
            t = rest;
            continue;
        }
        QString name = pieces.at(1);
        const QString repo = pieces.at(0) + u'/' + name.remove(u".git"_s);
        // Text that cannot be a repository is searched for as it was typed, not as the pieces cut
        // from it.
        if (!catalogIsRepo(repo))
            return SkillCatalog::Query::words(incoming);
        // In "owner/repo/tree/main/skills/pdf" the fourth piece, "main", is the ref, and the
        // pieces after it make the path "skills/pdf". With four pieces there is a ref and no path.
        if (pieces.size() >= 4 && (pieces.at(2) == u"tree"_s || pieces.at(2) == u"blob"_s)) {
            std::optional<QString> path;
            if (pieces.size() > 4)
                path = pieces.sliced(4).join(u'/').remove(u"/SKILL.md"_s);
            return SkillCatalog::Query::address(repo, std::move(path), pieces.at(3));
        }
        // Other pages of a repository, such as "owner/repo/issues", stand for the repository as a
        // whole.
        return SkillCatalog::Query::address(repo);
    }
    return std::nullopt;
}

} // namespace

namespace SkillCatalog {

QString githubHost()
{
    return u"github.com"_s;
}

QString directorySite()
{
    return u"skills.sh"_s;
}

QString shelfLine()
{
    return u"Skills from Anthropic\u2019s and Vercel\u2019s public sets, pinned to a version. They\u2019re still third-party code."_s;
}

QString directoryLine()
{
    return u"Search the open skills directory at "_s + directorySite()
        + u" by name, or paste a GitHub repository: owner/repo, a folder, @branch or tag."_s;
}

QString searchPrompt()
{
    return u"Type at least two letters to search."_s;
}

QString shelfPlaceholder()
{
    return u"Search skills"_s;
}

QString allPlaceholder()
{
    return u"Search "_s + directorySite() + u", or paste owner/repo"_s;
}

QString codeWarning()
{
    // The library's own warning: one sentence for every third-party skill, wherever it shows.
    return LibraryWords::codeWarning();
}

// Blank text is empty, a web address is taken apart next, and what is left is either words or the
// short form owner/repo[/folder][@ref]. The web form has to be tried before the short one, which
// would otherwise take "https:" for the owner.
Query query(const QString &text)
{
    const QString trimmed = catalogTrimmed(text);
    if (trimmed.isEmpty())
        return Query::empty();

    QString t = trimmed;
    if (std::optional<Query> web = catalogWebQuery(text, t))
        return *web;

    // Tests `t`, not `trimmed`, since catalogWebQuery() may have cut a prefix off it even when it
    // returned none.
    if (t.contains(u' ') || !t.contains(u'/'))
        return Query::words(t);
    std::optional<QString> ref;
    // The ref is cut off before the split at "/", so "owner/repo@feature/x" keeps "feature/x" as
    // its ref. A closing "@" with nothing after it is dropped and gives no ref.
    if (const qsizetype at = t.lastIndexOf(u'@'); at >= 0) {
        if (at + 1 < t.size())
            ref = t.sliced(at + 1);
        t.truncate(at);
    }
    const QStringList pieces = t.split(u'/', Qt::SkipEmptyParts);
    // Falls back to the full trimmed text, because `t` may have lost its ref by now: "@scope/name"
    // leaves nothing before the "@" and is searched for whole.
    if (pieces.size() < 2)
        return Query::words(trimmed);
    const QString repo = pieces.at(0) + u'/' + pieces.at(1);
    if (!catalogIsRepo(repo))
        return Query::words(trimmed);
    std::optional<QString> path;
    if (pieces.size() > 2)
        path = pieces.sliced(2).join(u'/');
    return Query::address(repo, std::move(path), std::move(ref));
}

QList<CatalogSkill> filter(const QList<CatalogSkill> &skills, const QString &text)
{
    const QString q = catalogTrimmed(text).toLower();
    if (q.isEmpty())
        return skills;
    // One list per rank. The else chain puts a skill into the first rank that matches, so one that
    // matches by both name and description appears once.
    std::array<QList<CatalogSkill>, 3> ranked;
    for (const CatalogSkill &skill : skills) {
        if (skill.name.toLower().contains(q))
            ranked[0].append(skill);
        else if (skill.description.toLower().contains(q))
            ranked[1].append(skill);
        else if (skill.repo.toLower().contains(q))
            ranked[2].append(skill);
    }
    return ranked[0] + ranked[1] + ranked[2];
}

// Reads a small part of YAML, line by line: top-level keys with plain, quoted or block text.
// Nested values are not parsed; an indented list of "- a" and "- b" under a key comes back as the
// text "- a - b". An opening marker without a closing one gives none, while two markers with
// nothing between them give an empty list.
std::optional<QList<std::pair<QString, QString>>> frontmatter(const QString &text)
{
    QString normalised = text;
    normalised.replace(u"\r\n"_s, u"\n"_s);
    const QStringList lines = normalised.split(u'\n');
    const auto isMarker = [](const QString &line) { return TextRules::trimmedBlanks(line) == u"---"_s; };
    // Splitting gives at least one line even for empty text, so first() always has something to
    // return.
    if (!isMarker(lines.first()))
        return std::nullopt;
    // Starts at the second line, or the opening marker would be found as its own closing one.
    const auto closing = std::find_if(lines.cbegin() + 1, lines.cend(), isMarker);
    if (closing == lines.cend())
        return std::nullopt;
    const qsizetype end = closing - lines.cbegin();

    static const WholeMatch blockMark(uR"([>|][+-]?)"_s);
    QList<std::pair<QString, QString>> pairs;
    qsizetype i = 1;
    while (i < end) {
        const QString &line = lines.at(i);
        const qsizetype colon = line.indexOf(u':');
        // Comments, lines without a colon and indented lines that belong to no key are passed over
        // without failing the whole text.
        if (colon < 0 || catalogStartsIndented(line) || line.startsWith(u'#')) {
            ++i;
            continue;
        }
        const QString key = TextRules::trimmedBlanks(QStringView(line).left(colon)).toString();
        // Cut at the first colon, so "time: 10:30" has the value "10:30".
        const QString value = TextRules::trimmedBlanks(QStringView(line).sliced(colon + 1)).toString();
        const bool block = blockMark.matches(value);
        QStringList pieces;
        // A block mark says how to join the lines below it and is not part of the text.
        if (!block)
            pieces.append(value);
        // Steps past the key's line and stops at the first line that is not part of its value. The
        // outer loop goes on from there without a step of its own, so that line is read as the
        // next key.
        for (++i; i < end; ++i) {
            const QString &next = lines.at(i);
            const QStringView content = TextRules::trimmedBlanks(next);
            if (!next.isEmpty() && catalogStartsIndented(next))
                pieces.append(content.toString());
            else if (block && content.isEmpty())
                pieces.append(QString());
            else
                break;
        }
        // Drops the gaps, and also the empty first piece of a key whose text starts on the next
        // line, which would otherwise put a space before it. Blank lines inside a block are lost
        // as well.
        pieces.removeAll(QString());
        // Lines under "|" stay separate lines; those under ">" and the continued lines of a plain
        // value are joined with spaces.
        QString joined = pieces.join(block && value.startsWith(u'|') ? u"\n"_s : u" "_s);
        // Takes off one matching pair of quotes and leaves escapes inside as they are. The size
        // check matters for a value that is a single quote mark: it is both front and back, and
        // the slice would get a negative length.
        if (joined.size() > 1 && joined.front() == joined.back() && (joined.front() == u'"' || joined.front() == u'\''))
            joined = joined.sliced(1, joined.size() - 2);
        // A repeated key gives a second pair; filled() uses the first.
        pairs.append({ key, joined });
    }
    return pairs;
}

QString body(const QString &text)
{
    return SkillDraft::preview(text).body;
}

QList<ChatMarkdown::Block> bodyBlocks(const QString &text)
{
    return ChatMarkdown::blocks(body(text));
}

// Each step that finds nothing returns the skill unchanged: no SKILL.md, no text in it, no front
// matter, or no description there. A description the skill already has is not replaced.
CatalogSkill filled(const CatalogSkill &skill, const QList<CatalogSkillFile> &files)
{
    if (!skill.description.isEmpty())
        return skill;
    const auto file = std::find_if(files.cbegin(), files.cend(),
        [](const CatalogSkillFile &candidate) { return candidate.path == u"SKILL.md"_s; });
    if (file == files.cend() || !file->text)
        return skill;
    const std::optional<QList<std::pair<QString, QString>>> pairs = frontmatter(*file->text);
    if (!pairs)
        return skill;
    const auto description = std::find_if(pairs->cbegin(), pairs->cend(),
        [](const std::pair<QString, QString> &pair) { return pair.first == u"description"_s; });
    if (description == pairs->cend() || description->second.isEmpty())
        return skill;
    CatalogSkill described = skill;
    described.description = description->second;
    return described;
}

std::optional<CatalogSkill> folder(const DirectorySkill &entry, const SkillLookup &lookup)
{
    // Names are tried over the whole list before folders, so an exact name further down beats a
    // folder match nearer the top.
    for (const CatalogSkill &skill : lookup.skills) {
        if (skill.name == entry.skill)
            return skill;
    }
    for (const CatalogSkill &skill : lookup.skills) {
        if (catalogLastPathComponent(skill.path) == entry.skill)
            return skill;
    }
    return std::nullopt;
}

// The library is searched by id, and the catalog skill's name serves as that id. The full commit
// is compared, so the same folder at another commit counts as replacing, and so does a skill of
// that id which the person wrote or uploaded, because it has no GitHub origin.
InLibrary inLibrary(const CatalogSkill &skill, const QList<PlatformSkill> &library)
{
    const auto same = std::find_if(
        library.cbegin(), library.cend(), [&skill](const PlatformSkill &kept) { return kept.id == skill.name; });
    if (same == library.cend())
        return InLibrary::no;
    const std::optional<PlatformSkill::GitHubOrigin> origin = same->githubOrigin();
    if (origin && origin->repo == skill.repo && origin->path == skill.path && origin->commit == skill.commit)
        return InLibrary::added;
    return InLibrary::replaces;
}

// A skill that would replace another can still be ticked; one with a problem cannot, whatever the
// library holds.
bool tickable(const CatalogSkill &skill, const QList<PlatformSkill> &library)
{
    return !skill.problem && inLibrary(skill, library) != InLibrary::added;
}

QString shortNumber(double value, bool decimal)
{
    // From 100 up `decimal` has no effect: 250 is "250" either way. Below that, 12 is "12.0" with
    // it and "12" without.
    if (value >= 100) {
        // std::round takes halves away from zero; beyond 64 bits the digits are printed
        // as they are.
        const double whole = std::round(value);
        // The limit lies just under the largest qint64, about 9.22e18; converting a double beyond
        // that range is undefined.
        if (whole < 9.2e18)
            return QString::number(static_cast<qint64>(whole));
        return QString::number(whole, 'f', 0);
    }
    // to_chars writes as printf's "%.1f" does in the C locale, whatever locale the person
    // or the process has set.
    std::array<char, 32> buffer {};
    // A value from 0 up to 100 needs at most five characters, "100.0" for 99.96, so the buffer has
    // ample room.
    const std::to_chars_result written
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 1);
    QString text = QString::fromLatin1(buffer.data(), written.ptr - buffer.data());
    if (!decimal && text.endsWith(u".0"_s))
        text.chop(2);
    return text;
}

// Units are steps of 1000, not 1024: 1500 bytes read "1.5 KB" and 2000 read "2.0 KB".
QString sizeWords(qint64 bytes)
{
    if (bytes < 1'000'000)
        return shortNumber(static_cast<double>(bytes) / 1000, true) + u" KB"_s;
    return shortNumber(static_cast<double>(bytes) / 1'000'000, true) + u" MB"_s;
}

// The folder is named only when it tells more than the skill's name: "skills/pdf" adds nothing to
// a skill called "pdf". A skill in the top folder has an empty path and shows the repository
// alone.
QString repoLine(const CatalogSkill &skill)
{
    const QString folderName = catalogLastPathComponent(skill.path);
    if (!folderName.isEmpty() && folderName != skill.name)
        return skill.repo + kCatalogSeparator + folderName;
    return skill.repo;
}

QString repoLine(const DirectorySkill &skill)
{
    return skill.repo + kCatalogSeparator + skill.installsWords();
}

// None for blank text, where filter() leaves the list whole and there is nothing to count.
std::optional<QString> countWords(qsizetype shown, qsizetype of, const QString &text)
{
    const QString trimmed = catalogTrimmed(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    return QString::number(shown) + u" of "_s + QString::number(of) + u" for \u201C"_s + trimmed + u"\u201D"_s;
}

QString lookupFoot(qsizetype ticked, const QString &commit)
{
    if (ticked == 0)
        return u"Tick the skills to add."_s;
    return u"Adds "_s + catalogSkillsCount(ticked) + u" to your library, pinned to "_s + catalogC7(commit) + u'.';
}

QString lookupAddTitle(qsizetype ticked)
{
    return u"Add "_s + catalogSkillsCount(ticked);
}

QString foot(const std::optional<CatalogSkill> &skill, const QList<PlatformSkill> &library)
{
    if (!skill)
        return u"Pick a skill to see what it holds."_s;
    // A problem is reported before the library is looked at, so a skill that cannot be added does
    // not get a line about adding or replacing.
    if (const std::optional<QString> problem = skill->problemWords())
        return *problem + u'.';
    switch (inLibrary(*skill, library)) {
    case InLibrary::added:
        return skill->name + u" is in your library at this commit."_s;
    case InLibrary::replaces:
        return u"Replaces the "_s + skill->name + u" in your library, for every profile that uses it. Pinned to "_s
            + catalogC7(skill->commit) + u'.';
    case InLibrary::no:
        break;
    }
    return u"Adds to your library, pinned to "_s + catalogC7(skill->commit) + u'.';
}

// A code not listed here gets the closing sentence, which asks the person to try again. `ref` is
// used for the missing branch or tag alone.
QString lookupFailure(const QString &code, const QString &repo, const std::optional<QString> &ref)
{
    if (code == u"catalog_skill_repo_not_found"_s)
        return u"Nothing found at "_s + repo + u". Check the address; private repositories don\u2019t work yet."_s;
    if (code == u"catalog_skill_ref_not_found"_s)
        return repo + u" has no branch or tag called "_s + ref.value_or(u"that"_s) + u'.';
    if (code == u"catalog_skill_repo_too_large"_s)
        return repo
            + u" is too big to read here. Point at the skill\u2019s folder in a smaller repository, or upload it."_s;
    return u"GitHub didn\u2019t answer. Try again."_s;
}

QString noSkills(const SkillLookup &lookup)
{
    return u"No skills in "_s + lookup.repo + u" at "_s + lookup.ref.value_or(catalogC7(lookup.commit))
        + u". A skill is a folder with a SKILL.md."_s;
}

} // namespace SkillCatalog

// The records' own lines, worded here with the rest of the catalog.

QString CatalogSkill::sourceLine() const
{
    QStringList pieces { repo };
    if (license)
        pieces.append(*license);
    pieces.append(u"commit "_s + catalogC7(commit));
    return pieces.join(kCatalogSeparator);
}

std::optional<QUrl> CatalogSkill::sourceURL() const
{
    // The path needs its leading slash, since QUrl refuses a relative path once a host is set. The
    // link names the commit, not a branch, so it keeps showing the content the skill was pinned
    // to.
    QString page = u'/' + repo + u"/tree/"_s + commit;
    if (!path.isEmpty())
        page += u'/' + path;
    QUrl url;
    url.setScheme(u"https"_s);
    url.setHost(SkillCatalog::githubHost());
    // Taken as plain text, so a folder named "a b" or "50%" is escaped into the link rather
    // than read as escapes or as a query; the check stays for anything QUrl still refuses.
    url.setPath(page, QUrl::DecodedMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QString> CatalogSkill::problemWords() const
{
    if (!problem)
        return std::nullopt;
    // Has no full stop of its own; foot() adds one.
    return kCantBeAdded + *problem;
}

// 1 gives "1 install", 1500 gives "1.5K installs" and 2000000 gives "2M installs".
QString DirectorySkill::installsWords() const
{
    QString count;
    if (installs >= 1'000'000)
        count = SkillCatalog::shortNumber(static_cast<double>(installs) / 1'000'000, false) + u'M';
    else if (installs < 1000)
        count = QString::number(installs);
    else
        count = SkillCatalog::shortNumber(static_cast<double>(installs) / 1000, false) + u'K';
    return count + (installs == 1 ? u" install"_s : u" installs"_s);
}

// The folder takes the place of the ref when both are there, and `shown` that of the full count.
// Ref "main", a commit starting "0abc123" and three skills give "MAIN → 0ABC123 · 3 SKILLS".
// Upper-casing covers the ref and folder too, so the line is for display and not for reading them
// back.
QString SkillLookup::header(const std::optional<QString> &folder, std::optional<qsizetype> shown) const
{
    const qsizetype count = shown.value_or(skills.size());
    QString line;
    if (const std::optional<QString> lead = folder ? folder : ref)
        line = *lead + kCatalogArrow;
    line += catalogC7(commit) + kCatalogSeparator + catalogSkillsCount(count);
    return line.toUpper();
}

} // namespace quenby
