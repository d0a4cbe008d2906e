#pragma once

#include "Agentd/FolderGrant.h"
#include "Agentd/PlatformDevice.h"
#include "Board/BoardCardBody.h"
#include "Board/BoardCardState.h"
#include "Credentials/ConnectRuntime.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Chat/ConnectActions.h"
#include "Shell/Chat/ConversationStyle.h"

#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace quenby {

class CardPanel;
class ChatDictation;
class ChatFade;
class ConversationStore;
class ConversationThread;
class DashedRule;
class EndedReplyBar;
class PlatformModel;
class ReplyBox;
class SecondTicker;
class ThisMacModel;
struct PlatformNotice;

// The conversation area of one agent, on its page or as a board card's body. On the page:
// the agent's notice banners over a dashed rule when it has any, then its conversation thread
// with the reply box floating at the bottom, or, while the agent cannot talk, one centred
// sentence that says why. On a card: the card panel with the reply box under it.
//
// It keeps two pieces of view state, both forceable from outside: the reply box's measured
// height (the thread keeps its last row above the box) and the runtime whose connect sheet is
// open. Everything else is read afresh from the platform model, the agent's store and This
// Computer on every change. It records dismissed notices in the platform model and its
// defaults, and hands the runtime connect flow to the thread's not-connected rows.
class AgentChatView final : public QWidget
{
    Q_OBJECT

public:
    // A board card's state, body and actions.
    struct Card
    {
        BoardCardState state;
        BoardCardBody body;
        std::function<void(BoardCardState::Action)> act;
        // Opens the agent's page.
        std::function<void()> open;
    };

    struct Props
    {
        QString id;
        // Observed: the agent's record, the devices, the notice dismissals and the defaults.
        PlatformModel *model = nullptr;
        ConversationStyle style;
        // The agent's shared store, from the registry; this view never makes one.
        std::shared_ptr<ConversationStore> store;
        // Observed: this computer's device id and folder grants; a folder is confirmed
        // through it.
        ThisMacModel *thisMac = nullptr;
        // The host's failure sentence, shown under the state sentence.
        std::optional<QString> failure;
        // The host's news (what an action that worked did), shown where a failure would be,
        // in the plain words' colour; a failure goes before it.
        std::optional<QString> news;
        // Present on a board card.
        std::optional<Card> card;
        // Board tasks waiting for the agent (0 on the page).
        qint64 waiting = 0;
        // The height of the host's header lying over the view's top.
        double topInset = 0;
        // Render overrides: a fixed time, the saved date of the agent's last version.
        std::optional<QDateTime> now;
        std::optional<QDateTime> lastSaved;
        // Render overrides of the reply box: listening at this level, the pointer on the
        // microphone.
        std::optional<double> listeningSeed;
        bool micHovered = false;
        // On the page of an ended agent, in place of the reply box: starts it again where it
        // was (false) or in the cloud (true). Empty offers no start.
        std::function<void(bool cloud)> startEnded;
        // A start of the ended agent is under way.
        bool startingEnded = false;
        // The last start was refused for a reason a start in the cloud avoids.
        bool offersCloudStart = false;
    };

    // What the notice banners are drawn from, and what they call back.
    struct BannerInputs
    {
        PlatformAgent agent;
        QList<PlatformDevice> devices;
        std::optional<QString> thisDevice;
        QList<FolderGrant> grants;
        QSet<QDateTime> dismissed;
        // Records a notice as set aside.
        std::function<void(const PlatformNotice &)> dismiss;
        // Confirms a folder grant by its id; answers none, or the sentence to show.
        std::function<QCoro::Task<std::optional<QString>>(QString)> confirm;
    };

    struct Services
    {
        // Draws the notice banners: given the inputs, the banners made last time (to update
        // in place; null the first time) and the parent. Empty shows no banners.
        std::function<QWidget *(const BannerInputs &, QWidget *reuse, QWidget *parent)> banners;
        // The runtime connect sheet for a runtime, over this view: `connected` once the runtime
        // is connected, `close` when the sheet goes. Empty hosts no connect sheet.
        std::function<QWidget *(
            ConnectRuntime runtime, std::function<void()> connected, std::function<void()> close, QWidget *parent)>
            connectSheet;
        // The application's dictation owner; none shows no microphone.
        ChatDictation *dictation = nullptr;
        // The beat of working lines and live metrics; none takes the shared one.
        std::shared_ptr<SecondTicker> ticker;
    };

    // The reply box's height before it was first measured.
    static constexpr double firstReplyHeight = 96;
    // The widest the page's reply box grows when the style sets no limit.
    static constexpr double replyWidth = 760;
    static constexpr double sentenceWidth = 460;
    static constexpr int bannerSide = 28;
    static constexpr int bannerGap = 12;
    static constexpr int topFade = 26;
    static constexpr int bottomFade = 30;
    static constexpr QStringView unlisted = u"This agent isn't on this account any more.";

