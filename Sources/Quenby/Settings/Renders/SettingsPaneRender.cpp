/*
 * Draws the settings view at a requested width into a PNG and reports the outcome as an exit
 * status. The flag and the width text are decoded first, then a bundle of render state is built
 * and the view is laid over it, shown and measured. Only a page that fits goes on to be captured,
 * encoded and saved; the failures handled here return 1.
 */
#include "Settings/Renders/SettingsPaneRender.h"

#include "Design/ScopedAppearance.h"
#include "Dictation/AppState.h"
#include "Settings/Renders/SettingsRenderState.h"
#include "Settings/SettingsView.h"
#include "Shell/Renders/LaunchRender.h"

#include <QImage>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby::SettingsPaneRender {

namespace {

constexpr int paneHeight = 560;

void complain(std::FILE *err, const QString &line)
{
    std::fputs(qUtf8Printable(line + u'\n'), err);
}

} // namespace

std::optional<double> paneWidth(const QString &text)
{
    bool ok = false;
    // Surrounding spaces are dropped, so " 640 " gives 640. The parser also accepts "nan" and
    // "inf"; a NaN would slip through both range comparisons below, which is why finiteness is
    // tested on its own.
    const double width = text.trimmed().toDouble(&ok);
    // An infinite or huge width would ask for an image no memory holds.
    if (!ok || !std::isfinite(width) || width <= 0 || width > widestPane)
        return std::nullopt;
    return width;
}

QString overflowSentence(const QString &tab, double needed, double width)
{
    // A need of 612.4 in a pane of 600.9 reads "needs 612pt in a 600pt pane".
    return u"Settings "_s + tab + u" needs "_s + QString::number(qint64(std::round(needed))) + u"pt in a "_s
        + QString::number(qint64(std::trunc(width))) + u"pt pane"_s;
}

int writePicture(const QImage &image, const QString &output, const QString &failurePrefix, std::FILE *err)
{
    const std::optional<QByteArray> png = LaunchRender::encode(image);
    if (!png)
        return 1;
    if (const std::optional<QString> error = LaunchRender::save(*png, output)) {
        complain(err, failurePrefix + *error);
        return 1;
    }
    return 0;
}

std::optional<SettingsTab> tabNamed(const QString &flag)
{
    std::optional<SettingsTab> chosen;
    for (const SettingsTab tab : SettingsTabs::all())
        if (flag.contains(u'-' + SettingsTabs::caseName(tab) + u'-'))
            chosen = tab;
    return chosen;
}

int run(const QString &flag, const QString &widthText, const QString &output, std::FILE *err)
{
    const ScopedAppearance appearance(flag.contains(u"light"_s) ? Appearance::light : Appearance::dark);
    const std::optional<double> width = paneWidth(widthText);
    if (!width) {
        complain(err, u"Settings pane render needs a width in points"_s);
        return 1;
    }
    // Declared before the view, which borrows from it, so the view is destroyed first. The look is
    // read from the same word as the scoped appearance above, to keep the two in agreement.
    const SettingsRenderState objects(
        flag.contains(u"light"_s) ? AppAppearance::light : AppAppearance::dark, AccountMenuSample::signedOut);
    AppState &state = objects.state();

    if (const std::optional<SettingsTab> chosen = tabNamed(flag))
        state.setSettingsTab(*chosen);
    // The render's objects give every tab its page.
    SettingsView view(
        state, objects.preferences(), std::nullopt, { .account = objects.account(), .terminal = objects.terminal() });

    LaunchRender::show(view, QSizeF(*width, paneHeight), std::chrono::milliseconds(400));
    const bool compact = *width < SettingsView::compactBelow;
    const double needed = view.neededWidth(compact);
    // Half a point of slack absorbs fractional measurements: at a width of 600, a need of 600.5
    // passes and 600.6 fails.
    if (*width + 0.5 < needed) {
        complain(err, overflowSentence(SettingsTabs::title(view.tab()), needed, *width));
        return 1;
    }
    // The pane's picture is one pixel a point: a width in points is the file's width.
    const QImage image = LaunchRender::capture(view, 1);
    if (image.isNull())
        return 1;
    return writePicture(image, output, u"Settings pane render failed: "_s, err);
}

} // namespace quenby::SettingsPaneRender
