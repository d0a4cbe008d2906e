#pragma once

#include <QSize>

namespace quenby {

// How big the agent settings sheet is in the space its opener gives it: the editor takes the
// height left after the sheet's head, notices and footer (330 points), held between 160 and
// 560; the sheet is 32 points narrower than the space, at most 880 wide.
struct AgentSettingsSize
{
    static constexpr int reserved = 330;
    static constexpr int shortestEditor = 160;
    static constexpr int tallestEditor = 560;
    static constexpr int margin = 32;
    static constexpr int widest = 880;

    int editorHeight = shortestEditor;
    int sheetWidth = widest;

    [[nodiscard]] static AgentSettingsSize of(QSize available);

    friend bool operator==(const AgentSettingsSize &, const AgentSettingsSize &) = default;
};

} // namespace quenby
