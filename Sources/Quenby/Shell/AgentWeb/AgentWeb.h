#pragma once

#include "Board/BrowserAddress.h"
#include "Board/PlatformPort.h"
#include "Pods/CloudForwardedPort.h"

#include <QFuture>
#include <QFutureInterface>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <stop_token>

namespace quenby {

class AgentPortForwarder;
class AgentWebs;
class LookUpBudget;
class PlatformModel;
class PreviewPage;

// The model of one web preview of an agent: the ports the agent's machine listens on, the
// forwarders of the ports it showed, its one web view and what that view may load, the
// address shown, and the one problem or note sentence. Main thread only.
//
// An agent's page never loads from the agent's own address: it loads from the loopback port
// of a forwarder while the bar shows "localhost:" and the agent's port, and a page may reach
// another port of the agent only when it is itself one of the agent's forwarded pages.
//
// A forwarded page is reached by its forward's own address alone (BrowserAddress::url), and
// only from the agent's own pages; this computer by any other name, spelled or resolved, is
// not the agent's, and the agent's pages send nothing to the person's other local services.
// The forwarder itself refuses a request for any other host, for the names the policy cannot
// see resolve (AgentPortRequestCheck).
//
// Names are looked up away from the main thread, within the preview's own share of the
// look-ups (AgentWebs::lookUps), and their answers kept for the last `namesKept` names; the
// name of an address the person went to goes before every name the page asked for. Until
// a name has answered, the requests whose fate its answer decides are refused: a navigation of
// the main frame (or a new window) is asked again once it answers, as the page that asked it,
// and only while that page is still in view; a page still loading when its requests were held
// is loaded once more, once for each navigation the person made. The engine looks names up
// again for itself, so what it really connects to is judged where it connects: every
// connection it makes goes through PreviewTunnels, which never reach this computer by a name
// and reach none of its services but the forwards.
//
// Made and ended by AgentWebs (the registry of previews); every published value has a change
// signal sent only when the value really changes, and `changed` follows any of them.
class AgentWeb final : public QObject
{
    Q_OBJECT

public:
    // The failure shown over the page; every problem this model sets offers a retry.
    struct Problem
    {
        QString words;
        bool retry = true;
        friend bool operator==(const Problem &, const Problem &) = default;
    };

    // How long an agent page's load failure waits for a refusal of the forwarder to explain it.
    static constexpr std::chrono::milliseconds failureGrace { 400 };
    // A preview's share of the name look-ups: running at once, and out at all (running or
    // waiting); a name past that is not asked, and its requests stay refused.
    static constexpr int namesRunning = 2;
    static constexpr int namesOutstanding = 64;
    // The answers kept, the latest names'; an older one is asked again when a request needs it.
    static constexpr int namesKept = 256;
    // Navigations held for their names at once; a newer one pushes the oldest out.
    static constexpr int heldNavigations = 8;

    ~AgentWeb() override;

    [[nodiscard]] const QUuid &card() const { return m_card; }
    [[nodiscard]] const QString &agent() const { return m_agent; }

    // ---- Published values -------------------------------------------------------------------

    [[nodiscard]] const QList<PlatformPort> &ports() const { return m_ports; }
    [[nodiscard]] bool asleep() const { return m_asleep; }
    [[nodiscard]] bool listing() const { return m_listing; }
    [[nodiscard]] const QString &address() const { return m_address; }
    [[nodiscard]] bool opened() const { return m_opened; }
    [[nodiscard]] const std::optional<Problem> &problem() const { return m_problem; }
    [[nodiscard]] const std::optional<QString> &note() const { return m_note; }
    // The bar clears the note while the person types.
    void setNote(std::optional<QString> note);
    [[nodiscard]] bool canGoBack() const { return m_canGoBack; }
    [[nodiscard]] bool canGoForward() const { return m_canGoForward; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] const QList<CloudForwardedPort> &forwards() const { return m_forwards; }
    [[nodiscard]] bool listed() const { return m_listed; }
    // Whether a name look-up is still out.
    [[nodiscard]] bool lookingUp() const { return !m_lookingUp.isEmpty(); }

    // ---- The web view -----------------------------------------------------------------------

    // The web view when it has been made; the bar goes back and forward on it and reads its
    // address.
    [[nodiscard]] PreviewPage *page() const { return m_page.get(); }
    // The web view, made on first use; null when this build has no web engine.
    PreviewPage *webView();
    // Why no web view will show a page here although an engine is installed; none otherwise.
    [[nodiscard]] std::optional<QString> pagesRefused() const;

    // ---- Operations -------------------------------------------------------------------------

    // Opens the last address of this preview, or the agent's usual port; acts once.
    [[nodiscard]] QCoro::Task<void> start();
    // Lists the agent's ports; one listing at a time.
    [[nodiscard]] QCoro::Task<void> refresh();
    [[nodiscard]] QCoro::Task<void> go(BrowserAddress address);
    // Opens the asked address again after a problem or before any load, else reloads the page.
    [[nodiscard]] QCoro::Task<void> reload();
    [[nodiscard]] QCoro::Task<void> retry();
    // The bar's back and forward, on the web view.
    void back();
    void forward();
    // Ends every forwarder and opening, stops loading and stops following the web view. A
    // stopped model is not used again.
    void stop();

Q_SIGNALS:
    void portsChanged();
    void asleepChanged();
    void listingChanged();
    void addressChanged();
    void openedChanged();
    void problemChanged();
    void noteChanged();
    void canGoBackChanged();
    void canGoForwardChanged();
    void loadingChanged();
    void forwardsChanged();
    void listedChanged();
    // After any of the above.
    void changed();

private:
    friend class AgentWebs;

