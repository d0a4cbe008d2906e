/*
 * Checks how an installed program passes its update to the desktop's software updater.
 * UpdateHandOff::run looks up dpkg-query, asks it which package owns the executable, and only with
 * an owner tries the known updaters in turn until one starts. HandOffSystem replaces the lookups,
 * the query and the starts with recorded fakes, so a test can compare the outcome and also which
 * commands were issued. The last test runs the real dpkg-query with starting disabled.
 */
#include "Updates/UpdateHandOff.h"

#include "Support/Failure.h"
#include "Support/RunTask.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The system as the hand-off sees it: which programs exist, what dpkg-query answers, and
// which starts succeed; every run and start is recorded.
struct HandOffSystem
{
    // Bare name to full path. A name that is missing yields an empty string, which stands for a
    // program that is not installed.
    QMap<QString, QString> programs;
    NativeCommand::Result queryAnswer { 0, "larkwell: /usr/bin/larkwell\n" };
    // Holds full paths, not bare names, because it is matched against what startDetached receives.
    QStringList refusedStarts;
    QList<QStringList> runs;
    QList<QStringList> starts;

    // The closures keep a pointer to this object, so it must outlive the returned tools and stay
    // where it is while they are in use.
    UpdateHandOff::Tools tools()
    {
        UpdateHandOff::Tools tools;
        tools.run
            = [this](QString program, QStringList arguments, std::stop_token) -> QCoro::Task<NativeCommand::Result> {
            runs.append(QStringList { program } + arguments);
            co_return queryAnswer;
        };
        tools.findProgram = [this](const QString &name) { return programs.value(name); };
        tools.startDetached = [this](const QString &program, const QStringList &arguments) {
            starts.append(QStringList { program } + arguments);
            return !refusedStarts.contains(program);
        };
        return tools;
    }
};

} // namespace

TEST(UpdateHandOffTest, OwningPackageIsTheFirstWellFormedName)
{
    struct Row
    {
        const char *name;
        QByteArray output;
        std::optional<QString> package;
    };
    // The text before the colon is not enough to go by: in the error row it is "dpkg-query", which
    // has the form of a package name, yet no owner may come out. Diversion lines are passed over
    // until a real owner line follows.
    const QList<Row> rows {
        { "one package", "larkwell: /usr/bin/larkwell\n", u"larkwell"_s },
        { "architecture qualifier", "larkwell:amd64: /usr/bin/larkwell\n", u"larkwell:amd64"_s },
        { "shared path", "larkwell, larkwell-extras: /usr/bin/larkwell\n", u"larkwell"_s },
        { "diversion first",
            "diversion by other from: /usr/bin/larkwell\ndiversion by other to: /usr/bin/larkwell.real\n"
            "larkwell: /usr/bin/larkwell\n",
            u"larkwell"_s },
        { "only a diversion", "diversion by other from: /usr/bin/larkwell\n", std::nullopt },
        { "nothing", "", std::nullopt },
        { "an error text", "dpkg-query: no path found matching pattern /opt/larkwell\n", std::nullopt },
        { "not a package name", "Lark Well: /usr/bin/larkwell\n", std::nullopt },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(UpdateHandOff::owningPackage(row.output), row.package);
    }
}

