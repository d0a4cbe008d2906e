/*
 * Tests the desktop entry that the program writes for itself, from the escaping of its Exec line
 * up to a whole install. In between, resolve() turns a path into a list of facts about each
 * folder, link and file on the way, and refusal() judges such a list for one user. The install
 * tests run on real folders below a temporary home and count the logged reasons. They change
 * environment variables and the Qt message handler, which belong to the whole process, so tests
 * sharing a process have to run one after another.
 */
#include "DesktopEntry.h"

#include "Support/SourceTree.h"
#include "Support/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageLogContext>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::TempDir;

namespace {

using Kind = DesktopEntry::PathStep::Kind;

// Points the user's data and configuration folders at a temporary folder for one test.
class DesktopXdgHome
{
public:
    // Whether a variable was set is kept apart from its value, because qgetenv() gives an empty
    // array both for an unset variable and for an empty one. The destructor needs the difference
    // to put back the exact state.
    DesktopXdgHome()
        : m_data(qgetenv("XDG_DATA_HOME"))
        , m_config(qgetenv("XDG_CONFIG_HOME"))
        , m_hadData(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
        , m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(u"data"_s)));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u"config"_s)));
    }

    ~DesktopXdgHome()
    {
        restore("XDG_DATA_HOME", m_hadData, m_data);
        restore("XDG_CONFIG_HOME", m_hadConfig, m_config);
    }

    // As a member it is ready before the constructor body names paths in it, and it is destroyed
    // only after the destructor body has restored the variables.
    TempDir home;

private:
    static void restore(const char *name, bool had, const QByteArray &value)
    {
        if (had)
            qputenv(name, value);
        else
            qunsetenv(name);
    }

    QByteArray m_data;
    QByteArray m_config;
    bool m_hadData;
    bool m_hadConfig;
};

// A file that can't be opened and an empty file both give an empty array, so a test that depends
// on the content has to rule out emptiness itself.
QByteArray readEntryFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// chmod sets exactly these bits, whereas the mode of a newly made folder depends on the umask.
// With a umask of 002 a new folder would be 0775, which the checks refuse as writable by the
// group.
bool setEntryMode(const QString &path, uint mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// User ids for made-up facts. They are never looked up and need only differ from each other and
// from root's 0.
constexpr uint entryAda = 1000;
constexpr uint entryBob = 1001;

// The defaults describe a folder that belongs to root and that only root can write to, so a case
// spells out only what departs from that.
DesktopEntry::PathStep factFolder(const QString &path, uint owner = 0, uint mode = 0755)
{
    return { path, Kind::Folder, owner, mode };
}

DesktopEntry::PathStep factLink(const QString &path, uint owner = entryAda)
{
    // Linux reports 0777 for symbolic links, so a link's mode must not be judged like a folder's.
    // The case of a link in a safe folder is accepted with this mode.
    return { path, Kind::Link, owner, 0777 };
}

DesktopEntry::PathStep factFile(const QString &path, uint owner = 0, uint mode = 0755)
{
    return { path, Kind::File, owner, mode };
}

// The steps down to the person's own bin folder.
QList<DesktopEntry::PathStep> adaBinSteps()
{
    // Callers append the program's own step, or a link followed by the steps to its target. Used
    // alone the list ends in a folder, which is refused as program_not_a_file.
    return { factFolder(u"/"_s), factFolder(u"/home"_s), factFolder(u"/home/ada"_s, entryAda, 0700),
        factFolder(u"/home/ada/bin"_s, entryAda) };
}

// The steps of a program installed by root under /opt.
QList<DesktopEntry::PathStep> optProgramSteps()
{
    return { factFolder(u"/"_s), factFolder(u"/opt"_s), factFolder(u"/opt/larkwell"_s),
        factFile(u"/opt/larkwell/larkwell"_s) };
}

// Every line logged in the desktop entry's category while a test runs.
QStringList entryLogLines;

// Qt takes a plain function pointer as its handler, so the lines are gathered in a variable
// outside the fixture. Messages of other categories are dropped while this handler is installed.
void collectEntryLog(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (qstrcmp(context.category, "desktop") == 0)
        entryLogLines.append(message);
}

} // namespace

