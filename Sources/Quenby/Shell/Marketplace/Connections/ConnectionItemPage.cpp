/*
 * Shows one connection, opened from a catalog entry or by its library id, and runs the operations
 * on it. load() fills m_state in steps and calls draw() as answers arrive. draw() computes a
 * string key for the header, the side and the main column and rebuilds a part when its key differs
 * from the stored one, while follow() adjusts widgets in place so that typing keeps its field.
 * Most operations are split in two: a plain method checks and sets the state, then a coroutine
 * calls the platform, stores the failure text and draws again. Those coroutines hold QPointers to
 * the page and the platform, as either can be gone after an await.
 */
#include "Shell/Marketplace/Connections/ConnectionItemPage.h"

#include "Shell/Marketplace/Connections/CatalogFixedInputs.h"
#include "Shell/Marketplace/Connections/ConnectionMainColumn.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/CloudHTTPClient.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/LibraryEndpoints.h"
#include "Library/LibraryViews.h"
#include "Library/LibraryWords.h"
#include "Library/McpCatalog.h"
#include "Library/McpSignIn.h"
#include "Library/McpToolEndpoints.h"
#include "Library/McpToolFilter.h"
#include "Platform/PlatformCredential.h"
#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMenuField.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/SymbolImage.h"
#include "Shell/Library/LibraryShareSoon.h"
#include "Shell/Marketplace/Connections/ConnectionStateBox.h"
#include "Shell/Marketplace/Kit/FactLink.h"
#include "Shell/Marketplace/Kit/FactsBox.h"
#include "Shell/Marketplace/Kit/ItemHeader.h"
#include "Shell/Marketplace/Kit/ItemSideParts.h"
#include "Shell/Marketplace/Kit/MarketItemFrame.h"
#include "Shell/Marketplace/Kit/MarketTile.h"
#include "Shell/Marketplace/Kit/PublisherLine.h"
#include "Shell/Marketplace/Kit/SideBox.h"
#include "Shell/Marketplace/Kit/StepTitle.h"
#include "Shell/Marketplace/Kit/UseItIn.h"
#include "Shell/Marketplace/Kit/WideButton.h"
#include "Shell/Marketplace/Renders/MarketplaceRenderTools.h"
#include "Shell/Marketplace/Store/MarketStore.h"
#include "Shell/Models/PlatformModel.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <QCoroTask>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The header's "Recommended" mark: the star and the word, painted by the mark itself so the
// star stays out of the accessibility tree.
class RecommendedMark final : public QWidget
{
public:
    static constexpr qreal starSide = 12;
    static constexpr int gap = 5;

    RecommendedMark()
    {
        // Set on the widget itself, because sizeHint() measures with fontMetrics() and the painter
        // starts out with the widget's font. With two different fonts the word could be cut off.
        setFont(WorkspaceFont::font(12));
        KitAccessibility::text(*this);
        KitIdentity::set(*this, u"item-recommended"_s, words());
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    [[nodiscard]] static QString words() { return u"Recommended"_s; }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics = fontMetrics();
        // Star, gap, word and one spare pixel: a word 70 px wide gives 12 + 5 + 70 + 1 = 88.
        return { int(starSide) + gap + metrics.horizontalAdvance(words()) + 1,
            std::max(int(starSide), metrics.height()) };
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor color = WorkspaceTheme::secondary();
        // starSide is a qreal, so the division keeps halves: at a height of 17 the star starts at
        // 2.5.
        SymbolImage::paint(painter, u"star"_s, QRectF(0, (height() - starSide) / 2, starSide, starSide), color);
        painter.setPen(color);
        painter.drawText(QRect(int(starSide) + gap, 0, width() - int(starSide) - gap, height()),
            Qt::AlignLeft | Qt::AlignVCenter, words());
    }
};

// Makes a rule one pixel high. The margin goes both over and under it, so 2 gives 2 + 1 + 2 = 5
// px, and 0 returns the bare bar without a holder.
QWidget *itemDivider(int above)
{
    auto *bar = new QWidget;
    bar->setFixedHeight(1);
    bar->setAutoFillBackground(true);
    KitText::follow(*bar, QPalette::Window, &WorkspaceTheme::line);
    if (above == 0)
        return bar;
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, above, 0, above);
    column->addWidget(bar);
    return holder;
}

std::optional<QString> itemTaskFailure(const std::exception &error, const QString &fallback)
{
    // A CloudFailure has its own text for the user. Another exception gets the fallback, so its
    // technical message does not reach the page.
    if (const auto *cloud = dynamic_cast<const CloudFailure *>(&error))
        return cloud->userText();
    return fallback;
}

bool itemRunsRemote(const PlatformMcp &mcp)
{
    return std::holds_alternative<PlatformMcp::Run::Remote>(mcp.run.value);
}

// The value key of a catalog input: its kind word, a colon and its name.
QString itemValueKey(const McpCatalogField &field)
{
    // Reading, writing and emptying an input's value all go through this key, so it has to be
    // built in one place. With the kind in it, two inputs of the same name but different kinds
    // stay apart.
    return McpCatalogField::rawValue(field.kind) + u':' + field.name;
}

} // namespace

ConnectionItemPage::Item ConnectionItemPage::Item::catalog(McpCatalogEntry entry, std::optional<QString> category)
{
    // Each of the two factories sets one optional and leaves the other empty; the page tells its
    // two forms apart by which one is set.
    Item made;
    made.fromCatalog = Catalog { std::move(entry), std::move(category) };
    return made;
}

ConnectionItemPage::Item ConnectionItemPage::Item::library(QString id)
{
    Item made;
    made.libraryId = std::move(id);
    return made;
}

QUrl ConnectionItemPage::defaultRegistry()
{
    return QUrl(u"https://registry.modelcontextprotocol.io"_s);
}

ConnectionItemPage::ConnectionItemPage(Props props, QWidget *parent)
    : MarketItemPage(u"connection-page"_s, parent)
    , m_props(std::move(props))
{
    // A catalog item brings its entry along, so the first draw already has a title. A library item
    // starts without one, and load() may find it later.
    if (m_props.item.fromCatalog)
        m_state.entry = m_props.item.fromCatalog->entry;
    // The frame has to exist before the draw() below, which fills it.
    makeFrame(
        trail(),
        [this] {
            if (m_props.back)
                m_props.back();
        },
        Qt::ScrollBarAsNeeded);
    if (PlatformModel *platform = m_props.platform) {
        // Each of these signals leads to a full draw(), which leaves a part alone when its key has
        // not changed. With the page as context object, Qt drops the connections when the page is
        // destroyed.
        for (auto signal :
            { &PlatformModel::mcpsChanged, &PlatformModel::credentialsChanged, &PlatformModel::signInStatesChanged,
                &PlatformModel::profileDocumentsChanged, &PlatformModel::agentsChanged, &PlatformModel::keysChanged })
            QObject::connect(platform, signal, this, [this] { draw(); });
    }
    draw();
}

ConnectionItemPage::~ConnectionItemPage() = default;

// ---- Derived values ---------------------------------------------------------------------------

std::optional<PlatformMcp> ConnectionItemPage::owned() const
{
    // Looks the connection up afresh on each call, so the result follows the platform's list, and
    // returns a copy. The order counts: a given library id, then the id added from this page, and
    // last the registry name of the catalog entry.
    if (!m_props.platform)
        return std::nullopt;
    const QList<PlatformMcp> &mcps = m_props.platform->mcps();
    const auto first = [&](auto matches) -> std::optional<PlatformMcp> {
        for (const PlatformMcp &mcp : mcps) {
            if (matches(mcp))
                return mcp;
        }
        return std::nullopt;
    };
    if (m_props.item.libraryId)
        return first([&](const PlatformMcp &mcp) { return mcp.id == *m_props.item.libraryId; });
    // Once this page has added a connection its id decides, which still finds the right one when
    // several share a registry name.
    if (m_state.added)
        return first([&](const PlatformMcp &mcp) { return mcp.id == *m_state.added; });
    if (!m_props.item.fromCatalog)
        return std::nullopt;
    const QString name = m_props.item.fromCatalog->entry.name;
    return first([&](const PlatformMcp &mcp) {
        const std::optional<PlatformMcp::RegistrySource> source = mcp.registrySource();
        return source && source->name == name;
    });
}

