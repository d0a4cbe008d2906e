#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QWidget;

namespace quenby {

// Plain-text labels for the kit and the pages: the text is never read as markup, and its
// colour holds in every state of the surroundings (a disabled row keeps its words readable;
// the controls in it show their own disabled look).
//
// A colour given as a token (a function such as `&WorkspaceTheme::ink`, or any function that
// picks one) follows the appearance: it is resolved again each time the widget paints, so a
// label made in light draws dark once the appearance is dark. A colour given as a value stays.
namespace KitText {

using Token = std::function<QColor()>;

[[nodiscard]] QLabel *label(const QString &text, const QFont &font, const QColor &color, QWidget *parent = nullptr);
[[nodiscard]] QLabel *label(const QString &text, const QFont &font, Token color, QWidget *parent = nullptr);

void setColor(QLabel *label, const QColor &color);
void setColor(QLabel *label, Token color);

// Keeps `role` of `widget`'s palette, in every colour group, on the colour `color` gives in the
// appearance in force when the widget paints (and at once). A later call for the same role
// replaces the earlier; `stopFollowing` lets the role be set by hand again.
void follow(QWidget &widget, QPalette::ColorRole role, Token color);
void stopFollowing(QWidget &widget, QPalette::ColorRole role);
// Brings the followed roles up to date now, for a widget whose own state picks the colour
// (an error note, a disabled frame) and just changed.
void restyle(QWidget &widget);

// `text` in `font` wrapped at `width` over at most `maxLines` lines, the last one cut with "…"
// when more words would follow.
[[nodiscard]] QStringList wrappedLines(const QString &text, const QFont &font, qreal width, int maxLines);

} // namespace KitText
} // namespace quenby
