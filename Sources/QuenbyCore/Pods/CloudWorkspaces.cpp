#include "CloudWorkspaces.h"

#include "Agentd/NativeCommand.h"
#include "Cloud/CloudFailure.h"
#include "Support/TextRules.h"

#include <QDir>
#include <QStringList>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CloudWorkspaces {
namespace {

constexpr qsizetype kMaxURLLength = 2048;
constexpr qsizetype kMaxRefLength = 255;
constexpr qsizetype kCommitLength = 40;

constexpr std::array<QStringView, 3> kURLPrefixes { u"https://", u"ssh://", u"git@" };
constexpr QStringView kRefForbidden = u" \t\n~^:?*[\\";

// Variables that carry the person's git sign-in to the helpers git starts: the ssh agent for
// ssh addresses, and the session bus and runtime folder through which the credential helper
// reaches the Secret Service keyring for https ones.
constexpr std::array<const char *, 3> kSignInVariables { "SSH_AUTH_SOCK", "DBUS_SESSION_BUS_ADDRESS",
    "XDG_RUNTIME_DIR" };

bool isLowerHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

bool isCommitHash(QStringView text)
{
    return text.size() == kCommitLength && std::all_of(text.begin(), text.end(), isLowerHexDigit);
}

// A character (as a person sees it) is a letter or a number when its first scalar is.
bool isRepositoryNameCharacter(const QString &character)
{
    const QList<uint> scalars = character.toUcs4();
    return !scalars.isEmpty() && QChar::isLetterOrNumber(char32_t(scalars.front()));
}

QString repositoryNameCharacters(const QString &piece)
{
    QString kept;
    for (const QString &character : TextRules::characters(piece)) {
        if (isRepositoryNameCharacter(character) || character == u"-"_s || character == u"_"_s || character == u"."_s)
            kept += character;
    }
    return kept;
}

} // namespace

bool supportedURL(const QString &url)
{
    if (url.isEmpty() || TextRules::characterCount(url) > kMaxURLLength)
        return false;
    if (std::none_of(kURLPrefixes.begin(), kURLPrefixes.end(), [&url](QStringView p) { return url.startsWith(p); }))
        return false;
    const QList<uint> scalars = url.toUcs4();
    if (std::any_of(scalars.begin(), scalars.end(), [](uint c) { return c < 0x21 || c == 0x7f; }))
        return false;
    return !carriesCredential(url);
}

bool supportedRef(const QString &ref)
{
    if (ref.isEmpty() || TextRules::characterCount(ref) > kMaxRefLength || ref.startsWith(u'-'))
        return false;
    if (ref.contains(u".."_s))
        return false;
    return std::none_of(ref.begin(), ref.end(), [](QChar c) { return kRefForbidden.contains(c); });
}

bool carriesCredential(const QString &url)
{
    const qsizetype scheme = url.indexOf(u"://"_s);
    if (scheme < 0)
        return false;
    const QStringView rest = QStringView(url).sliced(scheme + 3);
    qsizetype end = rest.size();
    for (const QChar stop : { u'/', u'?', u'#' }) {
        if (const qsizetype at = rest.indexOf(stop); at >= 0)
            end = std::min(end, at);
    }
    const QStringView authority = rest.first(end);
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at < 0)
        return false;
    const QStringView user = authority.first(at);
    if (url.startsWith(u"ssh://"_s) && !user.isEmpty())
        return user.contains(u':');
    return true;
}

QString suggestedName(const QString &url)
{
    QString text = url;
    if (text.endsWith(u'/'))
        text.chop(1);
    const QStringList pieces = text.split(u'/', Qt::SkipEmptyParts);
    QString last = pieces.isEmpty() ? text : pieces.last();
    if (last.endsWith(u".git"_s))
        last.chop(4);
    const QString name = repositoryNameCharacters(last);
    if (name.isEmpty() || name.startsWith(u'.'))
        return u"workspace"_s;
    return name;
}

std::optional<QString> commit(const QString &lsRemote)
{
    std::optional<QString> first;
    for (const QStringView line : QStringView(lsRemote).split(u'\n', Qt::SkipEmptyParts)) {
        qsizetype start = 0;
        while (start < line.size() && line[start] == u'\t')
            ++start;
        const QStringView fields = line.sliced(start);
        const qsizetype tab = fields.indexOf(u'\t');
        if (tab <= 0 || tab == fields.size() - 1)
            continue;
        const QStringView hash = fields.first(tab);
        const QStringView ref = fields.sliced(tab + 1);
        if (!isCommitHash(hash))
            continue;
        // A peeled tag names the commit an annotated tag points to, not the tag object.
        if (ref.endsWith(u"^{}"_s))
            return hash.toString();
        if (!first)
            first = hash.toString();
    }
    return first;
}

QMap<QString, QString> gitEnvironment()
{
    return {
        { u"PATH"_s, u"/usr/bin:/bin"_s },
        { u"HOME"_s, QDir::homePath() },
        { u"GIT_TERMINAL_PROMPT"_s, u"0"_s },
    };
}

QMap<QString, QString> resolveEnvironment()
{
    QMap<QString, QString> environment = gitEnvironment();
    for (const char *name : kSignInVariables) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            environment.insert(QString::fromLatin1(name), value);
    }
    return environment;
}

QCoro::Task<CloudRepository> resolve(QString url, QString ref, QString git, double timeout, std::stop_token stop)
{
    if (!supportedURL(url))
        throw CloudFailure(u"repository_url_unsupported"_s, std::nullopt);
    if (!supportedRef(ref))
        throw CloudFailure(u"repository_ref_unsupported"_s, std::nullopt);
    // git lists a tag's peeled line only when a pattern matches it, so asking for the ref
    // alone would pin an annotated tag to the tag object instead of the commit it names.
    QStringList arguments { u"ls-remote"_s, u"--exit-code"_s, u"--"_s, url, ref, ref + u"^{}"_s };
    const NativeCommand::Result result = co_await NativeCommand::run(
        std::move(git), std::move(arguments), resolveEnvironment(), timeout, false, std::move(stop));
    // "--exit-code" turns a ref that matches nothing into status 2, which lands here too.
    if (result.status != 0)
        throw CloudFailure(u"repository_unreachable"_s, std::nullopt);
    const std::optional<QString> pinned = commit(QString::fromUtf8(result.output));
    if (!pinned)
        throw CloudFailure(u"repository_ref_not_found"_s, std::nullopt);
    co_return CloudRepository { std::move(url), std::move(ref), *pinned };
}

} // namespace quenby::CloudWorkspaces