bool ConnectionItemPage::getting() const
{
    if (m_props.item.libraryId)
        return false;
    // An added id keeps the page in its get form. connect() saves the connection before the
    // sign-in, so owned() already finds it while the profiles are still to be chosen.
    return m_state.added.has_value() || !owned().has_value();
}

QString ConnectionItemPage::title() const
{
    // The title in the library goes before the one in the catalog; with neither known yet the
    // title is empty.
    if (const std::optional<PlatformMcp> mcp = owned())
        return mcp->title;
    if (m_state.entry)
        return m_state.entry->displayTitle();
    return {};
}

QStringList ConnectionItemPage::trail() const
{
    if (m_props.item.libraryId)
        return LibraryViews::crumbs(Marketplace::Tab::library, std::nullopt, title());
    // A catalog page has two or three crumbs: the explore tab, the category if the item came with
    // one, and the title.
    QStringList made { Marketplace::words(Marketplace::Tab::explore) };
    if (m_props.item.fromCatalog && m_props.item.fromCatalog->category)
        made.append(*m_props.item.fromCatalog->category);
    made.append(title());
    return made;
}

QString ConnectionItemPage::runKind() const
{
    // The library copy decides if it is an npm or PyPI package. Otherwise the pick does, and npm
    // is the answer when there is no PyPI pick, so the result means something just for a server
    // that is not remote.
    if (const std::optional<PlatformMcp> mcp = owned()) {
        if (std::holds_alternative<PlatformMcp::Run::Npm>(mcp->run.value))
            return u"npm"_s;
        if (std::holds_alternative<PlatformMcp::Run::Pypi>(mcp->run.value))
            return u"PyPI"_s;
    }
    return m_state.pick && m_state.pick->way == McpDraft::Kind::pypi ? u"PyPI"_s : u"npm"_s;
}

QList<CardStats::Fact> ConnectionItemPage::metaStats() const
{
    bool remote = false;
    // The saved connection says where it runs, and the pick stands in until there is one. With
    // neither, remote stays false.
    if (const std::optional<PlatformMcp> mcp = owned())
        remote = itemRunsRemote(*mcp);
    else
        remote = m_state.pick && m_state.pick->way == McpDraft::Kind::remote;
    QList<CardStats::Fact> parts;
    if (remote)
        parts.append({ KitGlyph::globe, u"Remote"_s, false });
    else
        parts.append({ KitGlyph::mac, u"On the machine"_s, false });
    if (m_state.entry) {
        if (const std::optional<QString> words = Marketplace::signInWords(*m_state.entry, m_state.server))
            parts.append({ KitGlyph::credentials, *words, false });
    }
    return parts;
}

bool ConnectionItemPage::connects() const
{
    // Decides whether step one is a browser sign-in or a set of fields. The pick must be one that
    // might sign in, must yield a connection, and that connection must run remotely over
    // streamable-http; a remote server with another transport gets the fields.
    if (!m_state.pick || !m_state.pick->mightSignIn())
        return false;
    const std::optional<PlatformMcp> mcp = m_state.pick->mcp();
    if (!mcp)
        return false;
    const auto *remote = std::get_if<PlatformMcp::Run::Remote>(&mcp->run.value);
    return remote && remote->transport == u"streamable-http"_s;
}

bool ConnectionItemPage::stepOneDone() const
{
    // For a sign-in, done means that the connection is saved and its state is signedIn. Otherwise
    // the pick's canAdd() decides. follow() enables the Add button by this result.
    if (connects()) {
        const std::optional<PlatformMcp> mcp = owned();
        return mcp && m_props.platform
            && m_props.platform->marketState(*mcp).value == Marketplace::ConnectionState::Case::signedIn;
    }
    return m_state.pick && m_state.pick->canAdd();
}

bool ConnectionItemPage::hasStepOne() const
{
    return connects() || (m_state.pick && !m_state.pick->fields().isEmpty());
}

std::optional<PlatformMcp> ConnectionItemPage::limits() const
{
    // Stays empty in the get form, even when connect() has already saved a copy that owned() would
    // find.
    if (getting())
        return std::nullopt;
    return owned();
}

std::optional<QString> ConnectionItemPage::longAbout() const
{
    if (!m_state.server || !m_state.server->about)
        return std::nullopt;
    const QString about = m_state.server->about->trimmed();
    if (about.isEmpty())
        return std::nullopt;
    // Text that only repeats the entry's description is left out. Both sides are trimmed first, so
    // "Reads mail. " and "Reads mail." count as the same.
    if (m_state.entry && m_state.entry->description && m_state.entry->description->trimmed() == about)
        return std::nullopt;
    return about;
}

std::optional<QUrl> ConnectionItemPage::docsAddress() const
{
    const auto parsed = [](const QString &text) -> std::optional<QUrl> {
        // Strict mode turns malformed text down, where Qt's tolerant mode would try to correct it.
        const QUrl address(text, QUrl::StrictMode);
        // Only an address the link can open counts: a "file:" repository gives no link.
        if (!address.isValid() || address.host().isEmpty() || !FactLink::openable(address))
            return std::nullopt;
        return address;
    };
    // The server's website comes first. When it is absent or not an address the link can open, the
    // entry's repository is tried by the same test.
    if (m_state.server && m_state.server->website) {
        if (std::optional<QUrl> address = parsed(*m_state.server->website))
            return address;
    }
    if (m_state.entry && m_state.entry->repository)
        return parsed(*m_state.entry->repository);
    return std::nullopt;
}

std::optional<QUrl> ConnectionItemPage::registryAddress() const
{
    std::optional<QString> name;
    // The entry's name is preferred, then the name in the library copy's registry source. A
    // connection with neither has nothing to search for and gets no address.
    if (m_state.entry)
        name = m_state.entry->name;
    else if (const std::optional<PlatformMcp> mcp = owned()) {
        if (const std::optional<PlatformMcp::RegistrySource> source = mcp->registrySource())
            name = source->name;
    }
    if (!name)
        return std::nullopt;
    // The query encoder keeps "&", "=" and "+" from splitting or changing the search.
    return CloudHTTPClient::address(
        m_props.registry, u"/v0/servers"_s, CloudHTTPClient::query({ { u"search"_s, *name } }));
}