TEST(DesktopEntryTest, WritesTheExecutableAsTheDesktopEntryFormatAsks)
{
    struct Case
    {
        QString executable;
        std::optional<QString> program;
    };
    // In the entry file itself, a dollar sign ends up behind two backslashes, and one backslash in
    // the path becomes four: quoting makes it two and the file format doubles those. The literals
    // show twice as many because C++ escapes them again. A percent sign is doubled but needs no
    // quotes, while a line break or an empty path gives no program at all.
    const QList<Case> cases {
        { u"/usr/bin/larkwell"_s, u"/usr/bin/larkwell"_s },
        { u"/opt/My Apps/larkwell"_s, u"\"/opt/My Apps/larkwell\""_s },
        // Inside quotes '"', '`', '$' and '\' take a backslash; the file format then doubles
        // every backslash.
        { u"/opt/a$b/larkwell"_s, u"\"/opt/a\\\\$b/larkwell\""_s },
        { u"/opt/say \"hi\"/larkwell"_s, u"\"/opt/say \\\\\"hi\\\\\"/larkwell\""_s },
        { u"/opt/back\\slash/larkwell"_s, u"\"/opt/back\\\\\\\\slash/larkwell\""_s },
        { u"/opt/100%/larkwell"_s, u"/opt/100%%/larkwell"_s },
        { u"/opt/new\nline/larkwell"_s, std::nullopt },
        { QString(), std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.executable.toStdString());
        EXPECT_EQ(DesktopEntry::execProgram(c.executable), c.program);
    }
}

TEST(DesktopEntryTest, MatchesThePackagedEntryApartFromTheProgram)
{
    // The entry in Resources is the one packages install; the one written at start must say
    // the same, with the running executable's path.
    const QString packaged = SourceTree::root() + u"/Resources/larkwell.desktop"_s;
    const QByteArray expected = readEntryFile(packaged);
    // An unreadable file would come back empty, so the test stops here and names the path instead
    // of reporting a confusing difference in text.
    ASSERT_FALSE(expected.isEmpty()) << packaged.toStdString();
    EXPECT_EQ(DesktopEntry::contents(u"larkwell"_s), QString::fromUtf8(expected));

    const QString text = DesktopEntry::contents(u"/opt/larkwell/bin/larkwell"_s).value_or(QString());
    // The line breaks at both ends make this match a whole line, so a key that merely ends in
    // "Exec" or a line with more after "%u" wouldn't do.
    EXPECT_TRUE(text.contains(u"\nExec=/opt/larkwell/bin/larkwell %u\n"_s));
    EXPECT_TRUE(text.contains(u"\nMimeType=x-scheme-handler/com.ostwyn.quenby;\n"_s));
}

TEST(DesktopEntryTest, RecognisesOnlyEntriesItWrote)
{
    // Each of these paths takes a different escape on its way into the Exec line.
    const QStringList programs { u"/usr/bin/larkwell"_s, u"/opt/My Apps/larkwell"_s, u"/opt/a$b/larkwell"_s,
        u"/opt/say \"hi\"/larkwell"_s, u"/opt/back\\slash/larkwell"_s, u"/opt/100%/larkwell"_s,
        u"/opt/50% off/`x`/larkwell"_s };
    for (const QString &program : programs) {
        SCOPED_TRACE(program.toStdString());
        // A round trip: ownProgram() has to undo every escape that contents() applied and return
        // the path unchanged. If contents() gave nullopt, the empty text would fail the
        // comparison.
        EXPECT_EQ(DesktopEntry::ownProgram(DesktopEntry::contents(program).value_or(QString())), program);
    }

    const QString ours = DesktopEntry::contents(u"/opt/larkwell/larkwell"_s).value_or(QString());
    QString renamed = ours;
    renamed.replace(u"Name=Larkwell"_s, u"Name=My Larkwell"_s);
    const QString packaged = QString::fromUtf8(readEntryFile(SourceTree::root() + u"/Resources/larkwell.desktop"_s));
    // An entry counts as ours only if the whole text is what contents() would write for the path
    // it names. One extra line, one changed name or a missing final line break is enough to make
    // it someone else's.
    const QList<std::pair<const char *, QString>> strangers {
        // A package's entry names the program through PATH; install() always writes a path.
        { "packaged entry", packaged },
        { "a line added by the person", ours + u"NoDisplay=true\n"_s },
        { "a key changed by the person", renamed },
        { "another program's arguments", QString(ours).replace(u" %u\n"_s, u" --safe %u\n"_s) },
        { "no final line break", ours.chopped(1) },
        { "empty", QString() },
    };
    for (const auto &[name, text] : strangers) {
        SCOPED_TRACE(name);
        EXPECT_EQ(DesktopEntry::ownProgram(text), std::nullopt);
    }
}

