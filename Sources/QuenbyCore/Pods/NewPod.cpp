/*
 * Checks what is typed into the new-pod form and builds the request, default name and shell line,
 * without reading or writing anything outside its arguments. Each check returns the first problem
 * it finds as a ready sentence, and nothing when the input will do. The name and repository checks
 * trim a copy for themselves, while request takes the name as it comes, so trimming what is sent
 * is up to the caller.
 */
#include "NewPod.h"

#include "Pods/CloudWorkspaces.h"
#include "Support/Overloaded.h"
#include "Support/TextRules.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::NewPod {
namespace {

constexpr qsizetype kMaxNameLength = 60;

// Marks count so that a letter typed as base plus accent, such as e and U+0301, passes like its
// single-character form.
bool isNameScalar(uint scalar)
{
    const auto c = char32_t(scalar);
    return QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == u'-' || c == u'_' || c == u'.';
}

QString podIdLower(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

std::optional<QString> repositoryProblem(const Project::Repository &repository)
{
    const QString url = TextRules::trimmedBlanks(repository.url).toString();
    const QString branch = TextRules::trimmedBlanks(repository.branch).toString();
    if (url.isEmpty())
        return u"Paste the repository's address."_s;
    // Before the general rule, so a pasted token gets the sentence that says what to do.
    if (CloudWorkspaces::carriesCredential(url))
        return u"Leave the password or token out of the address. Larkwell uses this computer's git sign-in to read it."_s;
    if (!CloudWorkspaces::supportedURL(url))
        return u"Use an https:// or git@ address."_s;
    if (!CloudWorkspaces::supportedRef(branch))
        return u"That isn't a branch name."_s;
    return std::nullopt;
}

} // namespace

Request request(const QString &agent, const std::optional<QUuid> &workspace, const QString &name,
    const Project &project, const std::optional<CloudRepository> &resolved)
{
    Request made { agent, name, workspace, std::nullopt, std::nullopt };
    // The visitor needs a branch for each kind, so a kind added to Project stops the build here
    // until it is handled.
    std::visit(Overloaded {
                   [&](const Project::Repository &) { made.repository = resolved; },
                   [&](const Project::Folder &folder) { made.folder = folder.path; },
                   [](const Project::Empty &) {},
               },
        project.value);
    return made;
}

QString name(const QString &agent, const QUuid &id)
{
    // Four hexadecimal digits give 65,536 endings, so two pods of one agent type can share a
    // default name.
    return agent + u'-' + podIdLower(id).first(4);
}

std::optional<QString> nameProblem(const QString &name)
{
    const QString trimmed = TextRules::trimmedBlanks(name).toString();
    if (trimmed.isEmpty())
        return u"Give it a name."_s;
    if (TextRules::characterCount(trimmed) > kMaxNameLength)
        return u"Use a shorter name, 60 characters at most."_s;
    // Checked by whole code points, because a letter beyond U+FFFF is two surrogates in a QString
    // and neither is a letter alone. The dot is an allowed character, so only its place is
    // refused: "v1.2" passes, ".git" does not.
    const QList<uint> scalars = trimmed.toUcs4();
    if (trimmed.startsWith(u'.') || !std::all_of(scalars.begin(), scalars.end(), isNameScalar))
        return u"Use letters, numbers, dashes and underscores."_s;
    return std::nullopt;
}

std::optional<QString> projectProblem(const Project &project)
{
    return std::visit(Overloaded {
                          [](const Project::Repository &repository) { return repositoryProblem(repository); },
                          [](const Project::Folder &folder) -> std::optional<QString> {
                              if (folder.path.isEmpty())
                                  return u"Choose a folder."_s;
                              return std::nullopt;
                          },
                          [](const Project::Empty &) -> std::optional<QString> { return std::nullopt; },
                      },
        project.value);
}

QString folderCommand(const QUuid &id)
{
    const QString pod = podIdLower(id);
    // The id is only hexadecimal digits and dashes, so it needs no quoting in the shell.
    return u"larkwell push "_s + pod + u" && larkwell start "_s + pod;
}

bool stillStarting(CloudPhase phase)
{
    switch (phase.value()) {
    case CloudPhase::preparing:
    case CloudPhase::ready:
    case CloudPhase::starting:
        return true;
    case CloudPhase::cloud:
    case CloudPhase::stopping:
    case CloudPhase::returning:
    case CloudPhase::local:
    case CloudPhase::failed:
    case CloudPhase::unknown:
        break;
    }
    return false;
}

} // namespace quenby::NewPod