QList<std::pair<QString, QString>> ConnectionItemPage::facts() const
{
    // Builds pairs of label and text. buildFacts() chooses the widget by the label, so "Links",
    // "Version" and "Reaches" must be spelled alike in both, and sideKey() includes the pairs so
    // that a changed fact redraws the side.
    const std::optional<PlatformMcp> mcp = owned();
    const bool remote = mcp ? itemRunsRemote(*mcp) : (m_state.pick && m_state.pick->way == McpDraft::Kind::remote);
    std::optional<QString> host;
    if (mcp && remote) {
        // std::get throws when the variant holds another kind of run. Here remote was worked out
        // from this same connection, so the Remote alternative is the one it holds.
        const QUrl address(std::get<PlatformMcp::Run::Remote>(mcp->run.value).url);
        if (!address.host().isEmpty())
            host = address.host();
    }
    // The pick's host fills in when there is no saved connection yet or its address has no host
    // part.
    if (!host && m_state.pick)
        host = m_state.pick->remoteHost();

    QList<std::pair<QString, QString>> rows;
    rows.append({ u"Runs"_s,
        remote ? QString(u"Remote \u00B7 "_s + title() + u"\u2019s server"_s)
               : QString(u"On the machine \u00B7 "_s + runKind()) });
    if (m_state.entry) {
        if (const std::optional<Marketplace::SignIn> kind = Marketplace::signIn(*m_state.entry, m_state.server)) {
            QString words;
            switch (*kind) {
            case Marketplace::SignIn::key:
                words = u"An API key"_s;
                break;
            case Marketplace::SignIn::signIn:
                words = u"Sign in with "_s + title();
                break;
            case Marketplace::SignIn::none:
                words = Marketplace::keyOptional(*m_state.entry, m_state.server) ? u"No sign-in (key optional)"_s
                                                                                 : u"None"_s;
                break;
            }
            rows.append({ u"Sign-in"_s, words });
        }
    }
    // A remote server is described by its one host, and otherwise the allow list of the library
    // copy is put into words. With neither a remote host nor a copy the row is left out.
    if (remote && host)
        rows.append({ u"Reaches"_s, *host });
    else if (mcp)
        rows.append({ u"Reaches"_s, LibraryWords::reaches(mcp->allow) });
    rows.append({ u"Workspace"_s, remote ? u"None \u00B7 it runs elsewhere"_s : u"None"_s });
    const std::optional<PlatformMcp::RegistrySource> source = mcp ? mcp->registrySource() : std::nullopt;
    if (source || m_state.entry) {
        // The version in the library copy's registry source goes before the catalog's. The test
        // above makes sure that the entry is there when the source is not.
        QString version = source ? source->version : m_state.entry->version;
        if (m_state.entry && m_state.entry->publishedAt)
            version += u" \u00B7 "_s + McpCatalogPick::dateWords(*m_state.entry->publishedAt);
        rows.append({ u"Version"_s, version });
    }
    const std::optional<QUrl> docs = docsAddress();
    const std::optional<QUrl> registry = registryAddress();
    if (docs || registry) {
        QStringList links;
        if (docs)
            links.append(u"Docs"_s);
        if (registry)
            links.append(u"Registry entry"_s);
        // These words serve as text for sideKey(); buildFacts() puts real links in their place.
        rows.append({ u"Links"_s, links.join(u" \u00B7 "_s) });
    }
    return rows;
}

std::optional<McpEdit> ConnectionItemPage::currentEdit() const
{
    // Unsaved changes win over the library copy. While there are none, a fresh edit is made from
    // the copy on each call, so m_state.edit stays empty until something is really changed.
    if (m_state.edit)
        return m_state.edit;
    if (const std::optional<PlatformMcp> mcp = owned())
        return McpEdit(*mcp);
    return std::nullopt;
}

QSet<QString> ConnectionItemPage::tickedTools() const
{
    // Ticks are not stored. They are worked out from the listed tool names and the include and
    // exclude texts of the edit, and setTool() turns a changed set back into those texts. Without
    // a tool list or an edit the set is empty.
    const std::optional<McpEdit> edit = currentEdit();
    if (!m_state.tools || !edit)
        return {};
    QStringList names;
    for (const McpTool &tool : m_state.tools->tools)
        names.append(tool.name);
    return McpToolFilter::ticked(names, edit->include, edit->exclude);
}

QStringList ConnectionItemPage::hostChips() const
{
    const std::optional<McpEdit> edit = currentEdit();
    if (!edit)
        return {};
    QStringList chips;
    // Commas and line breaks both separate hosts; spaces and tabs around a piece go, and empty
    // pieces are dropped. "a.com, b.com,,c.com" gives three chips, in the order written.
    static const QRegularExpression breaks(u"[,\\n\\r]"_s);
    for (QString piece : edit->hosts.split(breaks)) {
        while (!piece.isEmpty() && (piece.front() == u' ' || piece.front() == u'\t'))
            piece.remove(0, 1);
        while (!piece.isEmpty() && (piece.back() == u' ' || piece.back() == u'\t'))
            piece.chop(1);
        if (!piece.isEmpty())
            chips.append(piece);
    }
    return chips;
}

bool ConnectionItemPage::showsSaveBar() const
{
    const std::optional<PlatformMcp> mcp = owned();
    // Compares the whole connection instead of asking just for an edit, so changes that have been
    // turned back to the saved state show no bar.
    return m_state.edit && mcp && m_state.edit->server() != *mcp;
}

// ---- Loading ----------------------------------------------------------------------------------

QCoro::Task<void> ConnectionItemPage::load()
{
    // Works in order: a library item looks for its catalog entry, an addable entry gets its server
    // record and its pick, and then the tools are read. A catalog read that fails does not stop
    // the later steps, since the tools go by the connection's id.
    QPointer<ConnectionItemPage> self(this);
    QPointer<PlatformModel> platform = m_props.platform;
    if (!platform)
        co_return;
    // A copy in this frame, so the source's functions outlive the reads they start even when the
    // page and its props are gone.
    CatalogSource source = m_props.source;
    if (m_props.item.libraryId) {
        const QString id = *m_props.item.libraryId;
        std::optional<PlatformMcp> mcp;
        for (const PlatformMcp &each : platform->mcps()) {
            if (each.id == id) {
                mcp = each;
                break;
            }
        }
        const std::optional<PlatformMcp::RegistrySource> registry = mcp ? mcp->registrySource() : std::nullopt;
        if (registry && source.page) {
            const QString name = registry->name;
            try {
                QCoro::Task<CatalogSource::Slice> reading = source.page(name, std::nullopt);
                const CatalogSource::Slice slice = co_await std::move(reading);
                if (!self)
                    co_return;
                // The name went out as a search, which can bring back other entries too, so the
                // one with exactly this name is taken.
                for (const McpCatalogEntry &entry : slice.entries) {
                    if (entry.name == name) {
                        m_state.entry = entry;
                        break;
                    }
                }
            } catch (const std::exception &) {
                // The page shows the saved connection without catalog facts.
                if (!self)
                    co_return;
            }
        }
        if (!platform)
            co_return;
        m_state.ticked = platform->profilesUsing(id, ProfileLists::LibraryList::mcps);
        draw();
    }

    // Skipped once the server is known, so a second load() keeps the pick and what has been typed
    // into it.
    if (m_state.entry && m_state.entry->addable() && !m_state.server && source.server) {
        const McpCatalogEntry entry = *m_state.entry;
        try {
            QCoro::Task<McpCatalogServer> reading = source.server(entry);
            McpCatalogServer server = co_await std::move(reading);
            if (!self || !platform)
                co_return;
            m_state.server = server;
            platform->noteKey(entry, server);
            QSet<QString> taken;
            for (const PlatformMcp &mcp : platform->mcps())
                taken.insert(mcp.id);
            QStringList credentialIds;
            for (const PlatformCredential &credential : platform->credentials())
                credentialIds.append(credential.id);
            // The server is moved here, at its last use, after the state has its own copy and
            // noteKey() has been given it.
            m_state.pick = McpCatalogPick(entry, std::move(server), taken, credentialIds);
        } catch (const std::exception &error) {
            if (!self)
                co_return;
            // The pick stays empty after this, and buildGetBox() uses the failure to tell a read
            // that went wrong from one still under way.
            m_state.failure = itemTaskFailure(error, u"Its server couldn\u2019t be read. Try again."_s);
        }
        draw();
    }

    if (!platform)
        co_return;
    if (platform->seeded()) {
        // Renders and fixtures never reach the network: their sample tool lists stand in.
        const QHash<QString, McpToolList> &samples = MarketplaceRenderTools::lists();
        const auto sample = samples.constFind(m_state.entry ? m_state.entry->name : QString());
        if (sample != samples.cend()) {
            m_state.tools = *sample;
            draw();
        }
        co_return;
    }
    // The tools are asked for by connection id, so a catalog entry that is not in the library ends
    // here without a list.
    const std::optional<PlatformMcp> mcp = owned();
    if (!mcp)
        co_return;
    std::optional<CloudHTTPClient> client;
    try {
        client = platform->client();
    } catch (const std::exception &) {
        // Not signed in or no service: the tools are not listed.
        co_return;
    }
    const QString id = mcp->id;
    try {
        // The connection's id is part of the key, so two connections do not share an answer. The
        // client and the id are captured by value, which frees the read from this coroutine's
        // locals.
        QCoro::Task<std::optional<McpToolList>> reading = platform->market().value<std::optional<McpToolList>>(
            u"d|mcp.tools|"_s + id, [client = *client, id]() -> QCoro::Task<std::optional<McpToolList>> {
                QCoro::Task<McpToolsAnswer> asking = McpToolEndpoints::mcpTools(client, id, false);
                McpToolsAnswer answer = co_await std::move(asking);
                co_return answer.list;
            });
        std::optional<McpToolList> tools = co_await std::move(reading);
        if (!self)
            co_return;
        m_state.tools = std::move(tools);
    } catch (const std::exception &) {
        if (!self)
            co_return;
        // A failed read counts as no list and also takes away one that was there before.
        m_state.tools = std::nullopt;
    }
    draw();
}

