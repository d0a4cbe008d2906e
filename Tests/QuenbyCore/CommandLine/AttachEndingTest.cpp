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
    EXPECT_EQ(AttachEnding({ Kind::exited, 3, {} }).encode(), QByteArray(R"({"code":3,"kind":"exited"})"));
    EXPECT_EQ(AttachEnding({ Kind::refused, std::nullopt, u"moving"_s }).encode(),
        QByteArray(R"({"kind":"refused","reason":"moving"})"));
}

TEST(AttachEndingTest, WhatTheCommandNeverWritesReadsAsNoEnding)
{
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

TEST(AttachEndingTest, ItReplacesWhatTheFileTheVariableNamesHeld)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(u"ending.json"_s);
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("an older, longer report that must not show through");
    stale.close();

    const AttachEnding ending { Kind::exited, 2, {} };
    ASSERT_EQ(::setenv(AttachEnding::reportVariable, QFile::encodeName(path).constData(), 1), 0);
    ending.report();
    ::unsetenv(AttachEnding::reportVariable);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(AttachEnding::decode(written.readAll()), ending);
}

TEST(AttachEndingTest, ALinkPlantedAtTheFileIsNotWrittenThrough)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString victim = folder.filePath(u"victim"_s);
    QFile own(victim);
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("the person's own");
    own.close();
    const QString path = folder.filePath(u"ending.json"_s);
    ASSERT_TRUE(QFile::link(victim, path));

    ASSERT_EQ(::setenv(AttachEnding::reportVariable, QFile::encodeName(path).constData(), 1), 0);
    AttachEnding { Kind::exited, 2, {} }.report();
    ::unsetenv(AttachEnding::reportVariable);
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), "the person's own");
    EXPECT_TRUE(QFileInfo(path).isSymLink());
}

} // namespace
