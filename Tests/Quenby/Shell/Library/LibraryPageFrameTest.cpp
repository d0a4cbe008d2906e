/*
 * Drives the shared frame of the library pages through its static functions: keeping or replacing
 * item looks, mapping tally tones, drawing the head, and building a list with its tools. The head
 * tests use a fixture that stands in for a page and holds the tab, the key and the view switch
 * between draws, so that one draw can be compared with the next. Controls reach their page through
 * pairs of read and write callbacks, and the tests write through those pairs or click a real
 * button, then look at the page's own variables. Layout choices are shared beyond one page, so the
 * fixture resets them on both sides of each test.
 */
#include "Shell/Library/LibraryPageFrame.h"

#include "Design/WorkspaceFont.h"
#include "Shell/Library/LibraryHeader.h"
#include "Shell/Library/LibraryLayouts.h"
#include "Shell/Library/LibraryMenu.h"
#include "Shell/Library/LibraryPills.h"
#include "Shell/Library/LibraryTools.h"
#include "Shell/Library/LibraryViewSwitch.h"
#include "Shell/Marketplace/Kit/PublishSoon.h"
#include "Support/WidgetProbe.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Stands in for a page's look type. Its equality decides whether takeLook keeps the earlier
// object.
struct FrameLook
{
    QString title;
    int agents = 0;

    // Compares both fields, so a look whose agents alone go from 1 to 2 counts as changed.
    friend bool operator==(const FrameLook &, const FrameLook &) = default;
};

TEST(LibraryPageFrameTest, ALookThatSaysTheSameKeepsTheEarlierOneAndAChangedOneIsMarked)
{
    QHash<QString, std::shared_ptr<FrameLook>> before;
    before.insert(u"same"_s, std::make_shared<FrameLook>(FrameLook { u"Alpha"_s, 1 }));
    before.insert(u"changed"_s, std::make_shared<FrameLook>(FrameLook { u"Beta"_s, 1 }));

    QHash<QString, std::shared_ptr<FrameLook>> looks;
    QSet<QString> changed;
    // The new look equals the one in before, so looks must receive the earlier pointer. The
    // pointer comparisons below therefore test identity, not equal content.
    LibraryPageFrame::takeLook(looks, changed, before, u"same"_s, FrameLook { u"Alpha"_s, 1 });
    LibraryPageFrame::takeLook(looks, changed, before, u"changed"_s, FrameLook { u"Beta"_s, 2 });
    LibraryPageFrame::takeLook(looks, changed, before, u"new"_s, FrameLook { u"Gamma"_s, 0 });

    // The same object, so the card made from it is kept.
    EXPECT_EQ(looks.value(u"same"_s), before.value(u"same"_s));
    EXPECT_NE(looks.value(u"changed"_s), before.value(u"changed"_s));
    EXPECT_EQ(looks.value(u"changed"_s)->agents, 2);
    EXPECT_EQ(looks.value(u"new"_s)->title, u"Gamma"_s);
    // A new item is made, not made again.
    EXPECT_EQ(changed, QSet<QString> { u"changed"_s });
}

TEST(LibraryPageFrameTest, TheTallyToneBecomesTheStateLineTone)
{
    using Tally = AgentsPage::Tally::Tone;
    const std::pair<Tally, LibraryState::Tone> cases[] = {
        { Tally::needsYou, LibraryState::Tone::warn },
        { Tally::running, LibraryState::Tone::running },
        { Tally::resting, LibraryState::Tone::none },
    };
    for (const auto &[tally, tone] : cases) {
        SCOPED_TRACE(int(tally));
        EXPECT_EQ(LibraryPageFrame::tone(tally), tone);
    }
}

// Plays the part of a page whose head is drawn several times. What must survive from one draw to
// the next lives in its fields.
class LibraryPageFrameHeadTest : public ::testing::Test
{
protected:
    LibraryPageFrameHeadTest()
    {
        WorkspaceFont::registerUnbundled();
        LibraryLayouts::resetForTests();
        // The header is handed to the frame and is never deleted here.
        header = new LibraryHeader({ .title = u"Teams"_s });
        body = LibraryPageFrame::frame(page, header);
    }
    ~LibraryPageFrameHeadTest() override { LibraryLayouts::resetForTests(); }

    // Builds a new description on each call, yet the tab is read through a callback. Changing the
    // tab field therefore affects the next draw without any other setting.
    LibraryPageFrame::Head head(int count, bool open = false)
    {
        return { .title = u"Teams"_s,
            .section = LibraryViews::Section::teams,
            .tab = { [this] { return tab; }, [this](const Marketplace::Tab &chosen) { choices.append(chosen); } },
            .open = open,
            .empty = false,
            .count = count,
            .add = [this] {
                // Counts how often the add control is built, which is how the tests tell a rebuilt
                // head from one that was kept.
                ++addsMade;
                return new QWidget;
            } };
    }

    // Passes the same key and viewSwitch every time, because drawHead compares against and updates
    // what the last draw left in them.
    void draw(const LibraryPageFrame::Head &shown)
    {
        LibraryPageFrame::drawHead(page, *header, shown, key, viewSwitch);
    }

