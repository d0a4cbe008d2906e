/*
 * Lays out FactsBox in its two forms and measures the result. The grid form recases labels, wraps
 * values and sets fonts, while the list form keeps fixed rows and shortens a value that is too
 * long. Each test keeps pointers to the value widgets it hands over, so it can read their geometry
 * after layOut.
 */
#include "Shell/Marketplace/Kit/FactsBox.h"

#include "Design/WorkspaceFont.h"
#include "Shell/Kit/LibraryLine.h"
#include "Support/WidgetProbe.h"

#include <QFontMetricsF>
#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

TEST(FactsBoxTest, GridLabelsTakeTheirLabelForm)
{
    // Only the all-capitals label changes. Mixed case, a lower-case first letter and a label
    // without letters pass through untouched.
    const struct
    {
        QString label;
        QString shown;
    } cases[] = {
        { u"VERSION"_s, u"Version"_s },
        { u"Source"_s, u"Source"_s },
        { u"npm package"_s, u"npm package"_s },
        { u"#1"_s, u"#1"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        FactsBox box({ { c.label, FactsBox::gridText(u"1.2.0"_s) } }, FactsBox::Form::grid);
        EXPECT_EQ(qobject_cast<QLabel *>(box.labels().first())->text(), c.shown);
    }
}

TEST(FactsBoxTest, GridValuesWrapBesideTheirLabelsAndKeepAFontOfTheirOwn)
{
    auto *plain = new QLabel(u"A value long enough to need a second line in a narrow side column"_s);
    auto *own = new QLabel(u"mono"_s);
    // The font is set before the box sees the label. The box gives its grid font to the plain
    // label and must leave this family alone.
    own->setFont(WorkspaceFont::mono(12));
    FactsBox box({ { u"About"_s, plain }, { u"Package"_s, own } }, FactsBox::Form::grid);
    layOut(box, 240);
    EXPECT_EQ(plain->font(), FactsBox::gridValueFont());
    EXPECT_EQ(own->font().family(), WorkspaceFont::mono(12).family());
    EXPECT_TRUE(plain->wordWrap());
    // More than one and a half line heights can only mean a second line: with a 20 px line, the
    // label has to be taller than 30.
    EXPECT_GT(plain->height(), int(QFontMetricsF(plain->font()).height() * 1.5));
    // QRect::right() is the last pixel inside, hence the extra 1 below. A label ending at 99
    // beside a value starting at 110 leaves 10 free pixels.
    const int labelsRight = std::max(box.labels().at(0)->geometry().right(), box.labels().at(1)->geometry().right());
    EXPECT_GE(plain->x() - labelsRight - 1, FactsBox::gridColumnSpacing);
    // The second row starts below the wrapped value, not below the shorter label beside it, with
    // exactly one row spacing between.
    EXPECT_EQ(box.labels().at(1)->y() - (plain->y() + plain->height()), FactsBox::gridRowSpacing);
}

TEST(FactsBoxTest, TheListFormOfTheProfilePagesStaysAsItWas)
{
    // No form is passed, so this also pins the list as the default.
    FactsBox box({ { u"Runtime"_s, FactsBox::text(u"Claude"_s) }, { u"Agents"_s, FactsBox::text(u"2"_s) } });
    EXPECT_EQ(box.form(), FactsBox::Form::list);
    layOut(box, 300);
    EXPECT_EQ(box.height(), 2 * FactsBox::rowHeight);
    EXPECT_EQ(qobject_cast<QLabel *>(box.labels().first())->text(), u"Runtime"_s);
}

TEST(FactsBoxTest, AListValueTooLongForItsRowKeepsItsBeginningAndCutsItsEnd)
{
    const QString value = u"1 needs you · 1 running · 1 moving · 1 idle · 2 asleep"_s;
    QWidget *shown = FactsBox::text(value);
    FactsBox box({ { u"Now"_s, shown } });
    // Too narrow for the whole value. The start must survive, the end becomes an ellipsis, and the
    // tooltip carries the full text.
    layOut(box, 220);
    auto *line = qobject_cast<LibraryLine *>(shown);
    ASSERT_NE(line, nullptr);
    // Inside the box, ending at its inner edge, and cut at its end.
    EXPECT_LE(shown->geometry().right(), box.width() - FactsBox::padding);
    EXPECT_TRUE(line->shownText().startsWith(u"1 needs"_s)) << line->shownText().toStdString();
    EXPECT_TRUE(line->shownText().endsWith(QChar(0x2026))) << line->shownText().toStdString();
    EXPECT_EQ(shown->toolTip(), value);
    // With room to spare the whole value shows, against the trailing edge.
    layOut(box, 600);
    EXPECT_EQ(line->shownText(), value);
    // right() is inclusive: a box 600 wide ends at pixel 599, and the value stops one padding
    // before that.
    EXPECT_EQ(shown->geometry().right(), box.width() - FactsBox::padding - 1);
}
