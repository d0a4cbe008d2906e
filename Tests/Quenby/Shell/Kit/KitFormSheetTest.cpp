#include "Shell/Kit/KitFormSheet.h"

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitTextArea.h"
#include "Support/WidgetProbe.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

struct ShownForm
{
    QWidget window;
    KitFormSheet *form = nullptr;
    QLineEdit *field = new QLineEdit;
    QString notes;
    KitTextArea *area = nullptr;
    int cancelled = 0;
    int confirmed = 0;

    explicit ShownForm(bool primaryDisabled)
    {
        area = new KitTextArea({ .label = u"Notes"_s,
            .text = { [this] { return notes; }, [this](const QString &text) { notes = text; } } });
        form = new KitFormSheet({ .title = u"Add credential"_s,
                                    .width = 480,
                                    .primary = u"Add"_s,
                                    .primaryDisabled = primaryDisabled,
                                    .cancel = [this] { ++cancelled; },
                                    .confirm = [this] { ++confirmed; } },
            { field, area });
        (new QVBoxLayout(&window))->addWidget(form);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        QCoreApplication::processEvents();
        field->setFocus();
    }
};

} // namespace

TEST(KitFormSheetTest, ReturnPressesTheEnabledPrimaryOnly)
{
    ShownForm disabled(true);
    QTest::keyClick(disabled.field, Qt::Key_Return);
    EXPECT_EQ(disabled.confirmed, 0);
    EXPECT_FALSE(disabled.form->primaryButton()->isEnabled());

    ShownForm enabled(false);
    QTest::keyClick(enabled.field, Qt::Key_Return);
    EXPECT_EQ(enabled.confirmed, 1);
}

TEST(KitFormSheetTest, ATextAreaKeepsReturnForItsLineBreaks)
{
    ShownForm shown(false);
    shown.area->editor()->setFocus();
    QTest::keyClicks(shown.area->editor(), u"one"_s);
    QTest::keyClick(shown.area->editor(), Qt::Key_Return);
    QTest::keyClicks(shown.area->editor(), u"two"_s);
    EXPECT_EQ(shown.notes, u"one\ntwo"_s);
    EXPECT_EQ(shown.confirmed, 0);
}

TEST(KitFormSheetTest, TheHeaderClosesWithEscapeAndCancelHasNoKey)
{
    ShownForm shown(false);
    QTest::keyClick(shown.field, Qt::Key_Escape);
    EXPECT_EQ(shown.cancelled, 1);
    shown.form->cancelButton()->click();
    EXPECT_EQ(shown.cancelled, 2);
    EXPECT_EQ(shown.form->width(), 480);
}
