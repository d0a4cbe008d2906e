#pragma once

#include "Agentd/ThisMacTone.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

// This computer as a host of agents, as the This Computer page, the sidebar, the menus and the
// place choices of new and moved agents show it. The badge, title, colours and panel flags
// are never given: they follow from the phase, so every producer of a status (the decision
// procedure, samples, renders) gets the same appearance for the same phase.
struct ThisMacStatus
{
    // In this order; the order is the case index.
    enum class Phase {
        unsupported,
        notSetUp,
        // Never arises on Linux, where nothing runs an application from a moved-aside copy.
        moveToApplications,
        requiresApproval,
        starting,
        notAnswering,
        tooOld,
        otherAccount,
        refused,
        preparing,
        imageFailed,
        diskLow,
        offline,
        ready,
    };

    enum class Action {
        none,
        setUp,
        openLoginItems,
        restartService,
        connectHere,
        tryAgain,
        open,
        whatHappened,
        seeStorage,
        moveToCloud,
    };

    enum class ActionStyle { glow, ink, outline, ghost };
    enum class BadgeTone { soft, moving, ok, warn, bad };
    // A modifier of the phase's appearance.
    enum class Look { connecting, spaceLow };

    // One of the three set-up steps.
    struct Step
    {
        enum class State { done, now, later };

        QString title;
        std::optional<QString> detail;
        State state = State::later;
        // A fraction from 0 to 1.
        std::optional<double> progress;

        friend bool operator==(const Step &, const Step &) = default;
    };

    // What a producer gives; everything else is derived from it.
    struct Outline
    {
        Phase phase = Phase::unsupported;
        QString headline;
        std::optional<QString> detail;
        Action action = Action::none;
        // Absent: the main action alone, or nothing when it is `none`.
        std::optional<QList<Action>> actions;
        QStringList notes;
        QString summary;
        // Every state the procedure reaches has its place in the sidebar; only `hidden()`
        // has none.
        bool showsInSidebar = true;
        bool needsPerson = false;
        std::optional<QString> device;
        std::optional<Look> look;
        QList<Step> steps;
        QStringList whatHappened;
        std::optional<QString> actionNote;
    };

    // The phase's appearance before the sidebar rule blanks it.
    struct Appearance
    {
        QString badge;
        QString title;
        BadgeTone tint = BadgeTone::soft;
        ThisMacTone tone = ThisMacTone::none;

        friend bool operator==(const Appearance &, const Appearance &) = default;
    };

    Phase phase = Phase::unsupported;
    // The panel's main sentence.
    QString headline;
    std::optional<QString> detail;
    // Always the first of `actions`, or `none`.
    Action action = Action::none;
    QList<Action> actions;
    // Shown under the headline.
    QStringList notes;
    // The one-line state of the sidebar and the menus.
    QString summary;
    bool showsInSidebar = false;
    // The state waits for the person.
    bool needsPerson = false;
    // This computer's device id as the daemon reports it.
    std::optional<QString> device;
    QString badge;
    BadgeTone badgeTone = BadgeTone::soft;
    // The panel title.
    QString title;
    ThisMacTone tone = ThisMacTone::none;
    // Beside the main action.
    std::optional<QString> actionNote;
    // Empty or three.
    QList<Step> steps;
    // Behind the `whatHappened` action.
    QStringList whatHappened;
    bool spaceLow = false;
    bool showsPanel = true;

    // The record with everything derived from `outline`. The default record is `hidden()`.
    ThisMacStatus() = default;
    explicit ThisMacStatus(Outline outline);

    // The record shown when this computer has no place in the application.
    [[nodiscard]] static ThisMacStatus hidden();

    [[nodiscard]] static Appearance look(Phase phase, std::optional<Look> look, bool needsPerson);

    // The button title; `account` is the signed-in account as the person knows it.
    [[nodiscard]] static QString actionTitle(Action action, const std::optional<QString> &account);
    [[nodiscard]] static ActionStyle actionStyle(Action action);

    // The panel shows the device's details (the last six phases).
    [[nodiscard]] bool showsDetails() const;
    // The panel is the empty set-up page.
    [[nodiscard]] bool emptyPanel() const;

    friend bool operator==(const ThisMacStatus &, const ThisMacStatus &) = default;
};

} // namespace quenby
