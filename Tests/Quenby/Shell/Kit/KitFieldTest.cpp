#include "Shell/Kit/KitField.h"

#include "Shell/Kit/KitFieldLabel.h"
#include "Shell/Kit/KitFieldNote.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitInputFrame.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The text a page owns, counting the writes that reach it.
struct FieldText
{
    QString text;
    int writes = 0;

    KitBinding<QString> binding()
    {
        return { [this] { return text; },
            [this](const QString &value) {
                text = value;
                ++writes;
            } };
    }
};

class KitFieldTest : public ::testing::Test
{
protected:
    KitFieldTest()
    {
        WorkspaceFont::registerUnbundled();
        WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light);
    }
    ~KitFieldTest() override { WorkspaceTheme::setAppearanceOverride(std::nullopt); }

    // `field` alone on a page 20 points in from each side, laid out `width` wide and shown.
    KitField &place(KitField *field, int width = 320)
    {
        KitLayout::Column({ field, KitLayout::Stretch {} }, 0, QMargins(20, 20, 20, 20)).attachTo(&page);
        test::layOut(page, width);
        return *field;
    }

    // The frame's body in the page's coordinates.
    QRect frameOf(KitField &field) const
    {
        const QRect body = KitOutsetItem::body(*field.frame());
        return QRect(field.frame()->mapTo(&page, body.topLeft()), body.size());
    }

    QWidget page;
};

TEST_F(KitFieldTest, WithoutLabelOrNotesTheFieldIsTheFrameAlone)
{
    KitField &field = place(new KitField({ .placeholder = u"Search"_s }));
    EXPECT_EQ(KitOutsetItem::frame(field), QRect(20, 20, 280, 36));
    EXPECT_EQ(frameOf(field), QRect(20, 20, 280, 36));
    EXPECT_FALSE(field.labelLine()->isVisible());
    EXPECT_FALSE(field.note()->isVisible());
    EXPECT_EQ(field.revealButton(), nullptr);
    EXPECT_EQ(field.editor()->placeholderText(), u"Search"_s);
}

TEST_F(KitFieldTest, LabelFrameAndNoteStandSixPointsApartAndTheErrorReplacesTheHint)
{
    FieldText text;
    KitField &field = place(new KitField(
        { .label = u"Name"_s, .text = text.binding(), .hint = u"Shown to your team."_s, .optional = true }));
    EXPECT_EQ(field.labelLine()->textLabel()->text(), u"Name"_s);
    EXPECT_TRUE(field.labelLine()->optionalLabel()->isVisible());
    EXPECT_EQ(field.labelLine()->optionalLabel()->text(), u"Optional"_s);
    const QRect label = test::frameIn(page, *field.labelLine());
    const QRect frame = frameOf(field);
    const QRect note = test::frameIn(page, *field.note());
    EXPECT_EQ(frame.top() - label.bottom() - 1, 6);
    EXPECT_EQ(note.top() - frame.bottom() - 1, 6);
    EXPECT_EQ(label.left(), frame.left());
    EXPECT_EQ(note.left(), frame.left());
    EXPECT_EQ(field.note()->text(), u"Shown to your team."_s);
    EXPECT_EQ(field.note()->palette().color(QPalette::WindowText), WorkspaceTheme::text3());
    EXPECT_EQ(field.frame()->props().error, false);

    KitField::Props props = field.props();
    props.error = u"That name is taken."_s;
    field.setProps(props);
    EXPECT_EQ(field.note()->text(), u"That name is taken."_s);
    EXPECT_EQ(field.note()->palette().color(QPalette::WindowText), WorkspaceTheme::bad());
    EXPECT_TRUE(field.frame()->props().error);
    EXPECT_EQ(field.frame()->shownColors().border, WorkspaceTheme::bad());
    // Fonts of the lines: the label semibold 12.5, the note 12.
    EXPECT_EQ(field.labelLine()->textLabel()->font().weight(), QFont::DemiBold);
    EXPECT_EQ(field.note()->font().pixelSize(), WorkspaceFont::font(12).pixelSize());
}

