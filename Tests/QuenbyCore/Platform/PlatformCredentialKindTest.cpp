/*
 * Checks PlatformCredentialKind: named kinds read from their exact raw text and give display words
 * and a file flag, while other text is kept as an unknown kind. The class's two lists, all kinds
 * and the makeable ones, are compared with lists collected from the same table.
 */
#include "Platform/PlatformCredentialKind.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(PlatformCredentialKindTest, TableOfNamedKinds)
{
    struct Row
    {
        PlatformCredentialKind::Case kind;
        QString raw;
        QString words;
        bool makeable;
        bool isFile;
    };
    // Row order matters, because the lists gathered below are compared with allCases() and
    // makeable() in order. A new kind needs its row at the matching place.
    const QList<Row> rows {
        { PlatformCredentialKind::apiKey, u"api-key"_s, u"API key"_s, true, false },
        { PlatformCredentialKind::subscriptionToken, u"subscription-token"_s, u"Sign-in token"_s, true, false },
        { PlatformCredentialKind::loginFile, u"login-file"_s, u"Sign-in file"_s, true, true },
        { PlatformCredentialKind::token, u"token"_s, u"Token"_s, true, false },
        { PlatformCredentialKind::oauth, u"oauth"_s, u"Sign-in"_s, false, false },
    };
    QList<PlatformCredentialKind> all;
    QList<PlatformCredentialKind> makeable;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.raw.toStdString());
        const auto kind = PlatformCredentialKind::fromRaw(row.raw);
        EXPECT_EQ(kind.value(), row.kind);
        EXPECT_EQ(kind, PlatformCredentialKind(row.kind));
        EXPECT_EQ(kind.raw(), row.raw);
        EXPECT_EQ(kind.words(), row.words);
        EXPECT_EQ(kind.isFile(), row.isFile);
        all.append(kind);
        if (row.makeable)
            makeable.append(kind);
    }
    // The unknown kind has no row, so this also shows that allCases() leaves it out.
    EXPECT_EQ(PlatformCredentialKind::allCases(), all);
    EXPECT_EQ(PlatformCredentialKind::makeable(), makeable);
}

TEST(PlatformCredentialKindTest, OtherTextIsKeptAsUnknown)
{
    for (const QString &text : { u"ssh-key"_s, u"API-KEY"_s, u"Token"_s, u""_s, u"token\n"_s }) {
        SCOPED_TRACE(text.toStdString());
        const auto kind = PlatformCredentialKind::fromRaw(text);
        EXPECT_EQ(kind.value(), PlatformCredentialKind::unknown);
        EXPECT_EQ(kind.raw(), text);
        // An unknown kind shows its raw text as it is, with no capitals or spaces put in.
        EXPECT_EQ(kind.words(), text);
        EXPECT_FALSE(kind.isFile());
    }
    EXPECT_NE(PlatformCredentialKind::fromRaw(u"a"_s), PlatformCredentialKind::fromRaw(u"b"_s));
    EXPECT_EQ(PlatformCredentialKind::fromRaw(u"a"_s), PlatformCredentialKind::fromRaw(u"a"_s));
    EXPECT_EQ(qHash(PlatformCredentialKind::fromRaw(u"a"_s)), qHash(PlatformCredentialKind::fromRaw(u"a"_s)));
    // A kind built from the enum value and one read from text are equal, so they must hash alike
    // too.
    EXPECT_EQ(qHash(PlatformCredentialKind(PlatformCredentialKind::token)),
        qHash(PlatformCredentialKind::fromRaw(u"token"_s)));
}

} // namespace
} // namespace quenby
