/*
 * Builds the whole panel once, in the constructor, from the table Canvas::shortcuts() gives;
 * nothing here refreshes it later. The keys labels are made and measured first, because the width
 * left for the words depends on the widest of them. The same pass fills m_rows, which the second
 * pass reads for its words and rows() hands out.
 */
#include "Shell/Board/Canvas/CanvasShortcutsHelp.h"

#include "Board/CanvasKeyboard.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CanvasShortcutsHelp::CanvasShortcutsHelp(std::function<void()> close, QWidget *parent)
    : QWidget(parent)
{
    KitIdentity::setIdentifier(*this, u"board-shortcuts"_s);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *header = new QHBoxLayout;
    header->setSpacing(0);
    header->addWidget(
        KitText::label(u"Board shortcuts"_s, WorkspaceFont::font(15, QFont::DemiBold), &WorkspaceTheme::ink));
    header->addStretch(1);
    m_close = new KitIconButton({ .glyph = KitGlyph::x,
        .glyphSize = 15,
        .size = 24,
        .color = WorkspaceTheme::Token::secondary,
        .label = u"Close"_s,
        .action = std::move(close) });
    KitOutsetItem::add(*header, m_close, 0, Qt::AlignVCenter);
    column->addLayout(header);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(7);
    // The keys column is as wide as its widest keys; the words wrap in what is left, each row
    // as tall as its words need.
    QList<QLabel *> keysColumn;
    // 70 is the least width of the keys column; wider keys push it out.
    int keysWidth = 70;
    for (const CanvasShortcut &shortcut : Canvas::shortcuts()) {
        QLabel *keys = KitText::label(shortcut.keys, WorkspaceFont::mono(12, QFont::Medium), &WorkspaceTheme::ink);
        keysWidth = std::max(keysWidth, keys->sizeHint().width());
        keysColumn.append(keys);
        // Appended in step with keysColumn, so one index finds both the label and its words in the
        // loop below.
        m_rows.append({ shortcut.keys, shortcut.words });
    }
    // The last 18 must match the grid's horizontal spacing. With keys at the minimum, 480 - 36 -
    // 70 - 18 leaves 356 for the words; keys 100 wide leave 326.
    const int wordsWidth = int(panelWidth) - 2 * padding - keysWidth - 18;
    for (int row = 0; row < keysColumn.size(); ++row) {
        QLabel *words = KitText::label(m_rows[row].second, WorkspaceFont::font(12.5), &WorkspaceTheme::secondary);
        words->setWordWrap(true);
        words->setFixedWidth(wordsWidth);
        // A wrapped label's height depends on its width, so it is fixed for this exact width;
        // changing wordsWidth without recomputing it would cut off text or leave gaps.
        words->setFixedHeight(words->heightForWidth(wordsWidth));
        // Every keys label gets the common width, so the words start at the same place in each
        // row.
        keysColumn[row]->setMinimumWidth(keysWidth);
        grid->addWidget(keysColumn[row], row, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(words, row, 1, Qt::AlignLeft | Qt::AlignTop);
    }
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    auto *popover = new KitPopover({ .width = panelWidth, .padding = padding, .dialog = false }, content, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    KitOutsetItem::reserve(*this, KitPopover::band);
    outer->addWidget(popover);
    outer->setContentsMargins(0, 0, 0, 0);
}

QList<std::pair<QString, QString>> CanvasShortcutsHelp::rows() const
{
    return m_rows;
}

} // namespace quenby