void ConnectionItemPage::forceTools(std::optional<McpToolList> tools)
{
    m_state.tools = std::move(tools);
    draw();
}

// ---- Drawing ----------------------------------------------------------------------------------

QString ConnectionItemPage::headerKey() const
{
    // This text decides whether the header is rebuilt. When the header starts to show another
    // changing value, that value has to be added here, or the old look stays. The separator is a
    // control character, so the parts "ab" and "c" do not give the same key as "a" and "bc".
    const std::optional<PlatformMcp> mcp = owned();
    QStringList parts { title(), m_state.entry ? m_state.entry->name : QString(), mcp ? mcp->id : QString(),
        QString::number(getting()) };
    for (const CardStats::Fact &fact : metaStats())
        parts.append(fact.text);
    return parts.join(u'\x1f');
}

QString ConnectionItemPage::sideKey() const
{
    // Typed inputs, the pasted key and the ticked profiles are not listed as parts. Rebuilding the
    // side for them would replace the field in use, so follow() handles them. Where the key field
    // has to be drawn anew, saveKey() and runKey() clear the stored key instead.
    const std::optional<PlatformMcp> mcp = owned();
    QStringList parts { QString::number(getting()), mcp ? mcp->id : QString(),
        mcp ? QString::fromUtf8(JSONValue(mcp->json()).toJSON()) : QString(), QString::number(m_state.pick.has_value()),
        m_state.pick ? QString::number(int(m_state.pick->way)) : QString(), QString::number(connects()),
        QString::number(m_state.pastingKey), QString::number(m_state.working),
        QString::number(m_state.failure.has_value()), QString::number(m_state.entry.has_value()), title() };
    for (const std::pair<QString, QString> &row : facts())
        parts.append(row.first + u'=' + row.second);
    if (m_props.platform) {
        for (const PlatformDocument &profile : m_props.platform->profileDocuments())
            parts.append(profile.id());
        parts.append(QString::number(m_props.platform->agents().size()));
        parts.append(QString::number(m_props.platform->credentials().size()));
    }
    return parts.join(u'\x1f');
}

QString ConnectionItemPage::mainKey() const
{
    // Unlike the side, the main column has the edit's texts in its key, so each change to the
    // hosts or the tool filter rebuilds it. The text of the new-host field is not included, which
    // is why submitHost() clears the stored key.
    const std::optional<PlatformMcp> mcp = owned();
    QStringList parts { m_state.failure.value_or(QString()), longAbout().value_or(QString()),
        QString::number(getting()), mcp ? QString::fromUtf8(JSONValue(mcp->json()).toJSON()) : QString(),
        QString::number(m_state.showsAllTools), QString::number(m_state.working),
        m_state.pick ? QString::number(int(m_state.pick->way)) : QString() };
    if (m_state.tools) {
        // The dash stands for a list without an error, and keeps it apart from one whose error
        // text is empty. With no list at all nothing is added.
        parts.append(m_state.tools->error.value_or(u"-"_s));
        for (const McpTool &tool : m_state.tools->tools)
            parts.append(tool.name);
    }
    if (m_state.edit)
        parts << u"edit"_s << m_state.edit->hosts << m_state.edit->include << m_state.edit->exclude;
    return parts.join(u'\x1f');
}

void ConnectionItemPage::draw()
{
    frame().showTrail(trail());
    if (const QString key = headerKey(); key != m_headerKey) {
        m_headerKey = key;
        frame().setHeader(buildHeader());
    }
    if (const QString key = sideKey(); key != m_sideKey) {
        m_sideKey = key;
        // These point into the side that is about to be replaced. The build functions set just
        // those the new form has, and follow() would otherwise use one left over from the old
        // form.
        m_addButton = nullptr;
        m_addLine = nullptr;
        m_stepOne = nullptr;
        m_keySave = nullptr;
        m_secretFields.clear();
        auto *side = new QWidget;
        auto *column = new QVBoxLayout(side);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        if (getting())
            column->addWidget(new SideBox({ buildGetBox() }));
        else if (const std::optional<PlatformMcp> mcp = owned()) {
            // Read from the platform the first time the library box is built. Later draws keep
            // m_state.ticked, so a rebuild does not undo ticks the person has just changed.
            if (!m_usedByLoaded) {
                m_usedByLoaded = true;
                if (m_props.platform)
                    m_state.ticked = m_props.platform->profilesUsing(mcp->id, ProfileLists::LibraryList::mcps);
            }
            column->addWidget(new SideBox({ buildLibraryBox(*mcp) }));
        }
        column->addWidget(buildFacts());
        frame().setSide(side);
    }
    if (const QString key = mainKey(); key != m_mainKey) {
        m_mainKey = key;
        frame().setMain(ConnectionMainColumn::build(*this));
    }
    // Has to come after the rebuilds, since new widgets get their current title, text and enabled
    // state here.
    follow();

    frame().drawRemoval(m_state.removing, [this] {
        return MarketItemFrame::Removal { .name = title(),
            .noun = u"connection"_s,
            .message
            = u"It leaves your library. Its keys stay on Credentials. A connection a profile uses can\u2019t be removed until it\u2019s taken off that profile."_s,
            .verb = u"Remove"_s,
            .cancel =
                [this] {
                    m_state.removing = false;
                    draw();
                },
            .confirm = [this] { confirmRemove(); },
            .identifier = {} };
    });
}

void ConnectionItemPage::follow()
{
    // Runs on each keystroke, so it changes existing widgets and builds none. Which of them exist
    // depends on the form the side has, hence the null tests.
    if (m_addButton) {
        const QString title = m_state.working ? u"Adding\u2026"_s : u"Add "_s + this->title();
        m_addButton->setProps(
            { .title = title, .enabled = !m_state.working && stepOneDone(), .action = [this] { add(); } });
    }
    if (m_addLine && m_props.platform) {
        // Says what Add will do once step one is done, and until then what is missing: the
        // sign-in, or else the first problem the pick reports. With nothing to say the line is
        // hidden.
        QString line;
        if (stepOneDone())
            line = Marketplace::addLine(
                UseItIn::ticked(m_state.ticked, m_props.platform->profileDocuments(), m_props.platform->agents()),
                true);
        else if (connects())
            line = u"Connect first. You can change the profiles later."_s;
        else if (m_state.pick && !m_state.pick->problems().isEmpty())
            line = m_state.pick->problems().first();
        m_addLine->setText(line);
        m_addLine->setVisible(!line.isEmpty());
    }
    if (m_stepOne) {
        StepTitle::Props step = m_stepOne->props();
        // Only a sign-in can mark the step as done. Filled-in fields enable the Add button but
        // leave the step as it is.
        step.done = connects() && stepOneDone();
        m_stepOne->setProps(step);
    }
    if (m_keySave)
        m_keySave->setEnabled(!m_state.keyValue.isEmpty());
}

