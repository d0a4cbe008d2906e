/*
 * Runs the marketplace's caching through real pages and a bare store and writes the outcome as a
 * report. Sample sources are wrapped in counters that sit behind a platform's store, so a count
 * that stays put means the store answered. run() goes through opening and reopening pages, reading
 * ahead, stale and shared answers, the notices during a read ahead, and icon size. Its steps
 * depend on order: pages share global sources that must be set before a page opens, and later
 * checks compare counts taken after earlier steps.
 */
#include "Shell/Marketplace/Renders/MarketCacheCheck.h"

#include "Library/CatalogSkill.h"
#include "Library/DirectorySkill.h"
#include "Library/McpCatalogEntry.h"
#include "Renders/SelfCheckReport.h"
#include "Shell/Marketplace/Connections/ConnectionsExplore.h"
#include "Shell/Marketplace/Connections/ConnectionsMarketplace.h"
#include "Shell/Marketplace/Renders/MarketCheckWindow.h"
#include "Shell/Marketplace/Renders/MarketplaceSamples.h"
#include "Shell/Marketplace/Renders/MarketplaceSources.h"
#include "Shell/Marketplace/Skills/SkillsMarketplace.h"
#include "Shell/Marketplace/Store/CatalogSource.h"
#include "Shell/Marketplace/Store/MarketStore.h"
#include "Shell/Marketplace/Store/SkillCatalogLoader.h"
#include "Shell/Models/McpIconImages.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/Clock.h"
#include "Support/Pause.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby::MarketCacheCheck {

namespace {

constexpr int marketWindowWidth = 1200;
constexpr int marketWindowHeight = 800;

// The reads that got past a platform model's store, by kind.
struct MarketCounts
{
    int page = 0;
    int shelf = 0;
    int server = 0;
    int recommended = 0;
    int search = 0;

    // Adds up the five kinds, so comparing two totals shows whether any counted read happened
    // between them.
    [[nodiscard]] int total() const { return page + shelf + server + recommended + search; }
};

// A clock the check moves by hand; the monotonic reading is the machine's.
class MarketHandClock final : public Clock
{
public:
    [[nodiscard]] QDateTime now() const override { return m_at; }
    [[nodiscard]] std::chrono::nanoseconds monotonic() const override { return Clock::system()->monotonic(); }
    void advance(qint64 seconds) { m_at = m_at.addSecs(seconds); }

private:
    // A fixed start makes the ages in the check depend on advance() alone, not on the machine's
    // date.
    QDateTime m_at = QDateTime::fromSecsSinceEpoch(2'000'000, Qt::UTC);
};

// Gives MarketStore the TestStore interface, so the checks by key can run on it or on a store
// supplied through the inputs.
class MarketStoreAdapter final : public TestStore
{
public:
    explicit MarketStoreAdapter(std::shared_ptr<Clock> clock)
        : m_store(std::move(clock))
    { }

