/*
 * Checks a registry that files widgets under string keys without owning them. A key can hold
 * several widgets in the order they were published, and the newest living one answers for it. A
 * freed widget drops out of the answers at once, but its entry is still counted by held() until
 * the same key publishes again.
 */
#include "Shell/WidgetRegistry.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Goes through living(), so freed widgets are left out, while held() counts them as well.
QList<QWidget *> registryWidgets(const WidgetRegistry<QString> &registry, const QString &key)
{
    QList<QWidget *> widgets;
    for (const WidgetRegistry<QString>::Entry &entry : registry.living(key))
        widgets.append(entry.widget.data());
    return widgets;
}

TEST(WidgetRegistryTest, AKeyListsItsWidgetsOldestFirstEachOnce)
{
    WidgetRegistry<QString> registry;
    QWidget a;
    QWidget b;
    registry.publish(u"card:a1"_s, &a);
    registry.publish(u"card:a1"_s, &b, QRect(1, 2, 3, 4));
    EXPECT_EQ(registryWidgets(registry, u"card:a1"_s), (QList<QWidget *> { &a, &b }));
    EXPECT_EQ(registry.widget(u"card:a1"_s), &b);
    EXPECT_EQ(registry.area(u"card:a1"_s), QRect(1, 2, 3, 4));

    // Published again, a widget moves to the end with its new area, and is listed once.
    registry.publish(u"card:a1"_s, &a, QRect(5, 6, 7, 8));
    EXPECT_EQ(registryWidgets(registry, u"card:a1"_s), (QList<QWidget *> { &b, &a }));
    EXPECT_EQ(registry.held(u"card:a1"_s), 2);
    EXPECT_EQ(registry.area(u"card:a1"_s), QRect(5, 6, 7, 8));

    // No area: all of the widget, as it is when asked.
    registry.publish(u"board"_s, &a);
    // Resized after publishing, to show that the area is worked out at the time of the call and
    // not stored.
    a.resize(300, 200);
    EXPECT_EQ(registry.area(u"board"_s), QRect(0, 0, 300, 200));
    registry.publish(u"board"_s, nullptr);
    EXPECT_EQ(registry.held(u"board"_s), 1) << "nothing published for no widget";
    EXPECT_EQ(registry.keys().size(), 2);
}

TEST(WidgetRegistryTest, FreedWidgetsAreSkippedAndSweptAtTheKeysNextPublish)
{
    WidgetRegistry<QString> registry;
    auto first = std::make_unique<QWidget>();
    auto second = std::make_unique<QWidget>();
    QWidget third;
    registry.publish(u"toast"_s, first.get());
    registry.publish(u"toast"_s, second.get());
    registry.publish(u"hint"_s, second.get());

    // Frees the newest widget of "toast" and the only one of "hint": the first key falls back to
    // the older widget, the second has no answer.
    second.reset();
    EXPECT_EQ(registry.widget(u"toast"_s), first.get()) << "the newest living one answers";
    EXPECT_EQ(registryWidgets(registry, u"toast"_s), QList<QWidget *> { first.get() });
    EXPECT_EQ(registry.held(u"toast"_s), 2) << "kept until the key publishes again";
    EXPECT_EQ(registry.widget(u"hint"_s), nullptr);
    EXPECT_FALSE(registry.area(u"hint"_s));
    EXPECT_FALSE(registry.bounds(u"hint"_s));

    // Another key publishing sweeps nothing here; this key publishing sweeps its dead.
    registry.publish(u"hint"_s, &third);
    EXPECT_EQ(registry.held(u"toast"_s), 2);
    EXPECT_EQ(registry.held(u"hint"_s), 1);
    // One call does two things to the two entries: the dead one is swept, and the living one is
    // moved instead of added again, which leaves 1.
    registry.publish(u"toast"_s, first.get());
    EXPECT_EQ(registry.held(u"toast"_s), 1);
    registry.publish(u"toast"_s, &third);
    EXPECT_EQ(registryWidgets(registry, u"toast"_s), (QList<QWidget *> { first.get(), &third }));

    first.reset();
    EXPECT_EQ(registry.widget(u"toast"_s), &third);
    // Forgetting drops living widgets too: the third widget still exists, yet the key no longer
    // answers.
    registry.forget(u"toast"_s);
    EXPECT_EQ(registry.widget(u"toast"_s), nullptr);
    EXPECT_EQ(registry.held(u"toast"_s), 0);
}

} // namespace
} // namespace quenby
