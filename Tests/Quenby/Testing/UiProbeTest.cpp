#include "Testing/UiProbe.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

QJsonObject ask(const QString &op, const QString &text = {}, const QString &name = {})
{
    QJsonObject request { { u"op"_s, op } };
    if (!text.isEmpty())
        request.insert(u"text"_s, text);
    if (!name.isEmpty())
        request.insert(u"name"_s, name);
    return UiProbe::answer(request);
}

} // namespace

TEST(UiProbeTest, FindsOnlyNamedControlsOnShowAndTheWordsTheyHold)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new QLabel(u"Fix the sign-in flow"_s);
    first->setObjectName(u"row"_s);
    auto *second = new QPushButton(u"Tidy the test suite"_s);
    second->setObjectName(u"row"_s);
    second->setEnabled(false);
    auto *hidden = new QLabel(u"Never shown"_s);
    hidden->setObjectName(u"hidden"_s);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(hidden);
    hidden->hide();
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QJsonObject found = ask(u"find"_s, u"Tidy"_s, u"row"_s);
    ASSERT_TRUE(found.value(u"ok"_s).toBool());
    const QPoint corner = second->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(found.value(u"x"_s).toInt(), corner.x());
    EXPECT_EQ(found.value(u"y"_s).toInt(), corner.y());
    EXPECT_EQ(found.value(u"w"_s).toInt(), second->width());
    EXPECT_FALSE(found.value(u"enabled"_s).toBool());
    EXPECT_TRUE(ask(u"find"_s, u"sign-in"_s, u"row"_s).value(u"enabled"_s).toBool());

    EXPECT_FALSE(ask(u"find"_s, {}, u"hidden"_s).value(u"ok"_s).toBool());
    EXPECT_FALSE(ask(u"find"_s, u"Nothing like it"_s, u"row"_s).value(u"ok"_s).toBool());
    EXPECT_TRUE(ask(u"shows"_s, u"sign-in flow"_s).value(u"ok"_s).toBool());
    EXPECT_FALSE(ask(u"shows"_s, u"Never shown"_s).value(u"ok"_s).toBool());
    EXPECT_FALSE(ask(u"nonsense"_s).value(u"ok"_s).toBool());

    QApplication::setActiveWindow(&window);
    second->setEnabled(true);
    second->setFocus(Qt::OtherFocusReason);
    const QJsonArray chain = ask(u"focus"_s).value(u"chain"_s).toArray();
    ASSERT_EQ(chain.size(), 2) << "the button, then its window";
    EXPECT_EQ(chain.at(0).toString(), u"row/QPushButton"_s);
}

TEST(UiProbeTest, FindsTheItemsOfAnOpenMenuOnly)
{
    QMenu menu;
    menu.addAction(u"Settings\u2026"_s);
    QAction *end = menu.addAction(u"End\u2026"_s);
    EXPECT_FALSE(ask(u"item"_s, u"End"_s).value(u"ok"_s).toBool()) << "a closed menu";

    menu.popup(QPoint(40, 40));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    const QJsonObject item = ask(u"item"_s, u"End"_s);
    ASSERT_TRUE(item.value(u"ok"_s).toBool());
    EXPECT_EQ(item.value(u"y"_s).toInt(), menu.mapToGlobal(menu.actionGeometry(end).topLeft()).y());
    EXPECT_FALSE(ask(u"item"_s, u"Fork"_s).value(u"ok"_s).toBool());
}

TEST(UiProbeTest, ListensOnlyWhenTheEnvironmentAsks)
{
    qunsetenv("LARKWELL_UI_PROBE");
    QObject owner;
    EXPECT_EQ(UiProbe::fromEnvironment(&owner), nullptr);
}
