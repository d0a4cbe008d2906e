#include "WorkspaceFont.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>

#include <atomic>

using namespace Qt::Literals::StringLiterals;

namespace quenby::WorkspaceFont {

namespace {
Q_LOGGING_CATEGORY(lcFont, "workspace.font")

// The semibold file names its weight in its family ("Space Grotesk SemiBold", style
// "Regular"), so asking "Space Grotesk" for weight 600 finds only the regular face and draws
// it unchanged: semibold texts are asked of that family by name.
constexpr QStringView semiboldFamily = u"Space Grotesk SemiBold";
std::atomic<bool> semiboldRegistered = false;
// The design's sizes are logical pixels. QFont takes whole pixels only, so a size goes in as
// the point size that the screen's logical resolution turns into exactly that many pixels
// (12.5 stays 12.5). The offscreen renders run at 96.
qreal logicalDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->logicalDotsPerInchY() : 96;
}

qreal pointsForPixels(qreal pixels)
{
    return pixels * 72 / logicalDpi();
}

} // namespace

QStringList folders()
{
    QStringList result { u":/fonts"_s };
    const QString executableFolder = QCoreApplication::applicationDirPath();
    if (!executableFolder.isEmpty()) {
        result.append(executableFolder + u"/fonts"_s);
        result.append(QDir::cleanPath(executableFolder + u"/../share/larkwell/fonts"_s));
    }
    return result;
}

int registerUnbundled()
{
    int registered = 0;
    for (const QString &folder : folders()) {
        const QDir dir(folder);
        const QStringList files = dir.entryList({ u"*.ttf"_s, u"*.otf"_s, u"*.woff"_s }, QDir::Files, QDir::Name);
        for (const QString &file : files) {
            if (QFontDatabase::addApplicationFont(dir.filePath(file)) >= 0)
                ++registered;
            else
                qCWarning(lcFont) << "Could not register the font" << dir.filePath(file);
        }
    }
    const QStringList families = QFontDatabase::families();
    if (!families.contains(family.toString()))
        qCWarning(lcFont) << "Space Grotesk could not be registered; the desktop's sans-serif stands in";
    semiboldRegistered = families.contains(semiboldFamily.toString());
    return registered;
}

qreal size(const QFont &font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() * logicalDpi() / 72;
}

QFont font(qreal size, QFont::Weight weight)
{
    QFont result(family.toString());
    if (weight >= QFont::DemiBold && semiboldRegistered)
        result.setFamilies({ semiboldFamily.toString(), family.toString() });
    result.setStyleHint(QFont::SansSerif);
    result.setPointSizeF(pointsForPixels(size));
    result.setWeight(weight);
    return result;
}

QFont mono(qreal size, QFont::Weight weight)
{
    QFont result(u"Geist Mono"_s);
    result.setStyleHint(QFont::Monospace);
    result.setPointSizeF(pointsForPixels(size));
    result.setWeight(weight);
    return result;
}

QFont display(qreal size, QFont::Weight weight)
{
    QFont result(u"Lora"_s);
    result.setStyleHint(QFont::Serif);
    result.setPointSizeF(pointsForPixels(size));
    result.setWeight(weight);
    return result;
}

} // namespace quenby::WorkspaceFont