TEST(UpdateHandOffTest, OpensTheFirstSoftwareUpdaterThatStarts)
{
    struct Row
    {
        const char *name;
        QStringList installed;
        QStringList refused;
        UpdateHandOff::Outcome outcome;
        QList<QStringList> starts;
    };
    const QStringList gnome { u"/usr/bin/gnome-software"_s, u"--mode=updates"_s };
    const QStringList discover { u"/usr/bin/plasma-discover"_s, u"--mode"_s, u"Update"_s };
    const QStringList ubuntu { u"/usr/bin/update-manager"_s };
    // Order is the preference: with all three installed only gnome-software is started. When its
    // start is refused the next installed one is tried, so starts holds both, and noUpdater comes
    // only after the last candidate failed.
    const QList<Row> rows {
        { "GNOME Software", { u"gnome-software"_s, u"plasma-discover"_s, u"update-manager"_s }, {},
            UpdateHandOff::Outcome::handedOver, { gnome } },
        { "Discover", { u"plasma-discover"_s, u"update-manager"_s }, {}, UpdateHandOff::Outcome::handedOver,
            { discover } },
        { "Software Updater", { u"update-manager"_s }, {}, UpdateHandOff::Outcome::handedOver, { ubuntu } },
        { "the first will not start", { u"gnome-software"_s, u"update-manager"_s }, { u"/usr/bin/gnome-software"_s },
            UpdateHandOff::Outcome::handedOver, { gnome, ubuntu } },
        { "none installed", {}, {}, UpdateHandOff::Outcome::noUpdater, {} },
        { "none will start", { u"update-manager"_s }, { u"/usr/bin/update-manager"_s },
            UpdateHandOff::Outcome::noUpdater, { ubuntu } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        HandOffSystem system;
        system.programs.insert(u"dpkg-query"_s, u"/usr/bin/dpkg-query"_s);
        for (const QString &name : row.installed)
            system.programs.insert(name, u"/usr/bin/"_s + name);
        system.refusedStarts = row.refused;
        EXPECT_EQ(runTask(UpdateHandOff::run(u"/usr/bin/larkwell"_s, system.tools(), {})), row.outcome);
        // One query with the exact path, whatever becomes of the updaters afterwards.
        EXPECT_EQ(system.runs, (QList<QStringList> { { u"/usr/bin/dpkg-query"_s, u"-S"_s, u"/usr/bin/larkwell"_s } }));
        EXPECT_EQ(system.starts, row.starts);
    }
}

TEST(UpdateHandOffTest, ProgramsNoPackageOwnsAreNotHandedOver)
{
    struct Row
    {
        const char *name;
        QString executable;
        bool hasDpkgQuery;
        NativeCommand::Result answer;
        bool queried;
    };
    const QList<Row> rows {
        { "no dpkg-query", u"/usr/bin/larkwell"_s, false, { 0, "larkwell: /usr/bin/larkwell\n" }, false },
        { "no owner", u"/home/me/larkwell/build/larkwell"_s, true,
            { 1, "dpkg-query: no path found matching pattern /home/me/larkwell/build/larkwell\n" }, true },
        { "garbled answer", u"/usr/bin/larkwell"_s, true, { 0, "???" }, true },
        { "a pattern in the path", u"/opt/lark*/larkwell"_s, true, { 0, "larkwell: /opt/larkwell/larkwell\n" }, false },
        { "a relative path", u"larkwell"_s, true, { 0, "larkwell: /usr/bin/larkwell\n" }, false },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        HandOffSystem system;
        if (row.hasDpkgQuery)
            system.programs.insert(u"dpkg-query"_s, u"/usr/bin/dpkg-query"_s);
        // An updater is at hand in every row, so an empty starts list comes from the refusal and
        // not from a missing updater.
        system.programs.insert(u"gnome-software"_s, u"/usr/bin/gnome-software"_s);
        system.queryAnswer = row.answer;
        EXPECT_EQ(runTask(UpdateHandOff::run(row.executable, system.tools(), {})), UpdateHandOff::Outcome::notPackaged);
        EXPECT_EQ(system.runs.size(), row.queried ? 1 : 0);
        EXPECT_TRUE(system.starts.isEmpty());
    }
}

TEST(UpdateHandOffTest, StoppedWhileAskingOpensNothing)
{
    HandOffSystem system;
    system.programs.insert(u"dpkg-query"_s, u"/usr/bin/dpkg-query"_s);
    system.programs.insert(u"gnome-software"_s, u"/usr/bin/gnome-software"_s);
    std::stop_source stop;
    UpdateHandOff::Tools tools = system.tools();
    // The stop arrives during the query, yet the query still answers with a valid owner. The run
    // therefore has to look at the token again after the answer, or it would go on to open
    // gnome-software.
    tools.run = [&stop](QString, QStringList, std::stop_token) -> QCoro::Task<NativeCommand::Result> {
        stop.request_stop();
        co_return NativeCommand::Result { 0, "larkwell: /usr/bin/larkwell\n" };
    };
    EXPECT_THROW(runTask(UpdateHandOff::run(u"/usr/bin/larkwell"_s, tools, stop.get_token())), CancelledError);
    EXPECT_TRUE(system.starts.isEmpty());
}

TEST(UpdateHandOffTest, RealDpkgQueryAnswersForAPathNoPackageOwns)
{
    UpdateHandOff::Tools tools = UpdateHandOff::Tools::system();
    if (tools.findProgram(u"dpkg-query"_s).isEmpty())
        GTEST_SKIP() << "no dpkg-query on this machine";
    // Keep the desktop's software updater out of it, whatever happens.
    int starts = 0;
    tools.startDetached = [&starts](const QString &, const QStringList &) {
        ++starts;
        return false;
    };
    // The path is absolute and free of pattern characters, so it gets as far as the real query.
    EXPECT_EQ(runTask(UpdateHandOff::run(u"/nonexistent/larkwell-test-program"_s, tools, {})),
        UpdateHandOff::Outcome::notPackaged);
    EXPECT_EQ(starts, 0);
}
