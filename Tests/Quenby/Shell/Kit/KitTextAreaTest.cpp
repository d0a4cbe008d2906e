/*
 * Checks a text area that sizes its box from its text, writes typed keys through a binding, swaps
 * a hint for an error and paints a focus ring outside its box. The height is tested as a plain
 * function of text and minimum height, with no widget. The other tests build the widget, and the
 * ring test also needs an active window, because it moves real focus and reads pixels.
 */
#include "Shell/Kit/KitTextArea.h"

#include "Shell/Kit/KitOutsetItem.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(KitTextAreaTest, TheBoxGrowsByRowsOfItsText)
{
    // A row adds 20 to a base of 22 and holds 92 characters: 184 characters fill two rows and give
    // 62, and 93 spill into a second row and give 62 too. The last text is 460 code units, which
    // would make five rows and 122 if units were counted.
    const struct
    {
        QString text;
        qreal minHeight;
        qreal height;
    } rows[] = {
        { QString(), 0, 42 }, { u"a\nb\nc"_s, 0, 82 }, { QString(184, u'x'), 0, 62 }, { QString(93, u'x'), 0, 62 },
        { u"trailing\n"_s, 0, 62 }, { u"short"_s, 140, 140 },
        { u"\U0001F469\u200D\U0001F4BB"_s.repeated(92), 0, 42 }, // 92 characters, many more code units
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text.size());
        EXPECT_EQ(KitTextArea::boxHeight(row.text, row.minHeight), row.height);
    }
}

TEST(KitTextAreaTest, TypingWritesTheBindingAndOutsideChangesShow)
{
    QString text;
    KitTextArea area({ .text = { [&text] { return text; }, [&text](const QString &value) { text = value; } },
        .placeholder = u"Say something"_s });
    QTest::keyClicks(area.editor(), u"hello"_s);
    QTest::keyClick(area.editor(), Qt::Key_Return);
    EXPECT_EQ(text, u"hello\n"_s);
    // Tab is typed into the text like any other key.
    QTest::keyClick(area.editor(), Qt::Key_Tab);
    EXPECT_EQ(text, u"hello\n\t"_s);

    text = u"replaced"_s;
    // A plain string can't signal that it changed, so the area is told to read its binding again.
    area.refresh();
    EXPECT_EQ(area.editor()->toPlainText(), u"replaced"_s);
    // Showing the bound text writes nothing back.
    EXPECT_EQ(text, u"replaced"_s);
}

TEST(KitTextAreaTest, AnErrorTakesTheHintsPlace)
{
    KitTextArea area({ .hint = u"A hint"_s });
    // isVisible() also depends on the ancestors being shown, so the area is shown before its note
    // is checked.
    area.show();
    QLabel *note = nullptr;
    // The label is looked up once by its words and the pointer is kept across setProps, so the
    // same label has to carry the error.
    for (QLabel *label : area.findChildren<QLabel *>()) {
        if (label->text() == u"A hint"_s)
            note = label;
    }
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    area.setProps({ .hint = u"A hint"_s, .error = u"Too short"_s });
    EXPECT_EQ(note->text(), u"Too short"_s);
    area.setProps({});
    EXPECT_FALSE(note->isVisible());
}

} // namespace
} // namespace quenby

namespace quenby {
namespace {

TEST(KitTextAreaTest, TheFocusRingLiesOutsideTheBox)
{
    WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light);
    QWidget window;
    auto *area = new KitTextArea({ .label = u"Notes"_s });
    // Gives focus somewhere else to be during the unfocused pass.
    auto *other = new QLineEdit;
    auto *column = new QVBoxLayout(&window);
    column->addWidget(area);
    column->addWidget(other);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget *box = test::byIdentifier(*area, u"kit-text-area-box"_s);
    ASSERT_NE(box, nullptr);
    const QRect body = KitOutsetItem::body(*box);
    for (const bool focused : { false, true }) {
        SCOPED_TRACE(focused);
        (focused ? static_cast<QWidget *>(area->editor()) : other)->setFocus();
        QCoreApplication::processEvents();
        const QImage image = test::picture(*box);
        // Two points out from the left edge, halfway down: the ring's centre line.
        const QColor ring = image.pixelColor(body.left() - 2, body.center().y());
        if (focused) {
            EXPECT_TRUE(test::sameColor(ring, WorkspaceTheme::accentRing(), 12));
        } else {
            // The picture's ground is transparent, so a missing ring reads as zero alpha.
            EXPECT_EQ(ring.alpha(), 0);
        }
        // The border stays inside the edge in both states.
        EXPECT_GT(image.pixelColor(body.left(), body.center().y()).alpha(), 0);
    }
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
}

} // namespace
} // namespace quenby
