/*
 * Checks the list of profiles with a tick each, from which a page learns where an item is to be
 * used. The static count() and ticked() are tested on plain data; the rest runs in a TickPage,
 * which receives each click's whole new set through changed() and normally returns it through
 * setProps. The view flips its tick before the page answers, reuses its row widgets from one
 * setProps to the next, and must bear being given new props from inside a click. The last test
 * reads the painted rows pixel by pixel in both looks.
 */
#include "Shell/Marketplace/Kit/UseItIn.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitWrapText.h"

#include "Support/RenderChecks.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCoreApplication>
#include <QMap>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Without a runtime type the profile stands for a base, which is worded differently when it has no
// live agents.
PlatformDocument tickProfile(const QString &id, const QString &name, bool runtime = true)
{
    PlatformDocument document = PlatformDocument::profile(id, name);
    if (runtime)
        document.setRuntimeType(u"claude"_s);
    return document;
}

// The agent's id is derived from its profile, so two agents of one profile share an id. The counts
// expected below still take them as two.
PlatformAgent tickAgent(const QString &profile, PlatformAgentState state = PlatformAgentState::running)
{
    PlatformAgent agent;
    agent.id = profile + u"-agent"_s;
    agent.profileID = profile;
    agent.state = state;
    return agent;
}

// The order matters to the tests: reviewer, base, writer, with writer last and base the one
// without a runtime.
QList<PlatformDocument> tickProfiles()
{
    return { tickProfile(u"reviewer"_s, u"Code reviewer"_s), tickProfile(u"base"_s, u"Base"_s, false),
        tickProfile(u"writer"_s, u"Writer"_s) };
}

// The view inside a page that owns the set: every change is recorded and, unless the page
// holds back, handed back to the view as the page's state.
struct TickPage
{
    // Adding the list to the layout makes it a child of `page`, which then deletes it; `list` is
    // only a way to reach it.
    explicit TickPage(UseItIn::Props props, int width = 360)
    {
        WorkspaceFont::registerUnbundled();
        list = new UseItIn(std::move(props));
        auto *column = new QVBoxLayout(&page);
        column->setContentsMargins(12, 12, 12, 12);
        column->addWidget(list);
        column->addStretch(1);
        // Runs inside the click that changed the set, so with `echo` on, each click also has the
        // view take new props before its own handler has returned.
        QObject::connect(list, &UseItIn::changed, &page, [this](const QSet<QString> &set) {
            written.append(set);
            if (echo) {
                // Starts from the view's current props and replaces only the ticks, so profiles,
                // agents and note stay as they were.
                UseItIn::Props next = list->props();
                next.ticked = set;
                list->setProps(std::move(next));
            }
        });
        layOut(page, width);
    }

    [[nodiscard]] bool shows(const QString &identifier) const { return shownIn(page, byIdentifier(page, identifier)); }

    QWidget page;
    UseItIn *list = nullptr;
    QList<QSet<QString>> written;
    // Turn off to see what the view does on its own, or to let a test answer the click with props
    // of its own.
    bool echo = true;
};

} // namespace

