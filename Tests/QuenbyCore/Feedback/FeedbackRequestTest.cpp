/*
 * Checks how a feedback request is formed and encoded. The message is trimmed first and then cut
 * to 5,000 Unicode scalars, and diagnostics become text only for a problem. The tests read the
 * result back through the accessors and through encode(), whose object leaves the diagnostics key
 * out when there are none to send.
 */
#include "Feedback/FeedbackRequest.h"

#include "Feedback/FeedbackDiagnostics.h"
#include "Support/Gzip.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

const FeedbackApp app(u"1.2.0"_s, u"120"_s, u"Linux 12"_s, u"ThinkPad X1"_s);

FeedbackDiagnostics sampleDiagnostics()
{
    return FeedbackDiagnostics({ { u"thisMac"_s, u"ready"_s } }, { { u"agt-1"_s, u"codex"_s, u"cloud"_s, u"idle"_s } },
        u"agentd started\n"_s, { u"2026-01-01T12:00:00Z [cloud] refused"_s }, {});
}

FeedbackRequest problem(const QString &message)
{
    return FeedbackRequest(FeedbackKind::problem, message, app, std::nullopt);
}

QString repeated(const QString &piece, qsizetype times)
{
    return piece.repeated(times);
}

TEST(FeedbackRequestTest, EncodesItsOwnKeysWithTheAppNested)
{
    // Comparing whole objects also shows that no extra key, such as a null diagnostics, slips in.
    const QJsonObject expected = QJsonDocument::fromJson(R"({
        "kind": "feature",
        "message": "Dark mode",
        "app": {"version": "1.2.0", "build": "120", "os": "Linux 12", "model": "ThinkPad X1"}
    })")
                                     .object();
    EXPECT_EQ(FeedbackRequest(FeedbackKind::feature, u"Dark mode"_s, app, std::nullopt).encode(), expected);
}

TEST(FeedbackRequestTest, TheMessageIsTrimmedOfWhiteSpaceAndLineBreaksOnly)
{
    // Only the ends are trimmed: the break inside "a \n b" stays, and a message of white space
    // alone becomes empty instead of being refused.
    const struct
    {
        QString given;
        QString kept;
    } rows[] = {
        { u"  hi\n"_s, u"hi"_s },
        { u"\t\u000B\u000C\r\u0085\u00A0\u2028\u2029\u3000hi there\u2003"_s, u"hi there"_s },
        { u"a \n b"_s, u"a \n b"_s },
        // Format characters are not white space.
        { u"\u200Bhi\uFEFF"_s, u"\u200Bhi\uFEFF"_s },
        { u" \n\t "_s, QString() },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.given.toStdString());
        EXPECT_EQ(problem(row.given).message(), row.kept);
    }
}

TEST(FeedbackRequestTest, TheMessageKeepsItsFirstFiveThousandScalars)
{
    // One scalar but two UTF-16 units, so a limit counted with size() would keep only 2,500 of the
    // 5,000.
    const QString grinning = u"\U0001F600"_s;
    // At two scalars a flag, 3,000 flags make 6,000 scalars, and the limit keeps 5,000 / 2 = 2,500
    // of them.
    const QString flag = u"\U0001F1E9\U0001F1EA"_s; // two regional indicators
    const struct
    {
        const char *name;
        QString given;
        QString kept;
    } rows[] = {
        { "6,000 letters", repeated(u"a"_s, 6000), repeated(u"a"_s, 5000) },
        { "an accent after the 5,000th scalar", repeated(u"a"_s, 4999) + u"e\u0301"_s,
            repeated(u"a"_s, 4999) + u"e"_s },
        { "5,000 emoji of one scalar", repeated(grinning, 5000), repeated(grinning, 5000) },
        { "3,000 flags of two scalars", repeated(flag, 3000), repeated(flag, 2500) },
        { "cut after trimming", u"   "_s + repeated(u"b"_s, 5000) + u"  "_s, repeated(u"b"_s, 5000) },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(problem(row.given).message(), row.kept);
    }
}

TEST(FeedbackRequestTest, OnlyAProblemWithDiagnosticsCarriesThem)
{
    // Diagnostics handed over with a feature are dropped quietly; the constructor does not throw.
    const FeedbackRequest feature(FeedbackKind::feature, u"x"_s, app, sampleDiagnostics());
    EXPECT_EQ(feature.diagnostics(), std::nullopt);
    EXPECT_FALSE(feature.encode().contains(u"diagnostics"_s));

    const FeedbackRequest bare(FeedbackKind::problem, u"x"_s, app, std::nullopt);
    EXPECT_FALSE(bare.encode().contains(u"diagnostics"_s));

    EXPECT_EQ(feature.kind(), FeedbackKind::feature);
    EXPECT_EQ(feature.app(), app);
}

TEST(FeedbackRequestTest, DiagnosticsAreTheGzippedJsonInPaddedBase64)
{
    const FeedbackDiagnostics diagnostics = sampleDiagnostics();
    const FeedbackRequest request(FeedbackKind::problem, u"It stopped"_s, app, diagnostics);
    ASSERT_TRUE(request.diagnostics().has_value());
    const QString text = *request.diagnostics();
    EXPECT_EQ(text.size() % 4, 0);
    EXPECT_FALSE(text.contains(u'\n'));
    EXPECT_EQ(request.encode().value(u"diagnostics"_s).toString(), text);

    // Strict decoding fails on a stray character, which the default mode would skip and so hide.
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(Gzip::decompress(*decoded), diagnostics.json());
}

} // namespace
} // namespace quenby
