#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace quenby {

// Plain-text labels for the kit and the pages: the text is never read as markup, and its
// colour holds in every state of the surroundings (a disabled row keeps its words readable;
// the controls in it show their own disabled look).
namespace KitText {

[[nodiscard]] QLabel *label(const QString &text, const QFont &font, const QColor &color, QWidget *parent = nullptr);

void setColor(QLabel *label, const QColor &color);

} // namespace KitText
} // namespace quenby