TEST(UseItInTest, CountsTheLiveAgentsAProfileAppliesToAndWordsThem)
{
    PlatformDocument reviewer = tickProfile(u"reviewer"_s, u"Code reviewer"_s);
    const PlatformDocument base = tickProfile(u"base"_s, u"Base"_s, false);
    // The reviewer builds on the base: the base reaches its agents too, as the Profiles page
    // counts them.
    reviewer.set({ u"extends"_s }, JSONValue(u"base"_s));
    const QList<PlatformDocument> profiles { reviewer, base };
    // With no live agent the wording depends on the runtime: "0 agents" with one, "base" without.
    // As soon as one live agent counts, both kinds are worded alike, in the singular for 1. In the
    // fifth case one running reviewer agent and one base agent make 2, and the terminated one is
    // left out.
    const struct
    {
        const char *name;
        PlatformDocument profile;
        QList<PlatformAgent> agents;
        QString count;
    } cases[] = {
        { "no agents, a runtime", reviewer, {}, u"0 agents"_s },
        { "no agents, no runtime", base, {}, u"base"_s },
        { "one live", reviewer, { tickAgent(u"reviewer"_s) }, u"1 agent"_s },
        { "a base with live agents counts them", base, { tickAgent(u"base"_s), tickAgent(u"base"_s) }, u"2 agents"_s },
        { "a base counts the agents of the profiles built on it", base,
            { tickAgent(u"reviewer"_s), tickAgent(u"base"_s), tickAgent(u"reviewer"_s, PlatformAgentState::terminated) },
            u"2 agents"_s },
        { "ended agents are not counted", base, { tickAgent(u"base"_s, PlatformAgentState::terminated) }, u"base"_s },
        { "another case is another profile", reviewer, { tickAgent(u"Reviewer"_s) }, u"0 agents"_s },
        // A state this copy does not know still counts as live.
        { "unknown and sleeping states count", reviewer,
            { tickAgent(u"reviewer"_s, PlatformAgentState::fromRaw(u"hibernating"_s)),
                tickAgent(u"reviewer"_s, PlatformAgentState::suspended),
                tickAgent(u"reviewer"_s, PlatformAgentState::terminated) },
            u"2 agents"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // All the profiles go in as well, because the agents of other profiles count too when
        // those profiles extend this one.
        EXPECT_EQ(UseItIn::count(c.profile, c.agents, profiles), c.count);
        // The rows of the view word the same count.
        TickPage shown(UseItIn::Props { .profiles = profiles, .agents = c.agents, .ticked = {}, .note = std::nullopt });
        const QList<QAbstractButton *> rows = shown.list->rows();
        // Finding the row by name works because the two profiles here are named differently.
        const auto row = std::find_if(rows.cbegin(), rows.cend(),
            [&c](const QAbstractButton *each) { return each->accessibleName() == c.profile.name(); });
        ASSERT_NE(row, rows.cend());
        EXPECT_EQ((*row)->accessibleDescription(), c.count);
    }
}

TEST(UseItInTest, TickedFollowsTheProfilesOrderAndLeavesUnknownIdsOut)
{
    // Two live agents for writer, running and idle. "Writer" differs in case and belongs to no
    // profile here, and the reviewer's only agent has ended, so the counts are 2 and 0.
    const QList<PlatformAgent> agents { tickAgent(u"writer"_s), tickAgent(u"writer"_s, PlatformAgentState::idle),
        tickAgent(u"Writer"_s), tickAgent(u"reviewer"_s, PlatformAgentState::terminated) };
    // A QSet has no order of its own, so the result has to take its order from the profiles: the
    // reviewer comes first although the set names writer first. "gone" matches no profile and is
    // dropped.
    const QList<Marketplace::AddTarget> picked
        = UseItIn::ticked({ u"writer"_s, u"gone"_s, u"reviewer"_s }, tickProfiles(), agents);
    ASSERT_EQ(picked.size(), 2);
    EXPECT_EQ(picked.at(0).name, u"Code reviewer"_s);
    EXPECT_EQ(picked.at(0).agents, 0);
    EXPECT_EQ(picked.at(1).name, u"Writer"_s);
    EXPECT_EQ(picked.at(1).agents, 2);
    EXPECT_TRUE(UseItIn::ticked({}, tickProfiles(), agents).isEmpty());
    EXPECT_TRUE(UseItIn::ticked({ u"gone"_s }, tickProfiles(), agents).isEmpty());
}

TEST(UseItInTest, WithoutProfilesOnlyTheSentenceShowsAndTheNoteWaitsForRows)
{
    // The braces fill Props in the order profiles, agents, ticked, note: this page has a ticked id
    // and a note but no profile to show them with.
    TickPage empty({ {}, {}, { u"reviewer"_s }, u"Changes save at once. Agents restart to apply."_s });
    EXPECT_TRUE(empty.shows(u"use-it-in-empty"_s));
    EXPECT_EQ(byIdentifier<KitWrapText>(empty.page, u"use-it-in-empty"_s)->text(),
        u"No profiles yet. It waits in My library until one uses it."_s);
    EXPECT_FALSE(empty.shows(u"use-it-in-note"_s));
    EXPECT_TRUE(empty.list->rows().isEmpty());

    TickPage plain({ tickProfiles(), {}, {}, std::nullopt });
    EXPECT_FALSE(plain.shows(u"use-it-in-empty"_s));
    EXPECT_FALSE(plain.shows(u"use-it-in-note"_s));
    ASSERT_EQ(plain.list->rows().size(), 3);
    for (const QString &id : { u"reviewer"_s, u"base"_s, u"writer"_s })
        EXPECT_TRUE(plain.shows(u"use-it-in-row-"_s + id)) << id.toStdString();

    // The note arrives after the rows were built, so it must be able to appear later and still
    // take its place beneath them.
    UseItIn::Props noted = plain.list->props();
    noted.note = u"Changes save at once. Agents restart to apply."_s;
    plain.list->setProps(noted);
    EXPECT_TRUE(plain.shows(u"use-it-in-note"_s));
    // Below the rows.
    EXPECT_GT(frameIn(plain.page, *byIdentifier(plain.page, u"use-it-in-note"_s)).top(),
        frameIn(plain.page, *plain.list->row(u"writer"_s)).bottom());
}

TEST(UseItInTest, EachClickWritesTheSetWithOneProfileFlippedAndKeepsIdsNoRowShows)
{
    for (const bool echo : { true, false }) {
        SCOPED_TRACE(echo ? "the page hands each set back" : "the page holds back");
        // "gone" has no row. The view must carry it through each write, or one click would
        // silently untick something the person cannot see. ticked() does the opposite and leaves
        // such ids out.
        const QSet<QString> start { u"reviewer"_s, u"gone"_s };
        TickPage page({ tickProfiles(), {}, start, std::nullopt });
        page.echo = echo;
        QAbstractButton *writer = page.list->row(u"writer"_s);
        ASSERT_NE(writer, nullptr);

        // Anywhere on the row, also well past the words.
        const QRect frame = KitOutsetItem::body(*writer);
        // 4 points in from the right end of the row's body, far from the box and the name.
        QTest::mouseClick(writer, Qt::LeftButton, {}, QPoint(frame.right() - 4, frame.center().y()));
        ASSERT_EQ(page.written.size(), 1);
        EXPECT_EQ(page.written.at(0), (QSet<QString> { u"reviewer"_s, u"gone"_s, u"writer"_s }));
        // The tick flips at once.
        EXPECT_TRUE(writer->isChecked());

        writer->setFocus();
        // The second change comes from the keyboard and must go the same way as the mouse click.
        QTest::keyClick(writer, Qt::Key_Space);
        ASSERT_EQ(page.written.size(), 2);
        // With the page holding back, this proves that the view keeps its own set: flipping writer
        // against the page's first set would add it a second time instead of taking it out.
        EXPECT_EQ(page.written.at(1), start);
        EXPECT_FALSE(writer->isChecked());
        EXPECT_EQ(page.list->props().ticked, start);
    }
}

TEST(UseItInTest, AListHandingOnShowsEachClicksSetAndHandsItOnWhileItsReceiverLives)
{
    auto receiver = std::make_unique<QObject>();
    QList<QSet<QString>> handed;
    // The test owns the list it is given. `receiver` stands in for the page and only bounds how
    // long the callback may be called.
    const std::unique_ptr<UseItIn> list(UseItIn::handingOn(u"skill-used-by"_s,
        { tickProfiles(), {}, { u"reviewer"_s }, u"Changes save at once."_s }, receiver.get(),
        [&handed](const QSet<QString> &set) { handed.append(set); }));
    EXPECT_EQ(list->objectName(), u"skill-used-by"_s);
    EXPECT_EQ(list->props().note, u"Changes save at once."_s);
    QAbstractButton *writer = list->row(u"writer"_s);
    ASSERT_NE(writer, nullptr);

    writer->click();
    const QSet<QString> both { u"reviewer"_s, u"writer"_s };
    EXPECT_EQ(handed, (QList<QSet<QString>> { both }));
    // Nobody calls setProps here, so a list made by handingOn keeps its props in step with the
    // clicks by itself.
    EXPECT_EQ(list->props().ticked, both);
    EXPECT_TRUE(writer->isChecked());

    // With the page gone, a click still flips the list's own tick but hands nothing on.
    receiver.reset();
    list->row(u"reviewer"_s)->click();
    // Still the one set from the first click, while the list's own set has gone on from both
    // profiles to writer alone.
    EXPECT_EQ(handed.size(), 1);
    EXPECT_EQ(list->props().ticked, QSet<QString> { u"writer"_s });
}

TEST(UseItInTest, RowsReadAsCheckedAndSelectedButtonsWithoutTheirMark)
{
    TickPage page({ tickProfiles(), { tickAgent(u"reviewer"_s) }, { u"reviewer"_s }, std::nullopt });
    QAbstractButton *reviewer = page.list->row(u"reviewer"_s);
    QAbstractButton *writer = page.list->row(u"writer"_s);
    // Both interfaces are fetched once and asked again after the props change, so they must report
    // the button's present state and not a remembered one.
    QAccessibleInterface *on = QAccessible::queryAccessibleInterface(reviewer);
    QAccessibleInterface *off = QAccessible::queryAccessibleInterface(writer);
    ASSERT_NE(on, nullptr);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(on->role(), QAccessible::Button);
    EXPECT_EQ(on->text(QAccessible::Name), u"Code reviewer"_s);
    EXPECT_EQ(on->text(QAccessible::Description), u"1 agent"_s);
    EXPECT_TRUE(on->state().checkable);
    EXPECT_TRUE(on->state().checked);
    EXPECT_TRUE(on->state().selected);
    EXPECT_FALSE(off->state().checked);
    EXPECT_FALSE(off->state().selected);
    // The box and tick must not show up as children: the state flags already say what they show.
    EXPECT_EQ(on->childCount(), 0);
    // Masked because a policy may combine several ways of taking focus; only Tab is required.
    EXPECT_EQ(reviewer->focusPolicy() & Qt::TabFocus, Qt::TabFocus);

    // The page's new set shows at once, also to assistive technology.
    UseItIn::Props next = page.list->props();
    next.ticked = { u"writer"_s };
    page.list->setProps(next);
    EXPECT_FALSE(on->state().checked);
    EXPECT_TRUE(off->state().selected);
    // Rows only: nothing else of the list reaches assistive technology but its sentences.
    for (QObject *reached : accessibleTree(*page.list))
        EXPECT_TRUE(qobject_cast<QAbstractButton *>(reached) || qobject_cast<KitWrapText *>(reached))
            << reached->metaObject()->className();
}

TEST(UseItInTest, NewPropsTouchOnlyTheRowsThatChanged)
{
    QList<PlatformAgent> agents { tickAgent(u"writer"_s) };
    TickPage page({ tickProfiles(), agents, {}, std::nullopt });
    // touched() speaks of the latest props alone and does not add up: building the three rows
    // gives 3, and the same props again give 0.
    EXPECT_EQ(page.list->touched(), 3);
    QAbstractButton *reviewer = page.list->row(u"reviewer"_s);

    UseItIn::Props props = page.list->props();
    page.list->setProps(props);
    EXPECT_EQ(page.list->touched(), 0);

    // Only the base's wording changes, from "base" to "1 agent", so one row is touched.
    props.agents.append(tickAgent(u"base"_s));
    page.list->setProps(props);
    EXPECT_EQ(page.list->touched(), 1);
    EXPECT_EQ(page.list->row(u"base"_s)->accessibleDescription(), u"1 agent"_s);

    props.ticked = { u"writer"_s };
    page.list->setProps(props);
    EXPECT_EQ(page.list->touched(), 1);

    // A new order moves the rows; a profile gone takes its row along; the rest stay the same
    // widgets.
    props.profiles = { props.profiles.at(2), props.profiles.at(0) };
    page.list->setProps(props);
    // Profiles 2 and 0 are kept, so the order is now writer, reviewer and the base is gone. Moving
    // or removing rows does not count as touching, since the two that stay keep their words and
    // ticks.
    EXPECT_EQ(page.list->touched(), 0);
    EXPECT_EQ(page.list->row(u"reviewer"_s), reviewer);
    EXPECT_EQ(page.list->row(u"base"_s), nullptr);
    const QList<QAbstractButton *> rows = page.list->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0)->objectName(), u"use-it-in-row-writer"_s);
    // The frames below are only meaningful once the layout has placed the rows in their new order.
    layOut(page.page, 360);
    EXPECT_LT(frameIn(page.page, *rows.at(0)).top(), frameIn(page.page, *rows.at(1)).top());
}

