#pragma once

#include <QAccessible>
#include <QByteArray>
#include <QColor>
#include <QCryptographicHash>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace quenby::test {

// Checks of what a render shows that a person would see go wrong.

// Two scenes a lane names apart that are meant to draw the same picture.
using AlikeScenes = std::pair<QString, QString>;

// Fails once for every two of `pictures` (by name) that are the same pixel for pixel, unless
// `alike` lists the pair (either way round): a scene that draws its neighbour's picture shows
// nothing of what its name says.
inline void expectDistinctPictures(const QMap<QString, QImage> &pictures, const QList<AlikeScenes> &alike = {})
{
    QMap<QByteArray, QStringList> byPixels;
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) {
        if (it.value().isNull())
            continue;
        const QImage argb = it.value().convertToFormat(QImage::Format_ARGB32);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(QByteArray(QByteArray::number(argb.width()) + 'x' + QByteArray::number(argb.height())));
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(argb.constBits()), argb.sizeInBytes()));
        byPixels[hash.result()].append(it.key());
    }
    for (const QStringList &same : std::as_const(byPixels)) {
        for (qsizetype i = 0; i < same.size(); ++i) {
            for (qsizetype j = i + 1; j < same.size(); ++j) {
                const bool listed = alike.contains(AlikeScenes(same.at(i), same.at(j)))
                    || alike.contains(AlikeScenes(same.at(j), same.at(i)));
                EXPECT_TRUE(listed) << same.at(i).toStdString() << " and " << same.at(j).toStdString()
                                    << " draw the same picture";
            }
        }
    }
}

// The share (0 to 1) of the pixels of `frame` (in the image's pixels) that stand apart from
// `ground` by more than `threshold` over the three channels: text, a fill, a stroke, a glyph, a
// faint dot.
inline double inkShare(const QImage &image, const QRect &frame, const QColor &ground, int threshold = 12)
{
    const QRect inside = frame.intersected(image.rect());
    if (inside.isEmpty())
        return 0;
    qint64 inked = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - ground.red()) + std::abs(pixel.green() - ground.green())
                    + std::abs(pixel.blue() - ground.blue())
                > threshold)
                ++inked;
        }
    }
    return double(inked) / double(qint64(inside.width()) * inside.height());
}

// Whether `frame` of `image` shows anything on `ground` at all.
inline void expectInk(const QImage &image, const QRect &frame, const QColor &ground, const QString &what)
{
    EXPECT_GT(inkShare(image, frame, ground), 0.0) << what.toStdString() << " draws nothing in its frame";
}

// The same scene in its two looks: a dark picture equal to the light one ignored the look.
inline void expectLooksDiffer(const QImage &light, const QImage &dark)
{
    ASSERT_FALSE(light.isNull());
    ASSERT_FALSE(dark.isNull());
    EXPECT_NE(light.convertToFormat(QImage::Format_ARGB32), dark.convertToFormat(QImage::Format_ARGB32))
        << "the dark look draws the light one";
}

// The texts of the labels shown under `root` that their frame cuts short, with what they need
// and have: a line wider than the label, or a wrapped line that finds no room below the others.
// Rich text and empty labels are not measured.
inline QStringList cutLabels(const QWidget &root)
{
    QStringList cut;
    for (const QLabel *label : root.findChildren<QLabel *>()) {
        const QString text = label->text();
        if (text.isEmpty() || !label->isVisibleTo(&root) || label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            continue;
        const QRect room
            = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
        const QFontMetrics metrics = label->fontMetrics();
        QSize needed;
        if (label->wordWrap())
            needed = metrics.boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap, text).size();
        else
            needed = metrics.size(0, text);
        // A line that does not fit is cut; half a line's leading below the last one is not.
        if (needed.width() > room.width() + 1 || needed.height() > room.height() + metrics.lineSpacing() / 2)
            cut.append(u"\"%1\" (%2 by %3 in %4 by %5)"_qs.arg(text)
                           .arg(needed.width())
                           .arg(needed.height())
                           .arg(room.width())
                           .arg(room.height()));
    }
    return cut;
}

inline void expectNoCutLabels(const QWidget &root)
{
    const QStringList cut = cutLabels(root);
    EXPECT_TRUE(cut.isEmpty()) << "labels cut short: " << cut.join(u" | "_qs).toStdString();
}

// Every text a person reads or hears under `root`: the shown labels' texts and the accessible
// names of what is shown.
inline QStringList shownTexts(QWidget &root)
{
    QStringList texts;
    for (QWidget *widget : root.findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(&root))
            continue;
        if (const auto *label = qobject_cast<QLabel *>(widget); label && !label->text().isEmpty())
            texts.append(label->text());
        if (QAccessibleInterface *node = QAccessible::queryAccessibleInterface(widget)) {
            const QString name = node->text(QAccessible::Name);
            if (!name.isEmpty())
                texts.append(name);
        }
    }
    return texts;
}

// Whether some shown text under `root` holds `part`.
inline bool showsText(QWidget &root, const QString &part)
{
    const QStringList texts = shownTexts(root);
    return std::any_of(texts.cbegin(), texts.cend(), [&part](const QString &text) { return text.contains(part); });
}

} // namespace quenby::test
