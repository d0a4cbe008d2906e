/*
 * Works out which GitHub name a profile draft uses and rewrites the draft's own credential list to
 * change it. Both entry points build the same candidate set and replay the ancestors' lists
 * through mergedCredentials. githubChoice reads the outcome, while setGitHubToken writes entries
 * that give the wanted outcome when replayed the same way. Wherever a list holds several GitHub
 * names, the last one counts.
 */
#include "ProfileGitHub.h"

#include "Credentials/GitHubAccess.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformDocument.h"
#include "Profiles/ProfileDraft.h"

#include <QHash>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ProfileGitHub {
namespace {

const QString &credentialRemovalMark()
{
    static const QString mark = u"-"_s;
    return mark;
}

// The names that make a GitHub choice: every GitHub token's id and "github.off".
QSet<QString> githubCandidates(const QList<PlatformCredential> &credentials)
{
    QSet<QString> names { GitHubAccess::off() };
    for (const PlatformCredential &token : GitHubAccess::tokens(credentials))
        names.insert(token.id);
    return names;
}

QStringList githubNamesIn(const QStringList &list, const QSet<QString> &candidates)
{
    QStringList found;
    for (const QString &entry : list) {
        if (candidates.contains(entry))
            found.append(entry);
    }
    return found;
}

std::optional<QString> lastGitHubName(const QStringList &list, const QSet<QString> &candidates)
{
    const QStringList found = githubNamesIn(list, candidates);
    if (found.isEmpty())
        return std::nullopt;
    return found.last();
}

// What the parents' lists add up to, farthest parent first, and for each GitHub name the
// nearest parent that writes it itself.
struct InheritedCredentials
{
    QStringList list;
    QHash<QString, QString> givenBy;
};

InheritedCredentials inheritedCredentials(const ProfileDraft &draft, const QSet<QString> &candidates)
{
    InheritedCredentials inherited;
    const QList<PlatformDocument> &parents = draft.ancestors();
    // The farthest parent is at the end of the list, so the walk runs backwards and nearer parents
    // apply over farther ones. The same order lets a nearer parent's insert overwrite a farther
    // one's in givenBy.
    for (qsizetype i = parents.size() - 1; i >= 0; --i) {
        const QStringList own = parents[i].credentials();
        inherited.list = mergedCredentials(std::move(inherited.list), own);
        for (const QString &entry : own) {
            if (candidates.contains(entry))
                inherited.givenBy.insert(entry, parents[i].name());
        }
    }
    return inherited;
}

} // namespace

QStringList mergedCredentials(QStringList base, const QStringList &entries)
{
    // Entries apply in order: base [a, b] with [-a, c, b] gives [b, c]. The b already present
    // keeps its place, and taking out a name that is not there does nothing.
    for (const QString &entry : entries) {
        if (entry.startsWith(credentialRemovalMark()))
            base.removeOne(entry.mid(credentialRemovalMark().size()));
        else if (!base.contains(entry))
            base.append(entry);
    }
    return base;
}

GitHubChoice githubChoice(const ProfileDraft &draft, const QList<PlatformCredential> &credentials)
{
    const QSet<QString> candidates = githubCandidates(credentials);
    const InheritedCredentials parents = inheritedCredentials(draft, candidates);
    const QStringList own = draft.document.credentials();

    GitHubChoice choice;
    choice.own = lastGitHubName(own, candidates);
    choice.inherited = lastGitHubName(parents.list, candidates);
    choice.shown = lastGitHubName(mergedCredentials(parents.list, own), candidates);
    // The lookup finds a name, because a GitHub name gets into the merged list only from a
    // parent's own entry, which is recorded in givenBy too.
    if (choice.inherited)
        choice.from = parents.givenBy.value(*choice.inherited);
    return choice;
}

bool setGitHubToken(
    ProfileDraft &draft, const std::optional<QString> &choice, const QList<PlatformCredential> &credentials)
{
    const QSet<QString> candidates = githubCandidates(credentials);
    if (choice && !candidates.contains(*choice))
        return false;

    const QStringList inherited = githubNamesIn(inheritedCredentials(draft, candidates).list, candidates);

    QStringList own = draft.document.credentials();
    // Both plain entries and removal marks for GitHub names go, so marks left by an earlier choice
    // cannot act on the new one.
    own.removeIf([&](const QString &entry) {
        const QString named
            = entry.startsWith(credentialRemovalMark()) ? entry.mid(credentialRemovalMark().size()) : entry;
        return candidates.contains(named);
    });

    // If the parents already end on the choice, no own entry is needed. With parents giving [t1,
    // t2], choosing t2 writes nothing, t1 writes "-t2" and "t1", t3 writes "-t1", "-t2" and "t3",
    // and none writes "-t1" and "-t2".
    if (inherited.isEmpty() || choice != inherited.last()) {
        // Every inherited GitHub name is taken back, not only the one in effect: taking back
        // just that one would bring an older one of a farther parent into effect in its place.
        for (const QString &name : inherited) {
            if (name != choice)
                own.append(credentialRemovalMark() + name);
        }
        if (choice)
            own.append(*choice);
    }
    draft.document.setCredentials(own);
    return true;
}

} // namespace quenby::ProfileGitHub
