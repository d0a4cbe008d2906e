#include "Testing/CanvasProbe.h"

#include "Shell/TourTarget.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

struct ProbeReset
{
    ~ProbeReset() { CanvasProbe::reset(); }
};

TEST(CanvasProbeTest, OffItPublishesNothing)
{
    ProbeReset reset;
    QWidget widget;
    CanvasProbe::probe(&widget, u"sidebar-agents"_s, QRect(1, 2, 3, 4));
    EXPECT_EQ(CanvasProbe::widget(u"sidebar-agents"_s), nullptr);
    EXPECT_FALSE(CanvasProbe::area(u"sidebar-agents"_s));
}

TEST(CanvasProbeTest, OnItPublishesARectangleOfAWidgetUntilTheWidgetGoes)
{
    ProbeReset reset;
    CanvasProbe::setEnabled(true);
    auto widget = std::make_unique<QWidget>();
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    widget->setGeometry(100, 50, 200, 40);
    widget->show();
    CanvasProbe::probe(widget.get(), u"sidebar-agents"_s, QRect(8, 9, 16, 16));
    EXPECT_EQ(CanvasProbe::widget(u"sidebar-agents"_s), widget.get());
    EXPECT_EQ(CanvasProbe::area(u"sidebar-agents"_s), QRect(8, 9, 16, 16));
    EXPECT_EQ(CanvasProbe::bounds(u"sidebar-agents"_s), QRect(widget->mapToGlobal(QPoint(8, 9)), QSize(16, 16)));
    // An empty key marks nothing.
    CanvasProbe::probe(widget.get(), QString(), QRect(0, 0, 1, 1));
    EXPECT_EQ(CanvasProbe::widget(QString()), nullptr);

    // A later widget under the same key replaces the earlier; a destroyed one is forgotten.
    QWidget later;
    CanvasProbe::probe(&later, u"sidebar-agents"_s, QRect(0, 0, 5, 5));
    EXPECT_EQ(CanvasProbe::widget(u"sidebar-agents"_s), &later);
    CanvasProbe::probe(widget.get(), u"other"_s, QRect(0, 0, 5, 5));
    widget.reset();
    EXPECT_EQ(CanvasProbe::widget(u"other"_s), nullptr);
    EXPECT_FALSE(CanvasProbe::bounds(u"other"_s));
}

TEST(CanvasProbeTest, TourTargetsShareTheRegistryShape)
{
    auto widget = std::make_unique<QWidget>();
    tourTarget(widget.get(), TourTarget::feedbackRow);
    EXPECT_EQ(TourTargets::widget(TourTarget::feedbackRow), widget.get());
    // Not on show: no bounds.
    EXPECT_FALSE(TourTargets::bounds(TourTarget::feedbackRow));
    widget.reset();
    EXPECT_EQ(TourTargets::widget(TourTarget::feedbackRow), nullptr);
}

} // namespace
} // namespace quenby
