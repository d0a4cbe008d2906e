/*
 * Tests the base of a library tab through a subclass that adds only counters and public ways in.
 * The tab holds either a list or an empty page, and each change of content tells the subclass to
 * forget its items. Pills, banner and removal question are drawn on top of that content from plain
 * values, and are checked for what a repeated draw leaves alone. Choices of text, sort and filter
 * all end in redraw(), where the subclass notes whether the tab was searching.
 */
#include "Shell/Marketplace/Kit/MarketLibraryPage.h"

#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Library/LibraryPageFrame.h"
#include "Shell/Library/LibraryRow.h"
#include "Shell/Library/LibraryTable.h"
#include "Shell/Library/LibraryTools.h"
#include "Shell/Marketplace/Kit/MarketplaceSearch.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

// A library tab with nothing of its own: it shows what the base builds and counts what the
// base asks of it.
class ProbeLibraryTab final : public MarketLibraryPage
{
public:
    // Shows itself right away, so every later change of content happens in a tab that is already
    // on screen.
    explicit ProbeLibraryTab(LibraryViews::Layout layout = LibraryViews::Layout::list)
        : MarketLibraryPage(u"probe-library"_s, LibraryViews::Section::skills, nullptr)
        , m_layout(layout)
    {
        resize(900, 700);
        show();
    }

    void cancelRemove() override { ++cancels; }
    void confirmRemove() override { ++confirms; }

    void showList()
    {
        // The pill binding reads `filter` and writes through choose(), so a clicked pill and a
        // filter chosen in code take the same path.
        makeList({ .sortLabel = u"Sort"_s,
            .prompt = u"Search your skills"_s,
            .pill = { [this] { return QVariant::fromValue(filter); },
                [this](const QVariant &value) { choose(value.value<Marketplace::SkillFilter>()); } },
            .bannerIdentifier = u"probe-library-failure"_s,
            .items = { .layout = m_layout,
                .ownTitle = u"Your own"_s,
                .ownNote = u"Only you can add these."_s,
                .make = [](const QString &id, bool) -> QWidget * { return new LibraryRow(LibraryItem { .title = id }, {}); },
                .own = [](const LibraryViews::OwnWay &) {} } });
    }
    // The base gets the `filter` member itself to change, which is why the tests can read the new
    // choice from it.
    void choose(Marketplace::SkillFilter chosen) { chooseFilter(filter, chosen); }
    void showEmpty(QWidget *empty) { setContent(empty, Kind::empty); }
    void pillsOf(const std::array<int, 4> &counts) { drawPills(counts, Marketplace::allSkillFilters); }
    void failure(const std::optional<QString> &failure) { drawBanner(failure); }
    void removal(const std::optional<QString> &name)
    {
        // No name means no question. The cover call follows every draw, so the dialog takes the
        // tab's current size even when the question already stood; it also has to cope with there
        // being no dialog.
        drawRemoval(name, u"skill"_s, u"It leaves your library."_s, u"Remove"_s);
        coverRemoval();
    }
    [[nodiscard]] MarketLibraryItems *items() const { return list(); }

    Marketplace::SkillFilter filter = Marketplace::SkillFilter::all;
    int forgotten = 0;
    int cancels = 0;
    int confirms = 0;
    // Each redraw, and whether it was for a keystroke in the search field.
    QList<bool> redraws;

protected:
    void forgetItems() override { ++forgotten; }
    // searching() is read during the redraw itself, so the length of the list gives the number of
    // redraws and each entry its cause.
    void redraw() override { redraws.append(searching()); }

private:
    LibraryViews::Layout m_layout;
};

QList<int> probeCounts(const LibraryPills &pills)
{
    QList<int> counts;
    for (const LibraryPills::Item &item : pills.props().pills)
        counts.append(item.count);
    return counts;
}

} // namespace

