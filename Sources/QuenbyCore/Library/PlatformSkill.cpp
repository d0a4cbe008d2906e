/*
 * Reads a library skill from JSON, writes it back, and words where it came from. fromJSON() moves
 * six keys into fields and keeps the rest in m_unknown; json() starts from m_unknown and lays the
 * fields over it. The origin has no field of its own: the methods that report it look up the
 * "source" object inside m_unknown through sourceMember(). A record made with the public
 * constructor has an empty m_unknown, so it counts as the person's own skill.
 */
#include "PlatformSkill.h"

#include "Library/SkillDraft.h"
#include "Platform/PlatformVersion.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A missing key and a value that is not a string both give none, so callers cannot tell the two
// apart.
std::optional<QString> skillStringMember(const JSONValue::Object &object, const QString &key)
{
    const auto found = object.constFind(key);
    return found == object.constEnd() ? std::nullopt : found->string();
}

// One file object; none when it is not an object or lacks its two strings.
std::optional<PlatformSkill::File> skillFile(const JSONValue &element)
{
    const std::optional<JSONValue::Object> object = element.object();
    if (!object)
        return std::nullopt;
    std::optional<QString> path = skillStringMember(*object, u"path"_s);
    std::optional<QString> sha256 = skillStringMember(*object, u"sha256"_s);
    if (!path || !sha256)
        return std::nullopt;
    // A size that is missing, not a number or out of range counts as 0 rather than
    // sinking the whole skill.
    return PlatformSkill::File { std::move(*path), std::move(*sha256),
        PlatformVersion::truncated(element.member(u"size"_s)) };
}

const QString kSkillSeparator = u" \u00B7 "_s;

} // namespace

// The match is exact and case-sensitive. "github" gives none, although a stored skill may have
// that kind, because Source holds just the two kinds a save can pass.
std::optional<PlatformSkill::Source> PlatformSkill::sourceFromRaw(const QString &raw)
{
    if (raw == u"own"_s)
        return Source::own;
    if (raw == u"upload"_s)
        return Source::upload;
    return std::nullopt;
}

QString PlatformSkill::rawValue(Source source)
{
    return source == Source::upload ? u"upload"_s : u"own"_s;
}

PlatformSkill::PlatformSkill(QString id, QString name, QString description, std::optional<QString> license,
    bool runsCode, QList<File> files)
    : id(std::move(id))
    , name(std::move(name))
    , description(std::move(description))
    , license(std::move(license))
    , runsCode(runsCode)
    , files(std::move(files))
{ }

std::optional<PlatformSkill> PlatformSkill::fromJSON(const JSONValue::Object &object)
{
    std::optional<QString> id = skillStringMember(object, u"id"_s);
    std::optional<QString> name = skillStringMember(object, u"name"_s);
    std::optional<QString> description = skillStringMember(object, u"description"_s);
    if (!id || !name || !description)
        return std::nullopt;

    QList<File> files;
    // A "files" key that is missing or not an array leaves the list empty, and the skill still
    // reads.
    if (const auto listed = object.constFind(u"files"_s); listed != object.constEnd()) {
        if (const std::optional<JSONValue::Array> elements = listed->array()) {
            for (const JSONValue &element : *elements) {
                std::optional<File> file = skillFile(element);
                // One unreadable entry rejects the whole skill instead of being dropped, so a list
                // that was read has an entry for each element.
                if (!file)
                    return std::nullopt;
                files.append(std::move(*file));
            }
        }
    }

    const auto runs = object.constFind(u"runsCode"_s);
    // Counts as false when the key is missing or its value is not a boolean.
    const bool runsCode = runs != object.constEnd() && runs->boolean().value_or(false);

    PlatformSkill skill(std::move(*id), SkillDraft::keptName(*name), SkillDraft::keptDescription(*description),
        skillStringMember(object, u"license"_s), runsCode, std::move(files));
    // The modelled keys are taken out so that each value lives in one place. m_unknown takes part
    // in operator==, so a copy left here would keep two records with equal fields from comparing
    // equal after one was edited.
    skill.m_unknown = object;
    for (const QString &modelled :
        { u"id"_s, u"name"_s, u"description"_s, u"license"_s, u"runsCode"_s, u"files"_s })
        skill.m_unknown.remove(modelled);
    return skill;
}

