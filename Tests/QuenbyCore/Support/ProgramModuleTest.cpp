/*
 * Checks where a module file is looked for: pathsBeside gives two candidates for an executable's
 * folder, and firstPresent picks the earliest one that is there as a file, or an empty string. One
 * temporary tree is changed step by step, so each expectation depends on the files made or removed
 * before it.
 */
#include "Support/ProgramModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

TEST(ProgramModuleTest, LooksBesideTheExecutableThenInItsInstallationsLibraryFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString bin = root.filePath(u"bin"_s);
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QDir().mkpath(root.filePath(u"lib/larkwell"_s)));
    const QStringList paths = ProgramModule::pathsBeside(bin, u"part.so");
    ASSERT_EQ(paths.size(), 2);
    EXPECT_EQ(paths.at(0), bin + u"/part.so"_s);
    // cleanPath folds any ".." steps, so this compares the place the path leads to and not its
    // spelling.
    EXPECT_EQ(QDir::cleanPath(paths.at(1)), root.filePath(u"lib/larkwell/part.so"_s));

    // Nothing there: nothing to open.
    EXPECT_TRUE(ProgramModule::firstPresent(paths).isEmpty());
    // Installed: the library folder's copy.
    QFile installed(root.filePath(u"lib/larkwell/part.so"_s));
    // Opening for writing creates the file, and an empty one is enough: being present is what
    // counts, not being loadable.
    ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
    installed.close();
    EXPECT_EQ(QDir::cleanPath(ProgramModule::firstPresent(paths)), installed.fileName());
    // A build tree's copy beside the executable comes first.
    QFile beside(bin + u"/part.so"_s);
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    beside.close();
    EXPECT_EQ(ProgramModule::firstPresent(paths), beside.fileName());
    // A folder of that name is no module.
    ASSERT_TRUE(QFile::remove(beside.fileName()));
    ASSERT_TRUE(QDir().mkpath(beside.fileName()));
    EXPECT_EQ(QDir::cleanPath(ProgramModule::firstPresent(paths)), installed.fileName());
}

TEST(ProgramModuleTest, KnowsTheRunningExecutablesFolderBeforeAnyApplicationObject)
{
    EXPECT_EQ(ProgramModule::executableFolder(), QCoreApplication::applicationDirPath());
}

} // namespace
} // namespace quenby::test
