#pragma once

#include "Shell/Kit/KitText.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>

class QLabel;
class QObject;
class QVBoxLayout;
class QWidget;

namespace quenby {

class KitButton;
class PlatformModel;
class UseItIn;

// The parts the side boxes of both storefronts' item pages (a connection's, a skill's) are made
// of alike: their words, their columns, the profiles ticked and the way into the library.
namespace ItemSideParts {

// Words in `font` and `color`, on one line unless they wrap.
[[nodiscard]] QLabel *words(const QString &text, const QFont &font, KitText::Token color, bool wraps = false);

// A box named `identifier` with its column (the side box's spacing, no margins).
struct Box
{
    QWidget *box = nullptr;
    QVBoxLayout *column = nullptr;
};
[[nodiscard]] Box box(const QString &identifier);

// The box's title: "Get …", "In your library".
[[nodiscard]] QLabel *boxTitle(const QString &text, bool wraps);

// `parts` one under the other, `spacing` apart, with no margins; a null part is left out.
[[nodiscard]] QWidget *stacked(const QList<QWidget *> &parts, int spacing);

// A titled list of ticks: "Used by" or "Use it in" over the list, 12 apart.
[[nodiscard]] QWidget *titledTicks(const QString &title, QWidget *ticks);

// The profiles of `platform` (with their agents), the ones in `ticked` ticked, and `note` under
// them; a change goes to `changed` for as long as `receiver` lives.
[[nodiscard]] UseItIn *ticks(const QString &identifier, const PlatformModel &platform, const QSet<QString> &ticked,
    const QString &note, const QObject *receiver, std::function<void(const QSet<QString> &)> changed);

// The line under a box's wide button, centred.
[[nodiscard]] QLabel *buttonLine(const QString &text);

// "Open in My library", for an item opened from Explore that the library holds.
[[nodiscard]] KitButton *openInLibrary(const QString &identifier, std::function<void()> open);

} // namespace ItemSideParts
} // namespace quenby