QWidget *ConnectionItemPage::buildHeader()
{
    const std::optional<PlatformMcp> mcp = owned();
    std::optional<QString> key;
    std::optional<QString> icon;
    if (m_state.entry) {
        key = m_state.entry->name;
        icon = m_state.entry->name;
    } else if (mcp) {
        // A connection with a registry source is shown by its registry name, as its catalog entry
        // would be. One without a source has its own id as key and no icon.
        if (const std::optional<PlatformMcp::RegistrySource> source = mcp->registrySource()) {
            key = source->name;
            icon = source->name;
        } else
            key = mcp->id;
    }
    auto *tile = new MarketTile({ .name = title(),
        .key = key,
        .size = 64,
        .skill = false,
        .own = mcp && !mcp->registrySource(),
        .icon = icon });
    QList<QWidget *> meta;
    if (m_state.entry) {
        auto *piece = new QWidget;
        auto *row = new QHBoxLayout(piece);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(
            ItemSideParts::words(m_state.entry->displayTitle(), WorkspaceFont::font(13.5, QFont::Medium), &WorkspaceTheme::ink));
        row->addWidget(new PublisherLine(
            { .text = m_state.entry->namespace_, .verified = Marketplace::verified(*m_state.entry), .size = 12 }));
        meta.append(piece);
    }
    meta.append(new CardStats({ .parts = metaStats(), .truncatesLast = false }));
    if (m_state.entry
        && McpCatalog::recommended().end()
            != std::find(McpCatalog::recommended().begin(), McpCatalog::recommended().end(), m_state.entry->name)) {
        meta.append(new RecommendedMark);
    }
    QString line;
    if (m_state.entry && m_state.entry->description)
        line = *m_state.entry->description;
    else if (mcp)
        line = Marketplace::ownLine(*mcp);
    QList<RowAction> menu;
    // No menu in the get form, so a connection that connect() has just saved cannot be removed
    // from the header halfway through.
    if (mcp && !getting())
        menu = LibraryViews::itemMenu(LibraryViews::Section::connections, true, std::nullopt);
    return new ItemHeader({ .name = title(),
        .mono = false,
        .line = line,
        .tile = tile,
        .meta = meta,
        .menu = menu,
        .runMenu = [this](const RowAction &action) {
            // Remove is the one action handled here; another one chosen from the menu has no
            // effect.
            if (action.value() == RowAction::remove)
                askRemove();
        } });
}

QWidget *ConnectionItemPage::buildFacts()
{
    QList<FactsBox::Row> rows;
    // Asked for again, because facts() gives the words of the links but not their addresses.
    const std::optional<QUrl> docs = docsAddress();
    const std::optional<QUrl> registry = registryAddress();
    for (const std::pair<QString, QString> &fact : facts()) {
        QWidget *value = nullptr;
        if (fact.first == u"Links"_s) {
            auto *links = new QWidget;
            auto *row = new QHBoxLayout(links);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(6);
            if (docs) {
                auto *link = new FactLink({ .title = u"Docs"_s, .given = docs });
                KitIdentity::setIdentifier(*link, u"connection-docs-link"_s);
                row->addWidget(link);
            }
            if (docs && registry)
                row->addWidget(ItemSideParts::words(u"\u00B7"_s, FactsBox::gridValueFont(), &WorkspaceTheme::text3));
            if (registry) {
                auto *link = new FactLink({ .title = u"Registry entry"_s, .given = registry });
                KitIdentity::setIdentifier(*link, u"connection-registry-link"_s);
                row->addWidget(link);
            }
            row->addStretch(1);
            value = links;
        } else if (fact.first == u"Version"_s) {
            value = ItemSideParts::words(fact.second, WorkspaceFont::mono(13), &WorkspaceTheme::ink, true);
        } else if (fact.first == u"Reaches"_s) {
            // A remote server's one host is set larger than a package's list of what it reaches.
            const std::optional<PlatformMcp> mcp = owned();
            // facts() fills this row in two ways, and comparing the text with the wording of the
            // allow list tells which one it was.
            const bool list = mcp && fact.second == LibraryWords::reaches(mcp->allow);
            value = ItemSideParts::words(fact.second, WorkspaceFont::mono(list ? 12.5 : 13), &WorkspaceTheme::ink, true);
        } else
            value = FactsBox::gridText(fact.second);
        rows.append({ fact.first, value });
    }
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new FactsBox(rows, FactsBox::Form::grid));
    column->addWidget(new LibraryShareSoon({ .noun = u"connection"_s }));
    return holder;
}

QWidget *ConnectionItemPage::buildGetBox()
{
    const auto [box, column] = ItemSideParts::box(u"connection-get-box"_s);
    column->addWidget(ItemSideParts::boxTitle(u"Get "_s + title(), true));
    // Without a pick there is nothing to fill in. The box ends with one of three texts: why the
    // entry cannot be added, that its server could not be read, or that the read is still under
    // way.
    if (!m_state.pick) {
        const std::optional<QString> cannot = m_state.entry ? m_state.entry->cantAddDetail() : std::nullopt;
        if (cannot)
            column->addWidget(new KitBanner({ .tone = KitTone::info, .text = *cannot, .glyph = KitGlyph::info }));
        else
            column->addWidget(
                ItemSideParts::words(m_state.failure ? u"Its server couldn\u2019t be read."_s : u"Reading its server\u2026"_s,
                    WorkspaceFont::font(13), &WorkspaceTheme::text3, true));
        return box;
    }
    if (hasStepOne()) {
        column->addWidget(buildStepOne());
        column->addWidget(itemDivider(2));
    }
    // When there is no step one, choosing profiles is all there is to do and the title has no
    // number; otherwise it is step 2.
    auto *stepTitle = new StepTitle(
        { .number = hasStepOne() ? std::optional<int>(2) : std::nullopt, .title = u"Use it in"_s, .done = false });
    UseItIn *use = nullptr;
    if (m_props.platform) {
        use = ItemSideParts::ticks(u"connection-use-it-in"_s, *m_props.platform, m_state.ticked,
            u"Or leave them all off: it waits in My library."_s, this, [this](const QSet<QString> &ticked) {
                // The ticks are just remembered here and sent by runAdd(). follow() is enough, as
                // the line under the button is what depends on them.
                m_state.ticked = ticked;
                follow();
            });
    }
    column->addWidget(ItemSideParts::stacked({ stepTitle, use }, 12));
    if (const QList<CatalogFixedInputs::Input> fixed = m_state.pick->fixedInputs(); !fixed.isEmpty())
        column->addWidget(new CatalogFixedInputs(fixed));

    // Made disabled and with an empty line below; the follow() at the end of draw() sets both to
    // their real state.
    m_addButton = new WideButton({ .title = u"Add "_s + title(), .enabled = false, .action = [this] { add(); } });
    KitIdentity::setIdentifier(*m_addButton, u"connection-add"_s);
    m_addLine = ItemSideParts::buttonLine(QString());
    column->addWidget(ItemSideParts::stacked({ m_addButton, m_addLine }, 10));
    return box;
}

