#pragma once

#include "Library/Marketplace.h"
#include "Library/McpCatalogEntry.h"
#include "Library/McpCatalogPick.h"
#include "Library/McpCatalogServer.h"
#include "Library/McpEdit.h"
#include "Library/McpToolList.h"
#include "Library/PlatformMcp.h"
#include "Shell/Marketplace/Kit/CardStats.h"
#include "Shell/Marketplace/Kit/MarketItemPage.h"
#include "Shell/Marketplace/Store/CatalogSource.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QLabel;

namespace quenby {

class KitField;
class PlatformModel;
class StepTitle;
class UseItIn;
class WideButton;
class KitButton;

// The page of one MCP server inside the Connections page: a catalog server opened from
// Explore, or one of the person's saved connections. It reads the server's catalog entry,
// registry record and tool list one after another when it comes on screen, and offers adding
// the server (with its inputs, hosts, sign-in and profiles) or, for a saved connection, its
// state, key, profiles, tool limits and hosts. The owner builds a new page when the item
// changes; one page stands for one item all its life.
//
// Every long operation runs as one task on the main thread; `working` disables the buttons
// that would start another. Failures land in one sentence shown in a bad banner.
class ConnectionItemPage final : public MarketItemPage
{
    Q_OBJECT

public:
    // What the page shows: a catalog server with the storefront category it was opened from,
    // or a saved connection by id.
    struct Item
    {
        struct Catalog
        {
            McpCatalogEntry entry;
            std::optional<QString> category;
        };
        [[nodiscard]] static Item catalog(McpCatalogEntry entry, std::optional<QString> category = std::nullopt);
        [[nodiscard]] static Item library(QString id);
        std::optional<Catalog> fromCatalog;
        std::optional<QString> libraryId;
    };

    struct Props
    {
        QPointer<PlatformModel> platform;
        CatalogSource source;
        Item item;
        Marketplace::Tab tab = Marketplace::Tab::explore;
        std::function<void()> back;
        std::function<void(const QString &)> openLibrary;
        // The public MCP registry whose server search the "Registry entry" link opens.
        QUrl registry = defaultRegistry();
    };

    // The page's own state; every field starts as here for each new page.
    struct State
    {
        std::optional<McpCatalogEntry> entry;
        std::optional<McpCatalogServer> server;
        std::optional<McpCatalogPick> pick;
        std::optional<McpToolList> tools;
        bool showsAllTools = false;
        QSet<QString> ticked;
        bool pastingKey = false;
        std::optional<QString> added;
        bool working = false;
        std::optional<QString> failure;
        bool removing = false;
        std::optional<McpEdit> edit;
        QString newHost;
        QString keyValue;
    };

    // Tools shown while the list is folded; a list of this many or fewer shows whole.
    static constexpr int foldedTools = 7;

    [[nodiscard]] static QUrl defaultRegistry();

    explicit ConnectionItemPage(Props props, QWidget *parent = nullptr);
    ~ConnectionItemPage() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] const State &state() const { return m_state; }

    // Reads the entry, the server record and the tool list, one after another; started by the
    // page when it is first shown. Returns once the whole load ends or the page has gone.
    QCoro::Task<void> load() override;

    // ---- Derived values ---------------------------------------------------------------------
    [[nodiscard]] std::optional<PlatformMcp> owned() const;
    [[nodiscard]] bool getting() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QStringList trail() const;
    [[nodiscard]] QString runKind() const;
    [[nodiscard]] QList<CardStats::Fact> metaStats() const;
    [[nodiscard]] bool connects() const;
    [[nodiscard]] bool stepOneDone() const;
    [[nodiscard]] bool hasStepOne() const;
    [[nodiscard]] std::optional<PlatformMcp> limits() const;
    [[nodiscard]] std::optional<QString> longAbout() const;
    // The facts rows as label and plain words, in order.
    [[nodiscard]] QList<std::pair<QString, QString>> facts() const;
    [[nodiscard]] std::optional<QUrl> docsAddress() const;
    [[nodiscard]] std::optional<QUrl> registryAddress() const;
    // The edit in force: the open one, else one of the saved connection; none without one.
    [[nodiscard]] std::optional<McpEdit> currentEdit() const;
    [[nodiscard]] QSet<QString> tickedTools() const;
    [[nodiscard]] QStringList hostChips() const;
    [[nodiscard]] bool showsSaveBar() const;

    // ---- Operations ---------------------------------------------------------------------------
    void connect();
    void add();
    void save(McpEdit edit);
    void saveKey();
    void confirmRemove();
    void setUsedBy(const QSet<QString> &ticked);
    void setInput(const QString &key, const QString &value);
    void setTool(const QString &name, bool on);
    void submitHost();
    void removeHost(const QString &host);
    void cancelEdit();
    void setShowsAllTools(bool shows);
    void setPastingKey(bool pasting);
    void setNewHost(const QString &text) { m_state.newHost = text; }
    void setKeyValue(const QString &text);
    void askRemove()
    {
        m_state.removing = true;
        draw();
    }

    // For renders: a tool list as if it had been read.
    void forceTools(std::optional<McpToolList> tools);

    // ---- Parts, for tests -----------------------------------------------------------------------
    [[nodiscard]] WideButton *addButton() const { return m_addButton; }

private:
    [[nodiscard]] QWidget *buildHeader();
    [[nodiscard]] QWidget *buildFacts();
    [[nodiscard]] QWidget *buildGetBox();
    [[nodiscard]] QWidget *buildStepOne();
    [[nodiscard]] QWidget *buildFields();
    [[nodiscard]] QWidget *buildLibraryBox(const PlatformMcp &server);
    [[nodiscard]] QWidget *buildKeyReplace(const PlatformMcp &server);
    [[nodiscard]] QString headerKey() const;
    [[nodiscard]] QString sideKey() const;
    [[nodiscard]] QString mainKey() const;
    // Rebuilds each part whose inputs changed; typing alone never rebuilds a part.
    void draw();
    // The add button, its line and the first step's mark, in place.
    void follow();
    void setEdit(McpEdit edit);
    QCoro::Task<void> runAdd(QSet<QString> ticked);
    QCoro::Task<void> runConnect(PlatformMcp signing, McpCatalogPick pick);
    QCoro::Task<void> runSave(PlatformMcp server);
    QCoro::Task<void> runKey(QString credential, QString value);
    QCoro::Task<void> runUse(QString id, QSet<QString> ticked);
    QCoro::Task<void> runRemove(QString id);

    Props m_props;
    State m_state;
    bool m_usedByLoaded = false;
    QString m_headerKey;
    QString m_sideKey;
    QString m_mainKey;
    WideButton *m_addButton = nullptr;
    QLabel *m_addLine = nullptr;
    StepTitle *m_stepOne = nullptr;
    KitButton *m_keySave = nullptr;
    QList<KitField *> m_secretFields;
};

} // namespace quenby
