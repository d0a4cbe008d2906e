#include "Shell/Marketplace/Kit/FactsBox.h"

#include "Design/WorkspaceFont.h"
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
    own->setFont(WorkspaceFont::mono(12));
    FactsBox box({ { u"About"_s, plain }, { u"Package"_s, own } }, FactsBox::Form::grid);
    layOut(box, 240);
    EXPECT_EQ(plain->font(), FactsBox::gridValueFont());
    EXPECT_EQ(own->font().family(), WorkspaceFont::mono(12).family());
    EXPECT_TRUE(plain->wordWrap());
    EXPECT_GT(plain->height(), int(QFontMetricsF(plain->font()).height() * 1.5));
    const int labelsRight = std::max(box.labels().at(0)->geometry().right(), box.labels().at(1)->geometry().right());
    EXPECT_GE(plain->x() - labelsRight - 1, FactsBox::gridColumnSpacing);
    EXPECT_EQ(box.labels().at(1)->y() - (plain->y() + plain->height()), FactsBox::gridRowSpacing);
}

TEST(FactsBoxTest, TheListFormOfTheProfilePagesStaysAsItWas)
{
    FactsBox box({ { u"Runtime"_s, FactsBox::text(u"Claude"_s) }, { u"Agents"_s, FactsBox::text(u"2"_s) } });
    EXPECT_EQ(box.form(), FactsBox::Form::list);
    layOut(box, 300);
    EXPECT_EQ(box.height(), 2 * FactsBox::rowHeight);
    EXPECT_EQ(qobject_cast<QLabel *>(box.labels().first())->text(), u"Runtime"_s);
}
