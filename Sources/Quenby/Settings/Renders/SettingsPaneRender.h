#pragma once

#include "Settings/SettingsTab.h"

#include <QString>

#include <cstdio>
#include <functional>
#include <optional>

class QImage;

namespace quenby {

// Draws the settings at a given width into a PNG file, so the design can be checked from a
// script: "--render-settings-pane[-<tab>-][light] WIDTH FILE". The tab is named by its case
// between hyphens ("-updates-"); the pane is dark unless the flag says "light". It fails,
// writing nothing, when the page needs more width than the pane gives.
namespace SettingsPaneRender {

// The widest pane a render takes, in points.
inline constexpr double widestPane = 10000;

// The pane's width from its text: a finite number above 0 and at most `widestPane`.
[[nodiscard]] std::optional<double> paneWidth(const QString &text);

// "Settings <tab> needs <N>pt in a <W>pt pane", with N rounded half away from zero and W
// cut to a whole number.
[[nodiscard]] QString overflowSentence(const QString &tab, double needed, double width);

// The settings tab `flag` names by its case between hyphens ("-privacy-"); when it names
// several, the last in the tabs' order.
[[nodiscard]] std::optional<SettingsTab> tabNamed(const QString &flag);

// Writes the picture as PNG to `output` through the renders' one writer; gives the exit
// status, 1 with `failurePrefix` and the error's description on `err` when writing fails.
int writePicture(const QImage &picture, const QString &output, const QString &failurePrefix, std::FILE *err);

// Runs the render; gives the exit status. A QApplication must exist.
int run(const QString &flag, const QString &width, const QString &output, std::FILE *err = stderr);

} // namespace SettingsPaneRender
} // namespace quenby
