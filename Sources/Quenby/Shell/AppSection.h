#pragma once

#include <QString>

#include <cstddef>

namespace quenby {

// One page of the workspace window. Agent, merge and board pages carry the ids they show;
// the board id "new" stands for the board being created and named. Two values are equal when
// the page and every id are.
struct AppSection
{
    enum class Page {
        settings,
        platformAgents,
        platformAgent,
        profiles,
        credentials,
        skills,
        connections,
        teams,
        platformMerge,
        thisMac,
        board,
        needsYou,
    };

    // The id of the board being created.
    static constexpr QStringView newBoardID = u"new";

    Page page = Page::platformAgents;
    // The agent of an agent or merge page, the board of a board page; empty otherwise.
    QString id;
    // The merge of a merge page; empty otherwise.
    QString merge;

    [[nodiscard]] static AppSection of(Page page) { return AppSection { page, {}, {} }; }
    [[nodiscard]] static AppSection agent(QString id) { return AppSection { Page::platformAgent, std::move(id), {} }; }
    [[nodiscard]] static AppSection mergeOf(QString agent, QString merge)
    {
        return AppSection { Page::platformMerge, std::move(agent), std::move(merge) };
    }
    [[nodiscard]] static AppSection boardOf(QString id) { return AppSection { Page::board, std::move(id), {} }; }
    [[nodiscard]] static AppSection newBoard() { return boardOf(newBoardID.toString()); }

    [[nodiscard]] bool is(Page other) const { return page == other; }
    [[nodiscard]] bool isNewBoard() const { return page == Page::board && id == newBoardID; }

    // The page's stable text identity ("platform-agent", "board", ...), whatever its ids.
    [[nodiscard]] QString key() const;
    // The page's name for people ("Agents", "Resolve conflicts", ...), whatever its ids.
    [[nodiscard]] QString title() const;

    friend bool operator==(const AppSection &, const AppSection &) = default;
};

[[nodiscard]] size_t qHash(const AppSection &section, size_t seed = 0) noexcept;

} // namespace quenby
