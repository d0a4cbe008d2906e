#include "Shell/Kit/KitText.h"

#include <QLabel>
#include <QPalette>

namespace quenby::KitText {

QLabel *label(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    setColor(label, color);
    return label;
}

void setColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    // Every colour group, the disabled one included.
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace quenby::KitText
