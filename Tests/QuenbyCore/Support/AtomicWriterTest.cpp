/*
 * Checks that a file written through AtomicWriter or AtomicFile appears under its name whole or
 * not at all. Each test works in its own TempDir, then reads back the contents and lists the
 * folder, so a stray temporary file fails the test as surely as wrong text does. Two small helpers
 * turn a thrown PosixError into a number and a folder into a sorted list of names.
 */
#include "Support/AtomicWriter.h"

#include "Support/AtomicFile.h"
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

// Gives 0 when the call returns normally, so one comparison covers both success and a given errno.
// An exception of another type passes through and fails the test.
int atomicWriterErrorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const PosixError &error) {
        return error.errorNumber();
    }
    return 0;
}

// Hidden and System bring in dot files and broken links, which a plain listing would leave out;
// sorting by name makes the list comparable as it stands.
QStringList atomicWriterNames(const test::TempDir &dir)
{
    return QDir(dir.path())
        .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(AtomicWriterTest, ALinkAtTheNameIsRefusedOrReplacedButNeverWrittenThrough)
{
    const struct
    {
        const char *name;
        AtomicWriter::LinkAtPath link;
        int error;
        bool linkRemains;
    } cases[] = {
        { "refused", AtomicWriter::LinkAtPath::refuse, ELOOP, true },
        { "replaced", AtomicWriter::LinkAtPath::replace, 0, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString victim = dir.write(u"victim"_s, "the person's own");
        const QString path = dir.filePath(u"out"_s);
        ASSERT_TRUE(QFile::link(victim, path));

        EXPECT_EQ(atomicWriterErrorOf([&] { AtomicWriter::replace(path, "planted", std::nullopt, c.link); }), c.error);
        EXPECT_EQ(dir.read(u"victim"_s), "the person's own");
        EXPECT_EQ(QFileInfo(path).isSymLink(), c.linkRemains);
        if (!c.linkRemains) {
            EXPECT_EQ(dir.read(u"out"_s), "planted");
        }
        EXPECT_EQ(atomicWriterNames(dir), (QStringList { u"out"_s, u"victim"_s }));
    }
}

TEST(AtomicWriterTest, ALinkPlantedWhileWritingIsRefusedAtCommit)
{
    test::TempDir dir;
    const QString victim = dir.write(u"victim"_s, "the person's own");
    const QString path = dir.filePath(u"out"_s);
    {
        AtomicWriter writer(path, std::nullopt, AtomicWriter::LinkAtPath::refuse);
        writer.write("planted");
        // The link is made after the writer was constructed on a free name, so the ELOOP below can
        // only come from commit().
        ASSERT_TRUE(QFile::link(victim, path));
        EXPECT_EQ(atomicWriterErrorOf([&] { writer.commit(); }), ELOOP);
    }
    EXPECT_EQ(dir.read(u"victim"_s), "the person's own");
    EXPECT_EQ(atomicWriterNames(dir), (QStringList { u"out"_s, u"victim"_s }));
}

TEST(AtomicWriterTest, TheFileTakesItsNameOnlyWhenCommittedAndAnAbandonedOneLeavesNothing)
{
    test::TempDir dir;
    // The old text is longer than the new, so writing over it in place without truncating would
    // leave a visible tail.
    const QString path = dir.write(u"out"_s, "an older and longer file");
    {
        AtomicWriter writer(path, std::nullopt, AtomicWriter::LinkAtPath::refuse);
        writer.write("new");
        EXPECT_EQ(dir.read(u"out"_s), "an older and longer file");
    }
    EXPECT_EQ(dir.read(u"out"_s), "an older and longer file");
    EXPECT_EQ(atomicWriterNames(dir), QStringList { u"out"_s });

    AtomicWriter writer(path, std::nullopt, AtomicWriter::LinkAtPath::refuse);
    writer.write("new");
    writer.commit();
    EXPECT_EQ(dir.read(u"out"_s), "new");
    EXPECT_EQ(atomicWriterNames(dir), QStringList { u"out"_s });
}

TEST(AtomicWriterTest, AnExactModeIsKeptAndOtherwiseTheUmaskDecides)
{
    test::TempDir dir;
    // The umask belongs to the whole process, so it is put back before any assertion can leave the
    // test early. With 022, a usual creation mode of 0666 becomes 0644.
    const mode_t mask = ::umask(022);
    AtomicFile::write(dir.filePath(u"private"_s), "x", 0600);
    AtomicFile::writeOutput(dir.filePath(u"plain"_s), "x");
    ::umask(mask);
    struct stat status
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(u"private"_s)).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(u"plain"_s)).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
}
