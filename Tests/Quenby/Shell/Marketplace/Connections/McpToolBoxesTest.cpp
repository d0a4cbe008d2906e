/*
 * Drives McpToolBoxes through clicks and compares its ticks with the include and exclude texts it
 * reads and writes. ToolBoxLimits stands in for the page: its props hand the widget a getter and a
 * setter per text, so a click travels through the setters into the struct, where the test reads it
 * back. The tests cover which text gets written, names that cannot be written, texts changed from
 * outside, reuse of boxes, and the drawn result. A text changed without a click reaches the ticks
 * through refresh.
 */
#include "Shell/Marketplace/Connections/McpToolBoxes.h"

#include "Shell/Kit/Renders/KitCheck.h"

#include "Support/RenderSheet.h"

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

// The page's two texts, and every write the boxes made, in order.
struct ToolBoxLimits
{
    QString include;
    QString exclude;
    QStringList writes;

    // The four callbacks capture this, so the struct must stay at its address for as long as a
    // widget holds these props. The tests declare the limits before the boxes, which destroys them
    // after.
    McpToolBoxes::Props props(QStringList tools)
    {
        return { std::move(tools),
            { [this] { return include; },
                [this](const QString &value) {
                    include = value;
                    writes.append(u"include="_s + value);
                } },
            { [this] { return exclude; },
                [this](const QString &value) {
                    exclude = value;
                    writes.append(u"exclude="_s + value);
                } } };
    }
};

// Reads the widgets rather than the texts, in the order boxes() returns them, so comparisons check
// order as well as ticks.
QStringList toolBoxesTicked(const McpToolBoxes &boxes)
{
    QStringList on;
    for (const KitCheck *box : boxes.boxes()) {
        if (box->isChecked())
            on.append(box->text());
    }
    return on;
}

} // namespace

TEST(McpToolBoxesTest, UntickingAndTickingWritesBothTextsIncludeFirst)
{
    ToolBoxLimits limits;
    McpToolBoxes boxes(limits.props({ u"a"_s, u"b"_s, u"c"_s, u"d"_s }));
    EXPECT_EQ(toolBoxesTicked(boxes), (QStringList { u"a"_s, u"b"_s, u"c"_s, u"d"_s }));

    struct Step
    {
        const char *click;
        QString include;
        QString exclude;
        QStringList ticked;
    };
    // The steps build on each other. The shorter text is written: with only a ticked, include "a"
    // beats exclude "b, c, d". A tie of two and two goes to exclude. With nothing ticked, an empty
    // include would mean no limit, so exclude names all four.
    const Step steps[] = {
        { "d", QString(), u"d"_s, { u"a"_s, u"b"_s, u"c"_s } },
        { "c", QString(), u"c, d"_s, { u"a"_s, u"b"_s } },
        { "b", u"a"_s, QString(), { u"a"_s } },
        { "a", QString(), u"a, b, c, d"_s, {} },
        { "a", u"a"_s, QString(), { u"a"_s } },
        { "b", QString(), u"c, d"_s, { u"a"_s, u"b"_s } },
        { "c", QString(), u"d"_s, { u"a"_s, u"b"_s, u"c"_s } },
        { "d", QString(), QString(), { u"a"_s, u"b"_s, u"c"_s, u"d"_s } },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.click);
        limits.writes.clear();
        boxes.box(QString::fromLatin1(step.click))->click();
        // Comparing the whole list demands exactly one write per text, include first, even where a
        // text stays the same: the first click writes an empty include over an empty one.
        EXPECT_EQ(limits.writes, (QStringList { u"include="_s + step.include, u"exclude="_s + step.exclude }));
        EXPECT_EQ(toolBoxesTicked(boxes), step.ticked);
    }
}

