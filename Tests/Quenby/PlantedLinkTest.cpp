// Every file written at a path the person names (renders, check reports, the import report,
// the tour's animation) may lie in a folder another user can write: a link planted there must
// be refused, and the file it points at left as it was.
#include "Dictation/Renders/InteractionCheck.h"
#include "EntryChecks.h"
#include "Onboarding/AnimatedGifFile.h"
#include "Runtimes/ProviderHomeImportReport.h"
#include "Shell/Renders/LaunchRender.h"

#include "Support/JSONValue.h"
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

} // namespace

TEST(PlantedLinkTest, EveryWriterOfANamedPathRefusesALinkPlantedThere)
{
    QImage picture(QSize(4, 4), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    const struct
    {
        const char *writer;
        PlantedLinkWriter write;
        // The interaction check always fails off an X server, but its report is still written.
        bool reportsWriting;
    } cases[] = {
        { "render", [&](const QString &path) { return !LaunchRender::writeFile(picture, path); }, true },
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
    };
    for (const auto &c : cases) {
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
