#pragma once

#include "Onboarding/OnboardingTour.h"

#include <QStringView>

namespace quenby {

class TourVisual;

// The pictures of the onboarding tour: which sidebar preview goes with each card.
namespace TourMap {

inline constexpr QStringView panelIdleLine = u"Hover a button to see what it does.";

// The picture of the step's card.
[[nodiscard]] TourVisual visual(OnboardingTour::Step step);

} // namespace TourMap
} // namespace quenby
