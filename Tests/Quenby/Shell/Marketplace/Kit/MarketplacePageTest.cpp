/*
 * Checks the behaviour shared by marketplace pages through a minimal subclass whose content is a
 * label naming what it shows. The base class decides when to build content, remember a tab or
 * serve a request; the subclass supplies the item and records what it is handed. Requests travel
 * through the platform model: a visible page serves them and clears them there, a hidden one
 * leaves them waiting. Remembered tabs and layouts are shared between pages, so the fixture resets
 * them around each test.
 */
#include "Shell/Marketplace/Kit/MarketplacePage.h"

#include "Presentation/ShellCrumb.h"
#include "Shell/Library/LibraryLayouts.h"
#include "Shell/Marketplace/Renders/MarketplaceSources.h"
#include "Shell/Marketplace/Store/MarketplaceMemory.h"
#include "Shell/Models/LibraryRequest.h"
#include "Shell/Models/PlatformModel.h"

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

using PageTab = Marketplace::Tab;

// A page whose item is a name and whose contents are labels saying what they show.
class PageUnderTest final : public MarketplacePage
{
public:
    // Chooses the tab and draws in this constructor's body, not the base's, because the overrides
    // below can be reached only once this class is being constructed. With nothing remembered, a
    // count of 0 opens on explore and 3 on the library.
    explicit PageUnderTest(PlatformModel &platform, qsizetype count)
        : MarketplacePage(platform,
            { .identifier = u"test-page"_s,
                .title = u"Things"_s,
                .section = LibraryViews::Section::skills,
                .memory = u"things"_s,
                .readsSignIns = false },
            nullptr)
        , count(count)
    {
        m_tab = openingTab(u"things"_s, count);
        redraw();
    }

    [[nodiscard]] std::optional<QString> itemTitle() const override { return item; }
    void open(const QString &name)
    {
        item = name;
        redraw();
    }
    void forget() { forgetContent(); }
    void draw() { redraw(); }
    // Empty when the content is missing or is not a label, so a wrong kind of content fails the
    // comparison instead of crashing.
    [[nodiscard]] QString shown() const
    {
        const auto *label = qobject_cast<const QLabel *>(content());
        return label ? label->text() : QString();
    }

    std::optional<QString> item;
    qsizetype count = 0;
    QList<LibraryRequest> owns;
    QList<ShellCrumb> crumbs;

private:
    // The name doubles as the item's identity, so opening another name counts as showing something
    // else.
    [[nodiscard]] std::optional<QString> itemIdentity() const override { return item; }
    void closeItem() override { item.reset(); }
    // Sets the tab and the item but does not redraw; the base does that after the call.
    void placeLibraryItem(const QString &id) override
    {
        m_tab = PageTab::library;
        item = id;
    }
    void serveOwn(const LibraryRequest &request) override { owns.append(request); }
    [[nodiscard]] qsizetype held() const override { return count; }
    [[nodiscard]] QWidget *makeAddMenu() override { return new QWidget; }
    // An open item wins over the tab, which is why switching tabs under an item leaves the content
    // alone.
    [[nodiscard]] QWidget *makeContent() override
    {
        if (item)
            return new QLabel(u"item "_s + *item);
        return new QLabel(tab() == PageTab::explore ? u"explore"_s : u"library"_s);
    }
    void publish(ShellCrumb crumb) override { crumbs.append(std::move(crumb)); }
};

class MarketplacePageTest : public ::testing::Test
{
protected:
    void SetUp() override { forget(); }
    void TearDown() override
    {
        // The page goes first, so that clearing the requests below cannot reach a live page.
        page.reset();
        platform.setLibraryFocus(std::nullopt);
        platform.setLibraryRequest(std::nullopt);
        forget();
    }
    static void forget()
    {
        MarketplaceSources::reset();
        MarketplaceMemory::reset();
        LibraryLayouts::shared().set(LibraryViews::Layout::cards, LibraryViews::Section::skills);
    }

    // With `shown` false the page is built and sized but has had no show event, so it has not
    // served any request yet.
    PageUnderTest &make(qsizetype count, bool shown = true)
    {
        page = std::make_unique<PageUnderTest>(platform, count);
        page->resize(1000, 700);
        if (shown) {
            page->setAttribute(Qt::WA_DontShowOnScreen);
            page->show();
            QCoreApplication::processEvents();
        }
        return *page;
    }

    // Declared before the page, which refers to it, so it is destroyed after it.
    PlatformModel platform;
    std::unique_ptr<PageUnderTest> page;
};