TEST_F(KitFieldTest, TypingWritesEveryKeyAndTheEntryShowsWhatTheBindingThenHolds)
{
    // A page that keeps at most five characters.
    QString stored;
    int writes = 0;
    KitField &field = place(new KitField({ .text = { [&stored] { return stored; },
                                               [&stored, &writes](const QString &value) {
                                                   stored = value.left(5);
                                                   ++writes;
                                               } } }));
    QTest::keyClicks(field.editor(), u"Larkwell"_s);
    EXPECT_EQ(writes, 8);
    EXPECT_EQ(stored, u"Larkw"_s);
    EXPECT_EQ(field.editor()->text(), u"Larkw"_s);

    stored = u"Other"_s;
    field.refresh();
    EXPECT_EQ(field.editor()->text(), u"Other"_s);
    EXPECT_EQ(writes, 8);
}

TEST_F(KitFieldTest, ASecretPastedWithLineBreaksIsStoredAndShownWithoutThem)
{
    FieldText secret;
    KitField &field = place(new KitField({ .label = u"Token"_s, .text = secret.binding(), .secure = true }));
    QApplication::clipboard()->setText(u"abc\r\n"_s);
    field.editor()->setFocus();
    QTest::keyClick(field.editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(secret.text, u"abc"_s);
    EXPECT_EQ(field.editor()->text(), u"abc"_s);
    EXPECT_EQ(field.editor()->cursorPosition(), 3);

    // Typed in the middle, the cursor keeps its place among the characters that stayed.
    field.editor()->setCursorPosition(1);
    QApplication::clipboard()->setText(u"\nX\n"_s);
    QTest::keyClick(field.editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(secret.text, u"aXbc"_s);
    EXPECT_EQ(field.editor()->cursorPosition(), 2);

    // A stored secret with breaks is shown without them and stays as stored until a write.
    secret.text = u"tok\nen"_s;
    field.refresh();
    EXPECT_EQ(field.editor()->text(), u"token"_s);
    EXPECT_EQ(secret.text, u"tok\nen"_s);
}

TEST_F(KitFieldTest, APagesSecretFieldIsFoundByItsIdentifierAndNamesItsShowControl)
{
    FieldText name;
    FieldText key;
    auto *nameField = new KitField({ .label = u"Name"_s, .text = name.binding() });
    auto *keyField = new KitField({ .label = u"Key"_s, .text = key.binding(), .secure = true, .eyeOnly = true });
    KitIdentity::set(*nameField, u"credential-name"_s, u"Name"_s);
    KitIdentity::set(*keyField, u"credential-key"_s, u"Key"_s);
    KitLayout::Column({ nameField, keyField }, 16).attachTo(&page);
    test::layOut(page, 320);
    KitField *found = test::byIdentifier<KitField>(page, u"credential-key"_s);
    ASSERT_EQ(found, keyField);
    const QList<QAbstractButton *> buttons = found->findChildren<QAbstractButton *>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.first()->accessibleName(), u"Show the value"_s);
    QTest::mouseClick(buttons.first(), Qt::LeftButton);
    EXPECT_EQ(buttons.first()->accessibleName(), u"Hide the value"_s);
    // A field that is not secret has no such control at all.
    EXPECT_TRUE(test::byIdentifier<KitField>(page, u"credential-name"_s)->findChildren<QAbstractButton *>().isEmpty());
}

TEST_F(KitFieldTest, ShowAndHideFlipTheEchoOfOneEntryKeepingTheValueAndTheCursor)
{
    for (const bool eyeOnly : { false, true }) {
        SCOPED_TRACE(eyeOnly);
        FieldText secret { u"sk-secret"_s };
        KitField field({ .text = secret.binding(), .secure = true, .eyeOnly = eyeOnly });
        test::layOut(field, 300);
        QAbstractButton *reveal = field.revealButton();
        ASSERT_NE(reveal, nullptr);
        EXPECT_FALSE(field.shown());
        EXPECT_EQ(field.editor()->echoMode(), QLineEdit::Password);
        EXPECT_EQ(reveal->accessibleName(), u"Show the value"_s);
        EXPECT_EQ(reveal->toolTip(), u"Show"_s);
        EXPECT_EQ(reveal->text(), u"Show"_s);
        // The eye alone is 14 points wide; with its word, 5 points and the word more.
        if (eyeOnly) {
            EXPECT_EQ(reveal->width(), 14);
        } else {
            EXPECT_GT(reveal->width(), 14 + 5 + 20);
        }
        QLineEdit *entry = field.editor();
        entry->setCursorPosition(3);

        QTest::mouseClick(reveal, Qt::LeftButton);
        EXPECT_TRUE(field.shown());
        EXPECT_EQ(field.editor(), entry);
        EXPECT_EQ(entry->echoMode(), QLineEdit::Normal);
        EXPECT_EQ(entry->text(), u"sk-secret"_s);
        EXPECT_EQ(entry->cursorPosition(), 3);
        EXPECT_EQ(reveal->accessibleName(), u"Hide the value"_s);
        EXPECT_EQ(reveal->toolTip(), u"Hide"_s);

        QTest::mouseClick(reveal, Qt::LeftButton);
        EXPECT_EQ(entry->echoMode(), QLineEdit::Password);
        EXPECT_EQ(reveal->accessibleName(), u"Show the value"_s);
        EXPECT_EQ(secret.writes, 0);
    }
    // A field made anew starts hidden.
    FieldText secret;
    KitField again({ .text = secret.binding(), .secure = true });
    EXPECT_FALSE(again.shown());
}

TEST_F(KitFieldTest, AMaskedSecretHasNoShowControlAndNothingToCopy)
{
    FieldText secret { u"sk-masked"_s };
    KitField field({ .text = secret.binding(), .secure = true, .masked = true });
    test::layOut(field, 300);
    EXPECT_EQ(field.revealButton(), nullptr);
    field.setShown(true);
    EXPECT_FALSE(field.shown());
    EXPECT_EQ(field.editor()->echoMode(), QLineEdit::Password);
    QApplication::clipboard()->setText(u"before"_s);
    field.editor()->selectAll();
    field.editor()->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), u"before"_s);
    EXPECT_FALSE(field.editor()->dragEnabled());
}

