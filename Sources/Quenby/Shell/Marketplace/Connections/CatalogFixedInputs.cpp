/*
 * Lays out a title, a hint and one wrapping line for each name and value pair it is given, all in
 * the constructor. The drawn text of each line is kept so that lines() can report it later;
 * nothing updates the lines after construction, so changed inputs need a new widget.
 */
#include "Shell/Marketplace/Connections/CatalogFixedInputs.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Marketplace/Connections/CatalogSheetWords.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

// An empty list still produces the title and the hint, so a caller that wants nothing shown for no
// inputs has to leave the widget out.
CatalogFixedInputs::CatalogFixedInputs(const QList<Input> &inputs, QWidget *parent)
    : QWidget(parent)
{
    KitIdentity::setIdentifier(*this, u"catalog-fixed-inputs"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(KitText::label(
        CatalogSheetWords::fixedTitle.toString(), WorkspaceFont::font(12.5, QFont::Medium), &WorkspaceTheme::ink));
    QLabel *hint
        = KitText::label(CatalogSheetWords::fixedHint.toString(), WorkspaceFont::font(12), &WorkspaceTheme::text3);
    hint->setWordWrap(true);
    column->addWidget(hint);
    column->addSpacing(2);
    const QFont mono = WorkspaceFont::mono(12);
    for (const auto &[name, value] : inputs) {
        // The catalog's text is drawn as runs, never read as markup, and wraps rather than
        // hide its end past the sheet's edge.
        auto *line = new KitWrapText({ .runs = { { .text = name, .font = mono },
                                           { .text = CatalogSheetWords::fixedJoin.toString(),
                                               .font = mono,
                                               .color = WorkspaceTheme::Token::text3 },
                                           { .text = value, .font = mono, .color = WorkspaceTheme::Token::secondary } },
            .color = WorkspaceTheme::Token::ink });
        // Taken from the widget rather than joined again here, so lines() cannot drift from what
        // is drawn. Pairs keep the order given, and duplicates are not merged.
        m_lines.append(line->text());
        column->addWidget(line);
    }
}

QStringList CatalogFixedInputs::lines() const
{
    return m_lines;
}

} // namespace quenby