QWidget *ConnectionItemPage::buildStepOne()
{
    auto *step = new QWidget;
    auto *column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const bool signs = connects();
    m_stepOne = new StepTitle(
        { .number = 1, .title = signs ? u"Sign in to "_s + title() : u"Set it up"_s, .done = signs && stepOneDone() });
    column->addWidget(m_stepOne);
    if (signs) {
        // connect() saves before it signs in, so a copy can exist while this form is still shown.
        // Its state box then takes the place of the Connect button.
        if (const std::optional<PlatformMcp> mcp = owned())
            column->addWidget(
                new ConnectionStateBox({ .server = *mcp, .platform = m_props.platform, .keyAction = {} }));
        else {
            auto *connectBlock = new QWidget;
            auto *block = new QVBoxLayout(connectBlock);
            block->setContentsMargins(0, 0, 0, 0);
            block->setSpacing(10);
            auto *button = new WideButton({ .title = m_state.working ? u"Opening\u2026"_s : u"Connect "_s + title(),
                .enabled = !m_state.working,
                .action = [this] { connect(); } });
            KitIdentity::setIdentifier(*button, u"connection-get-connect"_s);
            block->addWidget(button);
            block->addWidget(ItemSideParts::words(
                u"Opens "_s + title() + u" in your browser. Larkwell keeps the sign-in; agents never see it."_s,
                WorkspaceFont::font(12.5), &WorkspaceTheme::secondary, true));
            column->addWidget(connectBlock);
        }
        const std::optional<McpCatalogServer::Remote> remote = m_state.pick->server().remote();
        // Offered when the remote record lists headers. The click turns pastingKey over, which is
        // part of sideKey(), so the side is rebuilt with the fields shown or hidden.
        if (remote && !remote->headers.isEmpty()) {
            auto *paste = new QPushButton(u"Or paste an API key instead"_s);
            paste->setFlat(true);
            paste->setFont(WorkspaceFont::font(13.5, QFont::Medium));
            paste->setCursor(Qt::PointingHandCursor);
            KitText::follow(*paste, QPalette::ButtonText, &WorkspaceTheme::accent);
            KitIdentity::setIdentifier(*paste, u"connection-get-paste-key"_s);
            QObject::connect(paste, &QPushButton::clicked, this, [this] { setPastingKey(!m_state.pastingKey); });
            column->addWidget(paste, 0, Qt::AlignLeft);
        }
    }
    // Without a sign-in the fields are the step itself; with one they appear only after the person
    // has asked to paste a key.
    if (!signs || m_state.pastingKey) {
        if (QWidget *fields = buildFields())
            column->addWidget(fields);
    }
    return step;
}

QWidget *ConnectionItemPage::buildFields()
{
    if (!m_state.pick)
        return nullptr;
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    for (const McpCatalogField &field : m_state.pick->fields()) {
        const QString key = itemValueKey(field);
        auto *row = new QWidget;
        auto *rowColumn = new QVBoxLayout(row);
        rowColumn->setContentsMargins(0, 0, 0, 0);
        rowColumn->setSpacing(5);
        auto *labels = new QHBoxLayout;
        labels->setSpacing(6);
        labels->addWidget(ItemSideParts::words(field.label(), WorkspaceFont::font(13, QFont::Medium), &WorkspaceTheme::ink), 0,
            Qt::AlignBaseline);
        labels->addWidget(ItemSideParts::words(field.name, WorkspaceFont::font(11), &WorkspaceTheme::label), 0, Qt::AlignBaseline);
        labels->addStretch(1);
        labels->addWidget(
            ItemSideParts::words(field.required ? u"Required"_s : u"Optional"_s, WorkspaceFont::font(10), &WorkspaceTheme::text3),
            0, Qt::AlignBaseline);
        rowColumn->addLayout(labels);
        // The binding keeps the key by value and looks the pick up on each call, since the pick
        // may be replaced while the widget lives.
        const KitBinding<QString> binding { [this, key] {
                                               return m_state.pick ? m_state.pick->values.value(key) : QString();
                                           },
            [this, key](const QString &text) { setInput(key, text); } };
        // Secrecy is tested before the choices, so a secret input is typed into a secure field
        // even if it also has choices.
        if (field.secret) {
            auto *input = new KitField({ .text = binding, .placeholder = u"Paste it here"_s, .secure = true });
            KitIdentity::setIdentifier(*input, u"connection-input-"_s + key);
            // Kept so that runAdd() can refresh these fields after emptying their values. draw()
            // clears the list before the side is rebuilt, as the widgets go with it.
            m_secretFields.append(input);
            rowColumn->addWidget(input);
            rowColumn->addWidget(ItemSideParts::words(u"Saved to Credentials as "_s + m_state.pick->credentialId(field) + u'.',
                WorkspaceFont::font(11.5), &WorkspaceTheme::text3, true));
        } else if (!field.choices.isEmpty()) {
            QList<KitMenuField::Option> options;
            for (const QString &choice : field.choices)
                options.append({ choice, choice });
            auto *menu = new KitMenuField({ .options = options,
                .selection = { [binding] { return QVariant(binding.value()); },
                    [binding](const QVariant &value) { binding.write(value.toString()); } } });
            KitIdentity::setIdentifier(*menu, u"connection-input-"_s + key);
            rowColumn->addWidget(menu);
        } else {
            // A default is shown just as a placeholder, "Like" and the value; it is not written
            // into the pick's values here.
            auto *input = new KitField({ .text = binding,
                .placeholder = field.defaultValue ? u"Like "_s + *field.defaultValue : QString(),
                .mono = true });
            KitIdentity::setIdentifier(*input, u"connection-input-"_s + key);
            rowColumn->addWidget(input);
        }
        column->addWidget(row);
    }
    // The host list is for a server that runs as a package. A remote one is left out, as its host
    // is already known from its address.
    if (m_state.pick->way != McpDraft::Kind::remote) {
        auto *hosts = new QWidget;
        auto *hostsColumn = new QVBoxLayout(hosts);
        hostsColumn->setContentsMargins(0, 0, 0, 0);
        hostsColumn->setSpacing(5);
        hostsColumn->addWidget(
            ItemSideParts::words(u"Hosts it reaches"_s, WorkspaceFont::font(13, QFont::Medium), &WorkspaceTheme::ink));
        auto *input = new KitField({ .text = { [this] { return m_state.pick ? m_state.pick->hosts : QString(); },
                                         [this](const QString &text) {
                                             if (m_state.pick)
                                                 m_state.pick->hosts = text;
                                             follow();
                                         } },
            .placeholder = u"Like db.example.com, *.example.com"_s,
            .mono = true });
        KitIdentity::setIdentifier(*input, u"connection-hosts"_s);
        hostsColumn->addWidget(input);
        hostsColumn->addWidget(
            ItemSideParts::words(LibraryWords::hostsHint(), WorkspaceFont::font(11.5), &WorkspaceTheme::text3, true));
        column->addWidget(hosts);
    }
    return holder;
}

QWidget *ConnectionItemPage::buildLibraryBox(const PlatformMcp &server)
{
    const auto [box, column] = ItemSideParts::box(u"connection-library-box"_s);
    column->addWidget(ItemSideParts::boxTitle(u"In your library"_s, false));
    column->addWidget(new ConnectionStateBox(
        { .server = server, .platform = m_props.platform, .keyAction = [this] { setPastingKey(true); } }));
    if (m_state.pastingKey) {
        // There may be no credential to replace; buildKeyReplace() returns null then and the box
        // goes on without the field.
        if (QWidget *replace = buildKeyReplace(server))
            column->addWidget(replace);
    }
    column->addWidget(itemDivider(0));
    UseItIn *use = nullptr;
    if (m_props.platform) {
        // Unlike the ticks in the get box, a change here is sent at once through setUsedBy().
        use = ItemSideParts::ticks(u"connection-used-by"_s, *m_props.platform, m_state.ticked,
            u"Changes save at once. Agents restart to apply."_s, this,
            [this](const QSet<QString> &ticked) { setUsedBy(ticked); });
    }
    column->addWidget(ItemSideParts::titledTicks(u"Used by"_s, use));
    if (m_props.tab == Marketplace::Tab::explore) {
        // Copied for the lambda below, which lives on in the button after the server reference has
        // ended.
        const QString id = server.id;
        column->addWidget(ItemSideParts::openInLibrary(u"connection-open-library"_s,
                              [this, id] {
                                  if (m_props.openLibrary)
                                      m_props.openLibrary(id);
                              }),
            0, Qt::AlignLeft);
    }
    return box;
}