    QCoro::Task<std::optional<int>> value(QString key, Read read) override
    {
        return m_store.value<std::optional<int>>(std::move(key), std::move(read));
    }
    [[nodiscard]] quint64 generation() const override { return m_store.generation(); }

private:
    MarketStore m_store;
};

// Writes the values as they appear in the notes: 1 and 1 become "[1, 1]", and an empty list
// becomes "[]".
QString marketList(const QList<int> &values)
{
    QStringList texts;
    for (const int value : values)
        texts.append(QString::number(value));
    return u'[' + texts.join(u", "_s) + u']';
}

// Wraps the fixture's page, shelf and server reads so that a call is counted before it is passed
// on; a read that later fails has therefore been counted too. The lambdas hold their own copy of
// the fixture and share the counts, so both outlive this call. The bins are handed over uncounted.
CatalogSource marketCountingCatalog(std::shared_ptr<MarketCounts> counts, const CatalogSource &fixture)
{
    return CatalogSource(
        [counts, fixture](QString search, std::optional<QString> cursor) {
            ++counts->page;
            return fixture.page(std::move(search), std::move(cursor));
        },
        [counts, fixture] {
            ++counts->shelf;
            return fixture.shelf();
        },
        [counts, fixture](McpCatalogEntry entry) {
            ++counts->server;
            return fixture.server(std::move(entry));
        },
        fixture.bins);
}

SkillCatalogLoader marketCountingSkills(std::shared_ptr<MarketCounts> counts, const SkillCatalogLoader &fixture)
{
    // Starts from a copy, so whatever isn't replaced below keeps the fixture's behaviour and isn't
    // counted.
    SkillCatalogLoader loader = fixture;
    loader.recommended = [counts, fixture] {
        ++counts->recommended;
        return fixture.recommended();
    };
    loader.search = [counts, fixture](QString query) {
        ++counts->search;
        return fixture.search(std::move(query));
    };
    return loader;
}

// Puts the counting sources under the platform's market and installs the result as the sources the
// pages read from. The inputs' own sources are used where given, else the samples. The sources are
// global, so calling this for a second platform replaces those of the first.
void marketCount(PlatformModel &platform, const std::shared_ptr<MarketCounts> &counts, const Inputs &inputs)
{
    MarketplaceSources::connections() = platform.market().catalog(
        marketCountingCatalog(counts, inputs.catalog ? *inputs.catalog : MarketplaceSamples::catalog()));
    MarketplaceSources::skills() = platform.market().skills(
        marketCountingSkills(counts, inputs.skills ? *inputs.skills : MarketplaceSamples::skills()));
}

QCoro::Task<CatalogSource::Slice> marketSlowPage(CatalogSource fixture, QString search, std::optional<QString> cursor)
{
    // Holds a page back so that the shelf, which isn't delayed, can land first and the two notices
    // can be told apart.
    co_await pauseFor(400ms, {});
    QCoro::Task<CatalogSource::Slice> reading = fixture.page(std::move(search), std::move(cursor));
    CatalogSource::Slice slice = co_await std::move(reading);
    co_return CatalogSource::Slice(std::move(slice));
}

// What one scenario saw: how often the source was read, and the answers in the order they reached
// the askers.
struct MarketAnswers
{
    int reads = 0;
    QList<int> shown;
};

// Answers with the number of the read, so a shown 1 or 2 tells which read it came from.
QCoro::Task<std::optional<int>> marketCountedRead(std::shared_ptr<MarketAnswers> answers)
{
    ++answers->reads;
    co_return std::optional<int>(answers->reads);
}

QCoro::Task<std::optional<int>> marketSlowRead(std::shared_ptr<MarketAnswers> answers)
{
    // Counted before the pause, so a second read started meanwhile would show up as 2.
    ++answers->reads;
    co_await pauseFor(100ms, {});
    co_return std::optional<int>(7);
}

// Asks once and records the result. The store is a plain pointer and must outlive the ask; the
// rest is held by value in the coroutine. An exception and an empty answer are both recorded as
// -1, which none of the reads here returns, so a failure shows up in the list instead of ending
// the check.
QCoro::Task<void> marketAsking(
    TestStore *store, QString key, TestStore::Read read, std::shared_ptr<MarketAnswers> answers, std::shared_ptr<bool> done)
{
    int answer = -1;
    try {
        QCoro::Task<std::optional<int>> asking = store->value(std::move(key), std::move(read));
        answer = (co_await std::move(asking)).value_or(-1);
    } catch (...) {
        answer = -1;
    }
    // Recorded before the done flag is set, so whoever waits on the flag finds the answer in the
    // list.
    answers->shown.append(answer);
    *done = true;
}

// Asks `store` for `key` with a counted read and waits for the answer, 2 s at most.
void marketAsk(TestStore &store, const QString &key, const std::shared_ptr<MarketAnswers> &answers)
{
    // Shared with the coroutine, so an answer that comes after the wait has given up still has a
    // valid flag to set.
    auto done = std::make_shared<bool>(false);
    QCoro::Task<void> asking
        = marketAsking(&store, key, [answers] { return marketCountedRead(answers); }, answers, done);
    (void)MarketCheckWindow::waitFor([&done] { return *done; }, 2s);
}

} // namespace

std::unique_ptr<TestStore> marketStore(std::shared_ptr<Clock> clock)
{
    // The store used when the inputs bring none; it runs on the clock given, so the caller decides
    // when answers go stale.
    return std::make_unique<MarketStoreAdapter>(std::move(clock));
}

