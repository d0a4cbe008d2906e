/*
 * Pins down the JSON form of a workspace record, in both directions. Most cases start from one
 * sample record, change a field or two, and send it through encode and decode to compare the
 * result. Writing is strict, with upper-case ids, UTC whole seconds and absent fields left out;
 * reading is looser about the case of ids, nulls and unknown keys, but not about the time. A
 * refused record is judged by the path its DecodingError carries.
 */
#include "Pods/CloudWorkspaceRecord.h"

#include "Runtimes/CLIProvider.h"
#include "Support/DecodingError.h"
#include "Support/JsonRead.h"
#include "Support/JsonText.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

const QUuid workspaceRecordID = QUuid::fromString(u"5D0C9A2E-8F1B-4C3D-9E7A-6B5C4D3E2F1A"_s);
const QUuid workspaceRecordDevice = QUuid::fromString(u"C1D2E3F4-A5B6-4C7D-8E9F-0A1B2C3D4E5F"_s);

// The time has whole seconds on purpose: encode drops a fraction, so a sample with one would not
// equal itself after a round trip.
CloudWorkspaceRecord workspaceRecordSample()
{
    return CloudWorkspaceRecord(workspaceRecordID, workspaceRecordDevice, u"claude"_s, u"shop"_s, std::nullopt,
        QDateTime(QDate(2026, 3, 1), QTime(9, 30, 5), Qt::UTC));
}

QByteArray workspaceRecordJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

TEST(CloudWorkspaceRecordTest, WritesOnlyPresentFieldsWithUpperCaseIdsAndAUtcTime)
{
    EXPECT_EQ(workspaceRecordJson(workspaceRecordSample().encode()),
        R"({"agent":"claude","device":"C1D2E3F4-A5B6-4C7D-8E9F-0A1B2C3D4E5F","id":"5D0C9A2E-8F1B-4C3D-9E7A-6B5C4D3E2F1A",)"
        R"("name":"shop","openedAt":"2026-03-01T09:30:05Z"})");
    EXPECT_EQ(CloudWorkspaceRecord::decode(workspaceRecordSample().encode()), workspaceRecordSample());
}

TEST(CloudWorkspaceRecordTest, EveryFieldSurvivesTheRoundTrip)
{
    CloudWorkspaceRecord record = workspaceRecordSample();
    record.repository = CloudRepository { u"https://git.example/shop.git"_s, u"main"_s, u"0123abcd"_s };
    record.layout = CloudLayout::split(
        true, 0.5, CloudLayout::pane({ u"agent"_s }, u"agent"_s), CloudLayout::pane({ u"abcd1234"_s }));
    record.activeTerminal = u"abcd1234"_s;
    // Written in another zone, read back as the same moment.
    record.openedAt = QDateTime(QDate(2026, 3, 1), QTime(10, 30, 5), QTimeZone(3600));
    // 10:30:05 at an offset of 3600 seconds is 09:30:05 in UTC.
    EXPECT_EQ(record.encode().value(u"openedAt"_s).toString(), u"2026-03-01T09:30:05Z"_s);
    EXPECT_EQ(CloudWorkspaceRecord::decode(record.encode()), record);
}

TEST(CloudWorkspaceRecordTest, AFractionOfASecondIsDropped)
{
    CloudWorkspaceRecord record = workspaceRecordSample();
    // 09:30:05.999 comes back as 09:30:05: the fraction is cut off, not rounded up to 09:30:06.
    record.openedAt = record.openedAt.addMSecs(999);
    EXPECT_EQ(CloudWorkspaceRecord::decode(record.encode()).openedAt, workspaceRecordSample().openedAt);
}

TEST(CloudWorkspaceRecordTest, ReadsLowerCaseIdsAndNullOptionals)
{
    const CloudWorkspaceRecord record = CloudWorkspaceRecord::decode(test::jsonObject(
        R"({"id":"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a","device":"c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f",)"
        R"("agent":"claude","name":"shop","openedAt":"2026-03-01T09:30:05Z","repository":null,"layout":null,)"
        R"("activeTerminal":null,"extra":1})"));
    EXPECT_EQ(record, workspaceRecordSample());
}

TEST(CloudWorkspaceRecordTest, RefusesMissingFieldsAndOtherTimeForms)
{
    // Left without its closing brace: each tail adds the remaining fields and closes the object,
    // so the tail alone decides the outcome.
    const QByteArray head
        = R"({"id":"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a","device":"c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f",)"
          R"("agent":"claude","name":"shop",)";
    // A fraction or an offset is valid in ISO dates, yet is refused here; 30 February and hour 25
    // have the right shape but name no moment. The key x only fills the place of a missing
    // openedAt.
    const struct
    {
        QByteArray tail;
        // The path the error must name; a nested field comes with its parent, as in
        // repository.ref.
        QString path;
    } cases[] = {
        { R"("openedAt":"2026-03-01T09:30:05.250Z"})", u"openedAt"_s },
        { R"("openedAt":"2026-03-01T10:30:05+01:00"})", u"openedAt"_s },
        { R"("openedAt":"2026-03-01 09:30:05Z"})", u"openedAt"_s },
        { R"("openedAt":"2026-02-30T09:30:05Z"})", u"openedAt"_s },
        { R"("openedAt":"2026-03-01T25:30:05Z"})", u"openedAt"_s },
        { R"("openedAt":1772357405})", u"openedAt"_s },
        { R"("x":1})", u"openedAt"_s },
        { R"("openedAt":"2026-03-01T09:30:05Z","layout":{}})", u"layout"_s },
        { R"("openedAt":"2026-03-01T09:30:05Z","repository":{"url":"u"}})", u"repository.ref"_s },
        { R"("openedAt":"2026-03-01T09:30:05Z","activeTerminal":3})", u"activeTerminal"_s },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.tail.constData());
        try {
            (void)CloudWorkspaceRecord::decode(test::jsonObject(head + each.tail));
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.path(), each.path);
        }
    }
    // Agent, name and openedAt are missing too, but the error names id, so the id is reported
    // ahead of them.
    try {
        (void)CloudWorkspaceRecord::decode(test::jsonObject(R"({"device":"c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f"})"));
        ADD_FAILURE() << "decoded without an id";
    } catch (const DecodingError &error) {
        EXPECT_EQ(error.path(), u"id"_s);
    }
}

TEST(CloudWorkspaceRecordTest, ProviderIsTheCataloguesRuntimeOrNothing)
{
    EXPECT_EQ(workspaceRecordSample().provider(), CLIProvider::fromRawValue(u"claude"_s));
    // Two empty optionals would also compare equal above, so this makes sure a runtime was really
    // found.
    EXPECT_TRUE(workspaceRecordSample().provider().has_value());
    CloudWorkspaceRecord unknown = workspaceRecordSample();
    // The lookup is case-sensitive: claude is found, Claude is not, and the result is empty rather
    // than an error.
    unknown.agent = u"Claude"_s;
    EXPECT_EQ(unknown.provider(), std::nullopt);
}

} // namespace
