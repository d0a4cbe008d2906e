#pragma once

#include "Library/CatalogSkill.h"
#include "Library/CatalogSkillFile.h"
#include "Library/Marketplace.h"
#include "Library/PlatformSkill.h"
#include "Library/SkillDraft.h"
#include "Presentation/RowAction.h"
#include "Shell/Marketplace/Kit/CardStats.h"
#include "Shell/Marketplace/Kit/MarketItemPage.h"
#include "Shell/Marketplace/Skills/SkillsMarketplaceItem.h"
#include "Shell/Marketplace/Store/SkillCatalogLoader.h"

#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QLabel;

namespace quenby {

class PlatformModel;
class WideButton;

// The page of one skill inside the Skills page: a catalog skill found in a GitHub repository,
// a skill of the public skills directory, or one of the account's library. It reads the
// skill's record, files, install count and place on the recommended shelf once when it first
// shows, and offers getting the skill into the library with the ticked profiles or, for a
// skill already there, which profiles use it, editing an own skill and removing it.
//
// The owner makes a fresh page for each item. Work the person starts (get, the edit re-read,
// removal, tick saves) runs to its end even when the page has gone, and writes into the page
// only while it is still there.
class SkillItemPage final : public MarketItemPage
{
    Q_OBJECT

public:
    // The library skill open in the edit sheet.
    struct Editing
    {
        QString id;
        SkillDraft draft;
    };

    // Makes the edit sheet for `editing`; the sheet calls `done` when it closes, saved or not.
    using EditSheet = std::function<QWidget *(const Editing &editing, std::function<void()> done)>;

    struct Props
    {
        QPointer<PlatformModel> platform;
        SkillCatalogLoader loader;
        SkillsMarketplaceItem item = SkillsMarketplaceItem::library({});
        Marketplace::Tab tab = Marketplace::Tab::explore;
        std::function<void()> back;
        std::function<void(const QString &)> openLibrary;
        // The web sites the links of the facts open.
        QUrl github = defaultGitHub();
        QUrl directory = defaultDirectory();
        // None leaves "Edit…" out of the header menu.
        EditSheet editSheet;
    };

    // The page's own state; every field starts as here for each new page.
    struct State
    {
        std::optional<CatalogSkill> skill;
        QList<CatalogSkillFile> files;
        std::optional<QMap<QString, QString>> libraryFiles;
        // The file shown in the reader; none is SKILL.md.
        std::optional<QString> viewing;
        QSet<QString> ticked;
        bool working = false;
        std::optional<QString> failure;
        bool removing = false;
        std::optional<Editing> editing;
        std::optional<qint64> installs;
        bool recommended = false;
        // The page's reading has ended: what could be read is in, and nothing more comes.
        bool settled = false;
    };

    // A file of the facts column: its path and size in bytes.
    struct ListedFile
    {
        QString path;
        qint64 size = 0;
        bool operator==(const ListedFile &) const = default;
    };

    // One row of the facts column as words: the label and what its value reads.
    struct Fact
    {
        QString label;
        QString words;
        bool operator==(const Fact &) const = default;
    };

    // Files listed in the facts before the rest are counted in one line.
    static constexpr int listedFiles = 12;
    // Characters of a commit shown after "commit ".
    static constexpr int commitLength = 7;

    [[nodiscard]] static QUrl defaultGitHub();
    [[nodiscard]] static QUrl defaultDirectory();
    // The name shown for the owner of a repository: a few well-known owners by their names,
    // any other as written.
    [[nodiscard]] static QString publisher(const QString &repo);

    explicit SkillItemPage(Props props, QWidget *parent = nullptr);
    ~SkillItemPage() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] const State &state() const { return m_state; }

    // Reads what the page shows, step after step; started when the page first shows. Every
    // failure ends in `failure` or leaves a value as it started. Once it ends the page is
    // settled.
    QCoro::Task<void> load() override;

    // ---- Derived values ---------------------------------------------------------------------
    [[nodiscard]] std::optional<PlatformSkill> owned() const;
    [[nodiscard]] QString description() const;
    [[nodiscard]] std::optional<QString> repo() const;
    [[nodiscard]] std::optional<QString> markdown() const;
    [[nodiscard]] std::optional<SkillDraft> editDraft() const;
    // A page of the library, settled, whose skill the library does not hold: the reader says
    // so rather than reading on.
    [[nodiscard]] bool gone() const;
    [[nodiscard]] QString displayName() const;
    [[nodiscard]] QStringList trail() const;
    [[nodiscard]] QList<CardStats::Fact> headerStats() const;
    [[nodiscard]] QList<RowAction> menu() const;
    [[nodiscard]] bool canGet() const;
    [[nodiscard]] QString getTitle() const;
    // The sentence under the Get button.
    [[nodiscard]] QString getLine() const;
    [[nodiscard]] QString getNote() const;
    [[nodiscard]] QList<ListedFile> fileList() const;
    [[nodiscard]] bool runsCode() const;
    [[nodiscard]] std::optional<QUrl> githubAddress() const;
    [[nodiscard]] std::optional<QUrl> directoryAddress() const;
    [[nodiscard]] QList<Fact> facts() const;
    // The text of the file the reader shows on its own, or none when it shows SKILL.md.
    [[nodiscard]] std::optional<QString> viewedText() const;

    // ---- Operations ---------------------------------------------------------------------------
    void get();
    void setTicked(const QSet<QString> &ticked);
    void setUsedBy(const QSet<QString> &ticked);
    void view(const QString &path);
    void runMenu(const RowAction &action);
    void askRemove();
    void cancelRemove();
    void confirmRemove();
    void edit();
    void editDone();

    // ---- Parts, for tests -----------------------------------------------------------------------
    [[nodiscard]] WideButton *getButton() const { return m_getButton; }
    [[nodiscard]] QWidget *header() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] QWidget *buildHeader();
    [[nodiscard]] QWidget *buildGetBox();
    [[nodiscard]] QWidget *buildLibraryBox(const PlatformSkill &skill);
    [[nodiscard]] QString headerKey() const;
    [[nodiscard]] QString sideKey() const;
    [[nodiscard]] QString mainKey() const;
    // Rebuilds each part whose inputs changed.
    void draw();
    // The Get button and its line, in place.
    void follow();
    void showTicks();
    void overlays();
    // The steps of load(), which settles the page after them.
    QCoro::Task<void> read();
    QCoro::Task<void> runGet(CatalogSkill skill, QSet<QString> ticked);
    QCoro::Task<void> runUse(QString id, QSet<QString> ticked);
    QCoro::Task<void> runRemove(QString id);
    QCoro::Task<void> runReread(QString id);

    Props m_props;
    State m_state;
    QWidget *m_sheet = nullptr;
    QString m_headerKey;
    QString m_sideKey;
    QString m_mainKey;
    WideButton *m_getButton = nullptr;
    QLabel *m_getLine = nullptr;
};

} // namespace quenby
