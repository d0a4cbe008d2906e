/*
 * Fixes the JSON form of a CloudFileLocation, an object whose machine key holds the id under _0,
 * and its behaviour as a value. Encoding writes the id in upper case and decoding takes either
 * case, so a location survives the trip both ways. Records without a known kind or a readable id
 * are refused with DecodingError.
 */
#include "Pods/CloudFileLocation.h"

#include "Support/DecodingError.h"
#include "Support/JsonText.h"

#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Written in lower case on purpose, so the upper case expected from encode shows that a conversion
// took place.
const QUuid fileLocationId = QUuid::fromString(u"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a"_s);

} // namespace

TEST(CloudFileLocationTest, WritesTheMachineKeyWithTheIdInUpperCase)
{
    const QJsonObject json = CloudFileLocation::machine(fileLocationId).encode();
    EXPECT_EQ(QJsonDocument(json).toJson(QJsonDocument::Compact),
        R"({"machine":{"_0":"5D0C9A2E-8F1B-4C3D-9E7A-6B5C4D3E2F1A"}})");
}

TEST(CloudFileLocationTest, ReadsTheIdInEitherCaseAndComesBackEqual)
{
    // The third text has an extra member beside machine; it is ignored and does not count as a
    // second kind.
    for (const char *text : { R"({"machine":{"_0":"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a"}})",
             R"({"machine":{"_0":"5D0C9A2E-8F1B-4C3D-9E7A-6B5C4D3E2F1A"}})",
             R"({"machine":{"_0":"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a"},"other":1})" }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(CloudFileLocation::decode(test::jsonObject(text)), CloudFileLocation::machine(fileLocationId));
    }
    const CloudFileLocation location = CloudFileLocation::machine(fileLocationId);
    EXPECT_EQ(CloudFileLocation::decode(location.encode()), location);
}

TEST(CloudFileLocationTest, ARecordThatNamesNoKindIsRefusedWithTheKeyCountSentence)
{
    // An empty object and one with only an unknown key give the same reason, so an unknown kind is
    // treated as if no key were there.
    for (const char *text : { R"({})", R"({"other":{"_0":"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a"}})" }) {
        SCOPED_TRACE(text);
        try {
            (void)CloudFileLocation::decode(test::jsonObject(text));
            // Reached only if decode returns normally; without it the test would pass when nothing
            // is thrown.
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.reason(), u"Invalid number of keys found, expected one."_s);
        }
    }
}

TEST(CloudFileLocationTest, AMissingOrUnreadableIdIsRefused)
{
    // QUuid reports malformed text as a null id and not as an error, so the second case fails if
    // such an id slips through. The others are a missing id, a number, and a string where the
    // inner object belongs.
    for (const char *text : { R"({"machine":{}})", R"({"machine":{"_0":"not a uuid"}})", R"({"machine":{"_0":7}})",
             R"({"machine":"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a"})" }) {
        SCOPED_TRACE(text);
        EXPECT_THROW((void)CloudFileLocation::decode(test::jsonObject(text)), DecodingError);
    }
    EXPECT_THROW((void)CloudFileLocation::decode(QJsonValue(u"machine"_s)), DecodingError);
}

TEST(CloudFileLocationTest, EqualAndHashedByTheId)
{
    const QUuid other = QUuid::fromString(u"c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f"_s);
    // Three insertions with two different ids leave two elements, which needs equality and hash to
    // agree on the id.
    const QSet<CloudFileLocation> set { CloudFileLocation::machine(fileLocationId),
        CloudFileLocation::machine(fileLocationId), CloudFileLocation::machine(other) };
    EXPECT_EQ(set.size(), 2);
    EXPECT_NE(CloudFileLocation::machine(fileLocationId), CloudFileLocation::machine(other));
}
