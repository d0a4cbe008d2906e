#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

// One family of design renders as the start sees it: which argument vectors are its own,
// decided from the arguments alone (no application object, no window). What it draws lives in
// the window's module (LaneRenders), looked up by the lane's name.
struct RenderLane
{
    QString name;
    // True when `arguments` (the whole vector, program first) are a render of this lane, a
    // scene it does not draw included: the lane refuses those itself.
    bool (*claims)(const QStringList &arguments) = nullptr;
    // The word its flags carry after "--render-launch-", and what it draws, for the usage text.
    QString word;
    QString shows;

    // The lanes in the order the start offers them a run; the first that claims it takes it.
    [[nodiscard]] static const QList<RenderLane> &inOrder();
    // The name of the first lane that claims `arguments`; none when no lane does.
    [[nodiscard]] static std::optional<QString> claiming(const QStringList &arguments);
};

} // namespace quenby