TEST(MarketLibraryPageTest, TheListAndTheEmptyPageTakeTurnsAndEachChangeLetsTheItemsGo)
{
    ProbeLibraryTab tab;
    // Before any content is set, the accessors answer null and do not expect a list to be there.
    EXPECT_EQ(tab.emptyPage(), nullptr);
    EXPECT_EQ(tab.table(), nullptr);
    EXPECT_EQ(tab.row(u"a"_s), nullptr);
    EXPECT_EQ(tab.card(u"a"_s), nullptr);

    tab.showList();
    // Even the first list counts as a change of content, so the count goes 1, 2, 3 over list,
    // empty page and list.
    EXPECT_EQ(tab.forgotten, 1);
    ASSERT_TRUE(tab.tools());
    ASSERT_TRUE(tab.pills());
    ASSERT_TRUE(tab.banner());
    EXPECT_EQ(tab.banner()->objectName(), u"probe-library-failure"_s);
    // isVisibleTo asks whether the banner itself is hidden within the tab, whatever the state of
    // the tab's window.
    EXPECT_FALSE(tab.banner()->isVisibleTo(&tab));
    EXPECT_EQ(tab.emptyPage(), nullptr);
    ASSERT_TRUE(tab.items());
    tab.items()->draw({ u"a"_s }, {}, false, {});
    EXPECT_NE(tab.table(), nullptr);
    EXPECT_EQ(tab.table(), tab.items()->table());
    EXPECT_NE(tab.row(u"a"_s), nullptr);
    EXPECT_EQ(tab.grid(), nullptr);

    // The tools stand in for the whole list here: they are part of its content and must be deleted
    // with it.
    QPointer<QWidget> list(tab.tools());
    auto *empty = new QWidget;
    tab.showEmpty(empty);
    EXPECT_EQ(tab.forgotten, 2);
    EXPECT_EQ(tab.emptyPage(), empty);
    // The accessors must give null as soon as the content changes, before the old widgets are
    // really deleted. The casts give the braced list one common type.
    for (const QWidget *part : { static_cast<QWidget *>(tab.tools()), static_cast<QWidget *>(tab.pills()),
             static_cast<QWidget *>(tab.banner()), static_cast<QWidget *>(tab.table()) })
        EXPECT_EQ(part, nullptr);
    EXPECT_EQ(tab.items(), nullptr);
    EXPECT_EQ(tab.row(u"a"_s), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(list) << "the list went with its content";

    tab.showList();
    EXPECT_EQ(tab.forgotten, 3);
    EXPECT_EQ(tab.emptyPage(), nullptr);
}

TEST(MarketLibraryPageTest, PillsAreDrawnOnlyForNewCountsAndAgainForEveryNewList)
{
    ProbeLibraryTab tab;
    tab.showList();
    tab.pillsOf({ 5, 1, 2, 3 });
    ASSERT_EQ(tab.pills()->props().pills.size(), 4);
    QStringList titles;
    for (const LibraryPills::Item &item : tab.pills()->props().pills)
        titles.append(item.title);
    QStringList expected;
    for (const Marketplace::SkillFilter filter : Marketplace::allSkillFilters)
        expected.append(Marketplace::raw(filter));
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(tab.pills()->props().pills.at(1).value.value<Marketplace::SkillFilter>(), Marketplace::allSkillFilters[1]);
    // Each pill reads the count at its filter's place.
    QList<int> byFilter;
    for (const Marketplace::SkillFilter filter : Marketplace::allSkillFilters)
        byFilter.append(std::array<int, 4> { 5, 1, 2, 3 }[size_t(filter)]);
    // Counts are indexed by the value of the filter, not by the position of the pill, so a
    // reordered row of pills still shows the right numbers.
    EXPECT_EQ(probeCounts(*tab.pills()), byFilter);

    // The same counts leave the pills as they stand, whatever else set them meanwhile.
    LibraryPills::Props touched = tab.pills()->props();
    // 99 is a mark that no draw would produce. It survives a second draw of 5, 1, 2, 3, which
    // shows the draw was skipped, and gives way to 6 once the counts differ.
    touched.pills[0].count = 99;
    tab.pills()->setProps(touched);
    tab.pillsOf({ 5, 1, 2, 3 });
    EXPECT_EQ(tab.pills()->props().pills.at(0).count, 99);
    tab.pillsOf({ 6, 1, 2, 3 });
    EXPECT_EQ(probeCounts(*tab.pills()).at(0), 6);

    // A new list has fresh pills: the counts shown before are drawn on them too.
    tab.showList();
    EXPECT_TRUE(tab.pills()->props().pills.isEmpty());
    // These are the very counts drawn last. If the tab still compared them with those of the old
    // list, it would skip the draw and leave the new pills empty.
    tab.pillsOf({ 6, 1, 2, 3 });
    EXPECT_EQ(tab.pills()->props().pills.size(), 4);
}

TEST(MarketLibraryPageTest, TheBannerShowsAFailureAndHidesWithoutOne)
{
    ProbeLibraryTab tab;
    // No list yet: there is no banner to show it on, and nothing breaks.
    tab.failure(u"No list"_s);
    EXPECT_EQ(tab.banner(), nullptr);
    tab.showList();
    // A list put into a tab on screen shows on the next turn of the event loop.
    QCoreApplication::processEvents();
    tab.failure(u"The skill could not be updated."_s);
    EXPECT_TRUE(tab.banner()->isVisibleTo(&tab));
    EXPECT_EQ(tab.banner()->props().text, u"The skill could not be updated."_s);
    EXPECT_EQ(tab.banner()->props().tone, KitTone::bad);
    // A second failure replaces the text while the banner stays up; it need not be hidden in
    // between.
    tab.failure(u"Another."_s);
    EXPECT_EQ(tab.banner()->props().text, u"Another."_s);
    tab.failure(std::nullopt);
    EXPECT_FALSE(tab.banner()->isVisibleTo(&tab));
}

TEST(MarketLibraryPageTest, TheRemovalQuestionStandsWhileANameIsGivenAndAnswersToTheTab)
{
    ProbeLibraryTab tab;
    // Taking away a question that was never asked must do nothing, and so must fitting it to the
    // page.
    tab.removal(std::nullopt);
    EXPECT_EQ(tab.deleteDialog(), nullptr);

    tab.removal(u"review"_s);
    KitDeleteDialog *dialog = tab.deleteDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->props().words.title, u"Remove review?"_s);
    EXPECT_EQ(dialog->props().words.button, u"Remove skill"_s);
    EXPECT_EQ(dialog->geometry(), tab.rect());
    EXPECT_TRUE(dialog->isVisible());
    // Asked again while it stands, the same question stays.
    tab.removal(u"other"_s);
    EXPECT_EQ(tab.deleteDialog(), dialog);

    // A click only reports to the tab through cancelRemove() or confirmRemove(). The dialog is
    // still used below, as it goes only when the tab draws without a name.
    dialog->cancelButton()->click();
    dialog->confirmButton()->click();
    EXPECT_EQ(tab.cancels, 1);
    EXPECT_EQ(tab.confirms, 1);

    tab.resize(500, 400);
    // The draw keeps the dialog that is already there, so the new geometry comes from the cover
    // call that follows it.
    tab.removal(u"review"_s);
    EXPECT_EQ(dialog->geometry(), QRect(0, 0, 500, 400));

    QPointer<KitDeleteDialog> gone(dialog);
    tab.removal(std::nullopt);
    // The tab forgets the dialog at once, while the object itself waits for the deferred deletion
    // below.
    EXPECT_EQ(tab.deleteDialog(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(gone);
}

TEST(MarketLibraryPageTest, EachNewChoiceRedrawsOnceAndOnlyATypedSearchCountsAsSearching)
{
    ProbeLibraryTab tab;
    tab.showList();
    EXPECT_EQ(tab.sort(), LibraryViews::defaultSort(LibraryViews::Section::skills));
    EXPECT_TRUE(tab.text().isEmpty());

    // The second call brings the same text, so one redraw is expected for the two calls.
    tab.setText(u"rev"_s);
    tab.setText(u"rev"_s);
    EXPECT_EQ(tab.text(), u"rev"_s);
    EXPECT_EQ(tab.redraws, QList<bool>({ true }));

    tab.redraws.clear();
    // Picks a sort that differs from the current one whatever the default is; an equal one would
    // cause no redraw and leave nothing to see.
    const LibraryViews::Sort other
        = tab.sort() == LibraryViews::Sort::name ? LibraryViews::Sort::mostUsed : LibraryViews::Sort::name;
    tab.setSort(other);
    tab.setSort(other);
    EXPECT_EQ(tab.sort(), other);
    EXPECT_EQ(tab.redraws, QList<bool>({ false }));

    // A filter chosen by other means than a pill shows on the pills.
    tab.redraws.clear();
    tab.pillsOf({ 3, 1, 1, 1 });
    tab.choose(Marketplace::SkillFilter::yours);
    tab.choose(Marketplace::SkillFilter::yours);
    EXPECT_EQ(tab.filter, Marketplace::SkillFilter::yours);
    EXPECT_EQ(tab.redraws, QList<bool>({ false }));
    // Reads the selection through the getter given in showList(), so the pills show the filter
    // without holding a copy that could fall behind.
    EXPECT_EQ(tab.pills()->props().selection.get().value<Marketplace::SkillFilter>(), Marketplace::SkillFilter::yours);

    // The list's own search field and sort menu write the same choices.
    ASSERT_TRUE(tab.tools());
    tab.redraws.clear();
    ASSERT_TRUE(tab.tools()->search());
    // Writes through the binding of the search field, as typing would, and must reach the tab's
    // text and redraw it once as a search.
    tab.tools()->search()->props().text.set(u"lint"_s);
    EXPECT_EQ(tab.text(), u"lint"_s);
    EXPECT_EQ(tab.redraws, QList<bool>({ true }));
}
