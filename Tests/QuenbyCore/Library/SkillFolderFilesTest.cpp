/*
 * Checks how a folder on disk becomes a map from relative path to read result, and how that map
 * turns into skills. The tests write real files into a TempDir, run SkillFolderFiles::read or
 * readFile over them and compare the contents, where an absent content means binary. Two tests
 * pass the map on to SkillDraft::uploaded to see which skills and problems come out. Links are not
 * followed, and large files and large folders are cut at a limit.
 */
#include "Library/SkillFolderFiles.h"

#include "Library/SkillDraft.h"

#include "Support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using Reads = QMap<QString, SkillDraft::Read>;

QByteArray folderSkillText(const QByteArray &name)
{
    return "---\nname: " + name + "\ndescription: Checks things.\n---\nDo it.\n";
}

// The smallest PNG there is: its signature and header hold bytes that are not UTF-8.
QByteArray folderPngBytes()
{
    return QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489");
}

TEST(SkillFolderFilesTest, ReadsTextAndPassesOverHiddenNamesLinksAndPipes)
{
    const TempDir outside;
    const QString secret = outside.write(u"secret.txt"_s, "not yours");
    const TempDir folder;
    folder.write(u"SKILL.md"_s, folderSkillText("tidy"));
    folder.write(u"scripts/check.sh"_s, "#!/bin/sh\necho ok\n");
    folder.write(u"docs/deep/er/note.md"_s, "three down");
    folder.write(u".env"_s, "TOKEN=1");
    folder.write(u".git/config"_s, "[core]");
    folder.write(u"docs/.cache/x.txt"_s, "hidden inside");
    ASSERT_TRUE(QFile::link(secret, folder.filePath(u"linked.txt"_s)));
    ASSERT_TRUE(QFile::link(outside.path(), folder.filePath(u"linked-folder"_s)));
    // A pipe nobody writes to: an ordinary read would wait on it for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(u"pipe"_s)).constData(), 0600), 0);

    const Reads reads = SkillFolderFiles::read(folder.path());
    // The map orders its keys by QString comparison, which puts upper case first, so SKILL.md
    // comes before docs. Comparing the whole key list also proves that hidden entries, links and
    // the pipe leave no entry at all, not even a binary one.
    EXPECT_EQ(reads.keys(), QStringList({ u"SKILL.md"_s, u"docs/deep/er/note.md"_s, u"scripts/check.sh"_s }));
    EXPECT_EQ(reads.value(u"docs/deep/er/note.md"_s), SkillDraft::Read::text(u"three down"_s));

    // A trailing slash and a roundabout path name the same folder.
    const QString roundabout = folder.path() + u"/docs/../"_s;
    EXPECT_EQ(SkillFolderFiles::read(roundabout), reads);
    // A missing folder and a path to a plain file both give an empty map, with nothing to tell the
    // two apart.
    EXPECT_TRUE(SkillFolderFiles::read(folder.filePath(u"missing"_s)).isEmpty());
    EXPECT_TRUE(SkillFolderFiles::read(folder.filePath(u"SKILL.md"_s)).isEmpty());
}

TEST(SkillFolderFilesTest, AnEntrySwappedForALinkBetweenListingAndOpeningBringsNothingFromOutside)
{
    const struct
    {
        const char *name;
        QString swapped;
        QString outside;
    } cases[] = {
        { "a folder", u"docs"_s, u"docs/secret.txt"_s },
        { "a file", u"docs/note.md"_s, u"docs/note.md"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir outside;
        const QString secret = outside.write(u"secret.txt"_s, "not yours");
        ASSERT_TRUE(QFile::setPermissions(secret, QFile::ReadOwner | QFile::WriteOwner));
        const TempDir folder;
        folder.write(u"SKILL.md"_s, folderSkillText("tidy"));
        folder.write(u"docs/note.md"_s, "mine");
        // Shares its name with the file outside. If read followed a swapped docs link, this key
        // would come back holding "not yours".
        folder.write(u"docs/secret.txt"_s, "also mine");
        const QString target = c.swapped == u"docs"_s ? outside.path() : secret;
        bool swapped = false;
        const Reads reads = SkillFolderFiles::read(folder.path(), [&](const QString &relative) {
            // Calls for other entries, and any repeat for this one, must leave the folder alone: a
            // second rename would move the link itself.
            if (relative != c.swapped || swapped)
                return;
            swapped = true;
            const QString at = folder.filePath(relative);
            // A failed ASSERT here leaves only the lambda, so read and the checks after it still
            // run.
            ASSERT_TRUE(QFile::rename(at, at + u".moved"_s));
            ASSERT_TRUE(QFile::link(target, at));
        });
        // Guards against an empty pass: if the callback never named the entry, no swap took place
        // and the loop below would prove nothing.
        EXPECT_TRUE(swapped);
        for (auto it = reads.cbegin(); it != reads.cend(); ++it)
            EXPECT_NE(it.value().content, std::optional<QString>(u"not yours"_s)) << it.key().toStdString();
        EXPECT_EQ(reads.value(u"SKILL.md"_s), SkillDraft::Read::text(QString::fromUtf8(folderSkillText("tidy"))));
    }
}

TEST(SkillFolderFilesTest, TellsTextFromBinary)
{
    const TempDir folder;
    const struct
    {
        const char *name;
        QByteArray bytes;
        // No value means the bytes must count as binary. An empty file is text, and QString()
        // compares equal to any empty string, so that row doesn't depend on null versus empty.
        std::optional<QString> text;
    } cases[] = {
        { "plain", "hello\n", u"hello\n"_s },
        { "accents", "caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x99\x82", u"café → 🙂"_s },
        { "empty", "", QString() },
        { "nul", QByteArray("a\0b", 3), std::nullopt },
        { "latin1", "caf\xe9", std::nullopt },
        { "overlong", "\xc0\xaf", std::nullopt },
        { "surrogate", "\xed\xa0\x80", std::nullopt },
        { "cut-short", "ok \xe2\x86", std::nullopt },
        { "png", folderPngBytes(), std::nullopt },
        // A character split between two of the reader's blocks is still one character.
        { "across-blocks", QByteArray(64 * 1024 - 1, 'a') + "\xc3\xa9", QString(64 * 1024 - 1, u'a') + u"é"_s },
    };
    // In the last row 65535 letters put the first byte of é at offset 65535 and the second at
    // 65536, one on each side of a 64 KiB boundary.
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        // The file names carry no extension, so the verdict can't come from a suffix.
        const QString path = folder.write(QString::fromLatin1(entry.name), entry.bytes);
        const SkillDraft::Read read = SkillFolderFiles::readFile(path);
        EXPECT_EQ(read.content, entry.text);
    }
    EXPECT_TRUE(SkillFolderFiles::readFile(folder.filePath(u"missing"_s)).isBinary());
}

