/*
 * Runs the sign-in file choice with a scripted picker and checks which answers come back as bytes.
 * Regular files of up to 65,536 bytes are read, an empty one included; other paths and a cancelled
 * choice give nothing. The fixture writes its files into a temporary folder it owns, and the cases
 * compare whether there is a result and how long it is.
 */
#include "Shell/Credentials/CredentialFiles.h"

#include "Support/RunTask.h"
#include "Support/ScriptedFilePicker.h"
#include "Support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

class CredentialFilesTest : public ::testing::Test
{
protected:
    QString write(const QString &name, qint64 size)
    {
        const QString path = QDir(folder.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The QFile destructor flushes and closes on return, so the full size is on disk before
        // the path is handed to the picker.
        file.write(QByteArray(size, 'a'));
        return path;
    }

    // An answer of nullopt plays a cancelled dialog. The list of prompts must hold a single entry,
    // so each call also shows that the picker was asked exactly once.
    std::optional<QByteArray> chooseAnswering(std::optional<QString> answer)
    {
        auto picker = std::make_shared<test::ScriptedFilePicker>();
        picker->answers.append(std::move(answer));
        std::optional<QByteArray> read = test::runTask(CredentialFiles::choose(picker));
        EXPECT_EQ(picker->asked, QStringList { u"Choose the sign-in file"_s });
        return read;
    }

    test::TempDir folder;
};

TEST_F(CredentialFilesTest, TakesARegularFileUpToTheLimitAndNothingElse)
{
    const QString fifo = QDir(folder.path()).filePath(u"pipe"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case
    {
        const char *what;
        std::optional<QString> path;
        std::optional<qint64> size;
    };
    const Case cases[] = {
        { "exactly the limit", write(u"auth.json"_s, 65'536), 65'536 },
        { "one byte over", write(u"big.json"_s, 65'537), std::nullopt },
        { "empty", write(u"empty.json"_s, 0), 0 },
        // Nobody writes to the pipe: reading it would never end.
        { "a pipe", fifo, std::nullopt },
        { "a device", u"/dev/zero"_s, std::nullopt },
        { "a folder", folder.path(), std::nullopt },
        { "missing", QDir(folder.path()).filePath(u"gone.json"_s), std::nullopt },
        { "cancelled", std::nullopt, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QByteArray> read = chooseAnswering(c.path);
        ASSERT_EQ(read.has_value(), c.size.has_value());
        if (read) {
            EXPECT_EQ(read->size(), *c.size);
        }
    }
}

TEST_F(CredentialFilesTest, WithoutAPickerNothingIsChosen)
{
    EXPECT_FALSE(test::runTask(CredentialFiles::choose(nullptr)));
}

} // namespace
} // namespace quenby
