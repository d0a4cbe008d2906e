#pragma once

#include "Design/AppAppearance.h"
#include "Settings/SettingsTab.h"

#include <QSize>
#include <QString>

#include <cstdio>
#include <memory>
#include <optional>

class QWidget;

namespace quenby {

class SettingsRenderState;

// One of the fixed previews the entry draws into a PNG file, "--render-preview FILE" and its
// twelve neighbours: the settings window, the recording indicator or the lid warning, in the
// appearance and on the settings tab its flag names.
struct PreviewRender
{
    enum class Root { settingsWindow, recordingIndicator, lidWarning };

    Root root = Root::settingsWindow;
    QSize size;
    AppAppearance appearance = AppAppearance::light;
    // The settings tab to show; none leaves the state's own.
    std::optional<SettingsTab> tab;

    bool operator==(const PreviewRender &) const = default;

    // What `flag` draws; none when it is none of AppMode::previewFlags().
    [[nodiscard]] static std::optional<PreviewRender> forFlag(const QString &flag);
    // The view the preview draws, over `objects` (whose state already shows `tab`): the
    // settings window, the recording indicator at level 0.75 and recording, or the lid warning
    // whose two actions do nothing, each in `drawn`.
    [[nodiscard]] std::unique_ptr<QWidget> makeRoot(const SettingsRenderState &objects, Appearance drawn) const;
    // Draws the preview `flag` names into `output`; gives the exit status. A QApplication must
    // exist.
    static int run(const QString &flag, const QString &output, std::FILE *err = stderr);
};

} // namespace quenby
