// Names from elsewhere of a few letters carrying thousands of combining marks, as each view of
// the board takes them: every view lays out the text it keeps, so each must keep the name
// bounded (a letter keeps at most eight marks, then shows one U+FFFD) or its layout stalls the
// window on every paint.
#include "Board/LinePair.h"
#include "Shell/Agent/AgentPageHeaderBar.h"
#include "Shell/Agent/EndAgentDialog.h"
#include "Shell/Board/BoardAddRow.h"
#include "Shell/Board/BoardComposer.h"
#include "Shell/Board/BoardDeleteDialog.h"
#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Kit/LibraryLine.h"
#include "Shell/Kit/LetterTile.h"
#include "Shell/Kit/PlainTooltip.h"
#include "Shell/Teams/Lines/BoardLinePopover.h"
#include "Shell/NeedsYou/BoardMiniMap.h"
#include "Shell/NeedsYou/NeedsYouRunningRow.h"
#include "Shell/Teams/RunAgentChips.h"
#include "Shell/Teams/TeamMemberCard.h"
#include "Shell/Teams/TeamPill.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/TextRules.h"

#include "Quenby/Shell/Agent/AgentPageHeaderFixture.h"
#include "Support/WidgetProbe.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Two letters carrying 10,000 marks each: 20,002 units.
QString manyMarksName()
{
    // Kept within the bound, this name is 20 units: each letter, its eight marks and one U+FFFD.
    QString name;
    for (const QChar letter : { u'a', u'b' }) {
        name += letter;
        name += QString(10000, QChar(0x0301));
    }
    return name;
}

// One view under test. `shown` builds the view with the name, reads back what it keeps and joins
// the pieces into one string, so a single uncut copy anywhere in it breaks the length limit.
struct ManyMarksRow
{
    const char *view;
    // The text the view keeps for the name, as it lays it out.
    std::function<QString(const QString &name)> shown;
};

// Every label's text under `widget`, one after another.
QString labelTexts(const QWidget &widget)
{
    QString texts;
    // The search goes through all descendants, so labels nested in inner layouts and child widgets
    // count too.
    for (const QLabel *label : widget.findChildren<QLabel *>())
        texts += label->text();
    return texts;
}

} // namespace

