/*
 * Turns a preview flag into a plan and draws that plan into a picture. forFlag() settles the view,
 * size, appearance and tab; run() then sets up sample objects, pins the colour scheme, has
 * makeRoot() build the widget, shows it, captures it and writes the image. An unknown flag or an
 * empty capture ends with a message and status 1.
 */
#include "Settings/Renders/PreviewRender.h"

#include "AppMode.h"
#include "Dictation/AppState.h"
#include "Dictation/LidWarningHUD.h"
#include "Dictation/RecordingIndicator.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"
#include "Desktop/DesktopPreferences.h"
#include "Settings/Renders/SettingsPaneRender.h"
#include "Settings/Renders/SettingsRenderState.h"
#include "Settings/SettingsView.h"
#include "Shell/Renders/LaunchRender.h"

#include <QImage>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr int previewSettleMilliseconds = 300;
constexpr QSize settingsWindowSize { 760, 600 };
constexpr float previewLevel = 0.75F;

void complainOfPreview(std::FILE *err, const QString &line)
{
    std::fputs(qUtf8Printable(line + u'\n'), err);
}

} // namespace

std::optional<PreviewRender> PreviewRender::forFlag(const QString &flag)
{
    // Refusing unknown flags first means the word tests below only ever see flags from the known
    // list.
    if (!AppMode::previewFlags().contains(flag))
        return std::nullopt;
    PreviewRender plan;
    // The words of the flag decide, later ones over earlier: "system" over "dark".
    if (flag.contains(u"dark"_s))
        plan.appearance = AppAppearance::dark;
    if (flag.contains(u"system"_s))
        plan.appearance = AppAppearance::system;
    if (flag.contains(u"updates"_s))
        plan.tab = SettingsTab::updates;
    // The Markdown flag has none of the words tested for, so it is compared whole.
    if (flag.contains(u"writing"_s) || flag == u"--render-markdown"_s)
        plan.tab = SettingsTab::dictation;
    // Prefix tests leave room for appearance words later in the flag. Both small views bring their
    // own frame size.
    if (flag.startsWith(u"--render-live-overlay"_s) || flag.startsWith(u"--render-overlay"_s)) {
        plan.root = Root::recordingIndicator;
        plan.size = RecordingIndicator::frame;
    } else if (flag == u"--render-lid-warning"_s) {
        plan.root = Root::lidWarning;
        plan.size = LidWarningHUD::frame;
    } else {
        plan.size = settingsWindowSize;
    }
    return plan;
}

std::unique_ptr<QWidget> PreviewRender::makeRoot(const SettingsRenderState &objects, Appearance drawn) const
{
    switch (root) {
    case Root::recordingIndicator:
        return std::make_unique<RecordingIndicator>(
            RecordingIndicator::Props { .level = previewLevel, .active = true, .appearance = drawn, .press = {} });
    case Root::lidWarning:
        return std::make_unique<LidWarningHUD>(
            LidWarningHUD::Props { .appearance = drawn, .onSettings = [] {}, .onDismiss = [] {} });
    case Root::settingsWindow:
        break;
    }
    // SettingsView is not handed `drawn`; run() pins that appearance around it instead.
    return std::make_unique<SettingsView>(objects.state(), objects.preferences(), std::nullopt,
        SettingsView::Services { .account = objects.account(), .terminal = objects.terminal() });
}

int PreviewRender::run(const QString &flag, const QString &output, std::FILE *err)
{
    const std::optional<PreviewRender> plan = forFlag(flag);
    if (!plan) {
        complainOfPreview(err, u"Could not render preview"_s);
        return 1;
    }
    const SettingsRenderState objects(plan->appearance, AccountMenuSample::signedOut);
    // Set before the view is made, so the window is built on a state that already has the tab.
    // Without a tab in the plan the state keeps its own.
    if (plan->tab)
        objects.state().setSettingsTab(*plan->tab);
    // The system's choice draws in the desktop's own colour scheme, as the application would.
    const Appearance drawn = nativeAppearance(plan->appearance).value_or(DesktopPreferences::shared().colorScheme());
    // Has to stay in scope until the capture is done.
    const ScopedAppearance pinned(drawn);

    // Declared after `objects` and `pinned`, so it is destroyed before them; the settings window
    // refers to the state inside `objects`.
    const std::unique_ptr<QWidget> root = plan->makeRoot(objects, drawn);
    LaunchRender::show(*root, QSizeF(plan->size), std::chrono::milliseconds(previewSettleMilliseconds));
    const QImage image = LaunchRender::capture(*root, 1, plan->root == Root::settingsWindow);
    if (image.isNull()) {
        complainOfPreview(err, u"Could not render preview"_s);
        return 1;
    }
    return SettingsPaneRender::writePicture(image, output, QString(), err);
}

} // namespace quenby