    struct Opening
    {
        QFuture<std::optional<CloudForwardedPort>> answer;
        std::shared_ptr<std::stop_source> stop;
    };

    // A navigation of the main frame or a new window waiting for a name: the page that asked
    // for it, and whether that was one of the agent's pages, as it stood when it asked.
    struct HeldNavigation
    {
        QUrl url;
        std::optional<QUrl> page;
        bool fromAgentPage = false;
    };

    AgentWeb(AgentWebs &registry, QUuid card, QString agent, PlatformModel &platform);

    template<typename T> void publish(T &field, T value, void (AgentWeb::*signal)());

    void setProblem(std::optional<QString> words);
    void moved(std::optional<QUrl> url);
    void remember();
    void load(const QUrl &url);
    [[nodiscard]] QCoro::Task<std::optional<CloudForwardedPort>> forward(int port);
    static QCoro::Task<void> runOpening(QPointer<AgentWeb> self, std::shared_ptr<AgentPortForwarder> forwarder,
        int port, std::shared_ptr<std::stop_source> stop, QFutureInterface<std::optional<CloudForwardedPort>> promise);
    void refused(int port, const QString &code);
    // True lets the web view perform the navigation.
    [[nodiscard]] bool decide(const QUrl &url, bool isMainFrame);
    void openWindow(const QUrl &url);
    // Opens `url` as the page at `page` asked for it; held again while a name is unanswered.
    void openAs(const QUrl &url, const std::optional<QUrl> &page, bool fromAgentPage);
    void hold(HeldNavigation navigation);
    void keepAnswer(const QString &name, const QList<QHostAddress> &addresses);
    [[nodiscard]] bool fetches(const QUrl &url, const QUrl &page);
    // Something the page in view asked for waits on a name: if it is still loading, it loads
    // again once every name has answered.
    void loadAgainAfterAnswers();
    // The policy for a request, by the answers so far.
    [[nodiscard]] bool fetchAllowed(const QUrl &url, const QUrl &page);
    // What names stand for, from the answers so far; a name not answered yet stands for
    // nothing, is noted in m_unanswered and is looked up.
    [[nodiscard]] BrowserAddress::Resolver resolver();
    // The resolver for a navigation to `url`, where the answer can change the policy: from an
    // agent's page, or to a forwarded port. Empty elsewhere, so that outside pages wait on no
    // lookup of ours.
    [[nodiscard]] BrowserAddress::Resolver resolverFor(const QUrl &url, bool fromAgentPage);
    void lookUp(const QString &name);
    void answered(const QString &name, const std::optional<QList<QHostAddress>> &addresses);
    void failed(QString domain, int code, QString text);
    static QCoro::Task<void> waitThenFail(QPointer<AgentWeb> self, QString words, qint64 request);
    void follow(BrowserAddress::AgentPort address);

    AgentWebs &m_registry;
    QUuid m_card;
    QString m_agent;
    QPointer<PlatformModel> m_platform;

    QList<PlatformPort> m_ports;
    bool m_asleep = false;
    bool m_listing = false;
    QString m_address;
    bool m_opened = false;
    std::optional<Problem> m_problem;
    std::optional<QString> m_note;
    bool m_canGoBack = false;
    bool m_canGoForward = false;
    bool m_loading = false;
    QList<CloudForwardedPort> m_forwards;
    QMap<int, std::shared_ptr<AgentPortForwarder>> m_forwarders;
    QMap<int, Opening> m_opening;
    std::optional<int> m_shownPort;
    std::optional<BrowserAddress> m_asked;
    bool m_started = false;
    qint64 m_request = 0;
    std::unique_ptr<PreviewPage> m_page;
    QList<QMetaObject::Connection> m_observations;
    bool m_listed = false;
    std::unique_ptr<LookUpBudget> m_lookUps;
    // The host of the outside address the person last went to; its look-ups go first.
    QString m_personHost;
    QHash<QString, QList<QHostAddress>> m_resolved;
    // The names of m_resolved, the oldest answer first.
    QList<QString> m_resolvedOrder;
    // Names asked and not answered yet, and those the check being made needed.
    QSet<QString> m_lookingUp;
    QSet<QString> m_unanswered;
    // Navigations of the main frame and new windows held for an answer, asked again after it.
    QList<HeldNavigation> m_held;
    // Navigations the person made (an address gone to, a reload, back or forward), and the
    // one after which a page was last loaded again for its names.
    qint64 m_navigations = 0;
    std::optional<qint64> m_loadedAgainFor;
    // A request of a page still loading was held: that page, the one in view then, loads again
    // once all have answered. Its address, not the engine's reload: a page whose load has not
    // yet committed in the engine's history sends its first requests too, and a reload would
    // load the page before it instead.
    std::optional<QUrl> m_reloadAfterAnswers;
};

} // namespace quenby
