#pragma once

#include "Design/AppAppearance.h"
#include "Onboarding/OnboardingTour.h"

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// What a "--render-tour-SPEC" render draws, read from SPEC by substring tests:
// "-light" anywhere makes it light (else dark); "opening-gif" exactly is the animated
// opening; "opening-" followed by digits is the opening at that many milliseconds; anything
// else names a step up to its first hyphen, with "-replay" for the replay mode and "-on"
// for dictation chosen.
struct TourRenderPlan
{
    enum class Kind { step, openingPicture, openingAnimation };

    Kind kind = Kind::step;
    AppAppearance appearance = AppAppearance::dark;
    // Step renders: the name as written, and the step it names (none when it names none).
    QString stepName;
    std::optional<OnboardingTour::Step> step;
    OnboardingTour::Mode mode = OnboardingTour::Mode::firstRun;
    bool wantsDictation = false;
    // Opening pictures: the moment, in milliseconds.
    double milliseconds = 0;

    [[nodiscard]] static TourRenderPlan parse(const QString &words);

    // "Unknown tour step NAME; use one of ["welcome", "around", "dictation", "finish"]".
    [[nodiscard]] static QString unknownStepSentence(const QString &name);

    // The moments of the animated opening, in seconds: every 0.05 s up to 3.25 s, then 3.3 s.
    [[nodiscard]] static QList<double> animationTimes();

    friend bool operator==(const TourRenderPlan &, const TourRenderPlan &) = default;
};

} // namespace quenby
