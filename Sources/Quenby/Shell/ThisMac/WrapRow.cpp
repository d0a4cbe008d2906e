#include "Shell/ThisMac/WrapRow.h"

#include "Shell/Library/WrapLayout.h"

namespace quenby {

WrapRow::WrapRow(int spacing, int lineSpacing, QWidget *parent)
    : QWidget(parent)
    , m_wrap(new WrapLayout(spacing, lineSpacing, this))
{
    // The row asks for its lines' height at the width it is given, and any width will do.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrapRow::add(QWidget *piece)
{
    m_wrap->addWidget(piece);
}

} // namespace quenby