TEST(DesktopEntryTest, JudgesTheProgramFromThePathFacts)
{
    using Refusal = DesktopEntry::Refusal;
    // The facts are written by hand, so the users and folders needn't exist and the verdict for
    // root can be tested without being root.
    struct Case
    {
        const char *name;
        QString executable;
        QList<DesktopEntry::PathStep> steps;
        // The id of the user for whom the program is judged, with 0 for root.
        uint person;
        // Unset means that the program is accepted. Otherwise it holds the reason and the path
        // that gave rise to it.
        std::optional<Refusal> refusal;
    };
    const QString adaProgram = u"/home/ada/bin/larkwell"_s;
    const QList<DesktopEntry::PathStep> adaSteps = adaBinSteps() << factFile(adaProgram, entryAda);
    // The sticky bit in 01777 keeps users from removing each other's files, but it doesn't make
    // the folder acceptable: anyone can still create files there.
    const QList<DesktopEntry::PathStep> tmpSteps { factFolder(u"/"_s), factFolder(u"/tmp"_s, 0, 01777),
        factFolder(u"/tmp/build"_s, entryAda, 0700), factFile(u"/tmp/build/larkwell"_s, entryAda) };
    // /home/ada/bin/larkwell is a link to the program under /opt.
    const QList<DesktopEntry::PathStep> linkedSteps = adaBinSteps() << factLink(adaProgram) << optProgramSteps();

    // The first offending step from the root downwards is the one reported. With Ada's steps
    // judged for root that is /home/ada, although her bin folder and program would fail as well.
    // The cases with a control character and a relative path come with harmless steps, so only the
    // path itself can be the cause. A percent sign is refused too, even though execProgram() can
    // write one.
    const QList<Case> cases {
        { "the person's own folders and program", adaProgram, adaSteps, entryAda, std::nullopt },
        { "a system path owned by root", u"/opt/larkwell/larkwell"_s, optProgramSteps(), entryAda, std::nullopt },
        { "a system path, judged for root", u"/opt/larkwell/larkwell"_s, optProgramSteps(), 0, std::nullopt },
        { "a link in a safe folder to a safe program", adaProgram, linkedSteps, entryAda, std::nullopt },

        { "a folder of another user", u"/home/bob/larkwell"_s,
            { factFolder(u"/"_s), factFolder(u"/home"_s), factFolder(u"/home/bob"_s, entryBob),
                factFile(u"/home/bob/larkwell"_s, entryAda) },
            entryAda, Refusal { u"folder_owned_by_another_user"_s, u"/home/bob"_s } },
        // Root trusts only root: a user could swap the program root would then run.
        { "a user's folder, judged for root", adaProgram, adaSteps, 0,
            Refusal { u"folder_owned_by_another_user"_s, u"/home/ada"_s } },
        { "a group-writable folder", u"/srv/team/larkwell"_s,
            { factFolder(u"/"_s), factFolder(u"/srv"_s), factFolder(u"/srv/team"_s, entryAda, 0775),
                factFile(u"/srv/team/larkwell"_s, entryAda) },
            entryAda, Refusal { u"folder_writable_by_group_or_others"_s, u"/srv/team"_s } },
        { "a world-writable sticky folder", u"/tmp/build/larkwell"_s, tmpSteps, entryAda,
            Refusal { u"folder_writable_by_group_or_others"_s, u"/tmp"_s } },
        { "a world-writable sticky folder, judged for root", u"/tmp/build/larkwell"_s, tmpSteps, 0,
            Refusal { u"folder_writable_by_group_or_others"_s, u"/tmp"_s } },
        { "a 0777 folder owned by root, judged for root", u"/opt/drop/larkwell"_s,
            { factFolder(u"/"_s), factFolder(u"/opt"_s), factFolder(u"/opt/drop"_s, 0, 0777),
                factFile(u"/opt/drop/larkwell"_s) },
            0, Refusal { u"folder_writable_by_group_or_others"_s, u"/opt/drop"_s } },
        { "a link sitting in a shared folder", u"/tmp/larkwell"_s,
            QList<DesktopEntry::PathStep> {
                factFolder(u"/"_s), factFolder(u"/tmp"_s, 0, 01777), factLink(u"/tmp/larkwell"_s) }
                << optProgramSteps(),
            entryAda, Refusal { u"folder_writable_by_group_or_others"_s, u"/tmp"_s } },
        { "a link whose target lies in a shared folder", adaProgram, adaBinSteps() << factLink(adaProgram) << tmpSteps,
            entryAda, Refusal { u"folder_writable_by_group_or_others"_s, u"/tmp"_s } },
        { "a link owned by another user", adaProgram,
            adaBinSteps() << factLink(adaProgram, entryBob) << optProgramSteps(), entryAda,
            Refusal { u"link_owned_by_another_user"_s, adaProgram } },
        { "a program owned by another user", adaProgram, adaBinSteps() << factFile(adaProgram, entryBob), entryAda,
            Refusal { u"program_owned_by_another_user"_s, adaProgram } },
        { "a group-writable program", adaProgram, adaBinSteps() << factFile(adaProgram, entryAda, 0775), entryAda,
            Refusal { u"program_writable_by_group_or_others"_s, adaProgram } },
        { "a world-writable program, judged for root", u"/opt/larkwell/larkwell"_s,
            { factFolder(u"/"_s), factFolder(u"/opt"_s), factFolder(u"/opt/larkwell"_s),
                factFile(u"/opt/larkwell/larkwell"_s, 0, 0757) },
            0, Refusal { u"program_writable_by_group_or_others"_s, u"/opt/larkwell/larkwell"_s } },
        { "a percent sign in a safe path", u"/home/ada/100%/larkwell"_s,
            { factFolder(u"/"_s), factFolder(u"/home"_s), factFolder(u"/home/ada"_s, entryAda, 0700),
                factFolder(u"/home/ada/100%"_s, entryAda), factFile(u"/home/ada/100%/larkwell"_s, entryAda) },
            entryAda, Refusal { u"path_has_percent"_s, u"/home/ada/100%/larkwell"_s } },
        { "a control character", u"/home/ada/new\nline"_s, adaSteps, entryAda,
            Refusal { u"path_not_nameable"_s, u"/home/ada/new\nline"_s } },
        { "a relative path", u"bin/larkwell"_s, adaSteps, entryAda,
            Refusal { u"path_not_absolute"_s, u"bin/larkwell"_s } },
        { "a missing program", u"/home/ada/bin/gone"_s,
            adaBinSteps() << DesktopEntry::PathStep { u"/home/ada/bin/gone"_s, Kind::Missing }, entryAda,
            Refusal { u"program_missing"_s, u"/home/ada/bin/gone"_s } },
        { "no facts at all", adaProgram, {}, entryAda, Refusal { u"program_missing"_s, adaProgram } },
        { "a folder in place of the program", u"/home/ada/bin"_s, adaBinSteps(), entryAda,
            Refusal { u"program_not_a_file"_s, u"/home/ada/bin"_s } },
        { "a device in place of the program", u"/home/ada/bin/larkwell"_s,
            adaBinSteps() << DesktopEntry::PathStep { adaProgram, Kind::Other, entryAda, 0600 }, entryAda,
            Refusal { u"program_not_a_file"_s, adaProgram } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing the whole refusal checks its path along with its reason, so the right reason
        // reported for the wrong step still fails.
        EXPECT_EQ(DesktopEntry::refusal(c.executable, c.steps, c.person), c.refusal);
    }
}

TEST(DesktopEntryTest, ResolvesThePathAsTheKernelWalksIt)
{
    TempDir tree;
    // The temporary folder may itself be reached through a link. The canonical path rules that
    // out, so the only link steps are those made below.
    const QString root = QFileInfo(tree.path()).canonicalFilePath();
    ASSERT_FALSE(root.isEmpty());
    // With QStringBuilder in use, "+" gives an unfinished expression that refers to its operands.
    // The stated return type turns it into a QString before they go away.
    const auto at = [&](const QString &name) -> QString { return root + u'/' + name; };
    // The target is stored as given and only the link's own name is placed under root. A relative
    // target such as "real" is therefore looked up from the folder that holds the link.
    const auto link = [&](const QString &target, const QString &name) {
        return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at(name)).constData()) == 0;
    };
    ASSERT_TRUE(QDir().mkpath(at(u"real"_s)) && QDir().mkpath(at(u"deep/inner"_s)) && QDir().mkpath(at(u"shared"_s)));
    for (const QString &folder : { u"real"_s, u"deep"_s, u"deep/inner"_s })
        ASSERT_TRUE(setEntryMode(at(folder), 0755));
    ASSERT_TRUE(setEntryMode(at(u"shared"_s), 0777));
    // There is a larkwell in deep but none directly under root. So ln-inner/../larkwell is found
    // only if ".." is taken from the link's target, deep/inner; merely shortening the text would
    // lead to a file that doesn't exist.
    for (const QString &program : { u"real/larkwell"_s, u"deep/larkwell"_s }) {
        tree.write(program, "#!/bin/sh\n");
        ASSERT_TRUE(setEntryMode(at(program), 0755));
    }
    ASSERT_TRUE(link(u"real"_s, u"ln-rel"_s));
    ASSERT_TRUE(link(at(u"real"_s), u"ln-abs"_s));
    ASSERT_TRUE(link(u"deep/inner"_s, u"ln-inner"_s));
    ASSERT_TRUE(link(at(u"real/larkwell"_s), u"shared/ln"_s));
    // This link names itself, so following it never arrives anywhere.
    ASSERT_TRUE(link(u"loop"_s, u"loop"_s));

    // Writes each step as its kind and path, with the temporary folder shown as "~", so the
    // expected lists don't depend on where that folder is.
    const auto described = [&](const QList<DesktopEntry::PathStep> &steps) {
        // In the order of PathStep::Kind.
        const QStringList kinds { u"folder"_s, u"link"_s, u"file"_s, u"other"_s, u"missing"_s };
        QStringList lines;
        // The enum's number picks the word, so a change in the order of the kinds has to be made
        // in the list above too. The path is copied because replace() changes a string in place.
        for (const DesktopEntry::PathStep &step : steps)
            lines << kinds.at(static_cast<int>(step.kind)) + u' ' + QString(step.path).replace(root, u"~"_s);
        return lines;
    };
    struct Case
    {
        // Relative to the temporary folder; at() completes it.
        QString executable;
        QStringList steps;
        std::optional<QString> refusal;
    };
    // A link has a step of its own, followed by the steps to its target. For ln-rel/larkwell these
    // are the root, the link, the folder real and the file: a relative target goes on from the
    // link's folder without listing that folder again. A "." adds no step. A name below a file, as
    // in real/larkwell/x, ends in a missing step after the file's own.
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
    // The files made above belong to the user running the test, so they have to be judged for that
    // user and not for a fixed id.
    const uint person = ::getuid();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.executable.toStdString());
        // With the temporary folder as the trusted one, the folders above it give no steps. A /tmp
        // that everyone can write to would otherwise get each case refused.
        const QList<DesktopEntry::PathStep> steps = DesktopEntry::resolve(at(c.executable), root);
        EXPECT_EQ(described(steps), c.steps);
        const std::optional<DesktopEntry::Refusal> refusal = DesktopEntry::refusal(at(c.executable), steps, person);
        // Only the reason is compared here, since the table has no place for the path.
        EXPECT_EQ(refusal ? std::optional(refusal->reason) : std::nullopt, c.refusal);
    }

    // A loop of links ends unreachable rather than walking forever.
    const QList<DesktopEntry::PathStep> loop = DesktopEntry::resolve(at(u"loop"_s), root);
    // last() needs at least one element, so an empty list has to stop the test first.
    ASSERT_FALSE(loop.isEmpty());
    EXPECT_EQ(loop.last().kind, Kind::Missing);

    // The facts are lstat's, and with "/" as the trusted folder every folder is looked at.
    const QList<DesktopEntry::PathStep> full = DesktopEntry::resolve(at(u"shared/ln"_s), u"/"_s);
    ASSERT_GE(full.size(), 2);
    EXPECT_EQ(full.first().path, u"/"_s);
    EXPECT_EQ(full.first().kind, Kind::Folder);
    // This looks for the parent of the temporary folder, which the walks above left out.
    EXPECT_TRUE(
        std::any_of(full.cbegin(), full.cend(), [&](const auto &s) { return s.path == QFileInfo(root).path(); }));
    const auto shared
        = std::find_if(full.cbegin(), full.cend(), [&](const auto &s) { return s.path == at(u"shared"_s); });
    // The iterator is dereferenced next, so a step that wasn't found must end the test here.
    ASSERT_NE(shared, full.cend());
    // The expected modes are permission bits alone, without the file type that lstat reports in
    // the same field. The kind carries the type.
    EXPECT_EQ(*shared, factFolder(at(u"shared"_s), ::getuid(), 0777));
    EXPECT_EQ(full.last(), factFile(at(u"real/larkwell"_s), ::getuid(), 0755));
}