TEST_F(MarketplacePageTest, TheContentIsMadeAgainOnlyWhenWhatItShowsChanges)
{
    PageUnderTest &shown = make(0);
    EXPECT_EQ(shown.objectName(), u"test-page"_s);
    EXPECT_EQ(shown.tab(), PageTab::explore);
    EXPECT_EQ(shown.shown(), u"explore"_s);
    // A baseline, not a fixed number, so the checks below do not depend on how many contents were
    // built while opening.
    const int made = shown.contentsMade();
    // Neither a plain redraw nor showing the current tab changes what is shown, so the count
    // stays.
    shown.draw();
    shown.showTab(PageTab::explore);
    EXPECT_EQ(shown.contentsMade(), made);

    shown.open(u"notes"_s);
    EXPECT_EQ(shown.shown(), u"item notes"_s);
    EXPECT_EQ(shown.contentsMade(), made + 1);
    // Another tab under an open item shows the same item's page.
    shown.showTab(PageTab::library);
    EXPECT_EQ(shown.contentsMade(), made + 1);
    // Closing the item reveals the tab chosen underneath it, the library, and that is the second
    // new content.
    shown.back();
    EXPECT_EQ(shown.shown(), u"library"_s);
    EXPECT_EQ(shown.contentsMade(), made + 2);

    // A new layout of the page's own section is a new library; another section's is not.
    LibraryLayouts::shared().set(LibraryViews::Layout::list, LibraryViews::Section::connections);
    EXPECT_EQ(shown.contentsMade(), made + 2);
    LibraryLayouts::shared().set(LibraryViews::Layout::list, LibraryViews::Section::skills);
    EXPECT_EQ(shown.contentsMade(), made + 3);

    // Once the content is forgotten, the next draw builds it again although nothing it shows has
    // changed.
    shown.forget();
    shown.draw();
    EXPECT_EQ(shown.contentsMade(), made + 4);
}

TEST_F(MarketplacePageTest, OnlyTheHeadsTabIsRememberedUnderThePagesNameAndTheCrumbFollows)
{
    PageUnderTest &shown = make(3);
    EXPECT_EQ(shown.tab(), PageTab::library);
    shown.open(u"notes"_s);
    ASSERT_FALSE(shown.crumbs.isEmpty());
    EXPECT_EQ(shown.crumbs.last(), Marketplace::crumb(u"Things"_s, PageTab::library, u"notes"_s));

    // Choosing in the head closes the open item and stores the tab; showTab further down switches
    // without storing, so explore stays remembered.
    shown.chooseTab(PageTab::explore);
    EXPECT_FALSE(shown.item);
    EXPECT_EQ(MarketplaceMemory::tabs().value(u"things"_s), PageTab::explore);
    EXPECT_EQ(shown.crumbs.last(), Marketplace::crumb(u"Things"_s, PageTab::explore, std::nullopt));
    shown.showTab(PageTab::library);
    EXPECT_EQ(MarketplaceMemory::tabs().value(u"things"_s), PageTab::explore);

    page.reset();
    // Three held items would open the library, as they did at the start, but the remembered
    // explore takes precedence.
    EXPECT_EQ(make(3, false).tab(), PageTab::explore);
}

TEST_F(MarketplacePageTest, RequestsAreServedOnceWhenShownAndTakenBack)
{
    // Left before the page is shown: served when it is.
    platform.setLibraryFocus(u"notes"_s);
    PageUnderTest &hidden = make(0, false);
    EXPECT_FALSE(hidden.item);
    hidden.setAttribute(Qt::WA_DontShowOnScreen);
    hidden.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(hidden.item, u"notes"_s);
    EXPECT_EQ(hidden.tab(), PageTab::library);
    EXPECT_EQ(hidden.shown(), u"item notes"_s);
    EXPECT_FALSE(platform.libraryFocus());

    // Explore closes the item; an own way is handed to the page.
    platform.setLibraryRequest(LibraryRequest::explore());
    EXPECT_FALSE(hidden.item);
    EXPECT_EQ(hidden.tab(), PageTab::explore);
    EXPECT_FALSE(platform.libraryRequest());
    const LibraryRequest own = LibraryRequest::ownWay({ u"write"_s, u"Write"_s });
    // Served within the setter itself: the checks follow with no events run in between.
    platform.setLibraryRequest(own);
    // Must stop here on failure, since first() on an empty list is not allowed.
    ASSERT_EQ(hidden.owns.size(), 1);
    EXPECT_EQ(hidden.owns.first(), own);
    EXPECT_FALSE(platform.libraryRequest());

    // A saved item opens on the library; none leaves the page as it was.
    hidden.doneAdding(std::nullopt);
    EXPECT_EQ(hidden.tab(), PageTab::explore);
    hidden.doneAdding(u"fresh"_s);
    EXPECT_EQ(hidden.item, u"fresh"_s);
    EXPECT_EQ(hidden.tab(), PageTab::library);

    // A hidden page leaves requests for the time it is shown.
    hidden.hide();
    platform.setLibraryFocus(u"later"_s);
    EXPECT_EQ(hidden.item, u"fresh"_s);
    // The focus is still in the model, ready for the next time the page is shown.
    EXPECT_EQ(platform.libraryFocus(), u"later"_s);
}

} // namespace
