/*
 * Checks how a report of unsaved work is decoded from JSON and encoded again. The decoding cases
 * go through readUnsavedWork, which parses bytes into an object and hands it to
 * CloudUnsavedWork::decode; the encoding case builds the struct directly and compares exact bytes.
 * An unknown key, a missing one and a null path are accepted, while a value of the wrong kind
 * fails the whole report.
 */
#include "Pods/CloudUnsavedWork.h"

#include "Support/DecodingError.h"
#include "Support/JsonRead.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

CloudUnsavedWork readUnsavedWork(const QByteArray &json)
{
    return CloudUnsavedWork::decode(JsonRead::object(json));
}

TEST(CloudUnsavedWorkTest, ReadsAFullReport)
{
    const CloudUnsavedWork work = readUnsavedWork(R"({"repositories":[{"path":"app","uncommitted":3,"changed":["a","b"],)"
                                       R"("branches":[{"name":"main","head":"abc1234def","unpushed":2}]}],)"
                                       R"("looseFiles":4,"checkedAt":"2025-03-01T09:30:00Z","extra":1})");

    CloudUnsavedWork expected;
    expected.repositories = { { u"app"_s, 3, { u"a"_s, u"b"_s }, { { u"main"_s, u"abc1234def"_s, 2 } } } };
    expected.looseFiles = 4;
    expected.checkedAt = u"2025-03-01T09:30:00Z"_s;
    EXPECT_EQ(work, expected);
}

TEST(CloudUnsavedWorkTest, MissingOrNullKeysTakeTheirDefaults)
{
    // The empty branch object still counts as a branch, and its name falls back to HEAD while its
    // head stays empty. The repository with a null path is kept too.
    const CloudUnsavedWork work = readUnsavedWork(R"({"repositories":[{"branches":[{}]},{"path":null}]})");

    ASSERT_EQ(work.repositories.size(), 2);
    const CloudUnsavedWork::Repository &first = work.repositories[0];
    EXPECT_EQ(first.path, QString());
    EXPECT_EQ(first.uncommitted, 0);
    EXPECT_TRUE(first.changed.isEmpty());
    ASSERT_EQ(first.branches.size(), 1);
    EXPECT_EQ(first.branches[0].name, u"HEAD"_s);
    EXPECT_EQ(first.branches[0].head, QString());
    EXPECT_EQ(first.branches[0].unpushed, 0);
    EXPECT_EQ(work.looseFiles, 0);
    EXPECT_EQ(work.checkedAt, std::nullopt);
    EXPECT_EQ(readUnsavedWork("{}"), CloudUnsavedWork());
}

TEST(CloudUnsavedWorkTest, AKeyOfTheWrongKindFailsTheReport)
{
    // One wrong value is enough, however deep: 1.5 is a number but not a whole one.
    const QByteArray cases[] = {
        R"({"looseFiles":"4"})",
        R"({"repositories":{}})",
        R"({"repositories":[{"changed":[1]}]})",
        R"({"repositories":[{"branches":[{"unpushed":1.5}]}]})",
        R"({"repositories":[7]})",
        R"({"checkedAt":false})",
    };
    for (const QByteArray &json : cases) {
        SCOPED_TRACE(json.constData());
        EXPECT_THROW((void)readUnsavedWork(json), DecodingError);
    }
}

TEST(CloudUnsavedWorkTest, WritesEveryKeyButAnAbsentCheckTime)
{
    CloudUnsavedWork work;
    work.repositories = { { u"app"_s, 1, { u"a"_s }, { { u"HEAD"_s, u"h"_s, 0 } } } };

    // QJsonObject keeps its keys sorted, so the expected bytes list them alphabetically whatever
    // order encode inserts them in.
    EXPECT_EQ(QJsonDocument(work.encode()).toJson(QJsonDocument::Compact),
        R"({"looseFiles":0,"repositories":[{"branches":[{"head":"h","name":"HEAD","unpushed":0}],)"
        R"("changed":["a"],"path":"app","uncommitted":1}]})");
    // The time is kept as text, so even a string that is no date comes back unchanged.
    work.checkedAt = u"t"_s;
    EXPECT_EQ(CloudUnsavedWork::decode(work.encode()), work);
}

} // namespace
