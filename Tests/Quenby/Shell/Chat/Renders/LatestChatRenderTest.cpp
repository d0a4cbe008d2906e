/*
 * Tests the pictures drawn by --render-chat-latest: their names, then a real run into a folder,
 * then a run into a folder that does not exist. The pictures are loaded in the order of names(),
 * and the later comparisons pick them by that position: rest and hover in light, then rest and
 * hover in dark.
 */
#include "Shell/Chat/Renders/LatestChatRender.h"

#include "Quenby/Shell/Chat/ChatCheckRuns.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

TEST(LatestChatRenderTest, FourPicturesOfTheRestAndHoverLooksLightThenDark)
{
    EXPECT_EQ(LatestChatRender::names(),
        QStringList({ u"chat-latest-rest-light.png"_s, u"chat-latest-hover-light.png"_s, u"chat-latest-rest-dark.png"_s,
            u"chat-latest-hover-dark.png"_s }));
}

TEST(LatestChatRenderTest, TheExecutableDrawsFourPicturesOf660By340PixelsReplacingWhatWasThere)
{
    TempDir folder;
    // Something already at one of the names is replaced, not kept.
    {
        QFile old(folder.filePath(u"chat-latest-rest-dark.png"_s));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The file is closed when this block ends, so these bytes are in place before the run
        // starts.
        old.write("not a picture");
    }
    const LarkwellRun::Outcome run = LarkwellRun::run({ u"--render-chat-latest"_s, folder.filePath(QString()) });
    EXPECT_EQ(run.exit, 0) << run.story();
    QList<QImage> pictures;
    for (const QString &name : LatestChatRender::names()) {
        SCOPED_TRACE(name.toStdString());
        const QImage picture(folder.filePath(name), "PNG");
        // The text written above cannot load as a PNG, so a leftover file would be a null picture
        // here. Stopping at once also keeps the at() calls below within the list.
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(660, 340));
        pictures.append(picture);
    }
    // Four files in all: the old one was replaced under its own name and nothing extra was left
    // beside the pictures.
    EXPECT_EQ(QDir(folder.filePath(QString())).entryList(QDir::Files).size(), 4);
    // Each look draws a picture of its own: hover differs from rest, dark from light.
    EXPECT_NE(pictures.at(0), pictures.at(1));
    EXPECT_NE(pictures.at(2), pictures.at(3));
    EXPECT_NE(pictures.at(0), pictures.at(2));
    // The dark ground is darker than the light one.
    EXPECT_LT(qGray(pictures.at(2).pixel(2, 2)), qGray(pictures.at(0).pixel(2, 2)));
}

TEST(LatestChatRenderTest, AMissingFolderExitsOneAndWritesNothing)
{
    TempDir folder;
    const QString missing = folder.filePath(u"missing"_s);
    const LarkwellRun::Outcome run = LarkwellRun::run({ u"--render-chat-latest"_s, missing });
    EXPECT_EQ(run.exit, 1) << run.story();
    // The run must not create the folder it was given, nor, as the next line checks, leave
    // anything beside it.
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(QDir(folder.filePath(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
} // namespace quenby::test
