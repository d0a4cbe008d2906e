#include "ImportProviderCommand.h"

#include "Runtimes/AgentAdapterRegistry.h"
#include "Runtimes/AgentAdapters.h"
#include "Runtimes/MigrationFailure.h"
#include "Runtimes/ProviderHome.h"
#include "Runtimes/ProviderHomeImportReport.h"
#include "Support/SourceTree.h"

#include "Support/ScopedEnvironment.h"
#include "Support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const AgentAdapterRegistry &importCommandCatalogue()
{
    static const AgentAdapterRegistry registry
        = AgentAdapters::load(SourceTree::root() + u"/Resources/AgentAdapters.json"_s);
    return registry;
}

QStringList importCommandEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(ImportProviderCommandTest, HomeInUseIsTheSettingsFolderSoNothingIsCopied)
{
    TempDir home;
    ScopedEnvironment environment;
    environment.set("HOME", QFile::encodeName(home.path()));
    home.write(u".claude/settings.json"_s, "{}");
    home.write(u".claude/agents/reviewer.md"_s, "review");
    const QString reportPath = home.filePath(u"report.json"_s);

    QString message;
    const int status = ImportProviderCommand::run(
        importCommandCatalogue(), u"claude"_s, reportPath, ProviderHome::userHome(), message);

    EXPECT_EQ(status, 1);
    EXPECT_EQ(message, MigrationFailure(MigrationFailure::sameDirectory).userText());
    EXPECT_FALSE(QFileInfo::exists(reportPath));
    EXPECT_EQ(importCommandEntries(home.filePath(u".claude"_s)), (QStringList { u"agents"_s, u"settings.json"_s }));
    EXPECT_EQ(importCommandEntries(home.filePath(u".claude/agents"_s)), QStringList { u"reviewer.md"_s });
}

TEST(ImportProviderCommandTest, ImportIntoAnotherHomeWritesTheReportTwice)
{
    TempDir home;
    home.write(u".claude/agents/reviewer.md"_s, "review");
    home.write(u".claude/projects/p/log.jsonl"_s, "{}");
    home.write(u".agents/skills/tidy/SKILL.md"_s, "tidy");
    const QString inUse = home.filePath(u"Larkwell/.larkwell/agents/claude"_s);
    const QString reportPath = home.filePath(u"report.json"_s);
    // A link left at the report's name in the home is replaced, not written through.
    home.write(u"victim"_s, "victim");
    QDir().mkpath(inUse);
    ASSERT_TRUE(QFile::link(home.filePath(u"victim"_s), inUse + u'/' + ProviderHome::ImportReport::fileName));

    QString message;
    const int status = ImportProviderCommand::run(importCommandCatalogue(), u"claude"_s, reportPath,
        QUrl::fromLocalFile(home.path()), QUrl::fromLocalFile(inUse), message);

    ASSERT_EQ(status, 0) << message.toStdString();
    EXPECT_TRUE(message.isEmpty());
    const ProviderHome::ImportReport report = ProviderHome::ImportReport::decode(home.read(u"report.json"_s));
    EXPECT_EQ(report.files, 1);
    EXPECT_EQ(report.bytes, 6);
    EXPECT_EQ(report.skipped, 1);
    EXPECT_EQ(ProviderHome::ImportReport::decode(
                  home.read(u"Larkwell/.larkwell/agents/claude/"_s + ProviderHome::ImportReport::fileName)),
        report);
    EXPECT_EQ(home.read(u"Larkwell/.larkwell/agents/claude/agents/reviewer.md"_s), "review");
    EXPECT_EQ(home.read(u"Larkwell/.larkwell/agents/claude/skills/tidy/SKILL.md"_s), "tidy");
    EXPECT_EQ(home.read(u"victim"_s), "victim");
    EXPECT_FALSE(QFileInfo(inUse + u'/' + ProviderHome::ImportReport::fileName).isSymLink());
}

TEST(ImportProviderCommandTest, UnknownRuntimeAndUnwritableReportFail)
{
    TempDir home;
    home.write(u".claude/agents/reviewer.md"_s, "review");
    struct Case
    {
        const char *name;
        QString runtime;
        QString reportPath;
        int status;
        QString inMessage;
    };
    const QList<Case> cases {
        { "unknown runtime", u"nope"_s, home.filePath(u"r.json"_s), 2, u"claude"_s },
        { "report in a missing folder", u"claude"_s, home.filePath(u"missing/r.json"_s), 1,
            home.filePath(u"missing/r.json"_s) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString message;
        EXPECT_EQ(ImportProviderCommand::run(importCommandCatalogue(), c.runtime, c.reportPath,
                      QUrl::fromLocalFile(home.path()), QUrl::fromLocalFile(home.filePath(u"in-use"_s)), message),
            c.status);
        EXPECT_TRUE(message.contains(c.inMessage)) << message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.reportPath));
    }
}

} // namespace
