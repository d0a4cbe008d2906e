/*
 * Checks what McpToolsList shows for each mix of its props: the age line, the message, the tool
 * rows and the two buttons. Without a list, the widget gives a reason or offers to fetch one; with
 * a list, it shows the rows or says why there are none, and may offer to list again. The current
 * time is passed in as a prop, so ages are exact whatever the clock says. The later tests look at
 * the child labels, count row builds across setProps calls, and render the states at two widths.
 */
#include "Shell/Marketplace/Connections/McpToolsList.h"

#include "Shell/Kit/KitButton.h"

#include "Support/RenderSheet.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

const QDateTime kToolsListAt(QDate(2026, 3, 4), QTime(10, 0), Qt::UTC);
// Five minutes after the listing, which gives "listed 5 minutes ago" wherever this is passed as
// now.
const QDateTime kToolsListNow = kToolsListAt.addSecs(5 * 60);

// Leaving out the error means the listing succeeded, so an empty tool list alone reads as a server
// with no tools, not as a failure.
McpToolList toolsListOf(QList<McpTool> tools, std::optional<QString> error = std::nullopt)
{
    McpToolList list;
    list.version = 3;
    list.at = kToolsListAt;
    list.tools = std::move(tools);
    list.error = std::move(error);
    return list;
}

// The descriptions differ on purpose: one short, one long, and one empty for the row that has a
// name alone.
QList<McpTool> toolsListSample()
{
    return {
        { u"search_issues"_s, u"Finds issues by text, team, state or the person they are assigned to."_s,
            std::nullopt },
        { u"create_issue"_s,
            u"Opens a new issue in a team, with a title, a description in Markdown, a priority, labels and an "
            u"estimate; the issue is assigned to the person asking unless another is named."_s,
            std::nullopt },
        { u"whoami"_s, QString(), std::nullopt },
    };
}

} // namespace

TEST(McpToolsListTest, WithoutAListTheFirstMatchingReasonShows)
{
    struct Case
    {
        const char *label;
        bool onMachine;
        bool listing;
        bool refresh;
        QString message;
        bool button;
    };
    // Several flags are set at once to pin their precedence: onMachine wins over listing, and
    // listing wins over refresh. The button appears when refresh is the only one set.
    const Case cases[] = {
        { "on a machine, even while listing", true, true, true, u"Tools appear after it first runs on an agent."_s,
            false },
        { "listing", false, true, true, u"Listing its tools\u2026"_s, false },
        { "can list", false, false, true, QString(), true },
        { "nothing", false, false, false, QString(), false },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.label);
        int asked = 0;
        // An empty std::function stands for a page that cannot list, which is what keeps the
        // button away in the last case.
        McpToolsList list({ .onMachine = item.onMachine,
            .listing = item.listing,
            .refresh = item.refresh ? std::function<void()>([&asked] { ++asked; }) : std::function<void()>() });
        EXPECT_EQ(list.message(), item.message);
        EXPECT_TRUE(list.timeText().isEmpty());
        EXPECT_TRUE(list.shownTools().isEmpty());
        EXPECT_EQ(list.againButton(), nullptr);
        // An ASSERT, since the lines below dereference the button and must not run when its
        // presence is wrong.
        ASSERT_EQ(list.listButton() != nullptr, item.button);
        if (item.button) {
            EXPECT_EQ(list.listButton()->props().title, u"List its tools"_s);
            list.listButton()->click();
            EXPECT_EQ(asked, 1);
        }
    }
}

TEST(McpToolsListTest, AListShowsItsAgeItsMessageAndItsRows)
{
    struct Case
    {
        const char *label;
        McpToolList list;
        bool listing;
        bool refresh;
        QString time;
        QString message;
        QStringList rows;
        bool again;
    };
    const QStringList sampleNames { u"search_issues"_s, u"create_issue"_s, u"whoami"_s };
    // While listing, the progress text takes the place of the age and the again button goes,
    // though refresh is set, but the rows stay. A failure and an empty result both keep the age
    // and the button and differ in the message; the error text gets its full stop from the widget.
    const Case cases[] = {
        { "listed", toolsListOf(toolsListSample()), false, true, u"listed 5 minutes ago"_s, QString(), sampleNames,
            true },
        { "without refresh", toolsListOf(toolsListSample()), false, false, u"listed 5 minutes ago"_s, QString(),
            sampleNames, false },
        { "listing again keeps the old rows", toolsListOf(toolsListSample()), true, true, u"Listing its tools\u2026"_s,
            QString(), sampleNames, false },
        { "failed", toolsListOf({}, u"the server did not start"_s), false, true, u"listed 5 minutes ago"_s,
            u"Couldn\u2019t list its tools: the server did not start."_s, {}, true },
        { "none offered", toolsListOf({}), false, true, u"listed 5 minutes ago"_s, u"It offers no tools."_s, {}, true },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.label);
        McpToolsList list({ .list = item.list,
            .listing = item.listing,
            .refresh = item.refresh ? std::function<void()>([] {}) : std::function<void()>(),
            .now = kToolsListNow });
        EXPECT_EQ(list.timeText(), item.time);
        EXPECT_EQ(list.message(), item.message);
        EXPECT_EQ(list.shownTools(), item.rows);
        // Once there is a list, even a failed or empty one, the first-time button gives way to the
        // again button.
        EXPECT_EQ(list.listButton(), nullptr);
        ASSERT_EQ(list.againButton() != nullptr, item.again);
        if (item.again) {
            EXPECT_EQ(list.againButton()->props().title, u"List again"_s);
        }
    }
}

