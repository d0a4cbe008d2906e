/*
 * Puts blocks, labels and line edits into sheets and popovers and checks where the parts land, how
 * closing works and how dark the shadow is. The widgets are larger than the card they show by a
 * band on each side, so expected widths add or subtract twice that band. Layout tests read
 * geometry only after a layout pass, while the Escape tests need an active window and a focused
 * field before a key is sent. Close callbacks count into local variables, which lets one test tell
 * which sheet answered.
 */
#include "Shell/Kit/SheetFrame.h"

#include "Shell/Kit/FitOrScroll.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitSheetHeader.h"
#include "Shell/Kit/SheetHead.h"
#include "Support/WidgetProbe.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Content whose preferred size each test chooses. Its minimum stays at 10 by 10 whatever the
// preferred size, so a frame is free to squeeze it and no layout minimum can explain a frame that
// grows.
class SheetBlock final : public QWidget
{
public:
    explicit SheetBlock(QSize size)
        : m_size(size)
    { }
    QSize sizeHint() const override { return m_size; }
    QSize minimumSizeHint() const override { return QSize(10, 10); }

private:
    QSize m_size;
};

} // namespace

TEST(SheetFrameTest, WithoutHeadOrFooterTheSheetIsOnlyItsBody)
{
    auto *content = new SheetBlock(QSize(200, 120));
    SheetFrame sheet({}, {}, content, {});
    // Adding both bands leaves exactly 200 for the sheet itself, the content's preferred width.
    layOut(sheet, 200 + 2 * SheetFrame::band);
    EXPECT_EQ(sheet.headRow(), nullptr);
    EXPECT_EQ(sheet.footerRow(), nullptr);
    EXPECT_EQ(frameIn(sheet, *sheet.body()), frameIn(sheet, sheet));
}

TEST(SheetFrameTest, AWidthIsExactWhateverTheContent)
{
    // One width below 420 and one above it, so the content can neither shrink nor stretch the
    // sheet.
    for (const int contentWidth : { 100, 600 }) {
        SCOPED_TRACE(contentWidth);
        SheetFrame sheet({ .width = 420 }, {}, new SheetBlock(QSize(contentWidth, 80)), {});
        EXPECT_EQ(KitOutsetItem::frame(sheet).width(), 420);
        // Read straight after construction with no layout pass, so the constructor itself has to
        // set the width to 420 plus both bands.
        EXPECT_EQ(sheet.width() - 2 * SheetFrame::band, 420);
    }
}

TEST(SheetFrameTest, ATallBodyScrollsBetweenTheFixedHeadAndFooter)
{
    auto *content = new SheetBlock(QSize(200, 900));
    SheetFrame sheet({ .width = 400 }, { new QLabel(u"Head"_s) }, content, { new QLabel(u"Footer"_s) });
    // Lets show() run the layout without a window appearing. The events must be processed before
    // any geometry is read, since posted layout requests are handled there.
    sheet.setAttribute(Qt::WA_DontShowOnScreen);
    // Only the height changes. At 400 there is no room for content that prefers 900, which is what
    // makes the body scroll.
    sheet.resize(sheet.width(), 400);
    sheet.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheet.body()->scrolls());
    const QRect head = frameIn(sheet, *sheet.headRow());
    const QRect body = frameIn(sheet, *sheet.body());
    const QRect footer = frameIn(sheet, *sheet.footerRow());
    EXPECT_EQ(head.top(), SheetFrame::band);
    // QRect::bottom() is the last row inside the rectangle, so adding 1 gives the next row: the
    // parts touch with neither a gap nor an overlap.
    EXPECT_EQ(body.top(), head.bottom() + 1);
    EXPECT_EQ(footer.top(), body.bottom() + 1);
    EXPECT_EQ(footer.bottom(), sheet.height() - SheetFrame::band - 1);
}

