/*
 * Turns the kind fixed at construction into a code word for programs and a sentence for people.
 * Both switches list the kinds without a default, so a compiler that checks enum switches can
 * point out a kind added later but not handled here.
 */
#include "Files/ProjectGitFailure.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

ProjectGitFailure::ProjectGitFailure(Kind kind, QString path)
    : m_kind(kind)
    , m_path(std::move(path))
{ }

QString ProjectGitFailure::code() const
{
    switch (m_kind) {
    case Kind::NotARepository:
        return u"not_a_repository"_s;
    case Kind::NoRemote:
        return u"no_remote"_s;
    case Kind::NoCommits:
        return u"no_commits"_s;
    case Kind::Detached:
        return u"detached"_s;
    }
    // Reached only by a value outside the enum, for which userText() gives an empty string
    // instead.
    return u"not_a_repository"_s;
}

QString ProjectGitFailure::userText() const
{
    switch (m_kind) {
    // This kind needs a path from its creator: with the default empty one the sentence would begin
    // with a blank.
    case Kind::NotARepository:
        return m_path + u" is not a git repository. Larkwell moves code with git, so run `git init` here first."_s;
    case Kind::NoRemote:
        return u"This repository has no remote. A pod clones from a remote, so push it somewhere first."_s;
    case Kind::NoCommits:
        return u"This repository has no commits yet. Make one before moving it to the cloud."_s;
    case Kind::Detached:
        return u"This repository is not on a branch. Check one out before moving it to the cloud."_s;
    }
    return {};
}

} // namespace quenby