TEST(McpToolBoxesTest, ANameNoLimitCanHoldIsDisabledAndNeverWritten)
{
    const QString spaced = u"send message"_s;
    const QString accented = u"cr\u00E9er"_s;
    const QString tooLong(101, u'x');
    ToolBoxLimits limits;
    limits.exclude = u"send message"_s;
    McpToolBoxes boxes(limits.props({ u"read"_s, spaced, accented, tooLong, u"write"_s }));
    for (const QString &name : { spaced, accented, tooLong }) {
        SCOPED_TRACE(name.left(12).toStdString());
        EXPECT_FALSE(boxes.box(name)->isEnabled());
    }
    // An exclude list in force leaves out what it names, even one it could not hold.
    EXPECT_EQ(toolBoxesTicked(boxes), (QStringList { u"read"_s, accented, tooLong, u"write"_s }));

    // The new exclude is built from the names a limit can hold: read stays ticked, write does not,
    // and "send message" drops out of the text.
    boxes.box(u"write"_s)->click();
    EXPECT_EQ(limits.include, QString());
    EXPECT_EQ(limits.exclude, u"write"_s);
    // A disabled box ignores click(), so the text stays as the last click left it.
    boxes.box(spaced)->click();
    EXPECT_EQ(limits.exclude, u"write"_s);
}

TEST(McpToolBoxesTest, TheIncludeTextDecidesAndANameNotListedGoesAtTheNextChange)
{
    ToolBoxLimits limits;
    limits.include = u"a, gone"_s;
    limits.exclude = u"a"_s;
    McpToolBoxes boxes(limits.props({ u"a"_s, u"b"_s, u"c"_s, u"d e"_s }));
    // The unfilterable name is ticked with an include list.
    EXPECT_EQ(toolBoxesTicked(boxes), (QStringList { u"a"_s, u"d e"_s }));

    // Ticks are now a and b against c, so the shorter text is exclude "c". Neither "gone", which
    // has no box, nor "d e" is carried over.
    boxes.box(u"b"_s)->click();
    EXPECT_EQ(limits.include, QString());
    EXPECT_EQ(limits.exclude, u"c"_s);

    // The page changes the texts itself: refresh draws its ticks.
    limits.include = u"c"_s;
    limits.exclude.clear();
    boxes.refresh();
    EXPECT_EQ(toolBoxesTicked(boxes), (QStringList { u"c"_s, u"d e"_s }));
}

TEST(McpToolBoxesTest, BoxesAreMadeAgainOnlyForOtherNames)
{
    ToolBoxLimits limits;
    McpToolBoxes boxes(limits.props({ u"a"_s, u"b"_s }));
    const KitCheck *first = boxes.box(u"a"_s);
    boxes.setProps(limits.props({ u"a"_s, u"b"_s }));
    // The same pointer shows the box was kept. It is not used after the next setProps, which may
    // replace the boxes.
    EXPECT_EQ(boxes.box(u"a"_s), first);
    boxes.setProps(limits.props({ u"a"_s, u"b"_s, u"c"_s }));
    EXPECT_EQ(boxes.boxes().size(), 3);
}

TEST(McpToolBoxesTest, RendersTicksAndDisabledNames)
{
    for (const int width : { 180, 420 }) {
        test::RenderSheet sheet(u"mcp-tool-boxes-%1"_s.arg(width), 2);
        // Static because the widgets' callbacks hold the address of these limits, and plain locals
        // declared after the sheet would be destroyed before it. The assignments repeat the same
        // values at the second width.
        static ToolBoxLimits all;
        static ToolBoxLimits some;
        some.include = u"search_issues, get_issue"_s;
        static ToolBoxLimits without;
        without.exclude = u"delete_issue"_s;
        const QStringList tools { u"search_issues"_s, u"get_issue"_s, u"create_issue"_s, u"delete_issue"_s,
            u"post to channel"_s };
        for (const auto &[caption, limits] : { std::pair { u"every tool"_s, &all },
                 std::pair { u"only these"_s, &some }, std::pair { u"all but these"_s, &without } }) {
            auto *boxes = new McpToolBoxes(limits->props(tools));
            boxes->setFixedWidth(width);
            sheet.add(caption, boxes);
        }
        const QImage light = sheet.renderChecked();
        // The ticks follow the limits.
        sheet.expectCellsDiffer(light, u"every tool"_s, u"only these"_s);
        sheet.expectCellsDiffer(light, u"every tool"_s, u"all but these"_s);
    }
}
