/*
 * Checks that a file source read from JSON equals one built by hand, and that equal sources hash
 * alike. Each text goes through the json helper and then fromJSON, so reading, comparison and
 * hashing are covered together. The tests share no state and can run in any order.
 */
#include "Files/FilesSource.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::json;

namespace {

TEST(FilesSourceTest, ReadsTheKindAndASavedVersionBesideIt)
{
    const QDateTime saved(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC);
    using Kind = FilesSource::Kind;
    const struct
    {
        QByteArray text;
        FilesSource expected;
        // Kept apart from expected because an unrecognised kind isn't dropped: "Live" and
        // "snapshot" come back with their raw text but with kindKnown() false, while a kind that
        // isn't text, such as 3, leaves the raw text empty.
        bool known;
    } cases[] = {
        { R"({"kind":"live","id":"v1"})", FilesSource::live, true },
        { R"({"kind":"empty"})", FilesSource { Kind(u"empty"_s), std::nullopt }, true },
        { R"({"kind":"version","id":"v1","reason":"move","savedAt":"2025-03-01T09:30:00Z"})",
            FilesSource { Kind(u"version"_s), FilesVersion { u"v1"_s, u"move"_s, saved } }, true },
        { R"({"kind":"version","reason":"move"})", FilesSource { Kind(u"version"_s), std::nullopt }, true },
        { R"({"kind":"Live"})", FilesSource { Kind(u"Live"_s), std::nullopt }, false },
        { R"({"kind":"snapshot","id":"v1"})", FilesSource { Kind(u"snapshot"_s), std::nullopt }, false },
        { R"({"kind":3})", FilesSource { Kind(QString()), std::nullopt }, false },
        { R"("live")", FilesSource { Kind(QString()), std::nullopt }, false },
    };
    for (const auto &c : cases) {
        const FilesSource source = FilesSource::fromJSON(json(c.text));
        EXPECT_EQ(source, c.expected) << c.text.constData();
        EXPECT_EQ(source.kindKnown(), c.known) << c.text.constData();
    }
    EXPECT_EQ(FilesSource::fromJSON(std::nullopt).kind.raw(), QString());
    EXPECT_EQ(FilesSource::fromJSON(std::nullopt).kind, Kind::unknown);
    EXPECT_EQ(FilesSource::live.kind.raw(), u"live"_s);
}

TEST(FilesSourceTest, EqualSourcesHashAlike)
{
    const FilesSource a = FilesSource::fromJSON(json(R"({"kind":"version","id":"v1","savedAt":"2025-03-01T09:30:00Z"})"));
    // The same instant with milliseconds and another key order: equality and hash must follow the
    // parsed values, not the text.
    const FilesSource b = FilesSource::fromJSON(json(R"({"savedAt":"2025-03-01T09:30:00.000Z","id":"v1","kind":"version"})"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(qHash(a), qHash(FilesSource::live));
}

} // namespace