JSONValue::Object PlatformSkill::json() const
{
    // The unknown keys go in first and the fields after them, so a field wins over a key of the
    // same name.
    JSONValue::Object object = m_unknown;
    // "schema" and "source" are filled in only when absent: a document read with schema 2 is
    // written with schema 2. A record built by the constructor gains both keys here, so reading
    // its JSON back gives a record that does not compare equal to it.
    if (!object.contains(u"schema"_s))
        object.insert(u"schema"_s, JSONValue(1));
    if (!object.contains(u"source"_s))
        object.insert(u"source"_s, JSONValue(JSONValue::Object { { u"kind"_s, JSONValue(u"own"_s) } }));
    object.insert(u"id"_s, JSONValue(id));
    object.insert(u"name"_s, JSONValue(name));
    object.insert(u"description"_s, JSONValue(description));
    if (license)
        object.insert(u"license"_s, JSONValue(*license));
    else
        object.remove(u"license"_s);
    object.insert(u"runsCode"_s, JSONValue(runsCode));
    JSONValue::Array written;
    // A size that could not be read was stored as 0 and is written as 0.
    for (const File &file : files) {
        written.append(JSONValue(JSONValue::Object {
            { u"path"_s, JSONValue(file.path) },
            { u"sha256"_s, JSONValue(file.sha256) },
            { u"size"_s, JSONValue(file.size) },
        }));
    }
    object.insert(u"files"_s, JSONValue(std::move(written)));
    return object;
}

std::optional<JSONValue> PlatformSkill::sourceMember(const QString &key) const
{
    const auto source = m_unknown.constFind(u"source"_s);
    return source == m_unknown.constEnd() ? std::nullopt : source->member(key);
}

QString PlatformSkill::sourceKind() const
{
    const std::optional<JSONValue> kind = sourceMember(u"kind"_s);
    const std::optional<QString> text = kind ? kind->string() : std::nullopt;
    return text.value_or(u"own"_s);
}

// Compares the kind itself, without the "own" fallback of sourceKind(). An upload is neither
// third-party nor written in the app, and neither is a kind this code does not know.
bool PlatformSkill::isThirdParty() const
{
    const std::optional<JSONValue> kind = sourceMember(u"kind"_s);
    return kind && kind->string() == u"github"_s;
}

PlatformSkill::GitHubOrigin::GitHubOrigin(QString repo, QString path, QString commit)
    : repo(std::move(repo))
    , path(std::move(path))
    , commit(std::move(commit))
{
}

// Stricter than isThirdParty(): a "github" source without a commit is still third-party but has no
// origin here. A missing path is read as the top folder, not as a failure.
std::optional<PlatformSkill::GitHubOrigin> PlatformSkill::githubOrigin() const
{
    const auto textOf = [this](const QString &key) {
        const std::optional<JSONValue> value = sourceMember(key);
        return value ? value->string() : std::nullopt;
    };
    std::optional<QString> repo = textOf(u"repo"_s);
    std::optional<QString> commit = textOf(u"commit"_s);
    if (textOf(u"kind"_s) != u"github"_s || !repo || !commit)
        return std::nullopt;
    return GitHubOrigin(std::move(*repo), textOf(u"path"_s).value_or(QString()), std::move(*commit));
}

bool PlatformSkill::writtenInApp() const
{
    return sourceKind() == u"own"_s;
}

// Repository "a/b" at commit "0123456789" gives "a/b · 0123456". Without a repository the line
// starts with "GitHub", without a commit it ends there, and an unknown kind reads "Yours".
QString PlatformSkill::sourceWords() const
{
    const std::optional<JSONValue> kind = sourceMember(u"kind"_s);
    const std::optional<QString> kindText = kind ? kind->string() : std::nullopt;
    if (kindText == u"upload"_s)
        return u"Yours"_s + kSkillSeparator + u"uploaded"_s;
    if (kindText == u"github"_s) {
        const std::optional<JSONValue> repo = sourceMember(u"repo"_s);
        QString line = (repo ? repo->string() : std::nullopt).value_or(u"GitHub"_s);
        const std::optional<JSONValue> commit = sourceMember(u"commit"_s);
        if (const std::optional<QString> hash = commit ? commit->string() : std::nullopt)
            line += kSkillSeparator + hash->left(7);
        return line;
    }
    return u"Yours"_s;
}

// The licence comes first, so a skill that runs code still shows one it has.
std::optional<QString> PlatformSkill::licenseWords() const
{
    if (license)
        return license;
    if (runsCode)
        return std::nullopt;
    return u"no licence"_s;
}

QString PlatformSkill::metaWords() const
{
    const QString kind = sourceKind();
    if (kind == u"own"_s)
        return u"Your own"_s;
    if (kind == u"upload"_s)
        return u"Uploaded"_s;
    return sourceWords();
}

} // namespace quenby
