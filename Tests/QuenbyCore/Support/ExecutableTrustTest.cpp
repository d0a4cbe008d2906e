/*
 * Tests the trust judgement on a program's path in two ways: on hand-made path facts, and on facts
 * gathered from a real folder tree. ExecutableTrust::resolve turns a path into ordered steps, and
 * ExecutableTrust::refusal turns the path, those steps and a user id into either no refusal or a
 * reason with the path at fault. The first test skips the walk, so it can use owners such as root
 * or a second user without any privileges. The second builds folders, programs and links, runs
 * both stages in turn, and depends on the modes it sets beforehand.
 */
#include "Support/ExecutableTrust.h"

#include "Support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::TempDir;

namespace {

using Kind = ExecutableTrust::PathStep::Kind;

// The two ids need only differ from each other and from 0, which is root. No such accounts have to
// exist, since the hand-made facts never touch the disk.
constexpr uint trustAda = 1000;
constexpr uint trustBob = 1001;

// chmod sets exactly the bits given, while the mode of a newly made folder or file is first cut by
// the umask. False means that the call failed.
bool setTrustMode(const QString &path, uint mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// The defaults, owned by root and writable by the owner alone, pass for ada and for root alike, so
// a case spells out only the step that differs.
ExecutableTrust::PathStep factFolder(const QString &path, uint owner = 0, uint mode = 0755)
{
    return { path, Kind::Folder, owner, mode };
}

// The mode 0777 has the write bits for group and others set, yet a link in a safe folder is
// expected to pass. A link is therefore judged by its owner and by the folder it sits in, not by
// its own mode.
ExecutableTrust::PathStep factLink(const QString &path, uint owner = trustAda)
{
    return { path, Kind::Link, owner, 0777 };
}

ExecutableTrust::PathStep factFile(const QString &path, uint owner = 0, uint mode = 0755)
{
    return { path, Kind::File, owner, mode };
}

// The steps down to the person's own bin folder.
QList<ExecutableTrust::PathStep> adaBinSteps()
{
    return { factFolder(u"/"_s), factFolder(u"/home"_s), factFolder(u"/home/ada"_s, trustAda, 0700),
        factFolder(u"/home/ada/bin"_s, trustAda) };
}

// The steps of a program installed by root under /opt.
QList<ExecutableTrust::PathStep> optProgramSteps()
{
    return { factFolder(u"/"_s), factFolder(u"/opt"_s), factFolder(u"/opt/larkwell"_s),
        factFile(u"/opt/larkwell/larkwell"_s) };
}

} // namespace

TEST(ExecutableTrustTest, JudgesTheProgramFromThePathFacts)
{
    using Refusal = ExecutableTrust::Refusal;
    // The steps are not derived from the executable, so whoever adds a case must keep the two in
    // agreement, unless their disagreement is the point.
    struct Case
    {
        const char *name;
        QString executable;
        QList<ExecutableTrust::PathStep> steps;
        // The user id the program is judged for; 0 is root, for whom a folder owned by an ordinary
        // user is refused.
        uint person;
        // No value means that the path is trusted.
        std::optional<Refusal> refusal;
    };
    const QString adaProgram = u"/home/ada/bin/larkwell"_s;
    const QList<ExecutableTrust::PathStep> adaSteps = adaBinSteps() << factFile(adaProgram, trustAda);
    // The sticky bit in 01777 does not excuse the write bits. Judged for root, /tmp/build would
    // fail as well because ada owns it, but the expected refusal names /tmp: the first fault from
    // the root down is the one reported.
    const QList<ExecutableTrust::PathStep> tmpSteps { factFolder(u"/"_s), factFolder(u"/tmp"_s, 0, 01777),
        factFolder(u"/tmp/build"_s, trustAda, 0700), factFile(u"/tmp/build/larkwell"_s, trustAda) };
    // /home/ada/bin/larkwell is a link to the program under /opt.
    const QList<ExecutableTrust::PathStep> linkedSteps = adaBinSteps() << factLink(adaProgram) << optProgramSteps();

    // A mode counts as writable by group or others when mode & 022 is not zero: 0775 leaves 020,
    // 0757 leaves 002 and 01777 leaves 022, while 0755 and 0700 leave 0. The relative path comes
    // with steps that would pass, so the path itself must be what refuses it. An empty list of
    // steps is refused too: the absence of facts never counts as trust.
    const QList<Case> cases {
        { "the person's own folders and program", adaProgram, adaSteps, trustAda, std::nullopt },
        { "a system path owned by root", u"/opt/larkwell/larkwell"_s, optProgramSteps(), trustAda, std::nullopt },
        { "a system path, judged for root", u"/opt/larkwell/larkwell"_s, optProgramSteps(), 0, std::nullopt },
        { "a link in a safe folder to a safe program", adaProgram, linkedSteps, trustAda, std::nullopt },

        { "a folder of another user", u"/home/bob/larkwell"_s,
            { factFolder(u"/"_s), factFolder(u"/home"_s), factFolder(u"/home/bob"_s, trustBob),
                factFile(u"/home/bob/larkwell"_s, trustAda) },
            trustAda, Refusal { u"folder_owned_by_another_user"_s, u"/home/bob"_s } },
        // Root trusts only root: a user could swap the program root would then run.
        { "a user's folder, judged for root", adaProgram, adaSteps, 0,
            Refusal { u"folder_owned_by_another_user"_s, u"/home/ada"_s } },
        { "a group-writable folder", u"/srv/team/larkwell"_s,
            { factFolder(u"/"_s), factFolder(u"/srv"_s), factFolder(u"/srv/team"_s, trustAda, 0775),
                factFile(u"/srv/team/larkwell"_s, trustAda) },
            trustAda, Refusal { u"folder_writable_by_group_or_others"_s, u"/srv/team"_s } },
        { "a world-writable sticky folder", u"/tmp/build/larkwell"_s, tmpSteps, trustAda,
            Refusal { u"folder_writable_by_group_or_others"_s, u"/tmp"_s } },
        { "a world-writable sticky folder, judged for root", u"/tmp/build/larkwell"_s, tmpSteps, 0,
            Refusal { u"folder_writable_by_group_or_others"_s, u"/tmp"_s } },
        { "a 0777 folder owned by root, judged for root", u"/opt/drop/larkwell"_s,
            { factFolder(u"/"_s), factFolder(u"/opt"_s), factFolder(u"/opt/drop"_s, 0, 0777),
                factFile(u"/opt/drop/larkwell"_s) },
            0, Refusal { u"folder_writable_by_group_or_others"_s, u"/opt/drop"_s } },
        { "a link sitting in a shared folder", u"/tmp/larkwell"_s,
            QList<ExecutableTrust::PathStep> {
                factFolder(u"/"_s), factFolder(u"/tmp"_s, 0, 01777), factLink(u"/tmp/larkwell"_s) }
                << optProgramSteps(),
            trustAda, Refusal { u"folder_writable_by_group_or_others"_s, u"/tmp"_s } },
        { "a link whose target lies in a shared folder", adaProgram, adaBinSteps() << factLink(adaProgram) << tmpSteps,
            trustAda, Refusal { u"folder_writable_by_group_or_others"_s, u"/tmp"_s } },
        { "a link owned by another user", adaProgram,
            adaBinSteps() << factLink(adaProgram, trustBob) << optProgramSteps(), trustAda,
            Refusal { u"link_owned_by_another_user"_s, adaProgram } },
        { "a program owned by another user", adaProgram, adaBinSteps() << factFile(adaProgram, trustBob), trustAda,
            Refusal { u"program_owned_by_another_user"_s, adaProgram } },
        { "a group-writable program", adaProgram, adaBinSteps() << factFile(adaProgram, trustAda, 0775), trustAda,
            Refusal { u"program_writable_by_group_or_others"_s, adaProgram } },
        { "a world-writable program, judged for root", u"/opt/larkwell/larkwell"_s,
            { factFolder(u"/"_s), factFolder(u"/opt"_s), factFolder(u"/opt/larkwell"_s),
                factFile(u"/opt/larkwell/larkwell"_s, 0, 0757) },
            0, Refusal { u"program_writable_by_group_or_others"_s, u"/opt/larkwell/larkwell"_s } },
        // How a path is written where it is named is the namer's business.
        { "a percent sign in a safe path", u"/home/ada/100%/larkwell"_s,
            { factFolder(u"/"_s), factFolder(u"/home"_s), factFolder(u"/home/ada"_s, trustAda, 0700),
                factFolder(u"/home/ada/100%"_s, trustAda), factFile(u"/home/ada/100%/larkwell"_s, trustAda) },
            trustAda, std::nullopt },
        { "a relative path", u"bin/larkwell"_s, adaSteps, trustAda,
            Refusal { u"path_not_absolute"_s, u"bin/larkwell"_s } },
        { "a missing program", u"/home/ada/bin/gone"_s,
            adaBinSteps() << ExecutableTrust::PathStep { u"/home/ada/bin/gone"_s, Kind::Missing }, trustAda,
            Refusal { u"program_missing"_s, u"/home/ada/bin/gone"_s } },
        { "no facts at all", adaProgram, {}, trustAda, Refusal { u"program_missing"_s, adaProgram } },
        { "a folder in place of the program", u"/home/ada/bin"_s, adaBinSteps(), trustAda,
            Refusal { u"program_not_a_file"_s, u"/home/ada/bin"_s } },
        { "a device in place of the program", u"/home/ada/bin/larkwell"_s,
            adaBinSteps() << ExecutableTrust::PathStep { adaProgram, Kind::Other, trustAda, 0600 }, trustAda,
            Refusal { u"program_not_a_file"_s, adaProgram } },
    };
    for (const Case &c : cases) {
        // All cases fail at the same line, so the name is what tells them apart in the output.
        SCOPED_TRACE(c.name);
        // Both sides are optionals, so a refusal where none is expected fails just as a missing
        // one does.
        EXPECT_EQ(ExecutableTrust::refusal(c.executable, c.steps, c.person), c.refusal);
    }
}

TEST(ExecutableTrustTest, ResolvesThePathAsTheKernelWalksIt)
{
    TempDir tree;
    // The temporary folder may itself be reached through a link. Without the canonical path the
    // walk could report steps that no expected list holds, and the replacement of the root by "~"
    // could miss.
    const QString root = QFileInfo(tree.path()).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist. An empty root would turn "real"
    // into "/real", outside the temporary tree.
    ASSERT_FALSE(root.isEmpty());
    // The return type is spelled out so that a real QString comes back even where Qt's + yields a
    // string builder that refers to its operands.
    const auto at = [&](const QString &name) -> QString { return root + u'/' + name; };
    // The target is stored as given, so a relative one is later read from the folder that holds
    // the link. Only the link's own name is placed under the root.
    const auto link = [&](const QString &target, const QString &name) {
        return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at(name)).constData()) == 0;
    };
    ASSERT_TRUE(QDir().mkpath(at(u"real"_s)) && QDir().mkpath(at(u"deep/inner"_s)) && QDir().mkpath(at(u"shared"_s)));
    // With a umask of 002 these folders would start as 0775, and the cases that expect no refusal
    // would be refused as group-writable.
    for (const QString &folder : { u"real"_s, u"deep"_s, u"deep/inner"_s })
        ASSERT_TRUE(setTrustMode(at(folder), 0755));
    ASSERT_TRUE(setTrustMode(at(u"shared"_s), 0777));
    for (const QString &program : { u"real/larkwell"_s, u"deep/larkwell"_s }) {
        tree.write(program, "#!/bin/sh\n");
        ASSERT_TRUE(setTrustMode(at(program), 0755));
    }
    ASSERT_TRUE(link(u"real"_s, u"ln-rel"_s));
    ASSERT_TRUE(link(at(u"real"_s), u"ln-abs"_s));
    ASSERT_TRUE(link(u"deep/inner"_s, u"ln-inner"_s));
    // The target is safe but the link sits in the 0777 folder, so a refusal here can come only
    // from the link's surroundings.
    ASSERT_TRUE(link(at(u"real/larkwell"_s), u"shared/ln"_s));
    // This link points to itself, so no walk along it can reach a file.
    ASSERT_TRUE(link(u"loop"_s, u"loop"_s));

    // Writes each step as a line such as "link ~/ln-rel", with "~" for the root, so that the
    // expected lists do not depend on the name of the temporary folder.
    const auto described = [&](const QList<ExecutableTrust::PathStep> &steps) {
        // In the order of PathStep::Kind.
        const QStringList kinds { u"folder"_s, u"link"_s, u"file"_s, u"other"_s, u"missing"_s };
        QStringList lines;
        for (const ExecutableTrust::PathStep &step : steps)
            lines << kinds.at(static_cast<int>(step.kind)) + u' ' + QString(step.path).replace(root, u"~"_s);
        return lines;
    };
    struct Case
    {
        // Relative to the root of the tree; the loop below makes it absolute.
        QString executable;
        QStringList steps;
        // Only the reason is kept, since the path in a refusal would hold the name of the
        // temporary folder.
        std::optional<QString> refusal;
    };
    // A link gives a step of its own, followed by the steps of its target. For ln-rel/larkwell
    // that is "~", the link, "~/real" and the program; "~" is not repeated, because a relative
    // target goes on from the folder already reached. If ln-inner/../larkwell were shortened as
    // text, it would become "~/larkwell", which does not exist.
    const QList<Case> cases {
        { u"real/larkwell"_s, { u"folder ~"_s, u"folder ~/real"_s, u"file ~/real/larkwell"_s }, std::nullopt },
        { u"ln-rel/larkwell"_s, { u"folder ~"_s, u"link ~/ln-rel"_s, u"folder ~/real"_s, u"file ~/real/larkwell"_s },
            std::nullopt },
        // An absolute target starts again at the root; the folders above the trusted one are
        // left out.
        { u"ln-abs/./larkwell"_s,
            { u"folder ~"_s, u"link ~/ln-abs"_s, u"folder ~"_s, u"folder ~/real"_s, u"file ~/real/larkwell"_s },
            std::nullopt },
        // ".." after a link leaves the link's target, not the link's folder.
        { u"ln-inner/../larkwell"_s,
            { u"folder ~"_s, u"link ~/ln-inner"_s, u"folder ~/deep"_s, u"folder ~/deep/inner"_s,
                u"file ~/deep/larkwell"_s },
            std::nullopt },
        { u"shared/ln"_s,
            { u"folder ~"_s, u"folder ~/shared"_s, u"link ~/shared/ln"_s, u"folder ~"_s, u"folder ~/real"_s,
                u"file ~/real/larkwell"_s },
            u"folder_writable_by_group_or_others"_s },
        { u"real/larkwell/x"_s,
            { u"folder ~"_s, u"folder ~/real"_s, u"file ~/real/larkwell"_s, u"missing ~/real/larkwell/x"_s },
            u"program_missing"_s },
        { u"gone"_s, { u"folder ~"_s, u"missing ~/gone"_s }, u"program_missing"_s },
    };
    // The tree belongs to the user who runs the test, so any other ordinary id would be refused on
    // ownership.
    const uint person = ::getuid();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.executable.toStdString());
        // With the root as the trusted folder, the folders above it give no steps. A shared /tmp
        // above the tree would otherwise refuse every case, as in the test before.
        const QList<ExecutableTrust::PathStep> steps = ExecutableTrust::resolve(at(c.executable), root);
        EXPECT_EQ(described(steps), c.steps);
        const std::optional<ExecutableTrust::Refusal> refusal
            = ExecutableTrust::refusal(at(c.executable), steps, person);
        EXPECT_EQ(refusal ? std::optional(refusal->reason) : std::nullopt, c.refusal);
    }

    // A loop of links ends unreachable rather than walking forever.
    const QList<ExecutableTrust::PathStep> loop = ExecutableTrust::resolve(at(u"loop"_s), root);
    // last() must not be called on an empty list, so this check has to end the test.
    ASSERT_FALSE(loop.isEmpty());
    EXPECT_EQ(loop.last().kind, Kind::Missing);

    // The facts are lstat's, and with "/" as the trusted folder every folder is looked at.
    const QList<ExecutableTrust::PathStep> full = ExecutableTrust::resolve(at(u"shared/ln"_s), u"/"_s);
    ASSERT_GE(full.size(), 2);
    EXPECT_EQ(full.first().path, u"/"_s);
    EXPECT_EQ(full.first().kind, Kind::Folder);
    // The parent of the root is a step now, whereas the walks above left it out.
    EXPECT_TRUE(
        std::any_of(full.cbegin(), full.cend(), [&](const auto &s) { return s.path == QFileInfo(root).path(); }));
    // The step is looked up by path because the number of folders above the tree differs between
    // machines.
    const auto shared
        = std::find_if(full.cbegin(), full.cend(), [&](const auto &s) { return s.path == at(u"shared"_s); });
    ASSERT_NE(shared, full.cend());
    // The whole step is compared, so the kind, owner and mode must match what is on disk.
    EXPECT_EQ(*shared, factFolder(at(u"shared"_s), ::getuid(), 0777));
    // The walk ends at the link's target, not at the link. The expected mode is bare permission
    // bits, without the file type bits that lstat adds.
    EXPECT_EQ(full.last(), factFile(at(u"real/larkwell"_s), ::getuid(), 0755));
}