TEST_F(KitFieldTest, ReturnRunsOnSubmitOnceAndGoesNoFurtherWithoutItTheSurroundingsHaveIt)
{
    // The page counts the Return keys that reach it past the field.
    struct ReturnCounter : QObject
    {
        int returns = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return)
                ++returns;
            return false;
        }
    } counter;
    page.installEventFilter(&counter);
    int submits = 0;
    KitField &field = place(new KitField({ .onSubmit = [&submits] { ++submits; } }));
    QTest::keyClick(field.editor(), Qt::Key_Return);
    EXPECT_EQ(submits, 1);
    EXPECT_EQ(counter.returns, 0);

    KitField::Props props = field.props();
    props.onSubmit = {};
    field.setProps(props);
    QTest::keyClick(field.editor(), Qt::Key_Return);
    EXPECT_EQ(submits, 1);
    EXPECT_EQ(counter.returns, 1);
}

TEST_F(KitFieldTest, TheFocusLookDrawsTheStrongBorderAndTheRingOutsideTheFrame)
{
    const QColor ground = WorkspaceTheme::background();
    const struct
    {
        const char *name;
        KitField::Props props;
        QColor fill;
        QColor border;
        bool ring;
    } cases[] = {
        { "plain", {}, WorkspaceTheme::surface(), WorkspaceTheme::line(), false },
        { "focus look", { .look = KitLook::focus }, WorkspaceTheme::surface(), WorkspaceTheme::lineStrong(), true },
        { "hover look has no effect", { .look = KitLook::hover }, WorkspaceTheme::surface(), WorkspaceTheme::line(),
            false },
        { "error with focus: the error border, the ring still around it",
            { .error = u"Wrong"_s, .look = KitLook::focus }, WorkspaceTheme::surface(), WorkspaceTheme::bad(), true },
        { "disabled with the focus look: no ring", { .disabled = true, .look = KitLook::focus },
            WorkspaceTheme::disabledBG(), WorkspaceTheme::line(), false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        KitField field(c.props);
        test::layOut(field, 248);
        const QImage image = test::picture(field, ground);
        // The field's band is 4 points; with no label the frame's body starts there.
        const QRect body(4, 4, 240, 36);
        const QColor filled = test::over(c.fill, ground);
        EXPECT_TRUE(test::sameColor(image.pixelColor(body.center().x(), body.top()), test::over(c.border, filled), 8));
        EXPECT_TRUE(
            test::sameColor(image.pixelColor(body.center().x(), body.bottom()), test::over(c.border, filled), 8));
        const QColor ring = c.ring ? test::over(WorkspaceTheme::accentRing(), ground) : ground;
        for (const QPoint at :
            { QPoint(body.center().x(), body.top() - 2), QPoint(body.center().x(), body.bottom() + 2),
                QPoint(body.left() - 2, body.center().y()), QPoint(body.right() + 2, body.center().y()) }) {
            SCOPED_TRACE(at.x() * 1000 + at.y());
            EXPECT_TRUE(test::sameColor(image.pixelColor(at), ring, 3));
        }
    }
}

TEST_F(KitFieldTest, RealKeyboardFocusDrawsTheFocusedFrameAndLosingItClearsIt)
{
    KitField &field = place(new KitField({}));
    auto *other = new QLineEdit(&page);
    other->show();
    page.activateWindow();
    QApplication::setActiveWindow(&page);
    field.editor()->setFocus();
    ASSERT_TRUE(field.editor()->hasFocus());
    EXPECT_TRUE(field.focused());
    EXPECT_TRUE(field.frame()->props().focused);
    other->setFocus();
    EXPECT_FALSE(field.frame()->props().focused);
}

TEST_F(KitFieldTest, ADisabledFieldCannotBeEditedButItsShowControlStillWorks)
{
    FieldText secret { u"value"_s };
    KitField &field = place(new KitField({ .text = secret.binding(), .disabled = true, .secure = true }));
    QTest::keyClicks(field.editor(), u"more"_s);
    EXPECT_EQ(secret.text, u"value"_s);
    EXPECT_EQ(secret.writes, 0);
    EXPECT_FALSE(field.editor()->isEnabled());
    EXPECT_EQ(field.editor()->palette().color(QPalette::Disabled, QPalette::Text), WorkspaceTheme::textOff());
    EXPECT_EQ(field.frame()->shownColors().fill, WorkspaceTheme::disabledBG());

    QTest::mouseClick(field.revealButton(), Qt::LeftButton);
    EXPECT_TRUE(field.shown());
    EXPECT_EQ(field.editor()->echoMode(), QLineEdit::Normal);
}

TEST_F(KitFieldTest, WritesInSpaceGroteskOrInGeistMonoForKeys)
{
    for (const bool mono : { false, true }) {
        SCOPED_TRACE(mono);
        KitField field({ .mono = mono });
        const QFont font = field.editor()->font();
        const QFont expected = mono ? WorkspaceFont::mono(12.5) : WorkspaceFont::font(13.5);
        EXPECT_EQ(font.family(), expected.family());
        EXPECT_EQ(font.pixelSize(), expected.pixelSize());
    }
}

TEST_F(KitFieldTest, AutofocusTakesTheFocusOnTheTurnAfterTheFieldIsShown)
{
    // Another entry first in the page, which the window's own focus goes to as it opens.
    auto *first = new QLineEdit;
    auto *field = new KitField({ .autofocus = true });
    KitLayout::Column({ first, field }).attachTo(&page);
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.show();
    QApplication::setActiveWindow(&page);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_FALSE(field->editor()->hasFocus());
    QCoreApplication::processEvents();
    EXPECT_TRUE(field->editor()->hasFocus());
    EXPECT_TRUE(field->frame()->props().focused);

    // Only once: shown again later, the field leaves the focus where it is.
    first->setFocus();
    field->hide();
    field->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(first->hasFocus());
}

TEST_F(KitFieldTest, TheLeadingGlyphIsPaintedAndOnlyTheEntryAndTheShowControlAreInTheTree)
{
    KitField &field = place(new KitField({ .label = u"Key"_s, .glyph = KitGlyph::search, .secure = true }));
    EXPECT_EQ(field.frame()->leadingGlyph(), KitGlyph::search);
    EXPECT_EQ(field.frame()->leadingGlyphBox().width(), 15);
    // The frame's children: the entry and the Show control; the glyph is paint.
    QList<QWidget *> inFrame = field.frame()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    EXPECT_EQ(inFrame.size(), 2);
    // The entry is named by its label for assistive technology.
    QAccessibleInterface *entry = QAccessible::queryAccessibleInterface(field.editor());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(QAccessible::Name), u"Key"_s);
    KitField unlabelled({ .placeholder = u"Search your repositories"_s, .hint = u"Owner or name"_s });
    QAccessibleInterface *search = QAccessible::queryAccessibleInterface(unlabelled.editor());
    EXPECT_EQ(search->text(QAccessible::Name), u"Search your repositories"_s);
    EXPECT_EQ(search->text(QAccessible::Description), u"Owner or name"_s);
    QAccessibleInterface *reveal = QAccessible::queryAccessibleInterface(field.revealButton());
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(reveal->role(), QAccessible::Button);
    EXPECT_EQ(reveal->text(QAccessible::Name), u"Show the value"_s);
}

} // namespace
} // namespace quenby
