/*
 * Tests the shared base of catalog result rows through a small subclass that supplies the choice
 * and counts the calls made to it. The base asks selected() whether it is chosen, reports clicks
 * through pressed() and asks for its text to be wrapped again through fitDescription(). The tests
 * cover that exchange, what is painted, the size hint and the two-line wrapping.
 */
#include "Shell/Marketplace/Kit/CatalogResultButton.h"

#include "Design/WorkspaceTheme.h"
#include "Support/TextRules.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

// A row whose selection and presses the test sets and counts.
class ButtonUnderTest final : public CatalogResultButton
{
public:
    ButtonUnderTest()
        : CatalogResultButton(u"test-row"_s, nullptr)
    {
        description = rowLabel(QFont(), &WorkspaceTheme::secondary);
    }
    // Runs before the base destructors. Deleting a QWidget also takes it out of its parent's
    // children, so the label is not deleted twice even if it has been given a parent.
    ~ButtonUnderTest() override { delete description; }

    using CatalogResultButton::fitTwoLines;
    using CatalogResultButton::margins;

    bool chosen = false;
    int presses = 0;
    int fits = 0;
    QLabel *description = nullptr;

private:
    [[nodiscard]] bool selected() const override { return chosen; }
    void pressed() override { ++presses; }
    void fitDescription() override { ++fits; }
};

TEST(CatalogResultButton, APressGoesToTheRowAndItsCheckedStateFollowsTheSheetsChoice)
{
    ButtonUnderTest row;
    EXPECT_EQ(row.objectName(), u"test-row"_s);
    EXPECT_TRUE(row.isCheckable());
    EXPECT_EQ(row.focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(row.description->testAttribute(Qt::WA_TransparentForMouseEvents));

    // A press on a row the sheet has not chosen leaves it unchecked until the sheet chooses it.
    row.click();
    EXPECT_EQ(row.presses, 1);
    EXPECT_FALSE(row.isChecked());
    row.chosen = true;
    row.click();
    EXPECT_EQ(row.presses, 2);
    EXPECT_TRUE(row.isChecked());
}

TEST(CatalogResultButton, OnlyTheChosenRowIsDrawnOnItsSurfaceAndEachResizeWrapsAgain)
{
    ButtonUnderTest row;
    EXPECT_EQ(row.sizeHint(), QSize(360, 60));
    // Wrapping may already have happened during construction, so only the increase matters. A
    // hidden widget gets its resize event when it is shown, hence the show(), which
    // DontShowOnScreen keeps off the display.
    const int before = row.fits;
    row.resize(300, 60);
    row.setAttribute(Qt::WA_DontShowOnScreen);
    row.show();
    EXPECT_GT(row.fits, before);

    QImage plain(row.size(), QImage::Format_ARGB32_Premultiplied);
    plain.fill(Qt::transparent);
    // Empty render flags leave out the window background and the child widgets, so only what the
    // row itself paints reaches the transparent image.
    row.render(&plain, QPoint(), QRegion(), QWidget::RenderFlags());
    row.chosen = true;
    QImage chosen(row.size(), QImage::Format_ARGB32_Premultiplied);
    chosen.fill(Qt::transparent);
    row.render(&chosen, QPoint(), QRegion(), QWidget::RenderFlags());
    // (150, 30) is the middle of the 300 by 60 row: untouched when not chosen, painted when
    // chosen.
    EXPECT_EQ(plain.pixel(150, 30), QColor(Qt::transparent).rgba());
    EXPECT_NE(chosen.pixel(150, 30), QColor(Qt::transparent).rgba());

    // With no layout the row falls back to 360 by 60. Once it has one, the height is the content
    // plus the vertical margins, here 20 and twice `vertical`.
    auto *column = new QVBoxLayout(&row);
    column->setContentsMargins(ButtonUnderTest::margins());
    column->addSpacing(20);
    EXPECT_EQ(row.sizeHint().height(), 20 + 2 * ButtonUnderTest::vertical);
}

TEST(CatalogResultButton, TheDescriptionKeepsToTwoLinesOfItsWidthOrOfTheStandInBeforeLayout)
{
    ButtonUnderTest row;
    const QString text = u"A long description of a catalog item that goes on well past the end of any narrow row "
                         "and then some more words so that it wraps many times over."_s;
    const QFontMetrics metrics(row.description->font());
    for (const auto &[width, standIn, wraps] :
        { std::tuple(120, 300, 120), std::tuple(40, 300, 300), std::tuple(0, 340, 340) }) {
        SCOPED_TRACE(width);
        ButtonUnderTest::fitTwoLines(*row.description, TextRules::shownName(text), width, standIn);
        // The wrapping is written into the label as a line break, so the lines can be counted and
        // measured without laying the label out.
        const QStringList lines = row.description->text().split(u'\n');
        EXPECT_EQ(lines.size(), 2);
        for (const QString &line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), wraps);
    }
    ButtonUnderTest::fitTwoLines(*row.description, TextRules::shownName(u"Short."_s), 200, 300);
    EXPECT_EQ(row.description->text(), u"Short."_s);
}

} // namespace
