#pragma once

#include "Board/MultiSend.h"
#include "Platform/PlatformAgent.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <utility>

class QLabel;

namespace quenby {

class BlurredShadow;
class BoardMessageField;
class KitButton;
class PlatformModel;

// One message to every selected agent of a board: a row with the recipients ("TO ADA", "TO 3
// AGENTS"), the one-line field and the send button, and under it the line that says how the
// last send went. It keeps the field's text and that line itself, so hiding it (nothing
// selected) and showing it again finds both as they were.
//
// A send hands the text to each recipient's shared conversation store in turn, one after the
// other: as a new prompt when the conversation can take one, through the store's prompt (which
// queues it or hands it into the running turn) while the agent is busy, or not at all, with a
// reason. The task holds the composer weakly and writes the line only when every recipient was
// tried; it empties the field only when someone got the text and the field still holds it, so
// words typed while it ran are kept.
class BoardComposer final : public QWidget
{
    Q_OBJECT

public:
    // What one send did with each recipient, in recipient order.
    struct Delivery
    {
        QStringList sent;
        QStringList queued;
        QList<std::pair<QString, MultiSend::Skipped>> skipped;

        [[nodiscard]] bool reachedAnyone() const { return !sent.isEmpty() || !queued.isEmpty(); }
        [[nodiscard]] QString outcome() const { return MultiSend::outcome(sent, queued, skipped); }

        friend bool operator==(const Delivery &, const Delivery &) = default;
    };

    struct Props
    {
        // The selected agents in layout order, as the page last worked them out.
        QList<PlatformAgent> recipients;
    };

    explicit BoardComposer(PlatformModel &platform, QWidget *parent = nullptr);
    ~BoardComposer() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QString message() const;
    void setMessage(const QString &message);
    [[nodiscard]] const std::optional<QString> &sendOutcome() const { return m_sendOutcome; }
    void setSendOutcome(std::optional<QString> outcome);

    // Starts one send of the field's text, trimmed, to `agents` and returns at once; blank
    // text starts nothing. The outcome arrives later through sendOutcome().
    void sendToAll(const QList<PlatformAgent> &agents);
    // The send itself, recipient by recipient; `platform` finds each agent's store.
    [[nodiscard]] static QCoro::Task<Delivery> deliver(
        QList<PlatformAgent> agents, QString text, QPointer<PlatformModel> platform);

    [[nodiscard]] BoardMessageField &field() const { return *m_field; }
    [[nodiscard]] KitButton &sendButton() const { return *m_send; }
    [[nodiscard]] QLabel &toLabel() const { return *m_to; }
    [[nodiscard]] QLabel &outcomeLabel() const { return *m_outcome; }

Q_SIGNALS:
    void sendOutcomeChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QCoro::Task<void> run(
        QPointer<BoardComposer> self, QList<PlatformAgent> agents, QString text, QPointer<PlatformModel> platform);
    void followText();

    QPointer<PlatformModel> m_platform;
    Props m_props;
    std::optional<QString> m_sendOutcome;
    QLabel *m_to = nullptr;
    BoardMessageField *m_field = nullptr;
    KitButton *m_send = nullptr;
    QLabel *m_outcome = nullptr;
    std::unique_ptr<BlurredShadow> m_shadow;
};

} // namespace quenby