    QWidget page;
    LibraryHeader *header = nullptr;
    QVBoxLayout *body = nullptr;
    Marketplace::Tab tab = Marketplace::Tab::library;
    QList<Marketplace::Tab> choices;
    int addsMade = 0;
    QString key;
    // A QPointer turns null when its widget is destroyed, so a removed switch can be checked
    // without a dangling pointer.
    QPointer<QWidget> viewSwitch;
};

TEST_F(LibraryPageFrameHeadTest, TheHeadIsMadeAgainOnlyWhenWhatItShowsChanged)
{
    draw(head(3));
    EXPECT_EQ(addsMade, 1);
    ASSERT_NE(qobject_cast<LibraryViewSwitch *>(viewSwitch.data()), nullptr);
    QPointer<QWidget> firstSwitch = viewSwitch;

    // Nothing shown differs from the first draw, so the add control is not built again and the
    // switch is the very same widget.
    draw(head(3));
    EXPECT_EQ(addsMade, 1);
    EXPECT_EQ(viewSwitch, firstSwitch);

    // The count is part of the tab's text, so going from 3 to 4 rebuilds the head and calls add a
    // second time.
    draw(head(4));
    EXPECT_EQ(addsMade, 2);
    EXPECT_EQ(test::byIdentifier<QAbstractButton>(page, u"library-tab-library"_s)->text(), u"My library 4"_s);

    // An open item shows neither the switch nor the add control.
    draw(head(4, true));
    EXPECT_EQ(addsMade, 2);
    EXPECT_EQ(viewSwitch, nullptr);

    // Explore has the publish place in place of the add control.
    tab = Marketplace::Tab::explore;
    draw(head(4));
    EXPECT_EQ(addsMade, 2);
    EXPECT_EQ(viewSwitch, nullptr);
    EXPECT_FALSE(page.findChildren<PublishSoon *>().isEmpty());
}

TEST_F(LibraryPageFrameHeadTest, AChosenTabReachesThePageOnceTheClickIsOver)
{
    draw(head(2));
    page.resize(1000, 600);
    page.show();
    auto *explore = test::byIdentifier<QAbstractButton>(page, u"library-tab-explore"_s);
    ASSERT_NE(explore, nullptr);
    // The click itself is handled at once, but the choice arrives only with the posted events. A
    // page that rebuilt its head straight away would replace the button while it was still
    // handling its click.
    QTest::mouseClick(explore, Qt::LeftButton);
    EXPECT_TRUE(choices.isEmpty());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(choices, QList<Marketplace::Tab> { Marketplace::Tab::explore });
}

TEST(LibraryPageFrameListTest, TheSortAndPillChoicesReachThePageAndTheItemsTakeTheirSpacing)
{
    LibraryViews::Sort sort = LibraryViews::defaultSort(LibraryViews::Section::teams);
    QString search;
    QVariant pill;
    // The callbacks refer to the locals above, which must outlive the widgets. They do, because
    // the owners below are declared later and so destroyed first.
    const auto make = [&](std::optional<int> spacing) {
        return LibraryPageFrame::list({ .section = LibraryViews::Section::teams,
            .sortLabel = u"Sort"_s,
            .sortTitle = [](LibraryViews::Sort shown) { return LibraryViews::raw(shown); },
            .sort = { [&] { return sort; }, [&](const LibraryViews::Sort &chosen) { sort = chosen; } },
            .prompt = u"Search your teams"_s,
            .search = { [&] { return search; }, [&](const QString &text) { search = text; } },
            .pill = { [&] { return pill; }, [&](const QVariant &chosen) { pill = chosen; } },
            .spacing = spacing });
    };

    const LibraryPageFrame::ListViews spaced = make(16);
    // The list comes back as plain pointers, so the test takes ownership of the outer widget
    // itself.
    const std::unique_ptr<QWidget> spacedOwner(spaced.mine);
    EXPECT_EQ(spaced.items->spacing(), 16);
    ASSERT_EQ(spaced.tools->filters().size(), 1);
    auto *menu = qobject_cast<LibraryMenu *>(spaced.tools->filters().first());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->props().label, u"Sort"_s);
    EXPECT_EQ(menu->props().options.size(), LibraryViews::sorts(LibraryViews::Section::teams).size());

    // The menu deals in QVariant while the page keeps a typed Sort. Writing name and reading it
    // back checks the conversion both ways.
    menu->props().selection.write(QVariant::fromValue(LibraryViews::Sort::name));
    EXPECT_EQ(sort, LibraryViews::Sort::name);
    EXPECT_EQ(menu->props().selection.value().value<LibraryViews::Sort>(), LibraryViews::Sort::name);
    // The pill value is passed on as it is, so even a plain 7 reaches the page unchanged.
    spaced.pills->props().selection.write(QVariant(7));
    EXPECT_EQ(pill, QVariant(7));

    // With no spacing given, the items layout must not pick up the 16 used above.
    const LibraryPageFrame::ListViews plain = make(std::nullopt);
    const std::unique_ptr<QWidget> plainOwner(plain.mine);
    EXPECT_NE(plain.items->spacing(), 16);
}

} // namespace
} // namespace quenby