TEST(SkillFolderFilesTest, HoldsALargeTextOnlyToOneCharacterPastTheLimit)
{
    const TempDir folder;
    // Ten times the skill limit; the two-byte "é" lies across the limit, which is also where
    // two of the reader's blocks meet.
    QByteArray text(10 * 1024 * 1024, 'x');
    // Swaps two bytes for two, so the size stays the same. The é takes offsets byteLimit - 1 and
    // byteLimit, and a cut at exactly byteLimit would split it.
    text.replace(SkillDraft::byteLimit - 1, 2, "\xc3\xa9");
    folder.write(u"SKILL.md"_s, folderSkillText("huge"));
    folder.write(u"big.txt"_s, text);
    QByteArray spoiled = text;
    spoiled[spoiled.size() - 2] = '\0';
    folder.write(u"spoiled.txt"_s, spoiled);

    const Reads reads = SkillFolderFiles::read(folder.path());
    const std::optional<QString> big = reads.value(u"big.txt"_s).content;
    ASSERT_TRUE(big.has_value());
    // byteLimit - 1 bytes of x plus the two of é make byteLimit + 1, so the last character is kept
    // whole and the text is still over the limit for the check further down.
    EXPECT_EQ(big->toUtf8().size(), SkillDraft::byteLimit + 1);
    EXPECT_TRUE(big->endsWith(u"xé"_s));
    // The byte that makes it binary lies far past what is kept, and still counts.
    EXPECT_TRUE(reads.value(u"spoiled.txt"_s).isBinary());

    // The skill is refused for its size, exactly as if the whole text were held.
    const SkillDraft::Upload upload = SkillDraft::uploaded(reads);
    ASSERT_EQ(upload.skills.size(), 1);
    EXPECT_TRUE(upload.skills.first().overLimit());
    EXPECT_EQ(upload.skills.first().addProblem(), u"it’s over 2 MB or 200 files"_s);
    EXPECT_EQ(upload.problems, QStringList({ u"spoiled.txt isn’t a text file. Skills hold text only for now."_s }));
}

TEST(SkillFolderFilesTest, StopsAfterTheFileLimit)
{
    const TempDir folder;
    // The count has to stay above fileLimit, or read would have nothing to cut.
    for (int index = 0; index < 805; ++index)
        folder.write(u"many/f%1.txt"_s.arg(index), "x");
    EXPECT_EQ(SkillFolderFiles::read(folder.path()).size(), SkillFolderFiles::fileLimit);
}

TEST(SkillFolderFilesTest, FindsSkillsAtTheTopOrOneLevelDownOnly)
{
    const TempDir folder;
    folder.write(u"good/SKILL.md"_s, folderSkillText("good"));
    folder.write(u"good/logo.png"_s, folderPngBytes());
    folder.write(u"Bad/SKILL.md"_s, folderSkillText("Bad-Name"));
    folder.write(u"deep/inner/SKILL.md"_s, folderSkillText("deep"));
    // deep/inner/SKILL.md lies two levels down and yields neither a skill nor a problem while
    // other skills are found. A skill with a bad name is still listed, and carries its fault in
    // addProblem.
    const SkillDraft::Upload upload = SkillDraft::uploaded(SkillFolderFiles::read(folder.path()));
    ASSERT_EQ(upload.skills.size(), 2);
    EXPECT_EQ(upload.skills.at(0).name, u"Bad-Name"_s);
    EXPECT_EQ(upload.skills.at(0).addProblem(), u"its name isn’t lowercase letters, numbers and hyphens"_s);
    EXPECT_EQ(upload.skills.at(1).name, u"good"_s);
    EXPECT_TRUE(upload.skills.at(1).files.isEmpty());
    EXPECT_EQ(upload.problems, QStringList({ u"good/logo.png isn’t a text file. Skills hold text only for now."_s }));

    // With the too-deep SKILL.md as the only one, the upload does report a problem.
    const TempDir nested;
    nested.write(u"a/b/SKILL.md"_s, folderSkillText("nested"));
    EXPECT_EQ(SkillDraft::uploaded(SkillFolderFiles::read(nested.path())).problems,
        QStringList({ u"No SKILL.md found. A skill is a folder with a SKILL.md at its top."_s }));
}

} // namespace
