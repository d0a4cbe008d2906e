/*
 * Parses a render flag in two cuts, first the look off its end and then the asked lane off its
 * front, so what is left between them is the state; `name` joins lane and state again for
 * messages.
 */
#include "Shell/Renders/LaunchRenderRequest.h"

#include <QDir>

namespace quenby::LaunchRender {

QString Request::name() const
{
    return state.isEmpty() ? lane : lane + u'-' + state;
}

std::optional<Request> request(const QStringList &arguments, const QString &lane)
{
    if (arguments.size() != 3 || !arguments.at(1).startsWith(flagPrefix))
        return std::nullopt;
    QStringView rest = QStringView(arguments.at(1)).mid(flagPrefix.size());
    bool dark = false;
    // "-dark" is read first, so "…-dark-light" is a light render of the state "dark".
    if (rest.endsWith(u"-dark")) {
        dark = true;
        rest.chop(5);
    } else if (rest.endsWith(u"-light")) {
        rest.chop(6);
    } else {
        return std::nullopt;
    }
    QString state;
    if (rest != lane) {
        // The hyphen belongs to the test: for the lane "agents", "agents-empty" gives the state
        // "empty", while "agentsx" is refused.
        if (!rest.startsWith(QString(lane + u'-')))
            return std::nullopt;
        state = rest.mid(lane.size() + 1).toString();
    }
    return Request { .lane = lane,
        .state = state,
        .dark = dark,
        .output = QUrl::fromLocalFile(QDir::current().absoluteFilePath(arguments.at(2))) };
}

} // namespace quenby::LaunchRender
