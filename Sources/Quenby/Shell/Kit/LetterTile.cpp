#include "Shell/Kit/LetterTile.h"

#include "Support/TextRules.h"

#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>
#include <QTextBoundaryFinder>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

LetterTile::LetterTile(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    KitDecoration::hide(*this);
    setFixedSize(sizeHint());
}

int LetterTile::tintIndex(const QString &key)
{
    quint32 h = 0;
    for (const char32_t scalar : key.toUcs4())
        h = (h * 31 + scalar) % 65536;
    return int(h % quint32(WorkspaceTheme::adaptiveAvatarTints().size()));
}

QString LetterTile::letter(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return u"·"_s;
    // The first character as a person sees it: a letter with its combining accents, a
    // surrogate pair or a composed emoji stays whole.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype next = graphemes.toNextBoundary();
    // Kept within the marks one character may carry: a letter carrying thousands would be laid
    // out at every paint of every tile showing it.
    return TextRules::boundedCharacters(trimmed.left(next > 0 ? next : trimmed.size())).toUpper();
}

QSize LetterTile::sizeHint() const
{
    const int side = int(std::ceil(m_props.size));
    return { side, side };
}

void LetterTile::paint(QPainter &painter, qreal size, const QString &name, const std::optional<QString> &key)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, size, size);
    const QColor tint = WorkspaceTheme::avatarTints().at(tintIndex(key.value_or(name)));
    painter.fillPath(KitShape::roundedRect(box, size * 0.28), tint);
    painter.setFont(WorkspaceFont::font(size * 0.42, QFont::DemiBold));
    painter.setPen(WorkspaceTheme::tileLetter());
    painter.drawText(box, Qt::AlignCenter, letter(name));
}

void LetterTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, m_props.size, m_props.name, m_props.key);
}

} // namespace quenby