TEST(UseItInTest, TabFollowsTheRowsAsShownAfterTheyMove)
{
    TickPage page({ tickProfiles(), {}, {}, std::nullopt });
    UseItIn::Props props = page.list->props();
    // The rows were created as reviewer, base, writer, and Qt links widgets into the focus chain
    // as they are created. Moving them in the layout does not change that chain, so the view has
    // to reorder it as well.
    std::reverse(props.profiles.begin(), props.profiles.end());
    page.list->setProps(props);
    // Walks the chain past widgets that are hidden or do not take Tab. The chain is a ring, so the
    // walk ends back at `from` at the latest, provided that one is visible and takes Tab itself.
    const auto tabAfter = [](QWidget *from) {
        QWidget *next = from->nextInFocusChain();
        while (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisible())
            next = next->nextInFocusChain();
        return next;
    };
    const QList<QAbstractButton *> rows = page.list->rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0)->objectName(), u"use-it-in-row-writer"_s);
    EXPECT_EQ(tabAfter(rows.at(0)), rows.at(1));
    EXPECT_EQ(tabAfter(rows.at(1)), rows.at(2));
}

TEST(UseItInTest, APageMayDropTheClickedProfileWhileTheClickRuns)
{
    TickPage page({ tickProfiles(), {}, {}, std::nullopt });
    // Keeps TickPage from answering too; its handler still records the set. The handler connected
    // below gives the only answer.
    page.echo = false;
    QObject::connect(page.list, &UseItIn::changed, &page.page, [&page](const QSet<QString> &set) {
        UseItIn::Props next = page.list->props();
        next.ticked = set;
        // Writer is the last profile, so this removes the very row whose click is still on the
        // stack. Deleting its widget on the spot would pull the button away from under its own
        // click handler.
        next.profiles.removeLast();
        page.list->setProps(std::move(next));
    });
    // A QPointer turns null when its widget is destroyed, so it can tell a row that was only taken
    // out of the list from one that is really gone.
    QPointer<QAbstractButton> writer = page.list->row(u"writer"_s);
    writer->click();
    EXPECT_EQ(page.written, (QList<QSet<QString>> { { u"writer"_s } }));
    EXPECT_EQ(page.list->row(u"writer"_s), nullptr);
    // No event loop runs here, so deferred deletions are delivered by hand. The row is out of the
    // list before this and must be destroyed after it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(writer.isNull());
    EXPECT_EQ(page.list->rows().size(), 2);
}

