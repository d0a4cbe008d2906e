/*
 * Drives a title field through a binding to a plain draft string, and checks when keystrokes reach
 * that string and how the focused field is drawn. The first case runs on a virtual clock with an
 * edit buffer on the form, so the delay before a write and a forced flush can be tried without
 * waiting. The second case shows a real window, since focus and its colours need one that is
 * active.
 */
#include "Shell/Library/LibraryTitleField.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Kit/EditBuffer.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Library/LibraryTitleInput.h"
#include "Support/VirtualTime.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby {
namespace {

struct TitleDraft
{
    QString text;
    QStringList writes;

    // Both closures hold this, so a copy of the draft would not see the writes made through an
    // earlier binding.
    KitBinding<QString> binding()
    {
        return { [this] { return text; },
            [this](const QString &value) {
                text = value;
                writes.append(value);
            } };
    }
};

TEST(LibraryTitleFieldTest, InAFormTheFirstKeyIsWrittenAtOnceAndTheRestAfterAQuietSpellOrAFlush)
{
    test::VirtualTime time;
    EditBuffer buffer;
    QWidget form;
    form.setAttribute(Qt::WA_DontShowOnScreen);
    auto *box = new QVBoxLayout(&form);
    EditBuffer::provide(form, &buffer);
    TitleDraft draft;
    auto *field = new LibraryTitleField({ .text = draft.binding(), .placeholder = u"Name this team"_s }, time.timer());
    box->addWidget(field);
    form.show();
    LibraryTitleInput *input = field->input();

    QTest::keyClicks(input, u" ab"_s);
    // Three keys give one write so far: the space goes out at once, while a and b wait in the
    // input until 300 ms pass and are then written together.
    EXPECT_EQ(draft.writes, QStringList { u" "_s });
    EXPECT_EQ(input->text(), u" ab"_s);
    time.advance(300ms);
    EXPECT_EQ(draft.writes, (QStringList { u" "_s, u" ab"_s }));

    QTest::keyClicks(input, u"c "_s);
    // The clock does not move after these keys, so it is the flush that brings the draft up to
    // date.
    buffer.flush();
    // Padding is kept: the field trims nothing.
    EXPECT_EQ(draft.text, u" abc "_s);
    input->selectAll();
    QTest::keyClick(input, Qt::Key_Delete);
    time.advance(300ms);
    EXPECT_EQ(draft.text, QString());
}

TEST(LibraryTitleFieldTest, FocusShowsTheSurfaceAndTheAccentBorderReachingPastTheColumn)
{
    TitleDraft draft;
    draft.text = u"Ops"_s;
    QWidget window;
    auto *box = new QVBoxLayout(&window);
    box->setContentsMargins(40, 20, 40, 20);
    auto *field = new LibraryTitleField({ .text = draft.binding(), .placeholder = {}, .focusOnAppear = true });
    KitOutsetItem::add(*box, field);
    window.resize(700, 120);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QCoreApplication::processEvents();
    ASSERT_TRUE(field->input()->hasFocus());
    // The layout sees the frame only; the 6-point band lies over the column's margin.
    EXPECT_EQ(KitOutsetItem::frame(*field).x(), 40);
    // The widget itself starts left of its frame by the width of the band, 40 - 6 = 34, while the
    // frame stays on the margin.
    EXPECT_EQ(field->x(), 40 - LibraryTitleField::leadingBand);
    EXPECT_LE(KitOutsetItem::frame(*field).width(), LibraryTitleInput::maxWidth);

    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(int(appearance));
        const ScopedAppearance pinned(appearance);
        const QImage picture = test::picture(window, WorkspaceTheme::background());
        const int mid = field->y() + field->height() / 2;
        // Four pixels in is past the border and still within the band; the border is sampled at
        // the field's first column, with a wider tolerance.
        EXPECT_TRUE(test::sameColor(picture.pixelColor(field->x() + 4, mid), WorkspaceTheme::surface()));
        EXPECT_TRUE(test::sameColor(picture.pixelColor(field->x(), mid), WorkspaceTheme::accent(), 40));
    }
    field->input()->clearFocus();
    const QImage unfocused = test::picture(window, WorkspaceTheme::background());
    EXPECT_TRUE(test::sameColor(
        unfocused.pixelColor(field->x() + 4, field->y() + field->height() / 2), WorkspaceTheme::background()));
}

} // namespace
} // namespace quenby
