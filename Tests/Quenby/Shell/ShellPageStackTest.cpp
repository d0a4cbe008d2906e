/*
 * Checks where the keyboard goes when a ShellPageStack changes pages: to the new page if the old
 * one held it, and nowhere new if a control outside the stack did. Both tests show one section,
 * place the focus, show a second section and read the application's focus widget, which needs an
 * active window first.
 */
#include "Shell/ShellPageStack.h"

#include "Shell/AppSection.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A window with a button beside the stack, as the title bar's buttons sit beside the pages.
struct PageStackWindow
{
    QWidget window;
    QPushButton *beside = nullptr;
    ShellPageStack *stack = nullptr;

    PageStackWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        beside = new QPushButton(u"Profiles"_s);
        layout->addWidget(beside);
        // Names each page by its section's key, which is how a test tells which page has the
        // focus.
        stack = new ShellPageStack([](const AppSection &section) {
            auto *page = new QWidget;
            page->setObjectName(section.key());
            auto *field = new QLineEdit(page);
            field->setObjectName(u"field"_s);
            return page;
        });
        layout->addWidget(stack);
        window.resize(400, 300);
        window.show();
        QApplication::setActiveWindow(&window);
    }
};

TEST(ShellPageStackTest, TheNewPageTakesTheKeyboardWhenTheOldOneHadIt)
{
    PageStackWindow w;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    w.stack->show(AppSection::of(AppSection::Page::platformAgents));
    // Every page's field has the same name, so this lookup has to come before a second page
    // exists.
    QWidget *field = w.stack->findChild<QLineEdit *>(u"field"_s);
    ASSERT_NE(field, nullptr);
    field->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), field);

    w.stack->show(AppSection::agent(u"agt-1"_s));
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_NE(focused, w.beside) << "the focus fell to the control beside the pages";
    EXPECT_EQ(focused->objectName(), AppSection::agent(u"agt-1"_s).key());
}

TEST(ShellPageStackTest, AFocusElsewhereStaysWhereItIs)
{
    PageStackWindow w;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    w.stack->show(AppSection::of(AppSection::Page::platformAgents));
    w.beside->setFocus(Qt::TabFocusReason);
    w.stack->show(AppSection::agent(u"agt-1"_s));
    EXPECT_EQ(QApplication::focusWidget(), w.beside);
}

} // namespace
} // namespace quenby