TEST(UseItInTest, ALongNameIsCutAndItsCountKeepsItsRoom)
{
    const QString longName = u"Researcher with a rather long name that cannot fit beside its count"_s;
    TickPage page(
        { { tickProfile(u"long"_s, longName) }, { tickAgent(u"long"_s), tickAgent(u"long"_s) }, {}, std::nullopt },
        220);
    QAbstractButton *row = page.list->row(u"long"_s);
    ASSERT_NE(row, nullptr);
    // One line high; it asks for less than its name's width, never less than its count's.
    EXPECT_LE(KitOutsetItem::body(*row).height(), 20);
    const qreal countWidth = QFontMetricsF(WorkspaceFont::font(11.5)).horizontalAdvance(u"2 agents"_s);
    // The least width is the box, the count, and two gaps: one between box and name, one between
    // name and count. The name adds nothing to this bound, as it may be cut.
    EXPECT_GE(row->minimumSizeHint().width(), int(UseItIn::boxSize + 2 * UseItIn::spacing + countWidth));
    EXPECT_LT(row->minimumSizeHint().width(), 220);
    // The count is drawn in full at the trailing part: its text colour reaches near the end.
    const QImage drawn = picture(*row, WorkspaceTheme::background());
    const QRect body = KitOutsetItem::body(*row);
    // Looks for any pixel unlike the background in a band that starts 24 points before the count's
    // width and stops 4 short of the right end. A count pushed out of the row would leave the band
    // empty.
    bool inkNearEnd = false;
    for (int x = body.right() - int(countWidth) - 24; x < body.right() - 4; ++x) {
        for (int y = body.top(); y <= body.bottom(); ++y) {
            if (!sameColor(drawn.pixelColor(x, y), WorkspaceTheme::background(), 24))
                inkNearEnd = true;
        }
    }
    EXPECT_TRUE(inkNearEnd);
}

