/*
 * Paints the head of the credentials table and works out the column geometry. columns() is a pure
 * function of the width, so the head and any row given the same width get the same edges. Painting
 * runs through columns() and captions() side by side, both in the order of the Cell enum.
 */
#include "Shell/Credentials/CredentialHead.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Presentation/LabelCase.h"
#include "Shell/Kit/KitDecoration.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CredentialHead::CredentialHead(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    KitDecoration::hide(*this);
}

std::array<CredentialHead::Column, 5> CredentialHead::columns(int width)
{
    // The fixed columns take 450. At 1000 wide the rest is 550, split 275 and 275, and the columns
    // start at 0, 275, 363, 513 and 788. At 770 the rest is 320: half would be 160, so the
    // credential column takes its 220 and used-by gets 100. Below 670 used-by is 0 and the columns
    // run past the width.
    const int rest = std::max(0, width - kindWidth - keptWidth - trailingWidth);
    const int first = std::max(minimumCredentialWidth, rest / 2);
    const int users = std::max(0, rest - first);
    std::array<Column, 5> out;
    out[credential] = { 0, first };
    out[kind] = { first, kindWidth };
    out[kept] = { first + kindWidth, keptWidth };
    out[usedBy] = { first + kindWidth + keptWidth, users };
    out[trailing] = { first + kindWidth + keptWidth + users, trailingWidth };
    return out;
}

std::array<QString, 4> CredentialHead::captions()
{
    return { labelCase(u"Credential"_s), labelCase(u"Kind"_s), labelCase(u"Kept in"_s), labelCase(u"Used by"_s) };
}

QSize CredentialHead::sizeHint() const
{
    return { minimumTableWidth(), headHeight };
}

QSize CredentialHead::minimumSizeHint() const
{
    return { 0, headHeight };
}

void CredentialHead::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), WorkspaceTheme::surfaceHead());
    painter.fillRect(QRect(0, height() - 1, width(), 1), WorkspaceTheme::line());
    const QFont font = WorkspaceFont::font(12.5, QFont::Medium);
    painter.setFont(font);
    painter.setPen(WorkspaceTheme::text3());
    const QFontMetrics metrics(font);
    const std::array<Column, 5> cells = columns(width());
    const std::array<QString, 4> words = captions();
    // Stops at usedBy because the trailing column has no caption; words holds only four.
    for (int cell = credential; cell <= usedBy; ++cell) {
        if (cells[cell].width == 0)
            continue;
        const int inset = cell == credential ? leading : 0;
        // One pixel shorter than the head, so the text centres above the rule.
        const QRect box(cells[cell].x + inset, 0, std::max(0, cells[cell].width - inset), height() - 1);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(words[cell], Qt::ElideRight, box.width()));
    }
}

} // namespace quenby
