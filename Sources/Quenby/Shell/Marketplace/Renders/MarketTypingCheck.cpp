/*
 * Types into the real search fields with posted key events while fakes answer after 500 ms to 4 s,
 * then judges the field's text, the asks recorded and the busy marks showing. The fakes share one
 * record of what was asked, and the check reads it between spans of pumping the event loop. The
 * sources are installed before the first page is made. Connections opens twice, the second time to
 * delete and retype, and Skills follows over the same platform model.
 */
#include "Shell/Marketplace/Renders/MarketTypingCheck.h"

#include "Library/DirectorySkill.h"
#include "Renders/SelfCheckReport.h"
#include "Shell/Kit/BusyIndicator.h"
#include "Shell/Kit/KitWorkingMark.h"
#include "Shell/Marketplace/Connections/ConnectionsMarketplace.h"
#include "Shell/Marketplace/Renders/MarketCheckWindow.h"
#include "Shell/Marketplace/Renders/MarketplaceSamples.h"
#include "Shell/Marketplace/Renders/MarketplaceSources.h"
#include "Shell/Marketplace/Skills/SkillsMarketplace.h"
#include "Shell/Marketplace/Store/CatalogSource.h"
#include "Shell/Marketplace/Store/MarketStore.h"
#include "Shell/Marketplace/Store/SkillCatalogLoader.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/Pause.h"
#include "Testing/Views.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>

#include <chrono>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby::MarketTypingCheck {

