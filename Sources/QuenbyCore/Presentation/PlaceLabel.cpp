#include "PlaceLabel.h"

#include <QList>
#include <QStringList>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::PlaceLabel {

QString words(const QString &label)
{
    // By code point: a letter beyond the first plane is two UTF-16 units, neither a letter.
    const QList<uint> points = label.toUcs4();
    if (label != label.toUpper() || std::ranges::none_of(points, [](uint c) { return QChar::isLetter(char32_t(c)); }))
        return label;
    // Split at every single space and keep empty pieces, so runs of spaces survive as written.
    QStringList pieces = label.toLower().split(u' ');
    for (QString &piece : pieces) {
        if (piece.isEmpty())
            continue;
        // A letter beyond the first plane takes two UTF-16 units; cutting between them would
        // leave a broken pair.
        const qsizetype head = piece.at(0).isHighSurrogate() && piece.size() > 1 ? 2 : 1;
        piece = piece.first(head).toUpper() + piece.sliced(head);
    }
    return pieces.join(u' ');
}

Glyph glyph(BoardCardState::PlaceTone tone)
{
    switch (tone) {
    case BoardCardState::PlaceTone::cloud:
        return Glyph::cloud;
    case BoardCardState::PlaceTone::local:
        return Glyph::mac;
    case BoardCardState::PlaceTone::moving:
        return Glyph::moving;
    case BoardCardState::PlaceTone::unknown:
        return Glyph::none;
    }
    return Glyph::none;
}

} // namespace quenby::PlaceLabel
