/*
 * Turns a plan's text into a picture file. run() builds models of its own, then either draws one
 * sheet to a PNG or lets gif() draw a sheet for each moment; both go through snapshot(), which
 * shows, captures and hides the sheet under a pinned appearance. Success travels back as a bool.
 */
#include "Onboarding/Renders/TourRender.h"

#include "Account/LarkwellAccount.h"
#include "AgentWorkspace.h"
#include "Dictation/AppState.h"
#include "Dictation/Preferences.h"
#include "Onboarding/AnimatedGifFile.h"
#include "Onboarding/FirstRunView.h"
#include "Onboarding/Renders/TourRenderPlan.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Renders/LaunchRender.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::TourRender {

namespace {

constexpr std::chrono::milliseconds tourAnimationFrameDelay { 50 };
// The 66 earlier frames take 3300 ms, so one round of the animation lasts 4500 ms.
constexpr std::chrono::milliseconds tourAnimationLastDelay { 1200 };

void tellTourFailure(std::FILE *err, const QString &line)
{
    std::fputs(qUtf8Printable(line + u'\n'), err);
}

// A choice of the system's look draws in whatever is in force now.
Appearance pinnedAppearance(AppAppearance appearance)
{
    return nativeAppearance(appearance).value_or(WorkspaceTheme::appearance());
}

// The part common to all sheets here; callers add a moment or a tour card. The sheet gets bare
// pointers to both models, so they must outlive it.
FirstRunView::Props tourSheetProps(AppState &state, AgentWorkspace &workspace)
{
    return { .state = &state, .workspace = &workspace, .account = &LarkwellAccount::shared(), .preview = true };
}

bool writeTourPicture(const QImage &picture, const QString &destination, std::FILE *err)
{
    const std::optional<QByteArray> png = LaunchRender::encode(picture);
    if (!png)
        return false;
    // save() gives an error text on failure and nothing on success, so a value here means the file
    // was not written.
    if (const std::optional<QString> error = LaunchRender::save(*png, destination)) {
        tellTourFailure(err, u"Tour render failed: "_s + *error);
        return false;
    }
    return true;
}

} // namespace

std::optional<QImage> snapshot(FirstRunView &sheet, AppAppearance appearance, qreal scale)
{
    // Set before the sheet is shown, so that showing and capturing both happen under it; the scope
    // ends when the function returns.
    const ScopedAppearance scope(pinnedAppearance(appearance));
    // Nothing in a render moves by itself: the work the sheet posted while it was made is all
    // it needs before the picture, so it waits for nothing.
    LaunchRender::show(sheet, QSizeF(FirstRunView::sheetSize), std::chrono::milliseconds(0));
    QImage picture = LaunchRender::capture(sheet, scale, true, WorkspaceTheme::background());
    // Hidden before the null test, so a failed capture does not leave the sheet showing.
    sheet.hide();
    if (picture.isNull())
        return std::nullopt;
    return picture;
}

bool gif(AppState &state, AgentWorkspace &workspace, AppAppearance appearance, const QString &destination)
{
    const QList<double> times = TourRenderPlan::animationTimes();
    AnimatedGifFile file(destination, FirstRunView::sheetSize, 0);
    if (!file.isOpen())
        return false;
    for (qsizetype k = 0; k < times.size(); ++k) {
        FirstRunView::Props props = tourSheetProps(state, workspace);
        props.openingTime = times[k];
        // Each moment is a fresh sheet, as a person would see it at that moment.
        FirstRunView sheet(std::move(props), {});
        // Scale 1, not the default 2: the frames must match the sheet size the file was opened
        // with.
        const std::optional<QImage> picture = snapshot(sheet, appearance, 1);
        // Leaving early skips finish(), the one route to a true result.
        if (!picture)
            return false;
        const bool last = k == times.size() - 1;
        if (!file.add(*picture, last ? tourAnimationLastDelay : tourAnimationFrameDelay))
            return false;
    }
    return file.finish();
}

bool run(const QString &planText, const QString &destination, std::FILE *err)
{
    const TourRenderPlan plan = TourRenderPlan::parse(planText);
    // Pinned before the models and the sheet are made, so their construction runs under the plan's
    // appearance as well as the drawing.
    const ScopedAppearance appearance(pinnedAppearance(plan.appearance));
    AgentWorkspace workspace;
    workspace.setAppearance(plan.appearance);
    // No store: the render neither reads nor changes what the person chose.
    Preferences preferences(nullptr);
    preferences.setAppearance(plan.appearance);
    // Borrows the preferences by address. Being declared later, it is destroyed before them.
    AppState state({ .activateServices = false, .preferences = &preferences, .readsPermissions = false });

    // Stays false unless a branch below reports success, so an unknown step or a missing picture
    // needs no assignment.
    bool written = false;
    switch (plan.kind) {
    case TourRenderPlan::Kind::openingAnimation:
        written = gif(state, workspace, plan.appearance, destination);
        break;
    case TourRenderPlan::Kind::openingPicture:
    case TourRenderPlan::Kind::step: {
        FirstRunView::Props props = tourSheetProps(state, workspace);
        if (plan.kind == TourRenderPlan::Kind::openingPicture) {
            // The plan counts milliseconds and the sheet seconds; the division is in doubles, so
            // 1650 gives 1.65.
            props.openingTime = plan.milliseconds / 1000;
        } else if (plan.step) {
            props.tour = OnboardingTour(plan.mode, *plan.step);
            props.wantsDictation = plan.wantsDictation;
        } else {
            // Leaves the switch rather than the function, so the shutdown below still runs.
            tellTourFailure(err, TourRenderPlan::unknownStepSentence(plan.stepName));
            break;
        }
        // Lives only within this case's block, so it is gone before the state it points to shuts
        // down.
        FirstRunView sheet(std::move(props), {});
        if (const std::optional<QImage> picture = snapshot(sheet, plan.appearance))
            written = writeTourPicture(*picture, destination, err);
        break;
    }
    }
    state.shutdown();
    return written;
}

} // namespace quenby::TourRender