namespace {

// What the pages asked of the recording fakes, in order.
struct MarketTypingAsked
{
    QStringList connections;
    QStringList skills;
    QStringList lines;
};

// Records the ask before the pause, so a read still out already counts as asked. The parameters
// are held by value because the coroutine goes on after the call that started it has returned.
QCoro::Task<CatalogSource::Slice> marketTypingPage(
    CatalogSource fixture, std::shared_ptr<MarketTypingAsked> asked, QString search, std::optional<QString> cursor)
{
    asked->connections.append(search);
    co_await pauseFor(700ms, {});
    QCoro::Task<CatalogSource::Slice> reading = fixture.page(std::move(search), std::move(cursor));
    CatalogSource::Slice slice = co_await std::move(reading);
    co_return CatalogSource::Slice(std::move(slice));
}

QCoro::Task<QList<DirectorySkill>> marketTypingSearch(
    SkillCatalogLoader fixture, std::shared_ptr<MarketTypingAsked> asked, QString query)
{
    asked->skills.append(query);
    co_await pauseFor(500ms, {});
    // "copy" gets one fixed hit whatever the samples hold, so the typed search has a result whose
    // line the page can ask for.
    if (query == u"copy")
        co_return QList<DirectorySkill> { DirectorySkill(u"acme/skills"_s, u"copy-editor"_s, 12) };
    QCoro::Task<QList<DirectorySkill>> searching = fixture.search(std::move(query));
    QList<DirectorySkill> found = co_await std::move(searching);
    co_return QList<DirectorySkill>(std::move(found));
}

QCoro::Task<QList<DirectorySkill>> marketTypingAbout(
    std::shared_ptr<MarketTypingAsked> asked, QStringList names, std::stop_token stop)
{
    // Adds the names one by one: an ask for three names grows the list by three, an ask for none
    // leaves it as it was.
    asked->lines.append(names);
    // A slow directory, so the page's read is still out when the next key lands.
    co_await pauseFor(4s, stop);
    co_return QList<DirectorySkill> {};
}

void marketTypingInstall(PlatformModel &platform, const std::shared_ptr<MarketTypingAsked> &asked)
{
    const CatalogSource catalog = MarketplaceSamples::catalog();
    // The recording fake goes into the platform's store and the pages get what the store hands
    // back, so an ask the store answers from what it holds is not recorded.
    MarketplaceSources::connections() = platform.market().catalog(CatalogSource(
        [catalog, asked](QString search, std::optional<QString> cursor) {
            return marketTypingPage(catalog, asked, std::move(search), std::move(cursor));
        },
        catalog.shelf, catalog.server, catalog.bins));
    SkillCatalogLoader loader = MarketplaceSamples::skills();
    // Copied before `search` is replaced: the fake calls this copy, whose search is still the
    // samples' own, and so never calls itself.
    const SkillCatalogLoader fixture = loader;
    loader.search = [fixture, asked](QString query) { return marketTypingSearch(fixture, asked, std::move(query)); };
    MarketplaceSources::skills() = platform.market().skills(loader);
    MarketplaceSources::about() = [asked](QStringList names, std::stop_token stop) {
        return marketTypingAbout(asked, std::move(names), std::move(stop));
    };
    MarketplaceSources::trending() = MarketplaceSamples::trending();
    MarketplaceSources::seed() = MarketplaceSources::Seed { .tab = Marketplace::Tab::explore };
}

// Posts the events instead of sending them, so they reach the field only when the caller next
// pumps. Qt owns posted events and deletes them.
void marketTypingKey(QWidget &field, int key, const QString &text)
{
    QCoreApplication::postEvent(&field, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(&field, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

// Types `text` into `field` a key at a time, `gap` apart, with the main thread working between.
void marketTypingType(QLineEdit &field, const QString &text, std::chrono::milliseconds gap)
{
    if (!field.hasFocus())
        field.setFocus(Qt::OtherFocusReason);
    for (const QChar character : text) {
        // Qt's key codes for printable ASCII are the upper-case characters themselves.
        marketTypingKey(field, character.toUpper().unicode(), QString(character));
        MarketCheckWindow::pump(gap);
    }
}

} // namespace

// Answers null for a null root or when no field qualifies, so callers test it before typing. The
// field belongs to its page and must be looked up again after each change of page.
QLineEdit *searchField(QWidget *root)
{
    if (!root)
        return nullptr;
    for (QWidget *widget : Views::all(root)) {
        auto *field = qobject_cast<QLineEdit *>(widget);
        if (field && field->isVisible() && field->isEnabled() && !field->isReadOnly())
            return field;
    }
    return nullptr;
}

int spinners(QWidget *root)
{
    if (!root)
        return 0;
    int count = 0;
    for (QWidget *widget : Views::all(root)) {
        // A widget counts as visible only if its ancestors are shown too, so a mark inside a
        // hidden part of the page is not counted.
        if ((qobject_cast<BusyIndicator *>(widget) || qobject_cast<KitWorkingMark *>(widget)) && widget->isVisible())
            ++count;
    }
    return count;
}

bool run(const QString &report)
{
    SelfCheckReport checks(SelfCheckReport::Kind::market);
    const std::unique_ptr<PlatformModel> platform = MarketplaceSamples::platform();
    // Shared with the fakes, whose waiting coroutines may still hold it after the page that asked
    // has gone.
    auto asked = std::make_shared<MarketTypingAsked>();
    marketTypingInstall(*platform, asked);

    // Declared after the platform, so the window and its page are destroyed before the model the
    // page was built on.
    MarketCheckWindow window(QSize(1300, 860));
    window.activate();
    window.show(new ConnectionsMarketplace(*platform));
    MarketCheckWindow::pump(1500ms);
    QLineEdit *field = searchField(&window.content());
    if (!field) {
        checks.note(u"field"_s, u"no search field found"_s);
        checks.check(u"the search field is found"_s, false);
        return checks.write(report);
    }
    const QString first = u"playwright"_s;
    // Ten keys 60 ms apart take about 600 ms, less than the 700 ms a catalog read takes, so a read
    // begun at the first key is still out at the last.
    marketTypingType(*field, first, 60ms);
    MarketCheckWindow::pump(1600ms);

    // Back on a new Connections page, the text is deleted and typed anew in two bursts.
    window.show(new ConnectionsMarketplace(*platform));
    MarketCheckWindow::pump(1s);
    field = searchField(&window.content());
    if (!field) {
        SelfCheckReport missing(SelfCheckReport::Kind::market);
        missing.check(u"the search field is found again"_s, false);
        return missing.write(report);
    }
    field->setFocus(Qt::OtherFocusReason);
    MarketCheckWindow::pump(200ms);
    checks.note(u"connections field when back"_s, field->text());
    // One backspace for each letter of "playwright". They empty a field that kept the text and do
    // nothing to an empty one, so both starts lead to the same state.
    for (qsizetype deleted = 0; deleted < first.size(); ++deleted) {
        marketTypingKey(*field, Qt::Key_Backspace, QString());
        MarketCheckWindow::pump(30ms);
    }
    MarketCheckWindow::pump(300ms);
    // With 90 ms after the "i" and 500 ms between the bursts, "o" lands at about 590 ms and "n" at
    // 680 ms. A read begun at the "i" takes 700 ms, so the second burst falls while it is out.
    marketTypingType(*field, u"noti"_s, 90ms);
    MarketCheckWindow::pump(500ms);
    marketTypingType(*field, u"on"_s, 90ms);
    MarketCheckWindow::pump(2500ms);
    checks.note(u"connections field"_s, field->text());
    checks.note(u"connections asked"_s, asked->connections.join(u", "_s));
    checks.check(u"every key typed into Connections' search lands"_s, field->text() == u"notion");
    checks.check(u"Connections searches the whole text last"_s,
        !asked->connections.isEmpty() && asked->connections.constLast() == u"notion");

    // Skills, once its storefront has loaded (the last category's search is "business").
    window.show(new SkillsMarketplace(*platform));
    QElapsedTimer shown;
    shown.start();
    while (!asked->skills.contains(u"business"_s) && shown.elapsed() < 20'000)
        MarketCheckWindow::pump(200ms);
    // The search is recorded before its 500 ms pause, and a read of lines takes 4 s; together that
    // is the 4500 ms waited here.
    MarketCheckWindow::pump(4500ms);
    // Names asked for the storefront lie before this mark, so growth beyond it is put down to the
    // typed search.
    const qsizetype before = asked->lines.size();
    field = searchField(&window.content());
    if (!field) {
        checks.note(u"skills field"_s, u"no search field found"_s);
        checks.check(u"the skills search field is found"_s, false);
        return checks.write(report);
    }
    marketTypingType(*field, u"copy"_s, 90ms);
    // Long enough for the 500 ms search to answer, short enough that a 4 s read of lines begun
    // after it is still out. A mark showing now would be waiting for the lines, not the results.
    MarketCheckWindow::pump(1800ms);
    const int busy = spinners(&window.content());
    checks.note(u"skills field"_s, field->text());
    checks.note(u"skills asked"_s, asked->skills.join(u", "_s));
    checks.note(u"skills spinners"_s, QString::number(busy));
    checks.note(u"skills lines asked for the search"_s, asked->lines.mid(before).join(u", "_s));
    checks.check(u"every key typed into Skills' search lands"_s, field->text() == u"copy");
    checks.check(u"Skills' search has its results, and their lines are being asked"_s,
        !asked->skills.isEmpty() && asked->skills.constLast() == u"copy" && asked->lines.size() > before);
    checks.check(u"Skills' spinner stops once its results have landed"_s, busy == 0);
    return checks.write(report);
}

} // namespace quenby::MarketTypingCheck
