#include "TourMap.h"

#include "Onboarding/TourVisual.h"

namespace quenby::TourMap {

TourVisual visual(OnboardingTour::Step step)
{
    using Item = TourSidebarItem;
    switch (step) {
    case OnboardingTour::Step::around:
        return TourVisual::sidebar({ Item::agents, Item::profiles, Item::credentials, Item::thisMac });
    case OnboardingTour::Step::finish:
        // Described in the order the closing card talks about them; the sidebar itself keeps
        // its own order.
        return TourVisual::sidebar({ Item::profiles, Item::credentials, Item::agents });
    case OnboardingTour::Step::welcome:
    case OnboardingTour::Step::dictation:
        return TourVisual::none();
    }
    return TourVisual::none();
}

} // namespace quenby::TourMap
