/*
 * Draws one settings page off screen at a requested width and saves it as a PNG, or writes one
 * line to the error stream and returns 1. The flag text picks the appearance and the tab, and the
 * width is checked before a view is built. The view then gets time to settle, because the width it
 * needs is measured only after that; a page too wide for the pane is refused before an image is
 * made.
 */
#include "SettingsPaneRender.h"

#include "ScopedAppearance.h"
#include "Settings/SettingsView.h"
#include "Updates/AppUpdater.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby::SettingsPaneRender {

namespace {

constexpr int paneHeight = 560;

void complain(std::FILE *err, const QString &line)
{
    std::fputs(qUtf8Printable(line + u'\n'), err);
}

// Lets the view lay itself out and load what it shows before the picture is taken.
void settleFor(int milliseconds)
{
    QElapsedTimer clock;
    // processEvents returns as soon as nothing is pending, so the loop keeps polling until the
    // whole time is used.
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

std::optional<double> paneWidth(const QString &text)
{
    bool ok = false;
    const double width = text.trimmed().toDouble(&ok);
    // An infinite or huge width would ask for an image no memory holds.
    if (!ok || !std::isfinite(width) || width <= 0 || width > widestPane)
        return std::nullopt;
    return width;
}

QString overflowSentence(const QString &tab, double needed, double width)
{
    // Rounding the need but truncating the width keeps the two numbers apart for a pane that run
    // refuses: a need of 480.6 in 480 reads "needs 481pt in a 480pt pane".
    return u"Settings "_s + tab + u" needs "_s + QString::number(qint64(std::round(needed))) + u"pt in a "_s
        + QString::number(qint64(std::trunc(width))) + u"pt pane"_s;
}

int run(const QString &flag, const QString &widthText, const QString &output, std::FILE *err)
{
    const ScopedAppearance appearance(flag.contains(u"light"_s) ? Appearance::light : Appearance::dark);
    const std::optional<double> width = paneWidth(widthText);
    if (!width) {
        complain(err, u"Settings pane render needs a width in points"_s);
        return 1;
    }
    // The updater is never started: the page shows what a fresh one knows.
    AppUpdater updates(AppUpdater::DriverFactory {});
    SettingsView view(&updates);
    std::optional<SettingsTab> chosen;
    // The tab name counts only with a dash on both sides; with no match the view keeps the tab it
    // opened on.
    for (const SettingsTab tab : SettingsTabs::all())
        if (flag.contains(u'-' + SettingsTabs::caseName(tab) + u'-'))
            chosen = tab;
    if (chosen && !view.tabs().contains(*chosen)) {
        complain(err, u"Settings "_s + SettingsTabs::title(*chosen) + u" has no page in this build"_s);
        return 1;
    }
    if (chosen)
        view.setTab(*chosen);

    const int pixels = int(std::ceil(*width));
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(pixels, paneHeight);
    view.show();
    settleFor(400);

    const bool compact = *width < SettingsView::compactBelow;
    const double needed = view.neededWidth(compact);
    // Half a point of slack: a 480 point pane accepts a need of up to 480.5.
    if (*width + 0.5 < needed) {
        complain(err, overflowSentence(SettingsTabs::title(view.tab()), needed, *width));
        return 1;
    }

    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.render(&image);
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        complain(err, u"Settings pane render failed: "_s + file.errorString());
        return 1;
    }
    return 0;
}

} // namespace quenby::SettingsPaneRender