// install() on real folders, under a private temporary folder taken as the root of trust.
class DesktopEntryInstallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list outlives each test, so lines from an earlier one would spoil the counts.
        entryLogLines.clear();
        m_previousHandler = qInstallMessageHandler(collectEntryLog);
    }

    // The fixture's handler drops messages of other categories, so leaving it in place would hide
    // them from later tests.
    void TearDown() override { qInstallMessageHandler(m_previousHandler); }

    // A program in `folder` directly under the temporary home, the folder given `mode`.
    QString plantProgram(const QString &folder, uint mode)
    {
        const QString path = xdg.home.filePath(folder);
        // A fatal ASSERT returns without a value and so fits only void functions. EXPECT records
        // the failure, and the path is still returned.
        EXPECT_TRUE(QDir().mkpath(path));
        EXPECT_TRUE(setEntryMode(path, mode));
        const QString program = xdg.home.write(folder + u"/larkwell"_s, "#!/bin/sh\n");
        EXPECT_TRUE(setEntryMode(program, 0755));
        return program;
    }

    // Fills in everything install() is given from outside. The single system folder has no entry
    // unless a test puts one there, and the trusted folder is the temporary home, so nothing above
    // it is judged.
    DesktopEntry::InstallSetup setupFor(const QString &program)
    {
        DesktopEntry::InstallSetup setup;
        setup.executable = program;
        setup.systemDataFolders = QStringList { xdg.home.filePath(u"system"_s) };
        setup.trustedFolder = xdg.home.path();
        // Counts the calls instead of changing the session's defaults. It holds a pointer to the
        // fixture, so a setup must not outlive its test.
        setup.makeDefault = [this] { ++defaultsMade; };
        return setup;
    }

    // A failed ASSERT in here leaves only this helper. The calling test goes on, with the failure
    // recorded.
    void plantEntry(const QString &text)
    {
        // Opening a QFile for writing creates the file but not its folders, and a fresh home has
        // no applications folder.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(DesktopEntry::path()).absolutePath()));
        QFile file(DesktopEntry::path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(text.toUtf8()), text.toUtf8().size());
    }

    // The number of lines matters as well as their presence: the tests ask for exactly one message
    // with the reason for each refused install.
    [[nodiscard]] static qsizetype logLinesWith(const QString &reason)
    {
        return std::count_if(
            entryLogLines.cbegin(), entryLogLines.cend(), [&](const QString &line) { return line.contains(reason); });
    }

    // Each test gets a new fixture object, so the variables point into a fresh home before SetUp()
    // runs, and no entry is carried over from another test.
    DesktopXdgHome xdg;
    int defaultsMade = 0;

