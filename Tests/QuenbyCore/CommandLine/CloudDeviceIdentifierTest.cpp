/*
 * Checks which texts CloudDeviceIdentifier::parse accepts and how current takes the identifier
 * from a defaults store or replaces it. Each test of current seeds its own MemoryDefaultsStore
 * under one key first, so the text held there afterwards shows whether current wrote anything.
 */
#include "CommandLine/CloudDeviceIdentifier.h"

#include "Support/MemoryDefaultsStore.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

const QString identifierKey = u"LarkwellCloudDeviceID"_s;

TEST(CloudDeviceIdentifierTest, ReadsOnlyTheHyphenatedFormInEitherCase)
{
    struct Case
    {
        QString text;
        bool reads;
    };
    // QUuid::fromString also takes the braced form, so a parse that only handed the text on would
    // fail the fourth case. A trailing line break must fail too.
    const QList<Case> cases {
        { u"6f1c2b3a-9d8e-4f70-a1b2-c3d4e5f60718"_s, true },
        { u"6F1C2B3A-9D8E-4F70-A1B2-C3D4E5F60718"_s, true },
        { u"00000000-0000-0000-0000-000000000000"_s, true },
        { u"{6f1c2b3a-9d8e-4f70-a1b2-c3d4e5f60718}"_s, false },
        { u"6f1c2b3a9d8e4f70a1b2c3d4e5f60718"_s, false },
        { u" 6f1c2b3a-9d8e-4f70-a1b2-c3d4e5f60718"_s, false },
        { u"6f1c2b3a-9d8e-4f70-a1b2-c3d4e5f6071g"_s, false },
        { u"6f1c2b3a-9d8e-4f70-a1b2-c3d4e5f60718\n"_s, false },
        { QString(), false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::optional<QUuid> read = CloudDeviceIdentifier::parse(c.text);
        EXPECT_EQ(read.has_value(), c.reads);
        // QUuid writes lower-case digits, so the input is lowered before comparing.
        if (read) {
            EXPECT_EQ(read->toString(QUuid::WithoutBraces), c.text.toLower());
        }
    }
}

TEST(CloudDeviceIdentifierTest, AStoredIdentifierIsKeptExactlyAsStored)
{
    MemoryDefaultsStore defaults;
    const QString upper = u"6F1C2B3A-9D8E-4F70-A1B2-C3D4E5F60718"_s;
    defaults.set(identifierKey, JSONValue(upper));

    EXPECT_EQ(CloudDeviceIdentifier::current(defaults), QUuid::fromString(upper));
    // Two QUuids are equal whatever the case of their texts, so only this comparison would notice
    // the store being rewritten in lower case.
    EXPECT_EQ(defaults.string(identifierKey), upper);
}

TEST(CloudDeviceIdentifierTest, AMissingOrUnreadableValueIsReplacedByANewLowerCaseOne)
{
    // \z matches only at the very end, while $ would let a trailing line break through.
    const QRegularExpression lowerCase(u"\\A[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\z"_s);
    const QList<std::optional<JSONValue>> stored {
        std::nullopt,
        JSONValue(u"not-a-uuid"_s),
        JSONValue(u"{6f1c2b3a-9d8e-4f70-a1b2-c3d4e5f60718}"_s),
        JSONValue(42),
        JSONValue(true),
    };
    // Five seeds must leave five distinct identifiers here, which a fixed fallback value would
    // not.
    QSet<QUuid> made;
    for (const std::optional<JSONValue> &value : stored) {
        SCOPED_TRACE(value ? value->toJSON().toStdString() : std::string("nothing"));
        MemoryDefaultsStore defaults;
        if (value)
            defaults.set(identifierKey, *value);

        const QUuid identifier = CloudDeviceIdentifier::current(defaults);
        const std::optional<QString> kept = defaults.string(identifierKey);
        ASSERT_TRUE(kept);
        EXPECT_TRUE(lowerCase.match(*kept).hasMatch()) << kept->toStdString();
        EXPECT_EQ(QUuid::fromString(*kept), identifier);
        EXPECT_FALSE(identifier.isNull());
        // The next run reads the same one back.
        EXPECT_EQ(CloudDeviceIdentifier::current(defaults), identifier);
        made.insert(identifier);
    }
    EXPECT_EQ(made.size(), stored.size());
}

} // namespace
} // namespace quenby
