#pragma once

#include "Agentd/ThisMacStatus.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoroTask>

namespace quenby {

class AgentdClient;
class PlatformModel;
class ThisMacModel;

// What the buttons of the This Computer page do to the model: the state panel's actions, a
// retry of the guest image and of a failed base disk, moving agents off this computer,
// removing another device of the account, and disconnecting this computer. Each reports
// through the model's `working` and `failure` only; the page never waits for them.
//
// The model's perform(), tryAgain(), moveToCloud(), removeDevice() and disconnect() are these.
// Every task holds the model weakly and ends quietly once it has gone.
class ThisMacActions
{
public:
    // Runs one action of the state panel; the longer ones go on in a task of their own.
    //
    // On Linux "Open Startup Applications" asks the daemon's login item to lift a ban the
    // person put on it and to register again, then refreshes; "See what uses it" shows the
    // daemon's home folder, where its guest image lives, in the file manager. A seeded model
    // does neither. Open, "What happened?" and moving to the cloud do nothing here: the panel
    // handles them itself.
    static void perform(ThisMacModel &model, ThisMacStatus::Action action);

    // Asks again for the guest image (when the image rule allows it, as a request of the
    // person's) and for a failed base disk, then refreshes.
    static void tryAgain(ThisMacModel &model);

    // Moves the agents to the cloud one after another, reading the platform's agents afresh
    // for each id; an id no agent has is skipped. The platform model reports refusals.
    [[nodiscard]] static QCoro::Task<void> moveToCloud(
        QPointer<ThisMacModel> model, QStringList ids, QPointer<PlatformModel> platform);

    // Deletes a device of the account and drops it from `devices`; a refusal is the failure.
    [[nodiscard]] static QCoro::Task<void> removeDevice(QPointer<ThisMacModel> model, QString id);

    // Takes this computer out of the account (DisconnectFlow), holding the model's guard so
    // no pairing runs meanwhile. A stopped run changes nothing but `failure` and `working`; a
    // finished one forgets the grants, the offer to adopt credentials and the stored device,
    // then refreshes before `working` ends.
    [[nodiscard]] static QCoro::Task<void> disconnect(QPointer<ThisMacModel> model, bool removeFiles);

    // The sentence shown for a disconnect's failure code: the daemon's shared sentence, else
    // the code itself.
    [[nodiscard]] static QString disconnectWords(const QString &code);

private:
    static QCoro::Task<void> openLoginItems(QPointer<ThisMacModel> model);
    static QCoro::Task<void> retry(QPointer<ThisMacModel> model, AgentdClient client);
};

} // namespace quenby
