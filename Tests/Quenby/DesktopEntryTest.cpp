#include "DesktopEntry.h"

#include "Support/SourceTree.h"
#include "Support/TempDir.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::TempDir;

namespace {

// Points the user's data and configuration folders at a temporary folder for one test.
class XdgHome
{
public:
    XdgHome()
        : m_data(qgetenv("XDG_DATA_HOME"))
        , m_config(qgetenv("XDG_CONFIG_HOME"))
        , m_hadData(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
        , m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(u"data"_s)));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u"config"_s)));
    }

    ~XdgHome()
    {
        restore("XDG_DATA_HOME", m_hadData, m_data);
        restore("XDG_CONFIG_HOME", m_hadConfig, m_config);
    }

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

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(DesktopEntryTest, WritesTheExecutableAsTheDesktopEntryFormatAsks)
{
    struct Case
    {
        QString executable;
        std::optional<QString> program;
    };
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
    const QByteArray expected = readAll(packaged);
    ASSERT_FALSE(expected.isEmpty()) << packaged.toStdString();
    EXPECT_EQ(DesktopEntry::contents(u"larkwell"_s), QString::fromUtf8(expected));

    const QString text = DesktopEntry::contents(u"/opt/larkwell/bin/larkwell"_s).value_or(QString());
    EXPECT_TRUE(text.contains(u"\nExec=/opt/larkwell/bin/larkwell %u\n"_s));
    EXPECT_TRUE(text.contains(u"\nMimeType=x-scheme-handler/com.ostwyn.quenby;\n"_s));
}

TEST(DesktopEntryTest, InstallsIntoTheUsersApplicationsFolder)
{
    XdgHome xdg;
    const QString target = xdg.home.filePath(u"data/applications/larkwell.desktop"_s);
    EXPECT_EQ(DesktopEntry::path(), target);

    ASSERT_TRUE(DesktopEntry::install(u"/opt/larkwell/bin/larkwell"_s));
    EXPECT_EQ(QString::fromUtf8(readAll(target)), DesktopEntry::contents(u"/opt/larkwell/bin/larkwell"_s));

    // The same text is not written again.
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-2);
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(DesktopEntry::install(u"/opt/larkwell/bin/larkwell"_s));
    EXPECT_EQ(QFileInfo(target).lastModified().toUTC().toSecsSinceEpoch(), old.toSecsSinceEpoch());

    // A moved executable is written anew.
    ASSERT_TRUE(DesktopEntry::install(u"/home/ada/larkwell"_s));
    EXPECT_EQ(QString::fromUtf8(readAll(target)), DesktopEntry::contents(u"/home/ada/larkwell"_s));
}

TEST(DesktopEntryTest, InstallsNothingForAnExecutableItCannotName)
{
    XdgHome xdg;
    EXPECT_FALSE(DesktopEntry::install(u"/opt/new\nline/larkwell"_s));
    EXPECT_FALSE(QFileInfo::exists(DesktopEntry::path()));
}