TEST(ManyMarksNamesTest, EachViewKeepsANameOfManyMarksBounded)
{
    // The builders run later, inside the loop, so an expectation failing within one is reported
    // under its view's name.
    const ManyMarksRow rows[] = {
        { "letter tile", [](const QString &name) -> QString { return LetterTile::letter(name); } },
        { "tooltip", [](const QString &name) -> QString { return PlainTooltip::of(name); } },
        { "add panel row",
            [](const QString &name) -> QString {
                const BoardAddRow row({ .title = name, .leading = nullptr, .note = std::nullopt, .action = {}, .on = std::nullopt });
                // The accessible name must be the bounded title as well, since assistive tools are
                // handed that text instead of the drawn one.
                EXPECT_EQ(row.accessibleName(), row.props().title);
                return row.props().title;
            } },
        { "team pill",
            [](const QString &name) -> QString {
                // A name can arrive through the constructor or through setProps(), and each path
                // has to bound it. This pill starts with a harmless name and is changed; the one
                // below is made with the long name at once.
                TeamPill pill({ .name = u"Team"_s, .count = 2 });
                pill.setProps({ .name = name, .count = 2 });
                const QString set = pill.props().name;
                const TeamPill made({ .name = name, .count = 2 });
                EXPECT_EQ(made.props().name, set) << "made and changed alike";
                return set + made.accessibleName();
            } },
        { "line popover",
            [](const QString &name) -> QString {
                const LinePair pair { u"agt-000000000001"_s, u"agt-000000000002"_s, {}, std::nullopt };
                // The long name stands at one end of the line and a plain one at the other. Both
                // the kept props and the labels' texts are returned, so bounding just one of them
                // is not enough.
                const BoardLinePopover popover({ .pair = pair,
                    .edge = { pair.from, pair.to, {}, {} },
                    .from = { .name = name },
                    .to = { .name = u"Writer"_s } });
                return popover.props().from.name + labelTexts(popover);
            } },
        { "end-agent dialog",
            [](const QString &name) -> QString {
                PlatformAgent agent;
                agent.id = u"agt-000000000001"_s;
                agent.name = name;
                // The dialog is built and read but never confirmed, so it gets no model and an
                // empty callback.
                const EndAgentDialog dialog({ .agent = agent, .model = nullptr, .done = {} });
                const QString title = dialog.dialog()->props().words.title;
                // The name's first letter must follow the verb, which rules out passing the length
                // check by dropping the name or putting a general word in its place.
                EXPECT_TRUE(title.startsWith(u"End a"_s)) << "the name stands in the question";
                return title + labelTexts(dialog);
            } },
        { "board delete dialog",
            [](const QString &name) -> QString {
                const BoardDeleteDialog dialog({ .shell = nullptr, .board = PlatformBoard(u"brd-1"_s, name), .agents = 2, .close = {} });
                const QString title = dialog.dialog()->props().words.title;
                EXPECT_TRUE(title.startsWith(u"Delete a"_s)) << "the name stands in the question";
                return title + labelTexts(dialog);
            } },
        { "composer's recipients",
            [](const QString &name) -> QString {
                // Declared before the composer, so it is destroyed after the composer that was
                // built on it.
                PlatformModel platform;
                BoardComposer composer(platform);
                PlatformAgent agent;
                agent.id = u"agt-000000000001"_s;
                agent.name = name;
                composer.setProps({ .recipients = { agent } });
                // Joins the visible recipient text with the accessible name, two separate places
                // the recipient's name can reach.
                return composer.toLabel().text() + composer.accessibleName();
            } },
        { "team member card",
            [](const QString &name) -> QString {
                TeamMemberCard card({ .node = { .key = u"writer"_s, .profile = u"writer"_s, .name = u"Writer"_s } }, {});
                // Only the name differs from the card's first props; key and profile stay, so this
                // is the same member being renamed.
                card.setProps({ .node = { .key = u"writer"_s, .profile = u"writer"_s, .name = name } });
                EXPECT_EQ(card.accessibleName(), card.shownName());
                const TeamMemberCard made({ .node = { .key = u"writer"_s, .profile = u"writer"_s, .name = name } }, {});
                EXPECT_EQ(made.shownName(), card.shownName()) << "made and changed alike";
                return card.shownName();
            } },
        { "agent page header",
            [](const QString &name) -> QString {
                // An agent whose record is missing is titled by what the page was opened with.
                test::AgentPageHeaderWorld world;
                const AgentPageHeaderBar bar(world.props(name));
                const auto *line = test::byIdentifier<LibraryLine>(bar, u"agent-page-name"_s);
                // An ASSERT cannot be used in a function that returns a value, so the test goes on
                // after a failure here. The null check below then returns an empty string, which
                // also fails the replacement character check in the loop.
                EXPECT_NE(line, nullptr);
                return line ? line->props().text + line->toolTip() : QString();
            } },
        { "board mini map",
            [](const QString &name) -> QString {
                BoardMiniMap map({ .board = PlatformBoard(u"brd-1"_s, u"Launch"_s), .agents = {}, .highlight = std::nullopt });
                // The map starts with a short board name and takes the long one as a change, then
                // is compared with a map made with it from the start.
                map.setProps({ .board = PlatformBoard(u"brd-1"_s, name), .agents = {}, .highlight = std::nullopt });
                const BoardMiniMap made({ .board = PlatformBoard(u"brd-1"_s, name), .agents = {}, .highlight = std::nullopt });
                EXPECT_EQ(made.shownName(), map.shownName()) << "made and changed alike";
                return map.shownName() + map.accessibleName();
            } },
        { "running agent row",
            [](const QString &name) -> QString {
                PlatformAgent agent;
                agent.id = u"agt-000000000001"_s;
                agent.name = name;
                // The row goes from the long name to a short one without a board and back again,
                // so the text read at the end comes from an update and not from construction. The
                // long name serves as agent and as board, and so has to be bounded in both places.
                NeedsYouRunningRow row({ .agent = agent, .board = name, .open = {} });
                agent.name = u"Writer"_s;
                row.setProps({ .agent = agent, .board = std::nullopt, .open = {} });
                agent.name = name;
                row.setProps({ .agent = agent, .board = name, .open = {} });
                return row.shownName() + row.place() + row.accessibleName();
            } },
        { "team run's agent chip",
            [](const QString &name) -> QString {
                PlatformAgent agent;
                agent.id = u"agt-000000000001"_s;
                agent.name = name;
                const RunAgentChips chips({ .agents = { agent }, .open = {} });
                EXPECT_EQ(chips.count(), 1);
                // The count is tested again because EXPECT_EQ does not stop the lambda, and
                // chip(0) needs a chip to exist.
                return chips.count() == 1 ? chips.chip(0)->accessibleName() + labelTexts(*chips.chip(0)) : QString();
            } },
        { "menu row, heading and row of a list",
            [](const QString &name) -> QString { return TextRules::shownName(name).text(); } },
    };
    const QString name = manyMarksName();
    for (const ManyMarksRow &row : rows) {
        SCOPED_TRACE(row.view);
        const QString shown = row.shown(name);
        // The limit leaves room for fixed wording and for several bounded copies of 20 units each,
        // yet is far below the 20,002 units of one uncut copy.
        EXPECT_LT(shown.size(), 600) << "a few letters keep a few marks each";
        EXPECT_TRUE(shown.contains(QChar(QChar::ReplacementCharacter))) << "the marks cut are shown to have stood there";
        // Either case will do, so a view that capitalises the letter passes too.
        EXPECT_TRUE(shown.contains(u'a') || shown.contains(u'A'));
        // No character of what is kept carries more than eight marks.
        qsizetype run = 0;
        qsizetype longest = 0;
        for (const QChar c : shown) {
            // Any other character ends the run, U+FFFD included. For a bounded name the count
            // climbs to 8, drops to 0 at the replacement character and starts again after the b.
            run = c == QChar(0x0301) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        // Compared with the constant from the text rules, so the test follows the limit if that
        // changes.
        EXPECT_LE(longest, TextRules::characterMarks);
    }
}
