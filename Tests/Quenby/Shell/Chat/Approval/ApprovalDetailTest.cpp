#include "Shell/Chat/Approval/ApprovalDetail.h"

#include "Design/WorkspaceFont.h"
#include "Shell/Chat/Markdown/ChatStyledText.h"
#include "Support/WidgetProbe.h"

#include <QApplication>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

struct ApprovalDetailTest : ::testing::Test
{
    void SetUp() override { WorkspaceFont::registerUnbundled(); }
};

QString repeated(const QString &piece, qsizetype units)
{
    QString text;
    text.reserve(units + piece.size());
    while (text.size() < units)
        text += piece;
    text.truncate(units);
    return text;
}

} // namespace

// A detail of a megabyte, or of a hundred thousand short lines, is laid out only as far as
// its bound: the full form shows its start and "…" in a box at the cap that scrolls, the one
// line its first line's start and "…", and either says it leaves something unseen. A detail
// within the bound is shown whole, as before.
TEST_F(ApprovalDetailTest, ALongDetailIsLaidOutNoFurtherThanItsBound)
{
    const struct
    {
        const char *name;
        QString detail;
        bool cut;
    } cases[] = {
        { "one line of a megabyte", repeated(u"git push --force origin main && "_s, 1 << 20), true },
        { "a hundred thousand short lines", repeated(u"ls -la\n"_s, 7 * 100'000), true },
        { "a quarter megabyte of words and breaks", repeated(u"echo one two three\n\n"_s, 250'000), true },
        { "a short command", u"make check\nmake install"_s, false },
        { "exactly the bound", repeated(u"x"_s, ApprovalDetail::shownUnits), false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const ConversationStyle &style : { ConversationStyle::page(), ConversationStyle::card(1) }) {
            SCOPED_TRACE(style.footer ? "page" : "card");
            ApprovalDetail full({ .detail = c.detail, .style = style, .oneLine = false });
            layOut(full, 420);
            ASSERT_NE(full.textView(), nullptr);
            const QString laidOut = full.textView()->toPlainText();
            if (c.cut) {
                EXPECT_EQ(laidOut.size(), ApprovalDetail::shownUnits + 1);
                EXPECT_TRUE(laidOut.endsWith(u'\u2026'));
                EXPECT_EQ(laidOut.chopped(1), c.detail.left(ApprovalDetail::shownUnits));
                EXPECT_TRUE(full.scrolls());
                EXPECT_EQ(full.height(), int(std::ceil(style.detailHeight)) + full.padding().top() + full.padding().bottom());
                EXPECT_GT(full.textView()->verticalScrollBar()->maximum(), 0);
                // It opens at the detail's start.
                EXPECT_EQ(full.textView()->verticalScrollBar()->value(), 0);
                EXPECT_EQ(full.textView()->horizontalScrollBar()->value(), 0);
                EXPECT_EQ(full.textView()->cursorForPosition(QPoint(1, 1)).position(), 0);
            } else {
                EXPECT_EQ(laidOut, c.detail);
            }
        }
        ApprovalDetail line({ .detail = c.detail, .style = ConversationStyle::card(1), .oneLine = true });
        layOut(line, 300);
        ASSERT_NE(line.line(), nullptr);
        const QString first = ApprovalDetail::firstLine(c.detail);
        const QString drawn = line.line()->text();
        if (first.size() > ApprovalDetail::lineUnits) {
            EXPECT_EQ(drawn, first.left(ApprovalDetail::lineUnits) + u'\u2026');
        } else {
            EXPECT_EQ(drawn, first);
        }
        EXPECT_TRUE(line.hidesPart());
    }
}

// A cut falls between characters as a person sees them: an accented letter or an emoji that
// the bound would split is left out whole, and one that ends right at the bound is kept.
TEST_F(ApprovalDetailTest, TheCutNeverSplitsACharacter)
{
    const qsizetype bound = ApprovalDetail::shownUnits;
    const QString head = repeated(u"a"_s, bound - 1);
    const struct
    {
        const char *name;
        QString detail;
        QString shown;
    } cases[] = {
        { "an accent across the bound", head + u"e\u0301 and more"_s, head + u'\u2026' },
        { "an emoji across the bound", head + u"\U0001F600 and more"_s, head + u'\u2026' },
        { "a letter ending at the bound", head + u"b and more"_s, head + u"b\u2026"_s },
        { "one unit past the bound", head + u"bc"_s, head + u"b\u2026"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ApprovalDetail::Shown shown = ApprovalDetail::shown(c.detail, false);
        EXPECT_TRUE(shown.cut);
        EXPECT_EQ(shown.text, c.shown);
    }
    // Hidden characters in what is kept are still marked.
    const ApprovalDetail::Shown marked = ApprovalDetail::shown(u"rm \u202E-rf"_s, false);
    EXPECT_FALSE(marked.cut);
    EXPECT_EQ(marked.text, u"rm <U+202E>-rf"_s);
}

// Asked its height again and again at one width, as every layout of the page asks, the box
// lays its text out once; a new width is laid out once more, a width seen before not again,
// and a new detail starts afresh.
TEST_F(ApprovalDetailTest, TheHeightIsWorkedOutOncePerWidth)
{
    const QString detail = repeated(u"echo line\n"_s, 4'000);
    ApprovalDetail box({ .detail = detail, .style = ConversationStyle::page(), .oneLine = false });
    const int before = box.measurements();
    const int tall = box.heightForWidth(420);
    for (int ask = 0; ask < 50; ++ask) {
        EXPECT_EQ(box.heightForWidth(420), tall);
        EXPECT_EQ(box.sizeHint().height(), box.heightForWidth(box.sizeHint().width()));
    }
    const int once = box.measurements();
    EXPECT_LE(once - before, 2) << "the width asked and the natural width";
    (void)box.heightForWidth(300);
    EXPECT_EQ(box.measurements(), once + 1);
    (void)box.heightForWidth(420);
    (void)box.heightForWidth(300);
    EXPECT_EQ(box.measurements(), once + 1);

    box.setProps({ .detail = u"make check"_s, .style = ConversationStyle::page(), .oneLine = false });
    const int fresh = box.measurements();
    EXPECT_LT(box.heightForWidth(420), tall);
    EXPECT_EQ(box.measurements(), fresh + 1);
}

// Past the cap only a cap's worth of paragraphs is laid out, and the height it gives still
// makes the box scroll; within the cap the height is the text's whole height.
TEST_F(ApprovalDetailTest, AHeightPastTheCapStillScrollsAndOneWithinItIsExact)
{
    const ConversationStyle style = ConversationStyle::page();
    const int cap = int(std::ceil(style.detailHeight));
    for (const int lines : { 1, 3, 8, 60, 4'000 }) {
        SCOPED_TRACE(lines);
        QStringList rows;
        for (int n = 0; n < lines; ++n)
            rows.append(u"echo line "_s + QString::number(n));
        ApprovalDetail box({ .detail = rows.join(u'\n'), .style = style, .oneLine = false });
        layOut(box, 420);
        const QMargins pad = box.padding();
        const int text = box.textHeight(box.width());
        const int whole = int(std::ceil(box.textView()->document()->size().height()));
        if (whole > cap) {
            EXPECT_GT(text, cap);
            EXPECT_TRUE(box.scrolls());
            EXPECT_EQ(box.height(), cap + pad.top() + pad.bottom());
        } else {
            EXPECT_EQ(text, whole);
            EXPECT_FALSE(box.scrolls());
            EXPECT_EQ(box.height(), whole + pad.top() + pad.bottom());
        }
    }
}

// A box first shown squeezed to less than a line, as a first layout of its page may squeeze
// it, still opens at the detail's first line once it has its room: the text view's own first
// show scrolled its cursor into the sliver and kept the first line above the box.
TEST_F(ApprovalDetailTest, ABoxFirstShownSqueezedOpensAtTheStart)
{
    const QString detail = repeated(u"git push --force origin main && "_s, 200'000);
    for (const bool visibleFirst : { false, true }) {
        SCOPED_TRACE(visibleFirst ? "made while shown" : "made hidden");
        QWidget host;
        host.setAttribute(Qt::WA_DontShowOnScreen);
        host.resize(460, 400);
        auto *box = new ApprovalDetail(
            { .detail = u"make check"_s, .style = ConversationStyle::page(), .oneLine = true }, &host);
        if (visibleFirst)
            host.show();
        box->setProps({ .detail = detail, .style = ConversationStyle::page(), .oneLine = false });
        box->setGeometry(0, 0, 420, box->padding().top() + box->padding().bottom() + 4);
        host.show();
        QApplication::processEvents();
        box->setGeometry(0, 0, 420, box->heightForWidth(420));
        QApplication::processEvents();
        ASSERT_NE(box->textView(), nullptr);
        EXPECT_GT(box->textView()->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(box->textView()->verticalScrollBar()->value(), 0);
    }
}
