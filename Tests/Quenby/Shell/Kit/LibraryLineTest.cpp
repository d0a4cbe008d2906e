#include "Shell/Kit/LibraryLine.h"

#include "Design/WorkspaceFont.h"

#include <QAccessible>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

const QString libraryLineLongText = u"agt-00000000e404 · Backend Developer reviewer · 3 repositories"_s;

LibraryLine::Props libraryLineProps(const QString &text, Qt::TextElideMode truncation = Qt::ElideRight)
{
    WorkspaceFont::registerUnbundled();
    return { .text = text, .font = WorkspaceFont::font(13), .color = {}, .truncation = truncation };
}

} // namespace

// The line asks for its whole text's width but takes any less, so a row can narrow it; what it
// draws then keeps the end its truncation names and marks the cut with an ellipsis.
TEST(LibraryLineTest, NarrowedItKeepsTheNamedEndAndMarksTheCut)
{
    const struct
    {
        Qt::TextElideMode truncation;
        QString kept;
    } cases[] = { { Qt::ElideRight, u"agt-0000"_s }, { Qt::ElideLeft, u"repositories"_s } };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.truncation));
        LibraryLine line(libraryLineProps(libraryLineLongText, c.truncation));
        const QFontMetricsF metrics(line.props().font);
        EXPECT_EQ(line.sizeHint(),
            QSize(int(std::ceil(metrics.horizontalAdvance(libraryLineLongText))), int(std::ceil(metrics.height()))));
        EXPECT_EQ(line.minimumSizeHint(), QSize(0, line.sizeHint().height()));

        line.resize(line.sizeHint());
        EXPECT_EQ(line.shownText(), libraryLineLongText);
        line.resize(120, line.sizeHint().height());
        const QString shown = line.shownText();
        EXPECT_LE(metrics.horizontalAdvance(shown), 120);
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        if (c.truncation == Qt::ElideRight) {
            EXPECT_TRUE(shown.startsWith(c.kept)) << shown.toStdString();
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        } else {
            EXPECT_TRUE(shown.endsWith(c.kept)) << shown.toStdString();
            EXPECT_TRUE(shown.startsWith(QChar(0x2026))) << shown.toStdString();
        }
        // Widened again, the whole text comes back: the cut is not kept past its width.
        line.resize(line.sizeHint());
        EXPECT_EQ(line.shownText(), libraryLineLongText);
    }
}

// New text is measured and cut afresh and read out as the line's name, though the old size and
// cut were kept for speed.
TEST(LibraryLineTest, NewTextIsMeasuredCutAndReadAfresh)
{
    LibraryLine line(libraryLineProps(u"short"_s));
    line.resize(120, line.sizeHint().height());
    const QSize before = line.sizeHint();
    EXPECT_EQ(line.shownText(), u"short"_s);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&line)->role(), QAccessible::StaticText);

    line.setText(libraryLineLongText);
    EXPECT_GT(line.sizeHint().width(), before.width());
    EXPECT_NE(line.shownText(), libraryLineLongText);
    EXPECT_TRUE(line.shownText().startsWith(u"agt-"_s)) << line.shownText().toStdString();
    EXPECT_EQ(line.accessibleName(), libraryLineLongText);

    line.setProps(libraryLineProps(u"short"_s));
    EXPECT_EQ(line.sizeHint(), before);
    EXPECT_EQ(line.shownText(), u"short"_s);
    EXPECT_EQ(line.accessibleName(), u"short"_s);
}

// A name from elsewhere with breaks, tabs or direction controls is drawn on the one line the
// row gives it, never a second line over the row below, and measured as drawn.
TEST(LibraryLineTest, ANameFromElsewhereIsDrawnOnOneLine)
{
    const struct
    {
        QString text;
        QString shown;
    } rows[] = {
        { u"claude\nrm -rf ~"_s, u"claude rm -rf ~"_s },
        { u"a\tb\r\nc"_s, u"a b c"_s },
        { u"report\u202Efdp.sh"_s, u"reportfdp.sh"_s },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.shown.toStdString());
        LibraryLine line(libraryLineProps(row.text));
        const QFontMetricsF metrics(line.props().font);
        EXPECT_EQ(line.sizeHint(),
            QSize(int(std::ceil(metrics.horizontalAdvance(row.shown))), int(std::ceil(metrics.height()))));
        line.resize(line.sizeHint());
        EXPECT_EQ(line.shownText(), row.shown);
        EXPECT_EQ(line.accessibleName(), row.shown);
    }
}