TEST(McpToolsListTest, NamesCanBeSelectedAndAnEmptyDescriptionShowsTheNameAlone)
{
    McpToolsList list({ .list = toolsListOf(toolsListSample()), .now = kToolsListNow });
    const QList<QLabel *> labels = list.findChildren<QLabel *>();
    QStringList names;
    for (const QLabel *label : labels) {
        // Mouse selection is what tells name labels from other labels here, so making another
        // label selectable would add it to names and fail the comparison.
        if (label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse))
            names.append(label->text());
    }
    EXPECT_EQ(names, (QStringList { u"search_issues"_s, u"create_issue"_s, u"whoami"_s }));
    // Under each name its description, read out whole; a tool without one is its name alone.
    for (const McpTool &tool : toolsListSample()) {
        SCOPED_TRACE(tool.name.toStdString());
        const auto name = std::find_if(
            labels.begin(), labels.end(), [&tool](const QLabel *label) { return label->text() == tool.name; });
        ASSERT_NE(name, labels.end());
        // Direct children only, so that widgets nested inside a description are not counted as
        // parts of the row.
        const QList<QWidget *> parts = (*name)->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(parts.size(), tool.description.isEmpty() ? 1 : 2);
        if (!tool.description.isEmpty()) {
            // The accessible name must hold the whole description, however much of it is drawn.
            EXPECT_EQ(parts.last()->accessibleName(), tool.description);
        }
    }
}

TEST(McpToolsListTest, RowsAreMadeOncePerListing)
{
    McpToolsList list({ .list = toolsListOf(toolsListSample()), .now = kToolsListNow });
    EXPECT_EQ(list.rowBuilds(), 1);
    // A copy, edited and handed back through setProps, so each call changes just the fields named
    // here.
    McpToolsList::Props props = list.props();
    props.listing = true;
    list.setProps(props);
    props.listing = false;
    // Now 3900 seconds after the listing, which reads as "1 hour ago": the odd five minutes are
    // dropped. The age line changes without the rows being built again.
    props.now = kToolsListNow.addSecs(3600);
    list.setProps(props);
    EXPECT_EQ(list.timeText(), u"listed 1 hour ago"_s);
    EXPECT_EQ(list.rowBuilds(), 1);

    McpToolList next = *props.list;
    // The copy keeps its version and time and loses only whoami, so the change in tools alone has
    // to cause the second build.
    next.tools.removeLast();
    props.list = next;
    list.setProps(props);
    EXPECT_EQ(list.rowBuilds(), 2);
    EXPECT_EQ(list.shownTools(), (QStringList { u"search_issues"_s, u"create_issue"_s }));
}

TEST(McpToolsListTest, RendersEveryState)
{
    for (const int width : { 260, 460 }) {
        test::RenderSheet sheet(u"mcp-tools-list-%1"_s.arg(width), 2);
        const auto add = [&sheet, width](const QString &caption, McpToolsList::Props props) {
            // Set for every state, so the pictures do not depend on the day they are rendered.
            props.now = kToolsListNow;
            auto *list = new McpToolsList(std::move(props));
            list->setFixedWidth(width);
            sheet.add(caption, list);
        };
        add(u"on a machine"_s, { .onMachine = true });
        add(u"listing"_s, { .listing = true });
        add(u"can list"_s, { .refresh = [] {} });
        add(u"listed"_s, { .list = toolsListOf(toolsListSample()), .refresh = [] {} });
        add(u"listing again"_s, { .list = toolsListOf(toolsListSample()), .listing = true, .refresh = [] {} });
        add(u"failed"_s,
            { .list = toolsListOf({}, u"the server exited with status 1 before it answered"_s), .refresh = [] {} });
        add(u"no tools"_s, { .list = toolsListOf({}), .refresh = [] {} });
        add(u"nothing to do"_s, {});
        // With nothing to list and nothing to do, the list draws nothing.
        const QImage light = sheet.renderChecked(0, { u"nothing to do"_s });
        // The long error must be shown at the narrow width too, as this runs for 260 and 460.
        EXPECT_TRUE(test::showsText(sheet.page(), u"the server exited with status 1 before it answered"_s));
        // Both cells have the same tools and the same refresh, so the difference has to come from
        // the listing flag.
        sheet.expectCellsDiffer(light, u"listed"_s, u"listing again"_s);
        sheet.expectCellsDiffer(light, u"listing"_s, u"can list"_s);
    }
}
