#pragma once

#include "Platform/AgentPageTab.h"
#include "Support/ShownName.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

// The breadcrumb shown above a page: its parts left to right and which one is drawn strong.
struct ShellCrumb
{
    // The pages that have a crumb of their own.
    enum class Page { agents, agent, merge, profiles, credentials, skills, connections, thisMac, board, settings, teams };

    // The names of agents, boards, profiles, skills and connections stand among the words, so
    // every part is shown as the text rule shows a name.
    QList<ShownName> parts;
    // Index into `parts`.
    int strong = 0;

    ShellCrumb() = default;
    // Each part taken through TextRules::shownName.
    ShellCrumb(const QStringList &parts, int strong);

    // The parts' texts, in order.
    [[nodiscard]] QStringList texts() const;

    // The crumb of `page`. `agent` and `board` are the open agent's and board's names,
    // `item` the sub-page or list shown within the page (a settings tab, a credentials list,
    // an agents list tab, a device); each falls back to the page's own word when absent, an
    // empty one is shown as it is. The agent page's open tab does not change its crumb.
    [[nodiscard]] static ShellCrumb words(Page page,
                                          const std::optional<QString> &agent,
                                          const std::optional<QString> &board,
                                          const std::optional<AgentPageTab> &tab,
                                          const std::optional<QString> &item);

    friend bool operator==(const ShellCrumb &, const ShellCrumb &) = default;
};

} // namespace quenby
