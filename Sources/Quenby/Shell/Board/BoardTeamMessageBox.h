#pragma once

#include "Board/TeamRun.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace quenby {

class BlurredShadow;
class BoardMessageField;
class KitButton;
class KitIconButton;
class PlatformModel;

// The box addressed to the lead of the team run chosen on a board: the teams icon, the field
// ("Message Launch Week (goes to Ada)"), Send and a close button, and under them the line
// after the last send (waiting in the lead's queue, or refused). Return sends, Escape and the
// close button close it. It keeps its text across closing and across a change of run; a new
// run takes the focus and clears the line.
//
// A send hands the text to the lead's shared conversation store as a prompt (sent at once,
// handed into the running turn or queued). The task holds the box weakly; on success it empties
// the field only when the field still holds what went, so words typed meanwhile stay.
class BoardTeamMessageBox final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // The run addressed; the page shows no box without one.
        std::optional<TeamRun> run;
        // The lead's name as the platform lists it, else its id.
        QString leadName;
        // Clears the board's chosen run.
        std::function<void()> close;
    };

    explicit BoardTeamMessageBox(PlatformModel &platform, QWidget *parent = nullptr);
    ~BoardTeamMessageBox() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QString teamMessage() const;
    void setTeamMessage(const QString &message);
    [[nodiscard]] bool teamFocused() const;
    void setTeamFocused(bool focused);
    [[nodiscard]] const std::optional<QString> &teamOutcome() const { return m_teamOutcome; }
    void setTeamOutcome(std::optional<QString> outcome);

    // Sends the field's text, trimmed, to the agent `lead` and returns at once; blank text
    // starts nothing.
    void sendToTeam(const QString &lead);
    // The close button and Escape: the chosen run goes, the focus and the line with it.
    void closeBox();

    [[nodiscard]] BoardMessageField &field() const { return *m_field; }
    [[nodiscard]] KitButton &sendButton() const { return *m_send; }
    [[nodiscard]] KitIconButton &closeButton() const { return *m_close; }
    [[nodiscard]] QLabel &outcomeLabel() const { return *m_outcome; }

Q_SIGNALS:
    void teamOutcomeChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    static QCoro::Task<void> run(QPointer<BoardTeamMessageBox> self, QString lead, QString text, QString name,
        QPointer<PlatformModel> platform);
    void followText();
    void sendToLead();

    QPointer<PlatformModel> m_platform;
    Props m_props;
    std::optional<QString> m_teamOutcome;
    BoardMessageField *m_field = nullptr;
    KitButton *m_send = nullptr;
    KitIconButton *m_close = nullptr;
    QLabel *m_outcome = nullptr;
    std::unique_ptr<BlurredShadow> m_shadow;
};

} // namespace quenby
