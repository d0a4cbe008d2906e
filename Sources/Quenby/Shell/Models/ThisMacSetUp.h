#pragma once

#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <chrono>

namespace quenby {

class ThisMacModel;

// Making this computer an agent host and keeping its daemon alive, as operations of the This
// Computer model (which forwards to these): registering the daemon's login item and pairing
// this computer with the account in two phases, answering an agent's request to run commands
// here, and restarting the daemon.
//
// One change of the link with the account runs at a time: every pairing goes through the
// model's one guard, which disconnecting holds too. A pairing asked for while the guard is
// held ends at once and changes nothing, not even whether a set-up is still to be
// continued, so the next refresh simply tries again.
class ThisMacSetUp
{
public:
    // A restart registers the daemon again and reads its status this often...
    static constexpr std::chrono::seconds restartReadEvery { 2 };
    // ...this many times per registration...
    static constexpr int restartReads = 10;
    // ...and registers again until this long has passed.
    static constexpr std::chrono::seconds restartLimit { 180 };

    // Registers the login item and marks the set-up as to be continued; returns at once.
    static void setUp(ThisMacModel &model);
    // One pairing attempt.
    [[nodiscard]] static QCoro::Task<void> continueSetUp(QPointer<ThisMacModel> model, bool connect);
    static void connectHere(ThisMacModel &model);
    static void replaceOtherAccount(ThisMacModel &model);
    [[nodiscard]] static QCoro::Task<void> answerHost(QPointer<ThisMacModel> model, QString agent, bool allowed);
    [[nodiscard]] static QCoro::Task<void> restartService(QPointer<ThisMacModel> model);

private:
    [[nodiscard]] static QCoro::Task<void> registerAndContinue(QPointer<ThisMacModel> model);
};

} // namespace quenby