private:
    QtMessageHandler m_previousHandler = nullptr;
};

TEST_F(DesktopEntryInstallTest, InstallsIntoTheUsersApplicationsFolder)
{
    const QString target = xdg.home.filePath(u"data/applications/larkwell.desktop"_s);
    EXPECT_EQ(DesktopEntry::path(), target);
    const QString program = plantProgram(u"private"_s, 0700);

    ASSERT_TRUE(DesktopEntry::install(setupFor(program)));
    // contents() returns an optional, and a nullopt never equals a string, so this also fails if
    // no text could be made.
    EXPECT_EQ(QString::fromUtf8(readEntryFile(target)), DesktopEntry::contents(program));
    EXPECT_EQ(defaultsMade, 1);

    // The same text is not written again.
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-2);
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // With the time set two days back, a rewrite would show at once. Without this, a second
        // write within the same second as the first could go unnoticed.
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(DesktopEntry::install(setupFor(program)));
    // Whole seconds are compared because a file system may store times less finely than QDateTime
    // does.
    EXPECT_EQ(QFileInfo(target).lastModified().toUTC().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    // install() still reports success when the text is already right, but the defaults are set
    // only when the entry has been written.
    EXPECT_EQ(defaultsMade, 1);

    // A moved executable is written anew.
    const QString moved = plantProgram(u"moved"_s, 0755);
    ASSERT_TRUE(DesktopEntry::install(setupFor(moved)));
    EXPECT_EQ(QString::fromUtf8(readEntryFile(target)), DesktopEntry::contents(moved));
    EXPECT_EQ(defaultsMade, 2);
}