// Every state as a person sees it, in both looks and at both widths: each row's box is filled
// exactly when its profile is ticked, every row shows its name in the ink and its count, the
// note shows only where it is given, and no two states draw alike.
TEST(UseItInTest, EveryStateDrawsItsTicksNamesCountsAndNote)
{
    const QString note = u"Changes save at once. Agents restart to apply."_s;
    QList<PlatformDocument> profiles = tickProfiles();
    profiles.append(tickProfile(u"long"_s, u"Researcher with a rather long name that has to be cut short"_s));
    // Gives every wording a row: "1 agent" for reviewer, "2 agents" for writer, "base" for the
    // base, and "0 agents" for the long name, whose only agent has ended.
    const QList<PlatformAgent> agents { tickAgent(u"reviewer"_s), tickAgent(u"writer"_s), tickAgent(u"writer"_s),
        tickAgent(u"long"_s, PlatformAgentState::terminated) };
    const QString empty = u"no profiles (a note given)"_s;
    const QString none = u"none ticked"_s;
    const QString some = u"some ticked, with a note"_s;
    const QString all = u"all ticked"_s;
    for (const int width : { 240, 420 }) {
        SCOPED_TRACE(width);
        RenderSheet sheet(width < 300 ? u"use-it-in-narrow"_s : u"use-it-in-wide"_s);
        // Keeps each list within reach by its caption, so that the loop below can compare the
        // rendered sheet with the props and rows of the very widget that was drawn.
        QMap<QString, UseItIn *> lists;
        const auto piece = [&](const QString &caption, UseItIn::Props props) {
            auto *list = new UseItIn(std::move(props));
            // The width is fixed so that the sheet cannot stretch the list: the narrow sheet has
            // to force the long name to be cut.
            list->setFixedWidth(width);
            lists.insert(caption, list);
            sheet.add(caption, list);
        };
        piece(empty, { {}, {}, {}, note });
        piece(none, { profiles, agents, {}, std::nullopt });
        piece(some, { profiles, agents, { u"reviewer"_s, u"long"_s }, note });
        piece(all, { profiles, agents, { u"reviewer"_s, u"base"_s, u"writer"_s, u"long"_s }, std::nullopt });
        // Ink in every piece's frame, no label cut short, and a dark look of its own.
        const QImage light = sheet.renderChecked();
        // These two pairs differ in their ticks and also in the note, which only the middle state
        // shows.
        sheet.expectCellsDiffer(light, none, some);
        sheet.expectCellsDiffer(light, some, all);

        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
            // Pixels are looked up at the widgets' own coordinates below, so the image has to be
            // drawn at the same scale as the page.
            const QImage image = sheet.render(appearance, 1);
            // render() is told its look directly. The pin is for the theme colours read from here
            // on, which would otherwise come from whichever look is current.
            const ScopedAppearance pinned(appearance);
            const QColor ground = WorkspaceTheme::background();
            for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
                SCOPED_TRACE(it.key().toStdString());
                UseItIn &list = *it.value();
                // Of the four states only the one with some ticked shows the note. The empty one
                // was given it too but has no rows to put it under.
                EXPECT_EQ(showsText(list, note), list.props().note.has_value() && !list.props().profiles.isEmpty());
                EXPECT_EQ(list.rows().size(), list.props().profiles.size());
                for (QAbstractButton *row : list.rows()) {
                    // The object name is the fixed prefix and the profile's id: dropping the 14
                    // characters of the prefix from "use-it-in-row-long" leaves "long", which can
                    // be looked up in the ticked set.
                    const QString id = row->objectName().mid(QStringLiteral("use-it-in-row-").size());
                    SCOPED_TRACE(id.toStdString());
                    const QRect body = frameIn(sheet.page(), *row);
                    // The box sits in the middle of the row's height, so its top is half of what
                    // the row has left over.
                    const int boxTop = body.top() + (body.height() - int(UseItIn::boxSize)) / 2;
                    // The box's fill above and below the tick: the outline's colour when ticked,
                    // the surface's when not.
                    const bool on = list.props().ticked.contains(id);
                    const QColor fill = on ? WorkspaceTheme::outline() : WorkspaceTheme::surface();
                    for (const int y : { boxTop + 3, boxTop + 14 }) {
                        const QColor seen = image.pixelColor(body.left() + 8, y);
                        EXPECT_TRUE(sameColor(seen, fill, 3))
                            << "box at y " << y << ": " << seen.name().toStdString() << " for " << fill.name().toStdString();
                    }
                    // The name in the ink and the count in its quieter text, beside the box.
                    const QRect words(body.left() + int(UseItIn::boxSize) + UseItIn::spacing, body.top(),
                        body.width() - int(UseItIn::boxSize) - UseItIn::spacing, body.height());
                    int nameInk = 0;
                    int countInk = 0;
                    // Smooth text has few pixels in its pure colour, so near matches are counted,
                    // each colour within its own tolerance. The two tallies are separate, and one
                    // pixel may add to both.
                    for (int y = words.top(); y <= words.bottom(); ++y) {
                        for (int x = words.left(); x <= words.right(); ++x) {
                            const QColor seen = image.pixelColor(x, y);
                            nameInk += sameColor(seen, over(WorkspaceTheme::ink(), ground), 40) ? 1 : 0;
                            countInk += sameColor(seen, over(WorkspaceTheme::text3(), ground), 24) ? 1 : 0;
                        }
                    }
                    // Low bars on purpose: a few matching pixels show that the text was drawn in
                    // its colour, without tying the test to one font's exact shapes.
                    EXPECT_GT(nameInk, 6);
                    EXPECT_GT(countInk, 3);
                }
            }
        }
    }
}
