/*
 * Reads a render's text with prefix and substring tests, the narrowest first, so any text yields a
 * plan. A name that matches no step leaves the step empty for the caller to report.
 */
#include "Onboarding/Renders/TourRenderPlan.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr QStringView tourOpeningPrefix = u"opening-";
constexpr double tourOpeningLength = 3.3;
// Equal to the 50 ms frame delay in TourRender.cpp; the two must change together for the GIF to
// play at the opening's own speed.
constexpr double tourAnimationStep = 0.05;

bool isTourPlanDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

TourRenderPlan TourRenderPlan::parse(const QString &words)
{
    TourRenderPlan parsed;
    parsed.appearance = words.contains(u"-light"_s) ? AppAppearance::light : AppAppearance::dark;
    if (words == u"opening-gif"_s) {
        parsed.kind = Kind::openingAnimation;
        return parsed;
    }
    if (words.startsWith(tourOpeningPrefix)) {
        qsizetype end = tourOpeningPrefix.size();
        while (end < words.size() && isTourPlanDigit(words.at(end)))
            ++end;
        // "opening-1650-light" gives 1650 and ignores the rest here. Without a digit the text
        // falls through and is read as a step named "opening".
        if (end > tourOpeningPrefix.size()) {
            parsed.kind = Kind::openingPicture;
            parsed.milliseconds = words.mid(tourOpeningPrefix.size(), end - tourOpeningPrefix.size()).toDouble();
            return parsed;
        }
    }
    // "dictation-replay-on" gives the dictation step in replay mode with dictation wanted; a text
    // without a hyphen is all name.
    const qsizetype hyphen = words.indexOf(u'-');
    parsed.stepName = hyphen < 0 ? words : words.left(hyphen);
    parsed.step = OnboardingTour::stepFromRaw(parsed.stepName);
    parsed.mode = words.contains(u"-replay"_s) ? OnboardingTour::Mode::replay : OnboardingTour::Mode::firstRun;
    parsed.wantsDictation = words.contains(u"-on"_s);
    return parsed;
}

QString TourRenderPlan::unknownStepSentence(const QString &name)
{
    QStringList names;
    for (const OnboardingTour::Step step : OnboardingTour::steps)
        names.append(u'"' + OnboardingTour::raw(step) + u'"');
    return u"Unknown tour step "_s + name + u"; use one of ["_s + names.join(u", "_s) + u']';
}

QList<double> TourRenderPlan::animationTimes()
{
    // Each moment is a multiple of the step, not a running sum, so no error piles up; the
    // 66th multiple lands a hair past the end and so gives way to the end itself.
    QList<double> times;
    // Runs from 0 to 65, ending at 3.25; the appended end makes 67 moments.
    for (int k = 0; double(k) * tourAnimationStep <= tourOpeningLength; ++k)
        times.append(double(k) * tourAnimationStep);
    times.append(tourOpeningLength);
    return times;
}

} // namespace quenby
