/*
 * Exercises the picker that shows one chosen option and offers the rest in a menu. The fixture
 * keeps the value, and the picker reads and writes it only through the binding made in props().
 * The tests go from the label lookup to opening the menu, picking from it, refusing to open,
 * shortening a long label and fitting the width on offer.
 */
#include "Settings/SettingsMenuPicker.h"

#include "Support/WidgetProbe.h"

#include <QAbstractButton>
#include <QAction>
#include <QHBoxLayout>
#include <QMenu>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

class SettingsMenuPickerTest : public ::testing::Test
{
protected:
    SettingsMenuPicker::Props props(QList<SettingsMenuPicker::Option> options, qreal width = 220)
    {
        // Both closures capture the fixture, so a test can set value before it builds a picker and
        // read it again after a pick.
        return { u"Microphone"_s, { [this] { return value; }, [this](const QVariant &chosen) { value = chosen; } },
            std::move(options), width };
    }

    QVariant value = u"usb"_s;
};

// Two options share the value "usb" so that the tests can tell a first match from a last one.
const QList<SettingsMenuPicker::Option> microphones {
    { u"default"_s, u"System default"_s },
    { u"usb"_s, u"USB microphone"_s },
    { u"usb"_s, u"USB microphone (again)"_s },
};

} // namespace

TEST_F(SettingsMenuPickerTest, ShowsTheFirstLabelWhoseValueMatchesOrNothing)
{
    EXPECT_EQ(SettingsMenuPicker::currentLabel(microphones, u"usb"_s), u"USB microphone"_s);
    EXPECT_EQ(SettingsMenuPicker::currentLabel(microphones, u"default"_s), u"System default"_s);
    // A value that no option carries, such as a device that is gone, gives an empty label and not
    // the first option.
    EXPECT_EQ(SettingsMenuPicker::currentLabel(microphones, u"gone"_s), QString());
    EXPECT_EQ(SettingsMenuPicker::currentLabel({}, u"usb"_s), QString());

    value = u"gone"_s;
    SettingsMenuPicker picker(props(microphones));
    layOut(picker, 220);
    EXPECT_EQ(picker.face()->text(), QString());
    // The title is still spoken when there is no label to show, so the control is never nameless.
    EXPECT_EQ(picker.face()->accessibleName(), u"Microphone"_s);
    EXPECT_TRUE(picker.objectName().isEmpty());
}

TEST_F(SettingsMenuPickerTest, MenuListsTheOptionsInOrderChecksTheChosenAndWritesThePick)
{
    SettingsMenuPicker picker(props(microphones));
    layOut(picker, 220);
    picker.face()->click();
    // The menu is asked for after the click, since a picker that has not opened has none, as the
    // disabled case shows.
    QMenu *menu = picker.menu();
    ASSERT_NE(menu, nullptr);
    const QList<QAction *> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), u"System default"_s);
    EXPECT_EQ(actions[2]->text(), u"USB microphone (again)"_s);
    // Two options with one value: only the first is marked.
    EXPECT_FALSE(actions[0]->isChecked());
    EXPECT_TRUE(actions[1]->isChecked());
    EXPECT_FALSE(actions[2]->isChecked());

    actions[0]->trigger();
    // The pick goes through the binding into the fixture's value, and the face then shows the new
    // label without being told separately.
    EXPECT_EQ(value, QVariant(u"default"_s));
    EXPECT_EQ(picker.face()->text(), u"System default"_s);
}

TEST_F(SettingsMenuPickerTest, DisabledPickerDoesNotOpen)
{
    SettingsMenuPicker picker(props(microphones));
    picker.setEnabled(false);
    layOut(picker, 220);
    // openMenu is called directly because a disabled button would swallow a click anyway; this
    // shows that the picker itself refuses.
    picker.openMenu();
    EXPECT_EQ(picker.menu(), nullptr);
}

TEST_F(SettingsMenuPickerTest, LongLabelStaysOnOneLineCutInTheMiddle)
{
    const QString longLabel = u"Built-in microphone of the external display on the left side of the desk"_s;
    // Option values are variants, so a number serves as well as text, provided the bound value has
    // the same content.
    value = 1;
    SettingsMenuPicker picker(props({ { 1, longLabel } }));
    layOut(picker, 220);
    // shownLabel is the shortened form as drawn. Cutting in the middle keeps both ends, which
    // often hold the words that tell devices apart.
    const QString shown = picker.shownLabel();
    EXPECT_NE(shown, longLabel);
    EXPECT_TRUE(shown.startsWith(u"Built"_s));
    EXPECT_TRUE(shown.endsWith(u"desk"_s));
    EXPECT_TRUE(shown.contains(u"…"_s));
    EXPECT_EQ(picker.face()->height(), 36);
}

TEST_F(SettingsMenuPickerTest, WideLayoutTakesItsWidthWhenThereIsRoomAndLessWhenNot)
{
    // The asked width of 220 is an upper limit: 500 points offered give 220, and 160 offered give
    // 160.
    for (const auto &[offered, width] : { std::pair { 500, 220 }, std::pair { 160, 160 } }) {
        SCOPED_TRACE(offered);
        QWidget row;
        auto *layout = new QHBoxLayout(&row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *picker = new SettingsMenuPicker(props(microphones));
        layout->addWidget(picker);
        layOut(row, offered);
        EXPECT_EQ(picker->width(), width);
        EXPECT_EQ(picker->face()->width(), width);
    }
    // The narrow layout spans the row from its leading edge.
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *picker = new SettingsMenuPicker(props(microphones));
    // In the narrow layout the limit of 220 no longer holds, and the face takes all 400 points.
    picker->setCompact(true);
    layout->addWidget(picker);
    layOut(row, 400);
    EXPECT_EQ(picker->face()->geometry(), QRect(0, 0, 400, 36));
}
