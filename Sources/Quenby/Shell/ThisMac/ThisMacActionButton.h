#pragma once

#include "Agentd/ThisMacStatus.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Kit/KitBinding.h"
#include "Shell/Kit/KitButton.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quenby {

class KitAnchoredLayer;

// One button of the state panel's action row: the action's title and style, small, disabled
// while work is under way unless it explains what happened. "What happened?" and "Move an
// agent to the cloud" open a popover under the button (the page's `explaining` and
// `choosingAgent` flags say whether it shows); every other action goes to `perform`.
class ThisMacActionButton final : public KitButton
{
    Q_OBJECT

public:
    struct Props
    {
        ThisMacStatus::Action action = ThisMacStatus::Action::none;
        // The signed-in account's e-mail address, for "Connect to …".
        std::optional<QString> account;
        // Work is under way (the model's `working` is set).
        bool working = false;
        // The explanation's lines.
        QStringList whatHappened;
        KitBinding<bool> explaining;
        // The agents the chooser offers, in order.
        QList<PlatformAgent> agentsHere;
        KitBinding<bool> choosingAgent;
        std::function<void(ThisMacStatus::Action)> perform;
        // An agent was chosen in the move chooser (the chooser has closed already).
        std::function<void(const QString &agent)> move;
    };

    static constexpr int explainWidth = 280;
    static constexpr int explainPadding = 12;
    static constexpr int explainSpacing = 6;
    static constexpr int chooserWidth = 260;
    static constexpr int chooserPadding = 6;
    static constexpr qreal chooserTallest = 318;

    explicit ThisMacActionButton(Props props, QWidget *parent = nullptr);
    ~ThisMacActionButton() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    // Takes new props; an open popover is drawn again from them (the chooser lists the agents
    // here now) and one whose flag went down closes.
    void setProps(Props props);

    // Disabled exactly while work is under way, except the explanation.
    [[nodiscard]] static bool enabledFor(ThisMacStatus::Action action, bool working);
    // The kit button an action shows as.
    [[nodiscard]] static KitButton::Props kitProps(ThisMacStatus::Action action, const std::optional<QString> &account);

    // The popover cards, made afresh; the page's renders draw them as plain widgets.
    [[nodiscard]] static QWidget *explanationCard(const QStringList &lines);
    [[nodiscard]] static QWidget *chooserCard(const QList<PlatformAgent> &agents, std::function<void(QString)> choose);

    // The open popover's card, or null.
    [[nodiscard]] QWidget *popover() const;

private:
    void press();
    // Opens, redraws or closes the popover as the flags say.
    void follow();
    void closePopover();
    [[nodiscard]] bool wantsPopover() const;

    Props m_props;
    QPointer<KitAnchoredLayer> m_layer;
};

} // namespace quenby
