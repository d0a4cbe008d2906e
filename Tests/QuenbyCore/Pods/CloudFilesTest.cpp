#include "Pods/CloudFiles.h"

#include "Agentd/NativeCommand.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(CloudFilesTest, TypedPathsAreQuotedJoinedAndEndInASpace)
{
    const struct
    {
        QStringList paths;
        QString typed;
    } cases[] = {
        { {}, u" "_s },
        { { u"/tmp/it's"_s }, u"'/tmp/it'\\''s' "_s },
        { { u"/a b"_s, u"$HOME/`x`"_s }, u"'/a b' '$HOME/`x`' "_s },
        { { QString() }, u"'' "_s },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.paths.join(u'|').toStdString());
        EXPECT_EQ(CloudFiles::typedPaths(each.paths), each.typed);
    }
}

TEST(CloudFilesTest, TypedPathsLeaveOutNamesWithControlCharacters)
{
    // A line feed would run what was typed so far; escape and C1 controls steer the terminal.
    const QString controls[]
        = { u"\n"_s, u"\r"_s, u"\t"_s, u"\x1b[A"_s, QString(QChar(0)), u"\x7f"_s, u"\u0085"_s, u"\u009b"_s, u"\x1f"_s };
    for (const QString &control : controls) {
        SCOPED_TRACE(control.toUtf8().toHex().toStdString());
        EXPECT_EQ(
            CloudFiles::typedPaths({ u"/ok"_s, u"/x"_s + control + u"; rm -rf ~"_s, u"/fine"_s }), u"'/ok' '/fine' "_s);
    }
    EXPECT_EQ(CloudFiles::typedPaths({ u"/only\n"_s }), u" "_s);
    // Printable characters beyond ASCII stay.
    EXPECT_EQ(CloudFiles::typedPaths({ u"/caf\u00e9 \u00a0\u2028"_s }), u"'/caf\u00e9 \u00a0\u2028' "_s);
}

TEST(CloudFilesTest, TypedPathsRunAsTheSameNamesInAShell)
{
    const QStringList paths { u"/tmp/it's"_s, u"a \"b\" $c"_s, u"back\\slash"_s };
    const auto result = NativeCommand::runBlocking(
        u"/bin/sh"_s, { u"-c"_s, u"printf '%s\\n' "_s + CloudFiles::typedPaths(paths) }, std::nullopt, 10, true);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(QString::fromUtf8(result.output), paths.join(u'\n') + u'\n');
}

} // namespace
