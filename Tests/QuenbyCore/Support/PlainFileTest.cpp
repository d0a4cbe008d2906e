/*
 * Checks that making a folder path and writing a file report the system's own error number. Both
 * tests pass their calls through errorOf, which turns a thrown PosixError into a number to
 * compare, with 0 for success, and work inside a temporary folder.
 */
#include "Support/PlainFile.h"

#include "Support/PosixError.h"
#include "Support/TempDir.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The error number a call throws, or 0 when it succeeds.
int errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const PosixError &error) {
        return error.errorNumber();
    }
    return 0;
}

} // namespace

TEST(PlainFileTest, MakePathMakesParentsAndRefusesFiles)
{
    test::TempDir temp;
    const QString file = temp.write(u"plain"_s, "x");
    // The rows share one folder and run in order: the first makes a/b/c, so a/b is already there
    // for the second.
    const struct
    {
        QString folder;
        int error;
    } cases[] = {
        { temp.filePath(u"a/b/c"_s), 0 },
        { temp.filePath(u"a/b"_s), 0 }, // exists already
        { temp.path(), 0 },
        { file, ENOTDIR },
        { file + u"/below"_s, ENOTDIR },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        EXPECT_EQ(errorOf([&] { PlainFile::makePath(c.folder); }), c.error);
        if (c.error == 0) {
            EXPECT_TRUE(QFileInfo(c.folder).isDir());
        }
    }
    EXPECT_EQ(temp.read(u"plain"_s), "x");
}

TEST(PlainFileTest, WriteReplacesInPlaceAndReportsTheSystemsError)
{
    test::TempDir temp;
    // The old text is longer on purpose: without truncation, writing "new" would leave "newuch
    // longer older text".
    const QString path = temp.write(u"note.txt"_s, "a much longer older text");
    EXPECT_EQ(errorOf([&] { PlainFile::write(path, "new"); }), 0);
    EXPECT_EQ(temp.read(u"note.txt"_s), "new");
    EXPECT_EQ(errorOf([&] { PlainFile::write(temp.filePath(u"missing/note.txt"_s), "x"); }), ENOENT);
    EXPECT_EQ(errorOf([&] { PlainFile::write(temp.path(), "x"); }), EISDIR);
}
