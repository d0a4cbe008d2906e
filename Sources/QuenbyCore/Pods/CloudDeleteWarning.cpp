/*
 * Turns a pod's report of unsaved work into a verdict and the lines shown before its disk is
 * deleted. assess collects one bullet per finding while walking the repositories, their branches
 * and the loose files; the verdict follows from whether any bullet was collected, and two flags
 * pick the closing advice. A missing report skips all of that and gives a fixed unknown warning.
 * confirms is the separate check on the name typed afterwards.
 */
#include "CloudDeleteWarning.h"

#include "Pods/CloudUnsavedWork.h"
#include "Support/TextRules.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr QStringView kDeleteBullet = u"  \u2022 ";
constexpr qsizetype kShortHashLength = 7;

// The plural is made by adding "s", so a noun has to form it that way: 0 gives "0 files", 1 gives
// "1 file".
QString countedNoun(qint64 count, QStringView noun)
{
    return QString::number(count) + u' ' + noun + (count == 1 ? QString() : u"s"_s);
}

// The names the pod gave, as many as the count allows, and how many more there are.
QString uncommittedLine(const QString &label, const CloudUnsavedWork::Repository &repository)
{
    // The count, not the list, is the authority on how many changes there are. With a count of 5
    // and three names a, b and c, the line ends "5 uncommitted changes: a, b, c, and 2 more". The
    // count must not be negative, which the caller's test for more than 0 ensures.
    const qint64 count = repository.uncommitted;
    QString line = kDeleteBullet + label + countedNoun(count, u"uncommitted change");
    const QStringList names = repository.changed.first(std::min<qsizetype>(count, repository.changed.size()));
    line += u": "_s + names.join(u", "_s);
    if (names.size() < count)
        line += u", and "_s + QString::number(count - names.size()) + u" more"_s;
    return line;
}

QString branchLine(const QString &label, const CloudUnsavedWork::Branch &branch)
{
    return kDeleteBullet + label + branch.name + u": "_s + countedNoun(branch.unpushed, u"commit")
        + u" not pushed or fetched ("_s + branch.head.left(kShortHashLength) + u')';
}

CloudDeleteWarning unknownWarning(const QString &project, const QString &id)
{
    return { CloudDeleteWarning::Kind::unknown,
        {
            u"Larkwell can't tell whether "_s + project
                + u" has unsaved work: it stopped before this check existed, or its machine ended without stopping."_s,
            u"Deleting removes the pod's disk and everything on it. Anything not pushed or fetched is gone. Your "
            u"provider setup and history stay: they live in your shared home, not on the pod."_s,
            u"To find out first, open it with `larkwell start "_s + id + u"` and stop it again."_s,
        } };
}

} // namespace

CloudDeleteWarning CloudDeleteWarning::assess(const QString &project, const QString &id,
    const std::optional<CloudUnsavedWork> &unsaved, const QSet<QString> &savedLocally, bool inRepository)
{
    // An absent report is not an empty one: absent means nobody knows, while a report with nothing
    // in it reaches the clean verdict below.
    if (!unsaved)
        return unknownWarning(project, id);

    QStringList bullets;
    bool uncommittedFound = false;
    bool commitsFound = false;
    for (const CloudUnsavedWork::Repository &repository : unsaved->repositories) {
        const QString label = repository.path.isEmpty() ? QString() : repository.path + u": "_s;
        if (repository.uncommitted > 0) {
            bullets.append(uncommittedLine(label, repository));
            uncommittedFound = true;
        }
        for (const CloudUnsavedWork::Branch &branch : repository.branches) {
            // The match is on the whole head hash; the seven characters that branchLine prints are
            // for reading only. A branch whose head was already fetched is skipped whatever its
            // unpushed count says.
            const bool savedHere = !savedLocally.isEmpty() && savedLocally.contains(branch.head);
            if (branch.unpushed <= 0 || savedHere)
                continue;
            bullets.append(branchLine(label, branch));
            commitsFound = true;
        }
    }
    if (unsaved->looseFiles > 0) {
        bullets.append(kDeleteBullet + countedNoun(unsaved->looseFiles, u"file") + u" outside any git repository"_s);
        // Loose files share this flag because the advice it triggers, to commit first, covers them
        // too.
        uncommittedFound = true;
    }

    // This is the one path to a clean verdict, and so the one that spares the person typing the
    // name. A new kind of finding has to add a bullet above this test to count.
    if (bullets.isEmpty()) {
        return { Kind::clean,
            {
                project + u" has nothing unsaved: no uncommitted changes, and every commit is pushed or fetched."_s,
                u"Deleting removes the pod's disk. Your provider setup and history stay: they live in your shared "
                u"home, not on the pod."_s,
            } };
    }

    QStringList lines { project + u" has work that is saved nowhere else:"_s };
    lines += bullets;
    lines.append(u"Deleting removes the pod's disk and everything on it. Your provider setup and history stay: they "
                 u"live in your shared home, not on the pod."_s);
    if (commitsFound) {
        lines.append(u"To keep the commits, fetch them first from this project's folder on your computer: larkwell "
                     u"fetch "_s
            + id + u"  (it starts the pod)"_s);
        if (!inRepository)
            lines.append(u"Run `larkwell rm` from the project's folder to count commits you have already fetched."_s);
    }
    if (uncommittedFound)
        lines.append(
            u"Uncommitted changes and loose files need a commit in the pod before a fetch can bring them back."_s);
    return { Kind::unsaved, lines };
}

bool CloudDeleteWarning::confirms(const QString &typed, const QString &project)
{
    return TextRules::trimmedWhiteSpace(typed) == project;
}

} // namespace quenby
