// Names from elsewhere of a few letters carrying thousands of combining marks, as each view of
// the board takes them: every view lays out the text it keeps, so each must keep the name
// bounded (a letter keeps at most eight marks, then shows one U+FFFD) or its layout stalls the
// window on every paint.
#include "Board/LinePair.h"
#include "Shell/Board/BoardAddRow.h"
#include "Shell/Kit/LetterTile.h"
#include "Shell/Kit/PlainTooltip.h"
#include "Shell/Teams/Lines/BoardLinePopover.h"
#include "Shell/Teams/TeamPill.h"
#include "Support/TextRules.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Two letters carrying 10,000 marks each: 20,002 units.
QString manyMarksName()
{
    QString name;
    for (const QChar letter : { u'a', u'b' }) {
        name += letter;
        name += QString(10000, QChar(0x0301));
    }
    return name;
}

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
    for (const QLabel *label : widget.findChildren<QLabel *>())
        texts += label->text();
    return texts;
}

} // namespace

TEST(ManyMarksNamesTest, EachViewKeepsANameOfManyMarksBounded)
{
    const ManyMarksRow rows[] = {
        { "letter tile", [](const QString &name) -> QString { return LetterTile::letter(name); } },
        { "tooltip", [](const QString &name) -> QString { return PlainTooltip::of(name); } },
        { "add panel row",
            [](const QString &name) -> QString {
                const BoardAddRow row({ .title = name, .leading = nullptr, .note = std::nullopt, .action = {}, .on = std::nullopt });
                EXPECT_EQ(row.accessibleName(), row.props().title);
                return row.props().title;
            } },
        { "team pill",
            [](const QString &name) -> QString {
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
                const BoardLinePopover popover({ .pair = pair,
                    .edge = { pair.from, pair.to, {}, {} },
                    .from = { .name = name },
                    .to = { .name = u"Writer"_s } });
                return popover.props().from.name + labelTexts(popover);
            } },
        { "menu row, heading and row of a list", [](const QString &name) -> QString { return TextRules::shownName(name); } },
    };
    const QString name = manyMarksName();
    for (const ManyMarksRow &row : rows) {
        SCOPED_TRACE(row.view);
        const QString shown = row.shown(name);
        EXPECT_LT(shown.size(), 600) << "a few letters keep a few marks each";
        EXPECT_TRUE(shown.contains(QChar(QChar::ReplacementCharacter))) << "the marks cut are shown to have stood there";
        EXPECT_TRUE(shown.contains(u'a') || shown.contains(u'A'));
        // No character of what is kept carries more than eight marks.
        qsizetype run = 0;
        qsizetype longest = 0;
        for (const QChar c : shown) {
            run = c == QChar(0x0301) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_LE(longest, TextRules::characterMarks);
    }
}
