#include "Shell/Library/LibraryDescription.h"

#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitIdentity.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace quenby {

namespace {

QFont descriptionFont()
{
    return WorkspaceFont::font(12);
}

} // namespace

LibraryDescription::LibraryDescription(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    KitIdentity::setLabel(*this, m_text);
    KitAccessibility::text(*this);
}

void LibraryDescription::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_lines.clear();
    m_natural.reset();
    KitIdentity::setLabel(*this, m_text);
    updateGeometry();
    update();
}

QStringList LibraryDescription::linesAt(int width) const
{
    for (const Lines &known : std::as_const(m_lines)) {
        if (known.width == width)
            return known.lines;
    }
    if (m_lines.size() >= widthsKept)
        m_lines.removeFirst();
    m_lines.append({ width, laidOut(width) });
    return m_lines.constLast().lines;
}

QStringList LibraryDescription::laidOut(int width) const
{
    QStringList lines;
    if (m_text.isEmpty() || width <= 0)
        return lines;
    const QFont font = descriptionFont();
    QTextLayout layout(m_text, font);
    layout.beginLayout();
    int lastStart = 0;
    for (int i = 0; i < maxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lastStart = line.textStart();
        lines.append(m_text.mid(line.textStart(), line.textLength()).trimmed());
    }
    const bool more = layout.createLine().isValid();
    layout.endLayout();
    if (more && !lines.isEmpty())
        lines.last() = QFontMetricsF(font).elidedText(m_text.mid(lastStart).simplified(), Qt::ElideRight, width);
    return lines;
}

bool LibraryDescription::hasHeightForWidth() const
{
    return true;
}

qsizetype LibraryDescription::lineCount(int width) const
{
    // Words that fit the width whole take one line, and those that do not two, as laying them
    // out would find: measuring them once answers every width a layout asks about. Words with
    // a break of their own are laid out.
    // Laid out too: a single word, which overruns a narrow line rather than wrapping.
    if (!m_natural) {
        qsizetype end = m_text.size();
        while (end > 0 && m_text.at(end - 1).isSpace())
            --end;
        const QStringView words = QStringView(m_text).first(end);
        const bool breaks = words.contains(u'\n') || words.contains(QChar::LineSeparator)
            || words.contains(QChar::ParagraphSeparator) || !words.trimmed().contains(u' ');
        m_natural = breaks ? -1 : QFontMetricsF(descriptionFont()).horizontalAdvance(words.toString());
    }
    if (*m_natural < 0 || width <= 0)
        return linesAt(width).size();
    return *m_natural <= width ? 1 : maxLines;
}

int LibraryDescription::heightForWidth(int width) const
{
    const qsizetype count = std::max<qsizetype>(lineCount(width), 1);
    const qreal line = QFontMetricsF(descriptionFont()).height();
    return int(std::ceil(count * line + (count - 1) * leading));
}

QSize LibraryDescription::sizeHint() const
{
    return QSize(240, heightForWidth(240));
}

QSize LibraryDescription::minimumSizeHint() const
{
    return QSize(0, int(std::ceil(QFontMetricsF(descriptionFont()).height())));
}

void LibraryDescription::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(descriptionFont());
    painter.setPen(WorkspaceTheme::secondary());
    const qreal line = QFontMetricsF(descriptionFont()).height();
    qreal y = 0;
    for (const QString &text : linesAt(width())) {
        painter.drawText(QRectF(0, y, width(), line), Qt::AlignLeft | Qt::AlignVCenter, text);
        y += line + leading;
    }
}

} // namespace quenby
