/*
 * Lays each pair out as a column, label over value, in the order given, and keeps the value views
 * for values(). It is all built in the constructor, so other facts need a new widget.
 */
#include "Shell/Marketplace/Connections/CatalogSheetFacts.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Marketplace/Connections/CatalogSheetWords.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CatalogSheetFacts::CatalogSheetFacts(const QList<Fact> &facts, QWidget *parent)
    : QWidget(parent)
{
    KitIdentity::setIdentifier(*this, u"catalog-facts"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    for (const auto &[label, value] : facts) {
        auto *column = new QVBoxLayout;
        column->setSpacing(3);
        column->addWidget(
            KitText::label(label, WorkspaceFont::tracked(WorkspaceFont::font(10.5), 0.6), &WorkspaceTheme::text3));
        // One line at its natural width; wraps in a narrow column rather than push the
        // detail past its edge.
        auto *shown = new KitWrapText(
            { .runs = { { .text = value, .font = valueFont(label) } }, .color = WorkspaceTheme::Token::ink });
        shown->setAccessibleName(label);
        m_values.append(shown);
        column->addWidget(shown);
        // Takes the spare height, so a short fact stays at the top beside one whose value wraps.
        column->addStretch(1);
        row->addLayout(column);
    }
    // Takes the spare width, so the columns stay together at the left.
    row->addStretch(1);
}

// The label alone decides, compared exactly with the package fact's word.
QFont CatalogSheetFacts::valueFont(const QString &label)
{
    return label == CatalogSheetWords::packageFact ? WorkspaceFont::mono(12) : WorkspaceFont::font(12.5);
}

} // namespace quenby