TEST(SheetFrameTest, SheetHeadWithoutCloseShowsNoButtonAndBindsNoKey)
{
    int closed = 0;
    QWidget window;
    auto *head = new SheetHead({ .title = u"Connect"_s });
    auto *field = new QLineEdit;
    SheetFrame *sheet = new SheetFrame({ .width = 300 }, { head }, field, {});
    (new QVBoxLayout(&window))->addWidget(sheet);
    window.show();
    window.activateWindow();
    // Keyboard focus takes effect only in the active window, so the test stops here if activation
    // times out instead of failing later on the key presses.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    EXPECT_FALSE(head->closeButton()->isVisibleTo(&window));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(closed, 0);

    // New props on the live head bring in both ways of closing at once. The key still goes to the
    // line edit, so Escape has to work from a field elsewhere in the same sheet.
    head->setProps({ .title = u"Connect"_s, .onClose = [&closed] { ++closed; } });
    EXPECT_TRUE(head->closeButton()->isVisibleTo(&window));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(closed, 1);
    head->closeButton()->click();
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(head->closeButton()->accessibleName(), u"Close"_s);
}

TEST(SheetFrameTest, EscapeBelongsToTheSheetThatHasTheFocus)
{
    // Both sheets live in one window with a counter each. If each bound Escape for the whole
    // window, Qt would treat the key as ambiguous and run neither, so second would stay 0.
    int first = 0;
    int second = 0;
    QWidget window;
    auto *fieldA = new QLineEdit;
    auto *fieldB = new QLineEdit;
    auto *column = new QVBoxLayout(&window);
    column->addWidget(
        new SheetFrame({}, { new SheetHead({ .title = u"A"_s, .onClose = [&first] { ++first; } }) }, fieldA, {}));
    column->addWidget(
        new SheetFrame({}, { new SheetHead({ .title = u"B"_s, .onClose = [&second] { ++second; } }) }, fieldB, {}));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    fieldB->setFocus();
    QTest::keyClick(fieldB, Qt::Key_Escape);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(SheetFrameTest, KitSheetHeaderShowsItsSubtitleAndAlwaysCloses)
{
    int closed = 0;
    KitSheetHeader header(
        { .title = u"Add connection"_s, .subtitle = u"Pick a service"_s, .close = [&closed] { ++closed; } });
    layOut(header, 400);
    auto *subtitle = byIdentifier(header, u"sheet-subtitle"_s);
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->accessibleName(), u"Pick a service"_s);
    // Unlike isVisibleTo(), isVisible() also needs every ancestor to be shown, so this check has
    // to follow layOut.
    EXPECT_TRUE(header.head()->closeButton()->isVisible());
    header.head()->closeButton()->click();
    EXPECT_EQ(closed, 1);
    // Margins 14 above and below a 24-point close button, and the one-point rule.
    EXPECT_GE(header.height(), 14 + 24 + 14 + 1);

    KitSheetHeader plain({ .title = u"Add connection"_s });
    layOut(plain, 400);
    // Without a subtitle there is no such widget at all, not merely an empty or hidden one.
    EXPECT_EQ(byIdentifier(plain, u"sheet-subtitle"_s), nullptr);
}

TEST(KitPopoverTest, AFixedWidthHoldsAndThePaddingInsetsTheContent)
{
    auto *content = new SheetBlock(QSize(50, 40));
    KitPopover popover({ .width = 260, .padding = 12 }, content);
    layOut(popover, 260 + 2 * KitPopover::band);
    EXPECT_EQ(KitOutsetItem::frame(popover).width(), 260);
    // Both rectangles are in the popover's coordinates, and measuring from the card's frame keeps
    // the outer band out of the padding.
    const QRect card = frameIn(popover, popover);
    const QRect inner = frameIn(popover, *content);
    EXPECT_EQ(inner.left() - card.left(), 12);
    EXPECT_EQ(inner.top() - card.top(), 12);
    EXPECT_EQ(card.bottom() - inner.bottom(), 12);
}

TEST(KitPopoverTest, TheDialogShadowIsDarker)
{
    // The override is global, so it is cleared at the end of the test. The EXPECT checks do not
    // return early, which means a failed one still reaches that reset.
    WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light);
    int darkness[2] = { 0, 0 };
    for (const bool dialog : { false, true }) {
        KitPopover popover({ .width = 200, .padding = 10, .dialog = dialog }, new SheetBlock(QSize(50, 40)));
        layOut(popover, 200 + 2 * KitPopover::band);
        const QImage image = picture(popover, WorkspaceTheme::background());
        const QRect card = KitOutsetItem::body(popover);
        // Just under the card's bottom edge, where the drop falls.
        darkness[dialog] = 255 - image.pixelColor(card.center().x(), card.bottom() + 4).lightness();
    }
    EXPECT_GT(darkness[1], darkness[0]);
    EXPECT_GT(darkness[0], 0);
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
}
