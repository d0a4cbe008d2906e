#include "Design/WorkspaceFont.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>

#include <algorithm>
#include <cstdlib>
#include <mutex>

using namespace Qt::Literals::StringLiterals;

namespace quenby::WorkspaceFont {

namespace {
Q_LOGGING_CATEGORY(lcFont, "workspace.font")

struct ShippedFontFace
{
    Family family;
    QFont::Weight weight;
    QStringView file;
};

// Every file in Resources/Fonts and the face it is.
constexpr ShippedFontFace shippedFontFaces[] = {
    { Family::sans, QFont::Normal, u"SpaceGrotesk-Regular.ttf" },
    { Family::sans, QFont::Medium, u"SpaceGrotesk-Medium.ttf" },
    { Family::sans, QFont::DemiBold, u"SpaceGrotesk-SemiBold.ttf" },
    { Family::mono, QFont::Normal, u"GeistMono-Regular.ttf" },
    { Family::mono, QFont::Medium, u"GeistMono-Medium.ttf" },
    { Family::mono, QFont::DemiBold, u"GeistMono-SemiBold.ttf" },
    { Family::display, QFont::Normal, u"Lora-Regular.ttf" },
    { Family::display, QFont::Medium, u"Lora-Medium.ttf" },
    { Family::display, QFont::DemiBold, u"Lora-SemiBold.ttf" },
    { Family::terminal, QFont::Normal, u"JetBrainsMono-Regular.ttf" },
    { Family::terminal, QFont::Bold, u"JetBrainsMono-Bold.ttf" },
};

// The family name the font database registered each file under, by file name.
struct FontRegistry
{
    QMutex mutex;
    QHash<QString, QString> familyOfFile;
    // The fonts made so far, by family, pixels, weight and hint: a list of thousands of cards
    // asks for the same few again and again, and making one walks the faces and the font
    // database. Forgotten whenever another face is registered.
    QHash<quint64, QFont> made;
};

FontRegistry &fontRegistry()
{
    static FontRegistry instance;
    return instance;
}

QStringView nominalFontFamily(Family family)
{
    switch (family) {
    case Family::sans:
        return WorkspaceFont::family;
    case Family::mono:
        return monoFamily;
    case Family::display:
        return displayFamily;
    case Family::terminal:
        break;
    }
    return terminalFamily;
}

// The design's sizes are logical pixels, so they go in as pixel sizes: the same on every
// device, whatever resolution a screen or an image reports (a point size would shrink on an
// image of 72 dots per inch). Qt 6.4 loads a face at whole pixels only, so a fraction is
// rounded, a half up.
int fontPixels(qreal size)
{
    return std::max(1, qRound(size));
}

QFont makeWorkspaceFontAfresh(Family family, qreal size, QFont::Weight weight, QFont::StyleHint hint)
{
    const std::optional<Face> chosen = face(family, weight);
    QStringList families { chosen ? chosen->family : nominalFontFamily(family).toString() };
    // No shipped face holds "✓", and Lora has no arrows: such marks are looked up first in
    // Space Grotesk, then in JetBrains Mono, which has both, before any desktop face.
    for (const Family fallback : { Family::sans, Family::terminal }) {
        if (fallback == family)
            continue;
        const std::optional<Face> other = face(fallback, weight);
        families.append(other ? other->family : nominalFontFamily(fallback).toString());
    }
    families.removeDuplicates();
    QFont result;
    result.setFamilies(families);
    result.setStyleHint(hint);
    // Unhinted outlines: glyphs keep the design's shapes and advances, and a render draws
    // the same pixels whatever the desktop's hinting setting is.
    result.setHintingPreference(QFont::PreferNoHinting);
    result.setPixelSize(fontPixels(size));
    result.setWeight(chosen ? chosen->weight : weight);
    return result;
}

QFont makeWorkspaceFont(Family family, qreal size, QFont::Weight weight, QFont::StyleHint hint)
{
    const quint64 key = (quint64(quint32(fontPixels(size))) << 32) | (quint64(quint16(weight)) << 16)
        | (quint64(quint8(hint)) << 8) | quint64(quint8(family));
    FontRegistry &shared = fontRegistry();
    {
        const QMutexLocker lock(&shared.mutex);
        const auto found = shared.made.constFind(key);
        if (found != shared.made.cend())
            return *found;
    }
    const QFont result = makeWorkspaceFontAfresh(family, size, weight, hint);
    const QMutexLocker lock(&shared.mutex);
    shared.made.insert(key, result);
    return result;
}

QStringList addToFontDatabase(const QString &path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    return id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
}

} // namespace

int registerFolder(const QString &folder, const Registrar &registrar)
{
    const QDir dir(folder);
    if (!dir.exists())
        return 0;
    int registered = 0;
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden, QDir::NoSort)) {
        if (QFileInfo(entry).suffix() != u"ttf"_s)
            continue;
        const QString path = dir.filePath(entry);
        const QStringList families = registrar ? registrar(path) : addToFontDatabase(path);
        if (families.isEmpty()) {
            qCWarning(lcFont) << "Could not register the font" << path;
            continue;
        }
        ++registered;
        FontRegistry &shared = fontRegistry();
        const QMutexLocker lock(&shared.mutex);
        shared.familyOfFile.insert(entry, families.first());
        shared.made.clear();
    }
    return registered;
}

int registerUnbundled()
{
    static std::once_flag once;
    static int registered = 0;
    std::call_once(once, [] {
        registered = registerFolder(u":/fonts"_s);
        for (const ShippedFontFace &shipped : shippedFontFaces) {
            if (!face(shipped.family, shipped.weight))
                qCWarning(lcFont) << "The shipped font" << shipped.file << "is missing; the desktop's face stands in";
        }
    });
    return registered;
}

std::optional<Face> face(Family family, QFont::Weight weight)
{
    FontRegistry &shared = fontRegistry();
    const QMutexLocker lock(&shared.mutex);
    std::optional<Face> best;
    int bestDistance = 0;
    for (const ShippedFontFace &shipped : shippedFontFaces) {
        if (shipped.family != family)
            continue;
        const auto registered = shared.familyOfFile.constFind(shipped.file.toString());
        if (registered == shared.familyOfFile.constEnd())
            continue;
        // The nearest weight; between two equally near, the heavier, as a bold ask should
        // not thin out.
        const int distance = std::abs(int(shipped.weight) - int(weight));
        if (!best || distance < bestDistance || (distance == bestDistance && shipped.weight > best->weight)) {
            best = Face { *registered, shipped.weight, shipped.file.toString() };
            bestDistance = distance;
        }
    }
    return best;
}

qreal size(const QFont &font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    // A font made elsewhere, by point size: at the standard 96 dots per inch.
    return font.pointSizeF() * 96 / 72;
}

QFont font(qreal size, QFont::Weight weight)
{
    return makeWorkspaceFont(Family::sans, size, weight, QFont::SansSerif);
}

QFont mono(qreal size, QFont::Weight weight)
{
    return makeWorkspaceFont(Family::mono, size, weight, QFont::Monospace);
}

QFont display(qreal size, QFont::Weight weight)
{
    return makeWorkspaceFont(Family::display, size, weight, QFont::Serif);
}

QFont terminal(qreal size, QFont::Weight weight)
{
    QFont result = makeWorkspaceFont(Family::terminal, size, weight, QFont::Monospace);
    result.setFixedPitch(true);
    return result;
}

QFont tracked(QFont font, qreal points)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, points);
    return font;
}

} // namespace quenby::WorkspaceFont