QWidget *ConnectionItemPage::buildKeyReplace(const PlatformMcp &server)
{
    const QStringList names = server.credentials();
    if (names.isEmpty() || !m_props.platform)
        return nullptr;
    // The first credential is the one saveKey() writes to, so the name in the note below and the
    // place the key goes to agree.
    const QString name = names.first();
    const QList<PlatformCredential> &credentials = m_props.platform->credentials();
    // The connection can name a credential the platform does not have. runKey() looks for the same
    // id and sends nothing without it, so no field is offered then.
    const bool known = std::any_of(credentials.begin(), credentials.end(),
        [&](const PlatformCredential &credential) { return credential.id == name; });
    if (!known)
        return nullptr;
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *field = new KitField(
        { .text = { [this] { return m_state.keyValue; }, [this](const QString &text) { setKeyValue(text); } },
            .placeholder = u"Paste the key"_s,
            .secure = true });
    KitIdentity::setIdentifier(*field, u"connection-key-value"_s);
    column->addWidget(field);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    m_keySave = new KitButton(
        { .title = u"Save"_s, .style = KitButton::Style::ink, .size = KitButton::Size::sm, .action = [this] {
             saveKey();
         } });
    KitIdentity::setIdentifier(*m_keySave, u"connection-key-save"_s);
    // Starts out matching the text already typed, since the box can be rebuilt halfway; follow()
    // keeps it right from then on.
    m_keySave->setEnabled(!m_state.keyValue.isEmpty());
    row->addWidget(m_keySave, 0, Qt::AlignVCenter);
    row->addWidget(ItemSideParts::words(u"Saved to Credentials as "_s + name + u". You won\u2019t see it again."_s,
                       WorkspaceFont::font(11.5), &WorkspaceTheme::text3, true),
        1, Qt::AlignVCenter);
    column->addLayout(row);
    return holder;
}

// ---- Edits ------------------------------------------------------------------------------------

void ConnectionItemPage::setInput(const QString &key, const QString &value)
{
    if (!m_state.pick)
        return;
    m_state.pick->values.insert(key, value);
    // follow() and not draw(): the field being typed in stays as it is, while the Add button and
    // its line react to the new value.
    follow();
}

void ConnectionItemPage::setKeyValue(const QString &text)
{
    m_state.keyValue = text;
    follow();
}

void ConnectionItemPage::setPastingKey(bool pasting)
{
    m_state.pastingKey = pasting;
    draw();
}

void ConnectionItemPage::setShowsAllTools(bool shows)
{
    m_state.showsAllTools = shows;
    draw();
}

void ConnectionItemPage::setEdit(McpEdit edit)
{
    // Kept in the page alone. Nothing is sent until save(), and showsSaveBar() compares this edit
    // with the library copy.
    m_state.edit = std::move(edit);
    draw();
}

void ConnectionItemPage::setTool(const QString &name, bool on)
{
    const std::optional<McpEdit> current = currentEdit();
    if (!current || !m_state.tools)
        return;
    // Works on the set of ticked tools and not on the filter texts. With a, b and c all ticked,
    // turning b off hands McpToolFilter all three names with a and c ticked, and it returns the
    // include and exclude texts for them.
    QSet<QString> ticked = tickedTools();
    if (on)
        ticked.insert(name);
    else
        ticked.remove(name);
    QStringList names;
    for (const McpTool &tool : m_state.tools->tools)
        names.append(tool.name);
    const McpToolFilter::Fields fields = McpToolFilter::fields(names, ticked);
    // Starts from the current edit, so host changes not yet saved are carried over.
    McpEdit edit = *current;
    edit.include = fields.include;
    edit.exclude = fields.exclude;
    setEdit(std::move(edit));
}

void ConnectionItemPage::submitHost()
{
    QString host = m_state.newHost;
    // Emptied before the checks, so a host that is turned down leaves the field blank as well.
    m_state.newHost.clear();
    while (!host.isEmpty() && (host.front() == u' ' || host.front() == u'\t'))
        host.remove(0, 1);
    while (!host.isEmpty() && (host.back() == u' ' || host.back() == u'\t'))
        host.chop(1);
    // Hosts are added in lower case: " DB.Example.com " becomes "db.example.com" before it is
    // looked for among the chips.
    host = host.toLower();
    QStringList chips = hostChips();
    std::optional<McpEdit> current = currentEdit();
    if (host.isEmpty() || chips.contains(host) || !current) {
        // The field empties on every submit; the page keeps its parts.
        m_mainKey.clear();
        draw();
        return;
    }
    chips.append(host);
    // The text is written anew from the chips, so line breaks that separated hosts before become a
    // comma and a space.
    current->hosts = chips.join(u", "_s);
    m_mainKey.clear();
    setEdit(std::move(*current));
}

void ConnectionItemPage::removeHost(const QString &host)
{
    std::optional<McpEdit> current = currentEdit();
    if (!current)
        return;
    QStringList chips = hostChips();
    // Takes out each chip with exactly this text, so a host listed twice goes with one click.
    chips.removeAll(host);
    current->hosts = chips.join(u", "_s);
    setEdit(std::move(*current));
}

void ConnectionItemPage::cancelEdit()
{
    // Dropping the edit is enough, since currentEdit() then starts again from the library copy.
    m_state.edit = std::nullopt;
    draw();
}

// ---- Operations -------------------------------------------------------------------------------

void ConnectionItemPage::connect()
{
    // The working flag keeps a second click from saving the same connection twice; runConnect()
    // lowers it when the save has been answered.
    if (!m_state.pick || m_state.working)
        return;
    const std::optional<PlatformMcp> mcp = m_state.pick->mcp();
    if (!mcp)
        return;
    // The sign-in credential gets a name no other credential or connection holds.
    PlatformMcp signing = m_props.platform
        ? McpSignIn::signingIn(*mcp, m_props.platform->credentials(), m_props.platform->mcps())
        : McpSignIn::signingIn(*mcp, {}, {});
    m_state.working = true;
    draw();
    runConnect(std::move(signing), *m_state.pick);
}

QCoro::Task<void> ConnectionItemPage::runConnect(PlatformMcp signing, McpCatalogPick pick)
{
    // Saves first and signs in after that. A failed save ends the run before added is set, so the
    // Connect button comes back together with the failure text.
    QPointer<ConnectionItemPage> self(this);
    QPointer<PlatformModel> platform = m_props.platform;
    if (!platform)
        co_return;
    QCoro::Task<std::optional<QString>> saving
        = platform->saveMcp(signing, std::nullopt, pick.draft().secretCredentials());
    std::optional<QString> failure = co_await std::move(saving);
    if (!self)
        co_return;
    m_state.failure = failure;
    // Lowered after the save and not after the sign-in, so the page does not count as working
    // while the browser step is open.
    m_state.working = false;
    if (failure) {
        draw();
        co_return;
    }
    // From here owned() goes by this id, which lets the draw below swap the Connect button for the
    // connection's state box.
    m_state.added = signing.id;
    draw();
    if (!platform)
        co_return;
    QCoro::Task<std::optional<QString>> signingIn = platform->signIn(signing);
    failure = co_await std::move(signingIn);
    if (!self)
        co_return;
    m_state.failure = failure;
    draw();
}

