#include "Shell/Kit/KitEnvironment.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(KitEnvironmentTest, AWidgetReadsTheValueOfItsNearestAncestorThatSetsOne)
{
    QWidget window;
    auto *panel = new QWidget(&window);
    auto *row = new QWidget(panel);
    auto *field = new QWidget(row);
    auto *elsewhere = new QWidget(&window);

    EXPECT_FALSE(KitEnvironment::nearest(*field, "tone").isValid());
    KitEnvironment::set(window, "tone", u"window"_s);
    KitEnvironment::set(*panel, "tone", u"panel"_s);
    const struct
    {
        const char *name;
        const QWidget *widget;
        QString value;
    } cases[] = {
        { "the setter itself", panel, u"panel"_s },
        { "two levels in", field, u"panel"_s },
        { "a sibling branch", elsewhere, u"window"_s },
        { "the top", &window, u"window"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KitEnvironment::nearest<QString>(*c.widget, "tone"), c.value);
    }
    // Another key is its own value.
    EXPECT_FALSE(KitEnvironment::nearest<QString>(*field, "other").has_value());

    // Taking the panel's value away lets the window's through again.
    KitEnvironment::set(*panel, "tone", QVariant());
    EXPECT_EQ(KitEnvironment::nearest<QString>(*field, "tone"), u"window"_s);

    // A value is read at the time of asking: a widget moved under another branch reads there.
    field->setParent(elsewhere);
    KitEnvironment::set(*elsewhere, "tone", u"elsewhere"_s);
    EXPECT_EQ(KitEnvironment::nearest<QString>(*field, "tone"), u"elsewhere"_s);
}

TEST(KitEnvironmentTest, CarriesAnActionDownToTheViewsThatRunIt)
{
    QWidget panel;
    auto *button = new QWidget(&panel);
    int closes = 0;
    KitEnvironment::set(panel, "panelClose", QVariant::fromValue(std::function<void()>([&closes] { ++closes; })));
    const std::optional<std::function<void()>> close
        = KitEnvironment::nearest<std::function<void()>>(*button, "panelClose");
    ASSERT_TRUE(close.has_value());
    (*close)();
    EXPECT_EQ(closes, 1);
    // A value of another type is none, not a default-made one.
    EXPECT_FALSE(KitEnvironment::nearest<QString>(*button, "panelClose").has_value());
}

} // namespace
} // namespace quenby
