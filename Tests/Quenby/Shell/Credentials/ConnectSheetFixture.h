/*
 * Builds connect-sheet states for tests without going through a real sign-in. The flow builders
 * move a ConnectFlow by its own calls, so a phase is reached by steps and not set directly.
 * ConnectSheetRig takes such a flow, makes a model and a sheet over it, and counts how often the
 * sheet asks to close. Its members refer to one another, so the order they are made and destroyed
 * in matters.
 */
#pragma once

#include "Agentd/ThisMacStatus.h"
#include "Credentials/ConnectFlow.h"
#include "Credentials/ConnectKeyOption.h"
#include "Credentials/ConnectSession.h"
#include "Shell/Credentials/ConnectModel.h"
#include "Shell/Credentials/ConnectSheet.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"

#include "Support/JSONValue.h"
#include "Support/RecordingUrlOpener.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

namespace quenby::test {

// Flows of the connect sheet in each of its phases, as a connect model would reach them.
namespace ConnectFlows {

inline ConnectFlow choosing(ConnectRuntime runtime, bool toolFound, bool cloudOffered = true)
{
    ConnectFlow flow(runtime);
    // The missing cloud is told before the search result, so the flow already knows it when it
    // leaves the looking phase.
    if (!cloudOffered)
        flow.cloudAbsent();
    flow.found(toolFound);
    return flow;
}

inline ConnectFlow onRoute(ConnectRuntime runtime, ConnectFlow::Route route)
{
    ConnectFlow flow = choosing(runtime, true);
    flow.chose(route);
    return flow;
}

inline ConnectFlow browsing(std::optional<QUrl> url, bool pasteCode)
{
    ConnectFlow flow = onRoute(ConnectRuntime::claude, ConnectFlow::Route::mac);
    flow.browser(url, pasteCode);
    return flow;
}

inline ConnectFlow cloud(ConnectRuntime runtime, const QJsonObject &record)
{
    ConnectFlow flow = onRoute(runtime, ConnectFlow::Route::cloud);
    // The record goes through the real parser, with a check that accepts every string. If it is
    // refused, the flow stays as the chosen route left it and no error is raised, so a mistyped
    // record shows only in a later expectation.
    if (const std::optional<ConnectSession> session = ConnectSession::fromJSON(
            JSONValue::fromJSON(QJsonDocument(record).toJson()), [](const QString &) { return true; }))
        flow.apply(*session);
    return flow;
}

inline ConnectFlow saving(ConnectRuntime runtime, std::optional<ConnectFlow::Route> route)
{
    // Without a route the flow comes straight from its constructor, which suits OpenCode: its flow
    // starts on the key form with no way to choose.
    ConnectFlow flow = route ? onRoute(runtime, *route) : ConnectFlow(runtime);
    flow.saving();
    return flow;
}

inline ConnectFlow done(ConnectRuntime runtime, std::optional<ConnectFlow::Route> route, const QString &name)
{
    ConnectFlow flow = route ? onRoute(runtime, *route) : ConnectFlow(runtime);
    flow.saved(name);
    return flow;
}

inline ConnectFlow failed(ConnectRuntime runtime, const QString &sentence)
{
    ConnectFlow flow = choosing(runtime, true);
    flow.failed(sentence);
    return flow;
}

} // namespace ConnectFlows

// A connect sheet over a seeded platform model and a This Computer model in a given phase,
// its model seeded with a flow (so it starts nothing by itself).
class ConnectSheetRig
{
public:
    explicit ConnectSheetRig(ConnectFlow flow, ThisMacStatus::Phase phase = ThisMacStatus::Phase::notSetUp)
    {
        ThisMacStatus status = thisMac.status();
        status.phase = phase;
        thisMac.setStatus(status);
        model = std::make_unique<ConnectModel>(flow.runtime(), platform, thisMac, flow);
        // The callback holds this, so the rig must stay where it was built. Its destructor and
        // unique_ptr members leave it neither copyable nor movable.
        sheet = std::make_unique<ConnectSheet>(*model, [this] { ++closes; });
    }

    ~ConnectSheetRig()
    {
        // The sheet refers to the model and so goes first. Once a test has released the sheet,
        // this reset does nothing, and the new owner must have deleted it by now.
        sheet.reset();
        model.reset();
    }

    // The visible widget under the sheet with that identifier; null when none or several.
    template<typename T = QWidget> T *shown(const QString &identifier) const
    {
        QCoreApplication::processEvents();
        T *found = nullptr;
        for (T *each : sheet->findChildren<T *>(identifier)) {
            // Visibility is asked relative to the sheet, so this works although the rig itself
            // never shows it.
            if (each->isVisibleTo(sheet.get())) {
                if (found)
                    return nullptr;
                found = each;
            }
        }
        return found;
    }

    static PlatformModel::Services seededServices(std::shared_ptr<UrlOpener> opener)
    {
        PlatformModel::Services made;
        made.opener = std::move(opener);
        made.seeded = true;
        return made;
    }

    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    // Reads opener while being initialised, so opener must stay declared above it.
    PlatformModel platform { seededServices(opener) };
    ThisMacModel thisMac;
    std::unique_ptr<ConnectModel> model;
    std::unique_ptr<ConnectSheet> sheet;
    int closes = 0;
};

} // namespace quenby::test
