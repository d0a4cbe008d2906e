/*
 * Gives catalog rows their shared press, selection and text-wrapping behaviour, leaving the
 * content to subclasses. A click first puts the checked state back to what selected() says and
 * then calls pressed(). Painting asks selected() directly, so the subclass must request a repaint
 * when its answer changes. A resize leads to fitDescription(), where a subclass can use
 * fitTwoLines to wrap its text again.
 */
#include "Shell/Marketplace/Kit/CatalogResultButton.h"

#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/ShownLabel.h"

#include <QLabel>
#include <QLayout>
#include <QPainter>

namespace quenby {

CatalogResultButton::CatalogResultButton(const QString &identifier, QWidget *parent)
    : QAbstractButton(parent)
{
    KitIdentity::setIdentifier(*this, identifier);
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Qt has already toggled a checkable button when clicked arrives, so a press on a selected row
    // would leave it unchecked; setting the state from selected() undoes that before the press is
    // handed on.
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The row is checkable only for its accessible state; the sheet decides selection.
        setChecked(selected());
        pressed();
    });
}

QLabel *CatalogResultButton::rowLabel(const QFont &font, KitText::Token color)
{
    QLabel *label = KitText::label(QString(), font, std::move(color));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

ShownLabel *CatalogResultButton::nameLabel(const QFont &font, KitText::Token color)
{
    auto *label = new ShownLabel(font, std::move(color));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

void CatalogResultButton::fitTwoLines(QLabel &label, const ShownName &text, int textWidth, int standIn)
{
    // Laid out before its first size: two lines at the column's width stand in.
    const int available = textWidth > 40 ? textWidth : standIn;
    // The line breaks become part of the label's text, so they do not follow a later width change;
    // call this again with the full text then. A textWidth of 40 wraps at standIn, 41 wraps at 41.
    label.setText(KitText::wrappedLines(text.text(), label.font(), available, 2).join(u'\n'));
}

QSize CatalogResultButton::sizeHint() const
{
    // The fixed size stands in while the row has no layout to ask.
    return layout() ? layout()->totalSizeHint() : QSize(360, 60);
}

void CatalogResultButton::paintEvent(QPaintEvent *)
{
    if (!selected())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    painter.fillPath(KitShape::roundedRect(box, radius), WorkspaceTheme::surface());
    KitShape::strokeInside(painter, box, radius, WorkspaceTheme::lineStrong());
}

void CatalogResultButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    fitDescription();
}

} // namespace quenby
