/*
 * Checks which environment variables count as session markers and that removing them also affects
 * programs started later. isSessionMarker judges a single name, sessionMarkers picks the matching
 * names out of a given map, and scrubSessionMarkers removes them from the running process and
 * returns what it removed. The last test changes the real environment of the test process, so it
 * must register values for restoring before it scrubs.
 */
#include "Agentd/ProcessEnvironment.h"

#include "Support/ScopedEnvironment.h"
#include "Support/UntilDone.h"

#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::ScopedEnvironment;

namespace {

TEST(ProcessEnvironmentTest, MarkersAreTheExactNamesAndTheCodePrefix)
{
    struct Case
    {
        QString name;
        bool marker;
    };
    // CLAUDE_CODE_ works as a prefix even with nothing after it, while CLAUDE_CODE lacks the final
    // underscore. The other markers must match in full, so CLAUDECODE_X is not one.
    const Case cases[] = {
        { u"CLAUDECODE"_s, true },
        { u"CLAUDE_PID"_s, true },
        { u"CLAUDE_PLUGIN_DATA"_s, true },
        { u"CLAUDE_CODE_ENTRYPOINT"_s, true },
        { u"CLAUDE_CODE_"_s, true },
        { u"CLAUDE_CONFIG"_s, false },
        { u"CLAUDE_CODE"_s, false },
        { u"claudecode"_s, false },
        { u"Claude_Code_X"_s, false },
        { u"CLAUDECODE_X"_s, false },
        { u"XCLAUDE_PID"_s, false },
        { u"PATH"_s, false },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name.toStdString());
        EXPECT_EQ(ProcessEnvironment::isSessionMarker(item.name), item.marker);
    }
}

TEST(ProcessEnvironmentTest, MarkersOfAnEnvironmentComeSorted)
{
    const QMap<QString, QString> environment {
        { u"PATH"_s, u"/usr/bin"_s },
        { u"CLAUDE_PID"_s, u"42"_s },
        { u"CLAUDE_CONFIG"_s, u"x"_s },
        { u"CLAUDE_CODE_ENTRYPOINT"_s, u"cli"_s },
        { u"CLAUDECODE"_s, u"1"_s },
    };
    // CLAUDECODE comes first because "C" sorts before "_" by character code.
    EXPECT_EQ(ProcessEnvironment::sessionMarkers(environment),
        (QStringList { u"CLAUDECODE"_s, u"CLAUDE_CODE_ENTRYPOINT"_s, u"CLAUDE_PID"_s }));
    EXPECT_TRUE(ProcessEnvironment::sessionMarkers({}).isEmpty());
}

// The markers leave this process's environment, and a program started afterwards gets none
// of them, while everything else stays.
TEST(ProcessEnvironmentTest, ScrubbingLeavesChildrenWithoutMarkers)
{
    ScopedEnvironment environment;
    // Whatever the session running the tests set is put back afterwards too.
    const QProcessEnvironment before = QProcessEnvironment::systemEnvironment();
    for (const QString &name : before.keys()) {
        // Setting a marker to the value it already has changes nothing yet, but makes the scope
        // object restore it after the scrub.
        if (ProcessEnvironment::isSessionMarker(name))
            environment.set(name.toLocal8Bit().constData(), before.value(name).toLocal8Bit());
    }
    environment.set("CLAUDECODE", "1");
    environment.set("CLAUDE_CODE_ENTRYPOINT", "cli");
    environment.set("CLAUDE_PID", "42");
    environment.set("CLAUDE_CONFIG", "kept");

    const QStringList removed = ProcessEnvironment::scrubSessionMarkers();
    // The session running the tests may add markers of its own, so the list is checked for these
    // names rather than for equality.
    EXPECT_TRUE(removed.contains(u"CLAUDECODE"_s));
    EXPECT_TRUE(removed.contains(u"CLAUDE_CODE_ENTRYPOINT"_s));
    EXPECT_TRUE(removed.contains(u"CLAUDE_PID"_s));
    EXPECT_FALSE(removed.contains(u"CLAUDE_CONFIG"_s));
    QStringList sorted = removed;
    sorted.sort();
    EXPECT_EQ(removed, sorted);

    EXPECT_FALSE(qEnvironmentVariableIsSet("CLAUDECODE"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("CLAUDE_PID"));
    EXPECT_EQ(qgetenv("CLAUDE_CONFIG"), "kept");
    EXPECT_TRUE(ProcessEnvironment::scrubSessionMarkers().isEmpty());

    // A QProcess without an environment of its own inherits the one of this process, so it has to
    // start after the scrub.
    QProcess child;
    child.start(u"/usr/bin/env"_s, {});
    ASSERT_TRUE(child.waitForFinished(quenby::test::untilDoneMs));
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    // Also proves that the child printed something; with empty output the loop below would pass
    // without checking a line.
    EXPECT_TRUE(output.contains(u"CLAUDE_CONFIG=kept"_s));
    for (const QString &line : output.split(u'\n', Qt::SkipEmptyParts)) {
        SCOPED_TRACE(line.toStdString());
        // The name ends at the first "=", so a later one inside the value does no harm.
        EXPECT_FALSE(ProcessEnvironment::isSessionMarker(line.section(u'=', 0, 0)));
    }
}

} // namespace
