/*
 * Covers the two ways a folder reaches the sheet: through a chooser that may be cancelled, and
 * through a drop. Both run on real folders in a temporary directory, and the chooser is a
 * coroutine that stands in for the system's dialog.
 */
#include "Shell/SkillSheet/SkillFolders.h"

#include "Library/SkillDraft.h"

#include "Support/RunTask.h"
#include "Support/TempDir.h"

#include <QDir>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

QByteArray folderSkillText(const QByteArray &name)
{
    return "---\nname: " + name + "\ndescription: Checks things.\n---\nDo it.\n";
}

TEST(SkillFoldersTest, ChoosingReadsTheChosenFolderAndACancelGivesNone)
{
    const TempDir folder;
    folder.write(u"SKILL.md"_s, folderSkillText("picked"));
    int asked = 0;
    std::optional<QString> answer = folder.path();
    // The captures are references, so the chooser gives whatever `answer` holds when it is called.
    // Resetting `answer` further down turns the same chooser into a cancelled one, and `asked`
    // shows that each call to choose asks just once.
    const SkillFolders::Chooser chooser = [&]() -> QCoro::Task<std::optional<QString>> {
        ++asked;
        co_return answer;
    };
    const std::optional<SkillDraft::Upload> chosen = runTask(SkillFolders::choose(chooser));
    ASSERT_TRUE(chosen.has_value());
    ASSERT_EQ(chosen->skills.size(), 1);
    EXPECT_EQ(chosen->skills.first().name, u"picked"_s);

    answer.reset();
    EXPECT_EQ(runTask(SkillFolders::choose(chooser)), std::nullopt);
    EXPECT_EQ(asked, 2);
}

TEST(SkillFoldersTest, ADropGivesItsFirstLocalFolder)
{
    const TempDir folder;
    const QString file = folder.write(u"note.txt"_s, "x");
    QDir(folder.path()).mkpath(u"first"_s);
    QDir(folder.path()).mkpath(u"second"_s);
    // The last case puts a web address and a plain file ahead of two folders: both are passed
    // over, and of the folders the earlier one wins.
    const struct
    {
        const char *name;
        QList<QUrl> urls;
        std::optional<QString> folder;
    } cases[] = {
        { "none", {}, std::nullopt },
        { "web", { QUrl(u"https://example.com/skills"_s) }, std::nullopt },
        { "file only", { QUrl::fromLocalFile(file) }, std::nullopt },
        { "first folder",
            { QUrl(u"https://example.com"_s), QUrl::fromLocalFile(file),
                QUrl::fromLocalFile(folder.filePath(u"first"_s)), QUrl::fromLocalFile(folder.filePath(u"second"_s)) },
            folder.filePath(u"first"_s) },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        QMimeData data;
        data.setUrls(entry.urls);
        EXPECT_EQ(SkillFolders::droppedFolder(data), entry.folder);
    }
}

} // namespace