void ConnectionItemPage::add()
{
    if (m_state.working)
        return;
    const QSet<QString> ticked = m_state.ticked;
    // There is no draw() here, because runAdd() draws on each of its paths before its first await.
    m_state.working = true;
    runAdd(ticked);
}

QCoro::Task<void> ConnectionItemPage::runAdd(QSet<QString> ticked)
{
    QPointer<ConnectionItemPage> self(this);
    QPointer<PlatformModel> platform = m_props.platform;
    // An id known beforehand, from connect() or from a copy in the library, means the connection
    // is saved already. Then the save is skipped and just the profiles are set.
    std::optional<QString> id = m_state.added;
    if (!id) {
        if (const std::optional<PlatformMcp> mcp = owned())
            id = mcp->id;
    }
    if (!id) {
        const std::optional<PlatformMcp> mcp = m_state.pick ? m_state.pick->mcp() : std::nullopt;
        if (!mcp || !platform) {
            m_state.working = false;
            draw();
            co_return;
        }
        // Taken before the loop below empties the secret values, so that the pasted secrets are
        // still there to be sent.
        const QList<McpDraft::SecretCredential> secrets = m_state.pick->draft().secretCredentials();
        // Pasted secrets leave the fields before anything is sent, whatever the outcome.
        for (const McpCatalogField &field : m_state.pick->fields()) {
            if (field.secret)
                m_state.pick->values.insert(itemValueKey(field), QString());
        }
        for (KitField *field : m_secretFields)
            field->refresh();
        draw();
        QCoro::Task<std::optional<QString>> saving = platform->saveMcp(*mcp, std::nullopt, secrets);
        std::optional<QString> failure = co_await std::move(saving);
        // The flow belongs to the person, not to the page: a page left meanwhile still gets
        // its connection onto the profiles it ticked; only the answers need the page.
        if (self) {
            m_state.failure = failure;
            if (failure) {
                m_state.working = false;
                draw();
            }
        }
        // Ends the run whether or not the page is still there: without a saved connection there is
        // nothing to put on the profiles.
        if (failure)
            co_return;
        id = mcp->id;
    } else
        draw();
    if (!platform)
        co_return;
    QCoro::Task<std::optional<QString>> using_ = platform->setUse(*id, ProfileLists::LibraryList::mcps, ticked);
    std::optional<QString> failure = co_await std::move(using_);
    if (!self)
        co_return;
    m_state.failure = failure;
    m_state.working = false;
    draw();
    // Moves on when neither call failed. It is the last statement, as the callback may take this
    // page away.
    if (!failure && m_props.openLibrary)
        m_props.openLibrary(*id);
}

void ConnectionItemPage::setUsedBy(const QSet<QString> &ticked)
{
    const std::optional<PlatformMcp> mcp = owned();
    m_state.ticked = ticked;
    if (!mcp)
        return;
    // The task is started but not awaited. QCoro lets it run on after the Task object is gone, and
    // the result comes back through m_state.failure.
    runUse(mcp->id, ticked);
}

QCoro::Task<void> ConnectionItemPage::runUse(QString id, QSet<QString> ticked)
{
    QPointer<ConnectionItemPage> self(this);
    QPointer<PlatformModel> platform = m_props.platform;
    if (!platform)
        co_return;
    QCoro::Task<std::optional<QString>> using_ = platform->setUse(id, ProfileLists::LibraryList::mcps, ticked);
    std::optional<QString> failure = co_await std::move(using_);
    if (!self)
        co_return;
    m_state.failure = failure;
    draw();
}

void ConnectionItemPage::saveKey()
{
    const std::optional<PlatformMcp> mcp = owned();
    if (!mcp || mcp->credentials().isEmpty() || m_state.keyValue.isEmpty())
        return;
    const QString text = m_state.keyValue;
    // The pasted key leaves the field before the request runs.
    m_state.keyValue.clear();
    // The key text is not part of sideKey(), so the stored key is cleared to force the rebuild
    // that shows the field empty.
    m_sideKey.clear();
    draw();
    runKey(mcp->credentials().first(), text);
}

QCoro::Task<void> ConnectionItemPage::runKey(QString credential, QString value)
{
    QPointer<ConnectionItemPage> self(this);
    QPointer<PlatformModel> platform = m_props.platform;
    if (!platform)
        co_return;
    // setValue() is given the credential itself and not its id, so it is looked up again. If it
    // has left the list meanwhile, nothing is sent.
    std::optional<PlatformCredential> found;
    for (const PlatformCredential &each : platform->credentials()) {
        if (each.id == credential)
            found = each;
    }
    if (!found)
        co_return;
    QCoro::Task<std::optional<QString>> setting = platform->setValue(*found, value, std::nullopt);
    std::optional<QString> failure = co_await std::move(setting);
    if (!self)
        co_return;
    m_state.failure = failure;
    // A failure keeps the field open, and empty, so the key can be pasted again.
    if (!failure)
        m_state.pastingKey = false;
    m_sideKey.clear();
    draw();
}

void ConnectionItemPage::save(McpEdit edit)
{
    if (m_state.working)
        return;
    m_state.working = true;
    draw();
    // Gets the edited connection by value. m_state.edit stays until the save has worked.
    runSave(edit.server());
}

QCoro::Task<void> ConnectionItemPage::runSave(PlatformMcp server)
{
    QPointer<ConnectionItemPage> self(this);
    QPointer<PlatformModel> platform = m_props.platform;
    if (!platform)
        co_return;
    // Read from the stored copy just before the save and passed along with it. It stays empty for
    // a seeded platform, without a client, or when the read fails.
    std::optional<qint64> version;
    if (!platform->seeded()) {
        std::optional<CloudHTTPClient> client;
        try {
            client = platform->client();
        } catch (const std::exception &) {
            // The save below reports the same failure.
        }
        if (client) {
            try {
                QCoro::Task<LibraryEndpoints::VersionedMcp> reading = LibraryEndpoints::mcp(*client, server.id);
                const LibraryEndpoints::VersionedMcp stored = co_await std::move(reading);
                version = stored.version;
            } catch (const std::exception &) {
                // Saved with no version, as the stored copy could not be read.
            }
            // The edit is saved also when the page was left meanwhile.
            if (!platform)
                co_return;
        }
    }
    QCoro::Task<std::optional<QString>> saving = platform->saveMcp(server, version, {});
    std::optional<QString> failure = co_await std::move(saving);
    if (!self)
        co_return;
    m_state.failure = failure;
    m_state.working = false;
    // After a failed save the edit is still there, so the changes can be sent again without being
    // made anew.
    if (!failure)
        m_state.edit = std::nullopt;
    draw();
}

void ConnectionItemPage::confirmRemove()
{
    // The prompt closes before the request is sent; if the removal is refused, the reason appears
    // as the page's failure text.
    m_state.removing = false;
    draw();
    if (const std::optional<PlatformMcp> mcp = owned())
        runRemove(mcp->id);
}

QCoro::Task<void> ConnectionItemPage::runRemove(QString id)
{
    QPointer<ConnectionItemPage> self(this);
    QPointer<PlatformModel> platform = m_props.platform;
    if (!platform)
        co_return;
    QCoro::Task<std::optional<QString>> deleting = platform->deleteMcp(id);
    std::optional<QString> failure = co_await std::move(deleting);
    if (!self)
        co_return;
    m_state.failure = failure;
    draw();
    // Leaves the page only when the connection is really gone. Nothing may follow this call, as
    // going back can destroy the page.
    if (!failure && m_props.back)
        m_props.back();
}

} // namespace quenby
