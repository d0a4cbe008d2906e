/*
 * Checks how saved versions are read from JSON, singly and as a list. Reading a single entry
 * decides whether it is a version at all, and the list keeps the entries that pass. Other
 * unreadable fields fall back to empty values instead of rejecting the version.
 */
#include "Files/FilesVersion.h"
#include "Files/FilesVersionList.h"

#include "Support/JsonText.h"


#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::json;

namespace {

TEST(FilesVersionTest, ReadsAVersionOrNothingWithoutATextId)
{
    const QDateTime saved(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC);
    const struct
    {
        QByteArray text;
        // The id decides: an empty text is accepted, but a number or a missing id gives nullopt. A
        // reason of 7 or a time of "yesterday" merely leaves that field empty.
        std::optional<FilesVersion> expected;
    } cases[] = {
        { R"({"id":"v1","reason":"move","savedAt":"2025-03-01T09:30:00Z"})", FilesVersion { u"v1"_s, u"move"_s, saved } },
        { R"({"id":"","reason":7,"savedAt":"yesterday"})", FilesVersion { QString(), QString(), std::nullopt } },
        { R"({"id":"v2","reason":"rebase"})", FilesVersion { u"v2"_s, u"rebase"_s, std::nullopt } },
        { R"({"id":12,"reason":"move"})", std::nullopt },
        { R"({"reason":"move"})", std::nullopt },
        { R"("v1")", std::nullopt },
        { R"(null)", std::nullopt },
    };
    for (const auto &c : cases)
        EXPECT_EQ(FilesVersion::fromJSON(json(c.text)), c.expected) << c.text.constData();
}

TEST(FilesVersionTest, KnowsItsElevenReasonsExactly)
{
    for (const QString &reason : FilesVersion::knownReasons)
        EXPECT_TRUE((FilesVersion { u"v"_s, reason, std::nullopt }.reasonKnown())) << qPrintable(reason);
    for (const QString &reason : { u"Move"_s, u""_s, u"rebase"_s, u"turn-ended "_s })
        EXPECT_FALSE((FilesVersion { u"v"_s, reason, std::nullopt }.reasonKnown())) << qPrintable(reason);
    // The first loop would also pass on a shorter list, so the size is pinned here; adding a
    // reason must change this number.
    EXPECT_EQ(FilesVersion::knownReasons.size(), 11u);
}

TEST(FilesVersionTest, ListKeepsTheVersionsThatReadInOrder)
{
    const FilesVersionList list = FilesVersionList::fromJSON(
        json(R"({"versions":[{"id":"b"},{"reason":"move"},7,{"id":"a","reason":"end"}],"more":true})"));
    // Of the four entries, the one without an id and the 7 are skipped. b stays ahead of a, so the
    // order is the input's and not sorted.
    EXPECT_EQ(list,
        (FilesVersionList {
            { FilesVersion { u"b"_s, QString(), std::nullopt }, FilesVersion { u"a"_s, u"end"_s, std::nullopt } }, true }));

    // A wrong type for versions or more, or an array at the top, gives the default list rather
    // than a failure.
    for (const QByteArray &text : { R"({"versions":{"id":"a"},"more":"yes"})"_ba, R"({})"_ba, R"([{"id":"a"}])"_ba })
        EXPECT_EQ(FilesVersionList::fromJSON(json(text)), FilesVersionList {}) << text.constData();
}

} // namespace
