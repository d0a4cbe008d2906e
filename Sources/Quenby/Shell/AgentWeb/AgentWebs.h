#pragma once

#include "Board/BrowserAddress.h"
#include "Shell/AgentWeb/PreviewPage.h"
#include "Support/Pause.h"

#include <QFuture>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class AgentPortForwarder;
class AgentWeb;
class LookUpBudget;
class PlanRefresh;
class PlatformModel;

// The previews of the process: one AgentWeb per agent page, kept with its last address for
// as long as the page is open, across redraws and tab switches. Made once at the composition
// root and handed to the web tabs; tests make their own. Main thread only.
class AgentWebs final : public QObject
{
    Q_OBJECT

public:
    using TokenSource = std::function<QCoro::Task<QString>()>;
    using ForwarderFactory = std::function<std::shared_ptr<AgentPortForwarder>(int remote, QUrl stream, TokenSource token)>;

    struct Services
    {
        // Makes each preview's web view; empty or answering null: no web view, still pages.
        PreviewPageFactory pages;
        // Why `pages` makes none although an engine is here, said where the page would be.
        std::optional<QString> pagesRefused;
        // The wait after an agent page failed to load; empty means pauseFor.
        Sleep sleep;
        // Hears every refusal's code; null means PlanRefresh::shared().
        PlanRefresh *planRefresh = nullptr;
        // Empty makes plain AgentPortForwarders.
        ForwarderFactory forwarders;
        // What names stand for, for the previews' policy; empty means the system's resolver.
        // It is called away from the main thread and may take as long as a name server does.
        BrowserAddress::Resolver resolve;
        // Hears the host of each outside address the person goes to in a preview, for the
        // tunnels to look it up before the names pages asked for; may be empty.
        std::function<void(const QString &host)> personAsked;
        // Hears the host of every request a preview's page makes, with the preview's card, and
        // each preview that closed: the tunnels look a page's names up within its preview's
        // own share. Either may be empty.
        std::function<void(const QString &preview, const QString &host)> pageAsked;
        std::function<void(const QString &preview)> previewGone;
    };

    explicit AgentWebs(QObject *parent = nullptr);
    explicit AgentWebs(Services services, QObject *parent = nullptr);
    ~AgentWebs() override;

    // The model of that agent's page with that key, the same object until the page is closed.
    // A saved address seeds a new preview's first address; a model already there ignores it.
    // Why no preview shows a page here, when the engine may not run; none otherwise.
    [[nodiscard]] const std::optional<QString> &pagesRefused() const { return m_services.pagesRefused; }

    AgentWeb *model(const QString &agentPage, const QString &key, PlatformModel &platform,
        const std::optional<QString> &address);
    // Stops and forgets the page's model and its remembered address; an unknown page does
    // nothing. The model itself goes once the event loop next runs, so a view drawing it in
    // this turn still can; views hold it weakly.
    void closePage(const QString &agent, const QString &key);

    // The last address shown in a preview; empty when none is kept.
    [[nodiscard]] QString address(const QUuid &card) const;
    void setAddress(const QUuid &card, const QString &address);
    // The live model of a preview; null when there is none.
    [[nodiscard]] AgentWeb *card(const QUuid &card) const;

    // "Version/" + the version + " Safari/605.1.15": what every preview's user agent ends with,
    // so that pages serve the same content they serve the desktop browser the name claims.
    [[nodiscard]] static QString safariName();

    // ---- For the models -----------------------------------------------------------------------

    [[nodiscard]] std::unique_ptr<PreviewPage> makePage() const;
    [[nodiscard]] QCoro::Task<void> pause(std::chrono::milliseconds duration) const;
    [[nodiscard]] PlanRefresh &planRefresh() const;
    [[nodiscard]] std::shared_ptr<AgentPortForwarder> makeForwarder(int remote, QUrl stream, TokenSource token) const;
    // A preview's own share of the name look-ups, on worker threads: the web view asks its
    // policy on the main thread, and a name server that never answers would stop the whole
    // application; a page that asks for many such names holds only its own preview's share.
    [[nodiscard]] std::unique_ptr<LookUpBudget> lookUps() const;
    // The person went to an address of `host` in a preview.
    void personAsked(const QString &host) const;
    // The page of the preview at `card` asked for an address of `host`.
    void pageAsked(const QUuid &card, const QString &host) const;

private:
    static QString pageKey(const QString &agent, const QString &key);

    Services m_services;
    QHash<QUuid, QPointer<AgentWeb>> m_cards;
    QHash<QUuid, QString> m_addresses;
    QHash<QString, QUuid> m_pages;
};

} // namespace quenby