    AgentChatView(Props props, Services services, QWidget *parent = nullptr);
    explicit AgentChatView(Props props, QWidget *parent = nullptr);
    ~AgentChatView() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // ---- View state ------------------------------------------------------------------------

    [[nodiscard]] double replyHeight() const { return m_replyHeight; }
    void setReplyHeight(double height);
    [[nodiscard]] const std::optional<ConnectRuntime> &connecting() const { return m_connecting; }
    void setConnecting(std::optional<ConnectRuntime> runtime);

    // ---- What is drawn -----------------------------------------------------------------------

    // The model's record of the agent; none once the account no longer lists it.
    [[nodiscard]] std::optional<PlatformAgent> agent() const;
    // A notice to show, or the disk of the agent's computer nearly full.
    [[nodiscard]] static bool hasBanners(
        const PlatformAgent &agent, const QList<PlatformDevice> &devices, const QSet<QDateTime> &dismissed);
    // Why an agent that cannot talk shows no conversation.
    [[nodiscard]] static QString sentence(const std::optional<PlatformAgent> &agent);
    // The page layout: no card, or a style with the page's footer.
    [[nodiscard]] bool pageLayout() const;
    // The page shows the conversation (else the state sentence).
    [[nodiscard]] bool showsConversation() const;
    [[nodiscard]] bool showsBanners() const;
    // Card layout: the panel asks for an approval, so the reply box steps aside.
    [[nodiscard]] bool asking() const;
    // The hooks the thread's not-connected rows use.
    [[nodiscard]] ConnectActions connectActions();

    // Sets a notice aside for the agent, in the model and in its defaults; a notice without a
    // time cannot be.
    void dismiss(const PlatformNotice &notice);
    // Sends the conversation's last prompt again; nothing without one.
    void tryAgain();

    // The pieces, for tests: null while not on show.
    [[nodiscard]] ConversationThread *thread() const;
    [[nodiscard]] ReplyBox *replyBox() const;
    // What an ended agent's page shows where the reply box was.
    [[nodiscard]] EndedReplyBar *endedBar() const;
    [[nodiscard]] CardPanel *cardPanel() const;
    [[nodiscard]] QWidget *banners() const;
    [[nodiscard]] DashedRule *bannerRule() const;
    [[nodiscard]] QLabel *sentenceLabel() const;
    // The failure text on show: under the state sentence, or over the conversation above the
    // reply box.
    [[nodiscard]] QLabel *failureLabel() const;
    [[nodiscard]] ChatFade *topFadeLayer() const;
    [[nodiscard]] ChatFade *bottomFadeLayer() const;
    [[nodiscard]] QWidget *connectSheet() const { return m_sheet; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void observe();
    void refresh();
    void refreshPage(const std::optional<PlatformAgent> &agent);
    void refreshCard(const std::optional<PlatformAgent> &agent);
    void refreshEnded(const std::optional<PlatformAgent> &agent);
    void refreshSheet();
    void place();
    void placePage();
    void placeCard();
    void measureReply(int width);
    [[nodiscard]] std::optional<QString> thisDevice() const;
    [[nodiscard]] BannerInputs bannerInputs(const PlatformAgent &agent);

    // Confirms the grant on this computer, then reads the platform again so the agent's
    // notice and state follow.
    static QCoro::Task<std::optional<QString>> confirmIn(
        QPointer<ThisMacModel> thisMac, QPointer<PlatformModel> model, QString grant);

    Props m_props;
    Services m_services;
    double m_replyHeight = firstReplyHeight;
    std::optional<ConnectRuntime> m_connecting;
    QList<QMetaObject::Connection> m_watch;
    // The revision of this computer's grants as last drawn: its model announces many changes
    // that are not theirs.
    quint64 m_grants = 0;
    bool m_placing = false;

    // Page.
    QWidget *m_banners = nullptr;
    DashedRule *m_rule = nullptr;
    ConversationThread *m_thread = nullptr;
    ChatFade *m_topFade = nullptr;
    ChatFade *m_bottomFade = nullptr;
    ReplyBox *m_reply = nullptr;
    EndedReplyBar *m_ended = nullptr;
    QWidget *m_sentenceBox = nullptr;
    QLabel *m_sentence = nullptr;
    QLabel *m_failure = nullptr;
    // The failure text over the conversation, above the reply box.
    QLabel *m_note = nullptr;
    // Card.
    CardPanel *m_panel = nullptr;
    ReplyBox *m_cardReply = nullptr;
    // Over either.
    QWidget *m_sheet = nullptr;
    std::optional<ConnectRuntime> m_sheetFor;
};

} // namespace quenby