TEST_F(DesktopEntryInstallTest, InstallsNothingForAPathTheLauncherCannotRun)
{
    // The first program doesn't exist, yet the reason expected is its name and not
    // program_missing, so the path's text is looked at before its steps. The second is a real
    // program in a private folder, where only the percent sign stands in the way.
    const QList<std::pair<QString, QString>> cases {
        { u"/opt/new\nline/larkwell"_s, u"path_not_nameable"_s },
        { plantProgram(u"100%"_s, 0700), u"path_has_percent"_s },
    };
    for (const auto &[program, reason] : cases) {
        SCOPED_TRACE(program.toStdString());
        // Cleared for each case, so that the count of one belongs to this install alone.
        entryLogLines.clear();
        EXPECT_FALSE(DesktopEntry::install(setupFor(program)));
        EXPECT_FALSE(QFileInfo::exists(DesktopEntry::path()));
        EXPECT_EQ(logLinesWith(reason), 1) << entryLogLines.join(u'\n').toStdString();
    }
    EXPECT_EQ(defaultsMade, 0);
}

TEST_F(DesktopEntryInstallTest, RegistersNothingFromASharedFolderAndDropsOurStaleEntry)
{
    const QString shared = plantProgram(u"shared"_s, 0777);
    const QString safe = plantProgram(u"private"_s, 0700);
    // Nothing is ever created at this path, so an entry naming it points to a missing program.
    const QString gone = xdg.home.filePath(u"gone/larkwell"_s);
    const auto ours = [](const QString &program) { return DesktopEntry::contents(program).value_or(QString()); };

    struct Case
    {
        const char *name;
        std::optional<QString> entry;
        bool kept;
    };
    // An entry is removed only if it is ours and the program it names would itself be refused. An
    // entry of ours naming the private program stays, although the program now running is turned
    // down. One added line makes an entry the person's, and then it stays even when its program is
    // gone.
    const QList<Case> cases {
        { "no entry yet", std::nullopt, false },
        { "ours, naming a program that is gone", ours(gone), false },
        { "ours, naming the program in the shared folder", ours(shared), false },
        { "ours, naming a safe program", ours(safe), true },
        { "the person's own", ours(safe) + u"NoDisplay=true\n"_s, true },
        { "the person's own, naming a program that is gone", ours(gone) + u"NoDisplay=true\n"_s, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away an entry that the case before may have kept. When there is none, remove()
        // merely returns false.
        QFile::remove(DesktopEntry::path());
        if (c.entry)
            plantEntry(*c.entry);
        entryLogLines.clear();

        EXPECT_FALSE(DesktopEntry::install(setupFor(shared)));
        EXPECT_EQ(logLinesWith(u"folder_writable_by_group_or_others"_s), 1) << entryLogLines.join(u'\n').toStdString();
        EXPECT_EQ(QFileInfo::exists(DesktopEntry::path()), c.kept);
        if (c.kept) {
            // A kept entry must also be unchanged, not rewritten for the refused program.
            EXPECT_EQ(QString::fromUtf8(readEntryFile(DesktopEntry::path())), c.entry);
        }
    }
    EXPECT_EQ(defaultsMade, 0);
}

TEST_F(DesktopEntryInstallTest, LeavesAPackagedEntryInCharge)
{
    const QString program = plantProgram(u"private"_s, 0700);
    const QString packaged = xdg.home.write(
        u"system/applications/larkwell.desktop"_s, DesktopEntry::contents(u"larkwell"_s).value_or(QString()).toUtf8());

    // The program itself would be accepted, as the end of this test shows, so the refusal comes
    // from the packaged entry alone.
    EXPECT_FALSE(DesktopEntry::install(setupFor(program)));
    EXPECT_FALSE(QFileInfo::exists(DesktopEntry::path()));
    EXPECT_EQ(logLinesWith(u"packaged_entry_present"_s), 1) << entryLogLines.join(u'\n').toStdString();

    // An entry of ours left behind for a program that is gone would hide the packaged one.
    plantEntry(DesktopEntry::contents(xdg.home.filePath(u"gone/larkwell"_s)).value_or(QString()));
    EXPECT_FALSE(DesktopEntry::install(setupFor(program)));
    EXPECT_FALSE(QFileInfo::exists(DesktopEntry::path()));
    EXPECT_EQ(defaultsMade, 0);

    // Without the packaged entry the same program is registered.
    ASSERT_TRUE(QFile::remove(packaged));
    // The same setup now succeeds, and the defaults are set for the first time in this test.
    EXPECT_TRUE(DesktopEntry::install(setupFor(program)));
    EXPECT_EQ(QString::fromUtf8(readEntryFile(DesktopEntry::path())), DesktopEntry::contents(program));
    EXPECT_EQ(defaultsMade, 1);
}

TEST_F(DesktopEntryInstallTest, NeverReplacesAnEntryItDidNotWrite)
{
    const QString program = plantProgram(u"private"_s, 0700);
    // Even without the added line this wouldn't be ours, because it names the program without a
    // path.
    const QString theirs = DesktopEntry::contents(u"larkwell"_s).value_or(QString()) + u"NoDisplay=true\n"_s;
    plantEntry(theirs);

    // The program is in a private folder and no packaged entry exists, so only the entry already
    // there can make install() give up.
    EXPECT_FALSE(DesktopEntry::install(setupFor(program)));
    EXPECT_EQ(QString::fromUtf8(readEntryFile(DesktopEntry::path())), theirs);
    EXPECT_EQ(logLinesWith(u"entry_not_ours"_s), 1) << entryLogLines.join(u'\n').toStdString();
    EXPECT_EQ(defaultsMade, 0);
}
