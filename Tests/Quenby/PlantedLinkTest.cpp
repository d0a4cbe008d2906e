// Every file written at a path the person names (renders, check reports, the import report,
// the tour's animation) may lie in a folder another user can write: a link planted there must
// be refused, and the file it points at left as it was; a pipe planted there must be refused
// and get nothing. A check that fails writes its report the same way.
#include "Dictation/Renders/CaptureStartupCheck.h"
#include "Dictation/Renders/InteractionCheck.h"
#include "EntryChecks.h"
#include "Onboarding/AnimatedGifFile.h"
#include "Runtimes/ProviderHomeImportReport.h"
#include "Shell/Renders/LaunchRender.h"

#include "Support/JSONValue.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/PlainFile.h"
#include "Support/PosixError.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace std::chrono_literals;

namespace {

// Writes at the path; true when the writer says it wrote.
using PlantedLinkWriter = std::function<bool(const QString &path)>;

bool plantedLinkGif(const QString &path)
{
    AnimatedGifFile file(path, QSize(4, 4));
    QImage frame(QSize(4, 4), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::red);
    return file.add(frame, 50ms) && file.finish();
}

struct PlantedLinkCase
{
    const char *writer;
    PlantedLinkWriter write;
    // The failing checks (the interaction check off an X server, the input start-up check with
    // no sound server) still write their reports.
    bool reportsWriting;
};

// The input start-up check, either way, with no sound server to reach: its failure report.
PlantedLinkWriter plantedLinkStartupCheck(bool production)
{
    return [production](const QString &path) {
        test::TempDir folder;
        const CaptureStartupCheck::Options options {
            .sound = { u"unix:"_s + folder.filePath(u"no-such-server"_s) },
            .defaults = std::make_shared<MemoryDefaultsStore>(),
            .pause = [](std::chrono::milliseconds, std::stop_token stop) { return pauseFor(0ms, std::move(stop)); },
        };
        return test::runTask(production ? CaptureStartupCheck::runProduction(path, options)
                                        : CaptureStartupCheck::run(path, options))
            == 0;
    };
}

QList<PlantedLinkCase> plantedLinkWriters(const QImage &picture)
{
    return {
        { "render", [picture](const QString &path) { return !LaunchRender::writeFile(picture, path); }, true },
        { "check report",
            [](const QString &path) {
                return !EntryChecks::writeReport({ { u"passed"_s, JSONValue(true) } }, path);
            },
            true },
        { "import report", [](const QString &path) { return !ProviderHome::ImportReport().write(path); }, true },
        { "tour animation", plantedLinkGif, true },
        { "exported picture",
            [](const QString &path) {
                try {
                    PlainFile::write(path, "exported");
                } catch (const PosixError &) {
                    return false;
                }
                return true;
            },
            true },
        { "interaction check", [](const QString &path) { return test::runTask(InteractionCheck::run(path)) == 0; },
            false },
        { "input start-up check, failing", plantedLinkStartupCheck(false), false },
        { "input start-up check the production way, failing", plantedLinkStartupCheck(true), false },
    };
}

QImage plantedLinkPicture()
{
    QImage picture(QSize(4, 4), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    return picture;
}

} // namespace

TEST(PlantedLinkTest, EveryWriterOfANamedPathRefusesALinkPlantedThere)
{
    for (const PlantedLinkCase &c : plantedLinkWriters(plantedLinkPicture())) {
        SCOPED_TRACE(c.writer);
        test::TempDir dir;
        ASSERT_TRUE(dir.isValid());

        // The writer works where nothing stands in its way, so the refusal below is its own.
        const QString plain = dir.filePath(u"plain"_s);
        EXPECT_EQ(c.write(plain), c.reportsWriting);
        EXPECT_GT(QFileInfo(plain).size(), 0);
        ASSERT_TRUE(QFile::remove(plain));

        const QString victim = dir.write(u"victim"_s, "the person's own");
        const QString planted = dir.filePath(u"planted"_s);
        ASSERT_TRUE(QFile::link(victim, planted));
        EXPECT_FALSE(c.write(planted));
        EXPECT_EQ(dir.read(u"victim"_s), "the person's own");
        EXPECT_TRUE(QFileInfo(planted).isSymLink());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name),
            (QStringList { u"planted"_s, u"victim"_s }));
    }
}

TEST(PlantedLinkTest, EveryWriterOfANamedPathRefusesAPipePlantedThereAndSendsItNothing)
{
    for (const PlantedLinkCase &c : plantedLinkWriters(plantedLinkPicture())) {
        SCOPED_TRACE(c.writer);
        test::TempDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString planted = dir.filePath(u"planted"_s);
        const QByteArray name = QFile::encodeName(planted);
        ASSERT_EQ(::mkfifo(name.constData(), 0666), 0);
        // The other user's end is open, so a writer that opened the pipe would not wait for
        // it: what it wrote would be there to read.
        const int reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);

        EXPECT_FALSE(c.write(planted));
        char byte = 0;
        EXPECT_LE(::read(reader, &byte, 1), 0);
        ::close(reader);
        struct stat status
        {
        };
        ASSERT_EQ(::lstat(name.constData(), &status), 0);
        EXPECT_TRUE(S_ISFIFO(status.st_mode));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList { u"planted"_s }));
    }
}
