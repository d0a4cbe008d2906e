/*
 * Checks a toast that shows a line of words, an optional glyph and an optional undo button that
 * also answers Ctrl+Z. The undo title decides whether the button and the shortcut exist, and it
 * also shapes the spoken announcement and the tooltip. The shortcut tests run in a shown, active
 * window with a competing text field, while the look and size tests read pixels and geometry from
 * widgets that are laid out or rendered. Positions are compared by the toast's frame or body,
 * which leave out the band kept for its shadow.
 */
#include "Shell/Kit/KitToast.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitWrapText.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

namespace Theme = WorkspaceTheme;

// A window holding a toast and a text field, shown and active so window shortcuts reach it.
struct ToastWindow
{
    // Declared first because the toast and the field are built with its address as their parent;
    // it also deletes them.
    QWidget window;
    KitToast *toast;
    QLineEdit *field;

    explicit ToastWindow(KitToast::Props props)
        : toast(new KitToast(std::move(props), &window))
        , field(new QLineEdit(&window))
    {
        auto *column = new QVBoxLayout(&window);
        column->addWidget(field);
        KitOutsetItem::add(*column, toast);
        KitIdentity::set(*toast, u"board-toast"_s, QString());
        window.resize(420, 160);
        window.show();
        window.activateWindow();
        // An EXPECT, because the fatal ASSERT macros return from the function and can't be used in
        // a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

} // namespace

TEST(KitToastTest, AnnouncesItsWordsWithTheUndoKeyAndTitleInLowerCase)
{
    // Only the undo title is put in lower case, so "Put It Back" is spoken as "put it back" while
    // the words keep their capitals. With no title the announcement is the words alone, and empty
    // words give an empty announcement.
    const struct
    {
        QString text;
        std::optional<QString> undo;
        QString announcement;
    } cases[] = {
        { u"Moved Research to the cloud."_s, u"Undo"_s, u"Moved Research to the cloud. Ctrl+Z to undo."_s },
        { u"Card removed."_s, u"Put It Back"_s, u"Card removed. Ctrl+Z to put it back."_s },
        { u"Couldn’t open the file."_s, std::nullopt, u"Couldn’t open the file."_s },
        { u""_s, std::nullopt, u""_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.announcement.toStdString());
        EXPECT_EQ(KitToast::announcement(c.text, c.undo), c.announcement);
        // The static function and a built toast must agree, so both are held to the same expected
        // string.
        const KitToast toast({ .text = c.text, .undo = c.undo });
        EXPECT_EQ(toast.announcement(), c.announcement);
    }
    EXPECT_EQ(KitToast::undoTooltip(u"Undo"_s), u"Undo (Ctrl+Z)"_s);
}

TEST(KitToastTest, CtrlZRunsTheUndoOnceExactlyAsClickingDoes)
{
    int runs = 0;
    ToastWindow shown({ .text = u"Card removed."_s, .undo = u"Undo"_s, .action = [&runs] { ++runs; } });
    QAbstractButton *undo = shown.toast->undoButton();
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(shownIn(shown.window, undo));
    EXPECT_EQ(undo->toolTip(), u"Undo (Ctrl+Z)"_s);

    // Focus is moved off the text field first, since a focused line edit would take Ctrl+Z for
    // itself.
    shown.toast->setFocus();
    QTest::keyClick(&shown.window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(runs, 1);
    // The count goes from 1 to 2, so the key and the click each ran the action a single time.
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(runs, 2);
    // Other keys and Z without Ctrl do nothing.
    QTest::keyClick(&shown.window, Qt::Key_Z);
    QTest::keyClick(&shown.window, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(runs, 2);
    // Once the page hides the toast, Ctrl+Z is no longer its.
    shown.toast->hide();
    QTest::keyClick(&shown.window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(runs, 2);
}

TEST(KitToastTest, AFocusedTextFieldKeepsCtrlZForItsOwnUndo)
{
    int runs = 0;
    ToastWindow shown({ .text = u"Card removed."_s, .undo = u"Undo"_s, .action = [&runs] { ++runs; } });
    shown.field->setFocus();
    // The field needs an edit of its own to undo, otherwise an empty field at the end would prove
    // nothing.
    QTest::keyClicks(shown.field, u"abc"_s);
    ASSERT_EQ(shown.field->text(), u"abc"_s);
    // A focused line edit claims the undo key before window shortcuts are tried, so the typing is
    // undone and the toast's action doesn't run.
    QTest::keyClick(shown.field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(shown.field->text(), u""_s);
}

TEST(KitToastTest, WithoutAnUndoTitleThereIsNoButtonAndCtrlZDoesNothing)
{
    int runs = 0;
    // The action is set but the title isn't: an action alone must not bring up a button or a
    // shortcut.
    ToastWindow shown({ .text = u"Couldn’t open the file."_s, .action = [&runs] { ++runs; } });
    EXPECT_EQ(shown.toast->undoButton(), nullptr);
    // Looks for the button by object name as well, so one that exists but isn't reported by
    // undoButton() would still be caught if it were on show.
    EXPECT_FALSE(shownIn(shown.window, shown.toast->findChild<QAbstractButton *>(u"toast-undo"_s)));
    shown.toast->setFocus();
    QTest::keyClick(&shown.window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(runs, 0);

    // Given an undo title later, the shortcut comes with the button.
    shown.toast->setProps({ .text = u"Card removed."_s, .undo = u"Undo"_s, .action = [&runs] { ++runs; } });
    // The toast still has focus from above, so the key reaches the shortcut and not the field.
    QTest::keyClick(&shown.window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(runs, 1);
}

TEST(KitToastTest, IsAnAlertNamedWithItsAnnouncementThatShowsAsItAppears)
{
    // The desktop bridge passes an alert on when its showing state turns on, and a screen
    // reader then says the alert's name: so the toast's role, name and showing state are what
    // announce it.
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *toast = new KitToast({ .text = u"Card removed."_s, .glyph = KitGlyph::trash, .undo = u"Undo"_s }, &window);
    KitIdentity::setIdentifier(*toast, u"board-toast"_s);
    KitOutsetItem::add(*column, toast);
    // An explicit hide() keeps the toast hidden when its window is laid out, so the test can watch
    // the invisible state turn off at show().
    toast->hide();
    layOut(window, 420);

    KitToast *found = byIdentifier<KitToast>(window, u"board-toast"_s);
    ASSERT_EQ(found, toast);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(found);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::AlertMessage);
    EXPECT_EQ(face->text(QAccessible::Name), u"Card removed. Ctrl+Z to undo."_s);
    EXPECT_TRUE(face->state().invisible);
    toast->show();
    EXPECT_FALSE(face->state().invisible);

    // Its words and its button are its children; the glyph is not.
    QStringList children;
    // Names are collected in child order, so this fixes the reading order too: the words first,
    // then the button.
    for (int i = 0; i < face->childCount(); ++i)
        children.append(face->child(i)->text(QAccessible::Name));
    EXPECT_EQ(children, QStringList({ u"Card removed."_s, u"Undo"_s }));
    EXPECT_EQ(face->child(1)->role(), QAccessible::Button);

    // Dropping the undo title shortens the name but leaves the button among the children. It is
    // only marked invisible, which is why the count below is still two.
    toast->setProps({ .text = u"Two cards removed."_s });
    EXPECT_EQ(face->text(QAccessible::Name), u"Two cards removed."_s);
    // Without an undo title the button is not on show.
    ASSERT_EQ(face->childCount(), 2);
    EXPECT_TRUE(face->child(1)->state().invisible);
}

TEST(KitToastTest, UndoTitleLightsUpWhileThePointerIsOverIt)
{
    const ScopedAppearance pinned(Appearance::light);
    KitToast toast({ .text = u"Card removed."_s, .undo = u"Undo"_s });
    layOut(toast, 360);
    EXPECT_FALSE(toast.hovering());
    QAbstractButton *undo = toast.undoButton();
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->height(), 24);
    // The title's width is rounded up to a whole point before 12 points of padding are added.
    EXPECT_EQ(undo->width(), std::ceil(QFontMetricsF(undo->font()).horizontalAdvance(u"Undo"_s)) + 12);

    // The darkest pixel of the title: `secondary` at rest, `ink` under the pointer.
    const auto titleInk = [&toast, undo] {
        const QImage image = picture(toast, Theme::overlay());
        const QRect box = frameIn(toast, *undo);
        QColor darkest = Qt::white;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (image.pixelColor(x, y).lightness() < darkest.lightness())
                    darkest = image.pixelColor(x, y);
        return darkest;
    };
    // The resting colour is blended over the overlay before comparing, because that is how it ends
    // up in the picture.
    EXPECT_TRUE(sameColor(titleInk(), over(Theme::secondary(), Theme::overlay()), 12));
    QEvent enter(QEvent::Enter);
    // The events are sent straight to the button, so the result doesn't depend on where the real
    // pointer is.
    QApplication::sendEvent(undo, &enter);
    EXPECT_TRUE(toast.hovering());
    EXPECT_TRUE(sameColor(titleInk(), Theme::ink(), 12));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(undo, &leave);
    EXPECT_FALSE(toast.hovering());
}

TEST(KitToastTest, SitsOnTheOverlayInsideItsBandWithTheShadowBelow)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        SCOPED_TRACE(appearance == Appearance::dark ? "dark" : "light");
        QWidget page;
        auto *column = new QVBoxLayout(&page);
        column->setContentsMargins(40, 40, 40, 40);
        auto *toast = new KitToast({ .text = u"Card removed."_s, .undo = u"Undo"_s }, &page);
        KitOutsetItem::add(*column, toast);
        layOut(page, 420);
        const QRect frame = KitOutsetItem::frame(*toast);
        // The 40-point margins leave 420 - 80 = 340 across. The height is compared with itself, so
        // this line tests only position and width; the next check bounds the height.
        EXPECT_EQ(frame, QRect(40, 40, 340, frame.height()));
        // 10 points above and below a 24-point button at least.
        EXPECT_GE(frame.height(), 44);
        const QImage image = picture(page, Theme::background());
        EXPECT_TRUE(sameColor(image.pixelColor(frame.center()), Theme::overlay()));
        // The border is blended over the toast's own fill, so the expected colour is that blend
        // and not the bare line token.
        EXPECT_TRUE(
            sameColor(image.pixelColor(frame.center().x(), frame.top()), over(Theme::line(), Theme::overlay()), 3));
        // The pop shadow darkens the ground under the toast more than above it.
        const QColor below = image.pixelColor(frame.center().x(), frame.bottom() + 6);
        // Both samples lie 6 points outside the frame, so the difference in lightness comes from
        // the shadow's downward offset and not from distance.
        const QColor above = image.pixelColor(frame.center().x(), frame.top() - 6);
        EXPECT_LT(below.lightness(), Theme::background().lightness());
        EXPECT_LT(below.lightness(), above.lightness());
    }
}

TEST(KitToastTest, SizedByItsHintAsAPageSizesItEveryLineOfItsWordsShows)
{
    // The words are longer than one line of a toast held to its maximum width, as a board's
    // is; each host sizes the toast only from its size hint, as floating pieces are placed.
    const QString words = u"Frontend Developer is off this board. It’s still in Agents."_s;
    // The maximum width applies to the whole widget, so a toast 420 wide needs the shadow band
    // added on both sides.
    const int widest = 420 + 2 * KitToast::shadowBand;
    enum class Host { alone, columnAsWideAsItsHint, columnWiderThanTheToast };
    for (const Host host : { Host::alone, Host::columnAsWideAsItsHint, Host::columnWiderThanTheToast }) {
        SCOPED_TRACE(int(host));
        QWidget page;
        // The page goes through a normal show and layout without appearing on the screen.
        page.setAttribute(Qt::WA_DontShowOnScreen);
        auto *toast = new KitToast({ .text = words, .glyph = KitGlyph::check, .undo = u"Undo"_s }, &page);
        toast->setMaximumWidth(widest);
        if (host == Host::alone) {
            toast->resize(toast->sizeHint());
        } else {
            auto *column = new QVBoxLayout(&page);
            column->setContentsMargins(0, 0, 0, 0);
            // With an alignment set, the layout gives the toast its hinted size instead of
            // stretching it across the column.
            column->addWidget(toast, 0, Qt::AlignHCenter);
            if (host == Host::columnWiderThanTheToast) {
                auto *wide = new QWidget(&page);
                // Makes the column 200 points wider than the toast may ever be, so that the toast
                // has spare room it must not take.
                wide->setFixedSize(widest + 200, 20);
                column->addWidget(wide, 0, Qt::AlignHCenter);
            }
        }
        page.show();
        if (host != Host::alone) {
            // The layout is activated first so that the page's size hint already counts the
            // widgets just added.
            page.layout()->activate();
            page.resize(page.sizeHint());
        }
        QCoreApplication::processEvents();

        auto *text = toast->findChild<KitWrapText *>(u"toast-text"_s);
        ASSERT_TRUE(text);
        EXPECT_LE(toast->width(), widest);
        // Guards the test itself: words that fit on one line could not show a cut second line.
        EXPECT_GE(text->lineCount(), 2) << "the words fit on one line: the case shows nothing";
        // Wrapped text needs more height as it gets narrower, so the height is checked against the
        // width the text was really given.
        EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "a line of the words is cut";
        const QRect body = KitOutsetItem::body(*toast);
        EXPECT_TRUE(body.contains(text->geometry())) << "the words run out of the toast";
        EXPECT_TRUE(body.contains(toast->undoButton()->geometry()));
        EXPECT_TRUE(page.rect().contains(toast->geometry()));
    }
}

TEST(KitToastTest, RendersEveryLookNarrowAndWide)
{
    // The narrow sheet is only rendered; the 420 one is also compared with a stored picture and
    // must differ from it by less than 0.01.
    for (const int width : { 260, 420 }) {
        RenderSheet sheet(u"kit-toast-%1"_s.arg(width), 1, 0);
        const struct
        {
            // The look is set in the props, so hovered, pressed and focused toasts can be drawn
            // without a pointer or real focus.
            const char *caption;
            KitToast::Props props;
        } pieces[] = {
            { "words only", { .text = u"Couldn’t open “notes.md”: it is not a text file."_s } },
            { "glyph and undo", { .text = u"Card removed."_s, .glyph = KitGlyph::trash, .undo = u"Undo"_s } },
            { "undo hovered",
                { .text = u"Moved Research to the cloud."_s, .undo = u"Undo"_s, .look = KitLook::hover } },
            { "undo pressed",
                { .text = u"Moved Research to the cloud."_s, .undo = u"Undo"_s, .look = KitLook::pressed } },
            { "undo focused",
                { .text = u"Moved Research to the cloud."_s, .undo = u"Undo"_s, .look = KitLook::focus } },
            { "long words",
                { .text = u"Moved three agents and their files to the cloud; their terminals restart there."_s,
                    .glyph = KitGlyph::cloud,
                    .undo = u"Undo"_s } },
        };
        for (const auto &piece : pieces) {
            auto *toast = new KitToast(piece.props);
            toast->setFixedWidth(width);
            sheet.add(QString::fromUtf8(piece.caption), toast);
        }
        const QImage light = sheet.renderAll();
        if (width == 420) {
            EXPECT_LT(RenderSheet::goldenDifference(
                          light, RenderSheet::goldenPath(u"Quenby/Shell/Kit/Goldens"_s, u"kit-toast-light.png"_s)),
                0.01);
        }
    }
}
