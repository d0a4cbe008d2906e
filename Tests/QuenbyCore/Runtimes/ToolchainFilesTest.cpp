/*
 * These tests run ToolchainFiles against a temporary folder and check what is left on disk:
 * contents, permission bits, folder entries and link targets. Writing, making folders and removing
 * trees each get one test. Failing calls go through a helper that turns a thrown PosixError into
 * its errno, so a test can compare the exact cause.
 */
#include "Runtimes/ToolchainFiles.h"

#include "Support/PosixError.h"
#include "Support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

mode_t toolchainFileMode(const QString &path)
{
    struct stat status
    {
    };
    // lstat reports on a link itself instead of its target. A path that cannot be read gives 0,
    // which matches none of the modes expected below.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

int toolchainFilesError(const std::function<void()> &work)
{
    try {
        work();
    } catch (const PosixError &error) {
        return error.errorNumber();
    }
    // Zero stands for work that threw nothing, so a missing error fails the comparison with an
    // errno.
    return 0;
}

TEST(ToolchainFilesTest, AtomicWriteReplacesTheFileWithTheModeAskedFor)
{
    const test::TempDir dir;
    const QString path = dir.write(u"f/file"_s, "old contents");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    // The file starts as 0604, which is neither mode in the list, so a write that kept the old
    // permissions would fail.
    for (const mode_t mode : { mode_t(0600), mode_t(0755) }) {
        SCOPED_TRACE(mode);
        ToolchainFiles::writeAtomically(path, "new", mode);
        EXPECT_EQ(dir.read(u"f/file"_s), QByteArray("new"));
        EXPECT_EQ(toolchainFileMode(path), mode);
        // Hidden entries are listed too, so a leftover temporary file would show up.
        EXPECT_EQ(QDir(dir.filePath(u"f"_s)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { u"file"_s });
    }
    // The parent folder is not created by the write.
    EXPECT_EQ(
        toolchainFilesError([&] { ToolchainFiles::writeAtomically(dir.filePath(u"none/file"_s), "x", 0600); }), ENOENT);
}

TEST(ToolchainFilesTest, FoldersAreMadePrivateWithTheirParents)
{
    const test::TempDir dir;
    ToolchainFiles::makeFolder(dir.filePath(u"a/b/c"_s));
    for (const QString &folder : { u"a"_s, u"a/b"_s, u"a/b/c"_s })
        EXPECT_EQ(toolchainFileMode(dir.filePath(folder)), mode_t(0700)) << qPrintable(folder);
    // Making a folder that already exists must pass quietly, as a throw here would fail the test.
    ToolchainFiles::makeFolder(dir.filePath(u"a/b/c"_s));
    dir.write(u"file"_s, "x");
    EXPECT_EQ(toolchainFilesError([&] { ToolchainFiles::makeFolder(dir.filePath(u"file/sub"_s)); }), ENOTDIR);
}

TEST(ToolchainFilesTest, RemovingATreeLeavesWhatItsLinksPointAt)
{
    const test::TempDir dir;
    dir.write(u"outside/keep.txt"_s, "kept");
    dir.write(u"tree/sub/file"_s, "x");
    ASSERT_TRUE(QFile::link(dir.filePath(u"outside"_s), dir.filePath(u"tree/sub/folder-link"_s)));
    ASSERT_TRUE(QFile::link(dir.filePath(u"outside/keep.txt"_s), dir.filePath(u"tree/file-link"_s)));
    ASSERT_TRUE(QFile::link(dir.filePath(u"outside"_s), dir.filePath(u"top-link"_s)));

    ToolchainFiles::removeTree(dir.filePath(u"tree"_s));
    // Here the path to remove is itself a link, so the link has to go and its folder has to stay.
    ToolchainFiles::removeTree(dir.filePath(u"top-link"_s));
    ToolchainFiles::removeTree(dir.filePath(u"never-there"_s));
    EXPECT_FALSE(ToolchainFiles::exists(dir.filePath(u"tree"_s)));
    EXPECT_FALSE(ToolchainFiles::exists(dir.filePath(u"top-link"_s)));
    EXPECT_EQ(dir.read(u"outside/keep.txt"_s), QByteArray("kept"));
}

} // namespace