// Draws a 1024-pixel disc and returns it as PNG bytes, the large input for the icon check. If the
// image can't be allocated or written, the result is empty.
QByteArray bigIcon()
{
    QImage image(1024, 1024, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    // A new QImage has undefined pixels, so it is cleared before the disc is drawn.
    image.fill(Qt::transparent);
    {
        // Lives in a block of its own so that painting has ended before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColorConstants::Svg::teal);
        painter.drawEllipse(image.rect());
    }
    QByteArray data;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return data;
}

// Runs the scenarios one after another on the calling thread, pumping the event loop so that reads
// can land. A failed check is recorded and the run goes on, so one report covers them all.
bool run(const QString &report, const Inputs &inputs)
{
    SelfCheckReport checks(SelfCheckReport::Kind::market);

    // First opens, then going back and forth.
    const std::unique_ptr<PlatformModel> first = MarketplaceSamples::platform();
    // Shared because the wrapped sources keep hold of the counts for as long as they stay
    // installed.
    auto firstCounts = std::make_shared<MarketCounts>();
    marketCount(*first, firstCounts, inputs);
    MarketplaceSources::trending() = MarketplaceSamples::trending();
    MarketplaceSources::seed() = MarketplaceSources::Seed { .tab = Marketplace::Tab::explore };
    MarketCheckWindow window(QSize(marketWindowWidth, marketWindowHeight));
    window.show(new ConnectionsMarketplace(*first));
    // Gives the page a fixed time to finish its reads; the count taken next assumes that they have
    // landed.
    MarketCheckWindow::pump(1500ms);
    const int firstReads = firstCounts->total();
    checks.check(u"Connections' Explore reads the catalog the first time"_s,
        firstCounts->page + firstCounts->shelf > 0);
    window.show(new SkillsMarketplace(*first));
    MarketCheckWindow::pump(1500ms);
    checks.check(u"Skills' Explore reads the catalog the first time"_s,
        firstCounts->recommended + firstCounts->search > 0);
    // The baseline for going back and forth. It is taken once both pages have read, so any later
    // read, of either page, makes the totals differ.
    const int afterSkills = firstCounts->total();
    window.show(new ConnectionsMarketplace(*first));
    MarketCheckWindow::pump(1s);
    window.show(new SkillsMarketplace(*first));
    MarketCheckWindow::pump(1s);
    window.show(new ConnectionsMarketplace(*first));
    MarketCheckWindow::pump(1s);
    checks.check(u"going back to Connections and Skills reads nothing again"_s, firstCounts->total() == afterSkills);
    checks.note(u"reads"_s,
        u"first %1, after Skills %2, after going back and forth %3"_s.arg(firstReads).arg(afterSkills).arg(
            firstCounts->total()));

    // Reading ahead.
    const std::unique_ptr<PlatformModel> second = MarketplaceSamples::platform();
    // New counts for a new platform, whose market hasn't seen the first one's answers; otherwise
    // reading ahead would have nothing to read.
    auto secondCounts = std::make_shared<MarketCounts>();
    marketCount(*second, secondCounts, inputs);
    {
        // QCoro tasks start when called and run on after the task object is gone, so leaving the
        // block doesn't stop the reading; the pump below lets it finish.
        QCoro::Task<void> skills = SkillsMarketplace::readAhead(*second);
        QCoro::Task<void> connections = ConnectionsMarketplace::readAhead(*second);
    }
    MarketCheckWindow::pump(1500ms);
    // If reading ahead made 6 reads, the total must still be 6 after both pages have opened.
    const int ahead = secondCounts->total();
    checks.check(u"reading ahead reads both storefronts"_s, secondCounts->shelf > 0 && secondCounts->recommended > 0);
    window.show(new SkillsMarketplace(*second));
    MarketCheckWindow::pump(1s);
    window.show(new ConnectionsMarketplace(*second));
    MarketCheckWindow::pump(1s);
    checks.check(u"after reading ahead, opening Explore reads nothing"_s, secondCounts->total() == ahead);
    checks.note(u"read ahead"_s,
        u"ahead %1, after opening both %2"_s.arg(ahead).arg(secondCounts->total()));

    // Answers by key, on a clock moved by hand.
    auto clock = std::make_shared<MarketHandClock>();
    const std::unique_ptr<TestStore> store = inputs.store ? inputs.store(clock) : marketStore(clock);
    {
        const QString key = u"q|"_s + QStringList { u"check"_s, u"a"_s }.join(u'|');
        auto answers = std::make_shared<MarketAnswers>();
        marketAsk(*store, key, answers);
        marketAsk(*store, key, answers);
        // The first ask reads and shows 1. The second finds that answer kept, so the list is [1,
        // 1] with one read; a second read would have shown 2.
        checks.check(u"asked twice within 5 minutes: read once, the same answer shown"_s,
            answers->reads == 1 && answers->shown == QList<int> { 1, 1 });
        // Taken before the clock moves, so the check below measures what the background re-read
        // alone adds.
        const quint64 generation = store->generation();
        // One second past the 5 minutes, 300 seconds, so the kept answer is stale but still there.
        clock->advance(301);
        marketAsk(*store, key, answers);
        // The ask returned without waiting for the re-read, so the loop runs on until the new
        // answer has been stored.
        MarketCheckWindow::pump(300ms);
        checks.check(u"stale: the kept answer shows at once"_s,
            !answers->shown.isEmpty() && answers->shown.constLast() == 1);
        // Exactly one more read and one step of the generation: a second re-read or a repeated
        // notice would fail this as well.
        checks.check(u"stale: it's read again behind it, and the page is told"_s,
            answers->reads == 2 && store->generation() == generation + 1);
        marketAsk(*store, key, answers);
        // The re-read was stored with the moved clock's time, so it is fresh again: this ask shows
        // 2 and the reads stay at 2.
        checks.check(u"the answer read again is what shows next"_s,
            !answers->shown.isEmpty() && answers->shown.constLast() == 2 && answers->reads == 2);
        checks.note(u"store"_s,
            u"shown %1, reads %2, generation %3"_s.arg(marketList(answers->shown))
                .arg(answers->reads)
                .arg(store->generation()));
    }
    {
        const QString key = u"q|"_s + QStringList { u"check"_s, u"together"_s }.join(u'|');
        auto answers = std::make_shared<MarketAnswers>();
        const TestStore::Read slow = [answers] { return marketSlowRead(answers); };
        auto firstDone = std::make_shared<bool>(false);
        auto secondDone = std::make_shared<bool>(false);
        {
            // The first ask runs up to the read's 100 ms pause before the second begins, so the
            // second meets a read under way.
            QCoro::Task<void> one = marketAsking(store.get(), key, slow, answers, firstDone);
            QCoro::Task<void> two = marketAsking(store.get(), key, slow, answers, secondDone);
        }
        (void)MarketCheckWindow::waitFor([&answers] { return answers->shown.size() >= 2; }, 2s);
        checks.note(u"together"_s, u"reads %1, shown %2"_s.arg(answers->reads).arg(marketList(answers->shown)));
        // One read and the answer 7 twice; separate reads would give the same two answers but a
        // count of 2.
        checks.check(u"two asks while a read is under way share it"_s,
            answers->reads == 1 && answers->shown == QList<int> { 7, 7 });
    }

    // A storefront read ahead tells its watchers when its first part lands and again once whole.
    const std::unique_ptr<PlatformModel> third = MarketplaceSamples::platform();
    {
        const CatalogSource fixture = MarketplaceSamples::catalog();
        // Slows the pages alone; the shelf, the servers and the bins come straight from the
        // samples.
        MarketplaceSources::connections() = third->market().catalog(CatalogSource(
            [fixture](QString search, std::optional<QString> cursor) {
                return marketSlowPage(fixture, std::move(search), std::move(cursor));
            },
            fixture.shelf, fixture.server, fixture.bins));
        QCoro::Task<void> reading = ConnectionsMarketplace::readAhead(*third);
    }
    (void)MarketCheckWindow::waitFor([&third] { return third->market().generation() != 0; }, 2s, 10ms);
    // Taken as soon as the generation leaves 0, while the slow pages should still be on their way.
    const quint64 partly = third->market().generation();
    // Leaves time for the pages held back by 400 ms before the final generation is taken.
    MarketCheckWindow::pump(2s);
    const quint64 whole = third->market().generation();
    const int shelves = ConnectionsMarketplace::keptShelves(*third);
    checks.note(u"read ahead, told"_s,
        u"after the first shelf %1, once whole %2, category shelves %3"_s.arg(partly).arg(whole).arg(
            shelves > 0 ? u"true"_s : u"false"_s));
    // A first notice of 1 followed by 2 passes; equal values mean that nothing was announced after
    // the first part.
    checks.check(u"an Explore opened during the read ahead is told when the whole storefront lands"_s,
        shelves > 0 && partly >= 1 && partly < whole);

    // A large icon is kept no bigger than a tile needs.
    {
        QFuture<std::optional<QImage>> decoding = McpIconImages::picture(bigIcon());
        (void)MarketCheckWindow::waitFor([&decoding] { return decoding.isFinished(); }, 5s);
        // Reading the result of an unfinished future would block, and one that ended without a
        // result has nothing to give, so both count as no picture.
        const std::optional<QImage> picture
            = decoding.isFinished() && decoding.resultCount() > 0 ? decoding.result() : std::nullopt;
        // No picture counts as 0 pixels, which the lower bound of the check rejects, so a failed
        // decode can't pass as a small icon.
        const int kept = picture ? picture->width() : 0;
        checks.note(u"icon"_s, u"1024 px in, %1 px kept"_s.arg(kept));
        checks.check(u"a large icon is kept at a tile's size"_s, kept >= 1 && kept <= 128);
    }
    return checks.write(report);
}

} // namespace quenby::MarketCacheCheck
