/*
 * Runs the marketplace cache check and reads back the JSON report it writes, looking at the
 * overall result, the named checks and the notes. One test runs it with its default inputs, one
 * swaps in a store that misbehaves on purpose, and one swaps in a catalog whose recommended shelf
 * is empty. The last two show that the check can fail when it should and does not depend on what a
 * read returns.
 */
#include "Shell/Marketplace/Renders/MarketCacheCheck.h"

#include "Library/CatalogSkill.h"
#include "Shell/Marketplace/Renders/MarketplaceSamples.h"
#include "Shell/Marketplace/Renders/MarketplaceSources.h"
#include "Shell/Marketplace/Store/MarketStore.h"
#include "Support/Clock.h"

#include "Support/JsonText.h"
#include "Support/TempDir.h"

#include <QImage>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// A store that forgets each key's first answer, so the second ask of a fresh key reads again.
class MarketForgetfulStore final : public MarketCacheCheck::TestStore
{
public:
    explicit MarketForgetfulStore(std::shared_ptr<Clock> clock)
        : m_store(std::move(clock))
    { }

    QCoro::Task<std::optional<int>> value(QString key, Read read) override
    {
        // Decided and recorded before the wait, so of two asks made together for a new key just
        // the first one forgets the answer.
        const bool first = !m_seen.contains(key);
        m_seen.insert(key);
        // The key is copied here, not moved, because it is needed again for the removal after the
        // wait.
        QCoro::Task<std::optional<int>> asking = m_store.value<std::optional<int>>(key, std::move(read));
        const std::optional<int> answer = co_await std::move(asking);
        if (first)
            m_store.remove(key);
        co_return std::optional<int>(answer);
    }
    [[nodiscard]] quint64 generation() const override { return m_store.generation(); }

private:
    MarketStore m_store;
    QSet<QString> m_seen;
};

class MarketCacheCheckTest : public ::testing::Test
{
protected:
    // The marketplace sources are shared beyond a single test, so they are reset here, where it
    // happens even when an ASSERT leaves the test early.
    ~MarketCacheCheckTest() override { MarketplaceSources::reset(); }

    [[nodiscard]] QString reportPath() const { return folder.filePath(u"report.json"_s); }
    // A missing or wrongly typed member gives an empty object, so the test fails on its
    // expectations and not on an empty optional.
    [[nodiscard]] JSONValue::Object member(const QString &name) const
    {
        return jsonFileObject(reportPath()).value(name).object().value_or(JSONValue::Object {});
    }

    TempDir folder;
};

// Has to match the check's name in the report letter for letter, as it is used as a key there.
const QString marketAskedTwice = u"asked twice within 5 minutes: read once, the same answer shown"_s;

TEST(MarketCacheCheckIconTest, TheBigIconIsA1024PixelPicture)
{
    // Data that cannot be decoded gives a null image, which fails the size check that follows.
    const QImage icon = QImage::fromData(MarketCacheCheck::bigIcon(), "PNG");
    EXPECT_EQ(icon.size(), QSize(1024, 1024));
    // A disc: the centre filled, the corner clear.
    EXPECT_EQ(icon.pixelColor(512, 512).alpha(), 255);
    // A disc that fills the square has a radius of 512, and this pixel lies about 721 from the
    // centre.
    EXPECT_EQ(icon.pixelColor(2, 2).alpha(), 0);
}

TEST_F(MarketCacheCheckTest, TheStoreServesThePagesAsTheyExpect)
{
    ASSERT_TRUE(MarketCacheCheck::run(reportPath()));
    EXPECT_EQ(jsonFileObject(reportPath()).value(u"ok"_s).boolean(), std::optional<bool>(true));
    const JSONValue::Object checks = member(u"checks"_s);
    // The count comes first because the loop below would pass on an empty object.
    EXPECT_EQ(checks.size(), 12);
    for (auto it = checks.cbegin(); it != checks.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(it.value().boolean(), std::optional<bool>(true));
    }
    const JSONValue::Object notes = member(u"notes"_s);
    // Four asks over two reads: the value 2 shows in the last ask alone, and the re-read that
    // brought it raised the generation to 1.
    EXPECT_EQ(notes.value(u"store"_s).string(), std::optional<QString>(u"shown [1, 1, 1, 2], reads 2, generation 1"_s));
    EXPECT_EQ(notes.value(u"together"_s).string(), std::optional<QString>(u"reads 1, shown [7, 7]"_s));
    EXPECT_EQ(notes.value(u"icon"_s).string(), std::optional<QString>(u"1024 px in, 128 px kept"_s));
}

// A store that reads a fresh key again fails the first of the store's checks; the store's
// later checks count its reads from the start, so they fail with it, and every other check
// holds.
TEST_F(MarketCacheCheckTest, AStoreThatReadsAFreshKeyAgainFailsTheStoresChecks)
{
    // Only the store is replaced; the other inputs keep their defaults, which is why the remaining
    // checks are still expected to hold.
    const MarketCacheCheck::Inputs inputs { .store = [](std::shared_ptr<Clock> clock) {
        return std::unique_ptr<MarketCacheCheck::TestStore>(std::make_unique<MarketForgetfulStore>(std::move(clock)));
    } };
    EXPECT_FALSE(MarketCacheCheck::run(reportPath(), inputs));
    const JSONValue::Object checks = member(u"checks"_s);
    EXPECT_EQ(checks.size(), 12);
    const QSet<QString> storeChecks { marketAskedTwice, u"stale: the kept answer shows at once"_s,
        u"stale: it's read again behind it, and the page is told"_s, u"the answer read again is what shows next"_s };
    EXPECT_EQ(checks.value(marketAskedTwice).boolean(), std::optional<bool>(false));
    for (auto it = checks.cbegin(); it != checks.cend(); ++it) {
        // The store's checks are passed over in this loop. The first of them is asserted above,
        // the other three are not asserted either way.
        if (storeChecks.contains(it.key()))
            continue;
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(it.value().boolean(), std::optional<bool>(true));
    }
    // One failed check is enough to turn the overall result false.
    EXPECT_EQ(jsonFileObject(reportPath()).value(u"ok"_s).boolean(), std::optional<bool>(false));
}

// The catalog checks count reads, whatever the reads answer: a recommended shelf that answers
// no skills was still read, ahead and on the first opening.
TEST_F(MarketCacheCheckTest, AReadCountsWhateverItAnswers)
{
    SkillCatalogLoader empty = MarketplaceSamples::skills();
    // Ends at once with an empty list, while the rest of the loader keeps its sample data.
    empty.recommended = []() -> QCoro::Task<QList<CatalogSkill>> { co_return QList<CatalogSkill>(); };
    (void)MarketCacheCheck::run(reportPath(), { .skills = empty });
    // The run's own result is dropped, since an empty shelf may upset other checks; the two that
    // count reads are looked up by name.
    const JSONValue::Object checks = member(u"checks"_s);
    EXPECT_EQ(checks.value(u"reading ahead reads both storefronts"_s).boolean(), std::optional<bool>(true));
    EXPECT_EQ(checks.value(u"Skills' Explore reads the catalog the first time"_s).boolean(), std::optional<bool>(true));
    const std::optional<QString> note = member(u"notes"_s).value(u"read ahead"_s).string();
    ASSERT_TRUE(note);
    // Matches the shape of the note and leaves the numbers open, so a change in how many reads are
    // made does not break this test.
    EXPECT_TRUE(QRegularExpression(u"^ahead \\d+, after opening both \\d+$"_s).match(*note).hasMatch())
        << note->toStdString();
}

} // namespace
} // namespace quenby::test
