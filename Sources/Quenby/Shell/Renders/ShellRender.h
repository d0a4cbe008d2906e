#pragma once

#include "Settings/SettingsTab.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace quenby {

// The whole signed-in window drawn into a PNG file over the sample platform, so the window's
// design can be reviewed from a script: "--render-shell-platform…" over the sample agents,
// profiles, credentials and merges, "--render-workspace…" over a workspace with no platform.
// The words in the flag choose the page, the look and the sidebar's state.
struct ShellRender
{
    // The page the words choose; a later word wins over an earlier one.
    enum class Page {
        first, // the shell's own first page
        agents,
        agent, // the second sample agent, its chat seeded with the sample conversation
        profiles,
        needsYou, // with the second sample agent's chat seeded the same way
        credentials,
        merge, // the first sample agent's merge page
        settings,
    };

    // Over a workspace with no platform: the workspace flavour, whatever page of the platform
    // its words name (it has no platform to draw one from).
    bool workspace = false;
    bool dark = false;
    QSize size;
    bool github = false;
    // The merge scene, and whether its merge is the one a move left.
    bool merge = false;
    bool mergeMove = false;
    Page page = Page::first;
    std::optional<SettingsTab> settingsTab;
    bool profilePopover = false;
    bool rail = false;
    bool peek = false;
    bool railHover = false;

    bool operator==(const ShellRender &) const = default;

    // The flags this render takes begin so; each takes exactly one PNG file.
    static constexpr QStringView platformFlag = u"--render-shell-platform";
    static constexpr QStringView workspaceFlag = u"--render-workspace";
    static constexpr QSize wide { 1440, 900 };
    static constexpr QSize compact { 824, 640 };

    // The flags drawn for people to look at, each then ending in "-light" or "-dark".
    [[nodiscard]] static const QStringList &scenes();
    // What `flag` draws; none when it begins with neither flag.
    [[nodiscard]] static std::optional<ShellRender> forFlag(const QString &flag);
    // Draws what `flag` names into `output`; gives the exit status: 0 once written, 1 with
    // "Shell render failed: " and the reason on `err` when the file cannot be written, 1
    // without a word when no picture could be made. A QApplication must exist.
    static int run(const QString &flag, const QString &output, std::FILE *err = stderr);
};

} // namespace quenby
