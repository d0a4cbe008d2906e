#pragma once

#include "Presentation/ShellCrumb.h"
#include "Settings/SettingsTab.h"

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

class MarketplaceCrumb;
struct AppSection;
struct PlatformAgent;

// The crumb of the window's title bar: which words say where the person is, and how they are
// set. Pure; keeps no state.
namespace TitleCrumb {

// One stretch of the crumb's text: a part or a separator between parts.
struct Run
{
    QString text;
    // The emphasised part: ink, medium weight. Everything else is text3, regular.
    bool strong = false;

    friend bool operator==(const Run &, const Run &) = default;
};

// The separator drawn between two parts.
inline constexpr QStringView separator = u"  /  ";
// The word of a crumb part that is never shown.
inline constexpr QStringView hidden = u"Platform";

// The crumb of the page shown. `agents` is the platform's list (an agent or merge page names
// its agent from it), `board` the open board's name (an empty one counts as none), `tab` the
// settings tab open, and `published` the crumbs the library pages publish.
[[nodiscard]] ShellCrumb of(const AppSection &section, const QList<PlatformAgent> &agents,
    const std::optional<QString> &board, SettingsTab tab, const MarketplaceCrumb &published);

// The crumb as text: every part but "Platform", in order, the separator before each part
// that follows some text; the part whose number (counted before any was left out) is
// `strong` is emphasised.
[[nodiscard]] QList<Run> runs(const ShellCrumb &crumb);

// The runs' text joined, as one plain string.
[[nodiscard]] QString text(const QList<Run> &runs);

} // namespace TitleCrumb
} // namespace quenby
