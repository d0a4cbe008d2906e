#pragma once

#include "Conversation/ConversationCommand.h"
#include "Shell/Chat/ConversationStyle.h"
#include "Shell/Chat/Reply/ReplyTextView.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringView>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;

namespace quenby {

class BlurredShadow;
class ChatDictation;
class ConversationStore;
class KitFade;
class ReplyBoxField;
class ReplyCommandList;
class ReplyLineText;
class ReplyQueuedRows;
class ReplySpeechFollower;

// The composer under an agent's conversation: the person types a prompt, picks one of the
// agent's slash commands, sees and takes back prompts queued while a turn runs, reads why
// the last send failed, stops a running turn and dictates into the box. It works entirely
// through the agent's ConversationStore: the text typed is the store's draft, so it outlives
// the box and is kept per agent. Three layouts follow the style: the page (`footer`), the
// board card (`relaid`) and the plain one of the self-check renders (neither).
//
// The box decides what Return, Escape and the list keys mean; the pieces it is made of only
// show state and report presses. Main thread only.
class ReplyBox final : public QWidget
{
    Q_OBJECT

public:
    enum class Layout { page, card, plain };

    struct Props
    {
        std::shared_ptr<ConversationStore> store;
        ConversationStyle style;
        // The agent's shown name (placeholder, not-connected sentence).
        QString agentName;
        // The caller's verdict that the agent can talk now.
        bool running = false;
        // What the page layout's hint line says.
        QString hint;
        // The application's dictation owner; none shows no microphone.
        ChatDictation *dictation = nullptr;
        // Renders: draw the listening state at this level without any dictation.
        std::optional<double> listeningSeed;
        // Renders: draw the microphone as if the pointer were over it.
        bool micHovered = false;
    };

    // The box's own state, all of it; forced from outside by tests and renders.
    struct State
    {
        // The highlighted row of the command list.
        int highlighted = 0;
        // The text field's measured height, as the field reported it.
        qreal height = 30;
        bool focused = false;
        // Raised whenever the box wants the text field focused.
        int focusRequest = 0;
        // This box's identity as a dictation target.
        QUuid speech = QUuid::createUuid();
        // The dictation owner names this box as the target of the running dictation.
        bool listening = false;
        // The draft as it was when this box started dictating.
        QString written;
        // The person asked the running dictation to end (stop or send).
        bool finishing = false;
        // Send the draft once the dictation has ended.
        bool sendHeard = false;
        // Drop what was heard and put `written` back once the dictation has ended.
        bool dropHeard = false;
        std::optional<QString> speechFailure;
    };

    explicit ReplyBox(Props props, QWidget *parent = nullptr);
    ~ReplyBox() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    [[nodiscard]] const State &state() const { return m_state; }
    void setState(State state);

    // ---- What the box derives from the store --------------------------------------------

    [[nodiscard]] Layout form() const;
    // A dictation owner, a conversation not held by the terminal, and an agent that can talk.
    [[nodiscard]] bool showsMic() const;
    [[nodiscard]] bool turnRunning() const;
    // The slash commands for the draft: none once it holds a space or line break.
    [[nodiscard]] QList<ConversationCommand> commands() const;
    // The one sentence of the failure line: the dictation's, the last send's, or the
    // conversation's refusal (a "turn_running" one only while nothing waits).
    [[nodiscard]] std::optional<QString> failure() const;
    // Card and plain layouts: the command list, queued rows or a failure show above the field.
    [[nodiscard]] bool crowded() const;
    // The trimmed draft is not empty and a prompt may go now.
    [[nodiscard]] bool canSend() const;
    // The listening row shows: a dictation into this box runs, or a render asks for it.
    [[nodiscard]] bool listeningShown() const;

    // ---- Operations ---------------------------------------------------------------------

    // Return in the text field and the send buttons.
    void send();
    // Up, Down and Tab from the text field; whether the command list used the key.
    bool listKey(ReplyTextView::ListKey key);
    // Starts dictating into this box (the microphone).
    void listen();
    // The dictation owner's target box changed.
    void heardBox(std::optional<QUuid> box);
    // Sets the draft unless it already holds exactly `text`.
    void write(const QString &text);

    // The hint line's text for `hint`: what follows the keys and " · " when the hint begins
    // with them, its first letter upper-cased; the keys themselves when nothing is left.
    [[nodiscard]] static QString place(const QString &hint);

    // The keys the hint line names.
    static constexpr QStringView keys = u"Return sends \u00b7 Shift+Return for a new line \u00b7 / for its commands";
    // Builds of the box's content while the canvas probes are on (the dictation self-check
    // counts them while the box listens).
    [[nodiscard]] static int draws();

    // The pieces, for tests.
    [[nodiscard]] ReplyTextView *textView() const;
    [[nodiscard]] ReplyCommandList *commandList() const { return m_commands; }
    [[nodiscard]] ReplyQueuedRows *queuedRows() const { return m_queued; }
    [[nodiscard]] QLabel *failureLine() const { return m_failure; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void attachStore();
    void followDictation();
    void draftChanged();
    void refresh();
    void heard(const QString &text);
    void cancelListening();
    void stopListening();
    void sendListening();
    [[nodiscard]] std::optional<ConversationCommand> chosenCommand() const;
    [[nodiscard]] bool quiet() const;
    [[nodiscard]] int commandLimit() const;
    [[nodiscard]] bool heldByTerminal() const;
    // Side insets that keep the column within the style's widest width, centred.
    void applyFrame();

    Props m_props;
    State m_state;
    QPointer<ChatDictation> m_dictation;
    QList<QMetaObject::Connection> m_storeWatch;
    QWidget *m_column = nullptr;
    ReplyCommandList *m_commands = nullptr;
    ReplyQueuedRows *m_queued = nullptr;
    QLabel *m_failure = nullptr;
    ReplyBoxField *m_field = nullptr;
    QWidget *m_hint = nullptr;
    ReplyLineText *m_hintText = nullptr;
    ReplyLineText *m_hintContext = nullptr;
    ReplySpeechFollower *m_follower = nullptr;
    std::unique_ptr<KitFade> m_focusFade;
    std::unique_ptr<BlurredShadow> m_shadow;
    bool m_refreshing = false;
};

} // namespace quenby
