/*
 * Checks AttachEnding from two sides: the JSON text that encode() and decode() exchange, and the
 * file that report() leaves at the path held in an environment variable. Text the command would
 * not produce has to decode to nothing instead of a guessed ending. The file tests write through
 * report() and then look at the disk, so they cover the variable, the path and the writing
 * together.
 */
#include "CommandLine/AttachEnding.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Kind = AttachEnding::Kind;

TEST(AttachEndingTest, EachEndingReadsBackAsItWasWritten)
{
    // A missing code and code 0 are separate endings, so the round trip must keep an empty
    // optional apart from zero. The -1 shows that negative codes survive too.
    const AttachEnding endings[] = {
        { Kind::exited, std::nullopt, {} },
        { Kind::exited, 0, {} },
        { Kind::exited, 130, {} },
        { Kind::exited, -1, {} },
        { Kind::refused, std::nullopt, u"no_terminal"_s },
        { Kind::dropping, std::nullopt, {} },
    };
    for (const AttachEnding &ending : endings) {
        SCOPED_TRACE(ending.encode().toStdString());
        EXPECT_EQ(AttachEnding::decode(ending.encode()), ending);
    }
    // The exact bytes are fixed here: keys in alphabetical order, no spaces, and a field without a
    // value left out instead of written as null.
    EXPECT_EQ(AttachEnding({ Kind::exited, 3, {} }).encode(), QByteArray(R"({"code":3,"kind":"exited"})"));
    EXPECT_EQ(AttachEnding({ Kind::refused, std::nullopt, u"moving"_s }).encode(),
        QByteArray(R"({"kind":"refused","reason":"moving"})"));
}

TEST(AttachEndingTest, WhatTheCommandNeverWritesReadsAsNoEnding)
{
    // A code of 1.5 or "3" is rejected, neither rounded nor converted, and a refusal needs a
    // reason that is a non-empty string.
    const QByteArray texts[] = {
        "",
        "not json",
        "[]",
        R"({})",
        R"({"kind":"vanished"})",
        R"({"kind":3})",
        R"({"kind":"exited","code":1.5})",
        R"({"kind":"exited","code":"3"})",
        R"({"kind":"refused"})",
        R"({"kind":"refused","reason":""})",
        R"({"kind":"refused","reason":7})",
    };
    for (const QByteArray &text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(AttachEnding::decode(text), std::nullopt);
    }
}

// A file holding `text` at `path`.
void attachEndingPut(const QString &path, const QByteArray &text)
{
    // The file closes when this function returns, so the bytes are on disk before the caller goes
    // on. A failed assertion leaves only this helper, not the test that called it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(text), text.size());
}

// The command ending with `ending` while the variable names `path`.
void attachEndingReport(const AttachEnding &ending, const QString &path)
{
    ASSERT_EQ(::setenv(AttachEnding::reportVariable, QFile::encodeName(path).constData(), 1), 0);
    ending.report();
    ::unsetenv(AttachEnding::reportVariable);
}

TEST(AttachEndingTest, ItReplacesWhatTheFileTheVariableNamesHeld)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(u"ending.json"_s);
    // Longer than the new report on purpose: if the old content were not cut off, its tail would
    // follow the JSON and decode() would fail.
    attachEndingPut(path, "an older, longer report that must not show through");

    const AttachEnding ending { Kind::exited, 2, {} };
    attachEndingReport(ending, path);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(AttachEnding::decode(written.readAll()), ending);
}

TEST(AttachEndingTest, ALinkPlantedAtTheFileIsNotWrittenThrough)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString victim = folder.filePath(u"victim"_s);
    attachEndingPut(victim, "the person's own");
    const QString path = folder.filePath(u"ending.json"_s);
    ASSERT_TRUE(QFile::link(victim, path));

    // Two checks follow because either could fail alone: the link's target keeps its text, and the
    // path is still a link, so it was not replaced by a regular file.
    attachEndingReport(AttachEnding { Kind::exited, 2, {} }, path);
    QFile own(victim);
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), "the person's own");
    EXPECT_TRUE(QFileInfo(path).isSymLink());
}

} // namespace
