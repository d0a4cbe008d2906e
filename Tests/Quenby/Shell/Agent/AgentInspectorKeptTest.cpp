/*
 * Checks the box about kept files: how its sentence is cut into runs with one bold part, and how
 * its lead and sentence line up. The first test needs no widget, as runs() works from a banner
 * alone; the second lays out a real box and measures it.
 */
#include "Shell/Agent/AgentInspectorKept.h"

#include "Design/WorkspaceFont.h"

#include <QLabel>

#include "Support/WidgetProbe.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Each run's text, with a "*" around the bold ones.
QStringList keptMarked(const QList<KitWrapText::Run> &runs)
{
    // The bold face as the application has it (the nearest weight it ships).
    const QFont bold = WorkspaceFont::font(AgentInspectorKept::textSize, QFont::Bold);
    QStringList marked;
    // Whole fonts are compared, so a run that is bold but of another size or family gets no
    // asterisks and fails the case.
    for (const KitWrapText::Run &run : runs)
        marked.append(run.font == bold ? u'*' + run.text + u'*' : run.text);
    return marked;
}

} // namespace

TEST(AgentInspectorKeptTest, OnlyTheFirstOccurrenceOfTheBoldPartIsBold)
{
    // No empty runs are expected: a text that is all bold gives one run, not three. A bold part
    // that is missing or empty leaves the sentence in one plain run.
    const struct
    {
        const char *name;
        QString text;
        std::optional<QString> bold;
        QStringList runs;
    } cases[] = {
        { "in the middle", u"Stays until at least Apr 9, then it goes."_s, u"Apr 9"_s,
            { u"Stays until at least "_s, u"*Apr 9*"_s, u", then it goes."_s } },
        { "at both ends", u"Apr 9"_s, u"Apr 9"_s, { u"*Apr 9*"_s } },
        { "twice", u"Apr 9 or Apr 9"_s, u"Apr 9"_s, { u"*Apr 9*"_s, u" or Apr 9"_s } },
        { "missing", u"Kept for 30 days."_s, u"Apr 9"_s, { u"Kept for 30 days."_s } },
        { "no bold part", u"Kept for 30 days."_s, std::nullopt, { u"Kept for 30 days."_s } },
        { "an empty bold part", u"Kept."_s, QString(), { u"Kept."_s } },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const AgentInspector::Banner banner { u"Files kept"_s, row.text, row.bold };
        EXPECT_EQ(keptMarked(AgentInspectorKept::runs(banner)), row.runs);
    }
}

TEST(AgentInspectorKeptTest, TheLeadAndTheSentenceShareTheirFirstBaseline)
{
    AgentInspectorKept kept({ AgentInspector::Banner {
        u"Files kept"_s, u"Its last saved version stays until at least Apr 9, then it’s deleted."_s, u"Apr 9"_s } });
    // The width is narrow enough to wrap the sentence, which the last check relies on: a baseline
    // shared by single lines would prove less.
    layOut(kept, 316);
    const QLabel *lead = kept.findChild<QLabel *>();
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(lead->text(), u"Files kept"_s);
    EXPECT_EQ(lead->textFormat(), Qt::PlainText);
    const QRect leadFrame = frameIn(kept, *lead);
    const QRect text = frameIn(kept, *kept.text());
    EXPECT_EQ(leadFrame.topLeft(), QPoint(12, 10));
    // right() is the lead's last pixel column, so + 1 is the first free one and the 10 is the gap.
    EXPECT_EQ(text.left(), leadFrame.right() + 1 + 10);
    // Both sides are brought to the box's coordinates: each widget's top plus the distance down to
    // its own first baseline. One pixel is allowed between them.
    EXPECT_NEAR(text.top() + kept.text()->firstBaseline(), leadFrame.top() + lead->fontMetrics().ascent(), 1);
    EXPECT_GT(kept.text()->lineCount(), 1);
}
