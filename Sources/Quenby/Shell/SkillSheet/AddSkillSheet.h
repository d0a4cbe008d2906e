#pragma once

#include "Library/PlatformSkill.h"
#include "Library/SkillDraft.h"
#include "Shell/Marketplace/Store/SkillCatalogLoader.h"
#include "Shell/SkillSheet/AddSkillSheetMode.h"
#include "Shell/SkillSheet/EditedSkill.h"
#include "Shell/SkillSheet/SkillCatalogBrowserModel.h"
#include "Shell/SkillSheet/SkillFolders.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QLabel;

namespace quenby {

class AgentsSheetHost;
class InkButton;
class KitBanner;
class KitButton;
class KitSheetHeader;
class PlatformModel;
class SkillUploader;
class SkillWriter;

// The sheet through which a skill enters the account's library, in one of four modes: the
// catalog's recommended shelf and the whole catalog (the catalog browser), writing a skill by
// hand, and uploading skill folders from this computer. The writer and the uploader share its
// foot and its save.
//
// A save sends its skills one after another, each with the library's version read just
// before it, refreshes the model after each and stops at the first refusal, leaving those
// sent before in the library. It is not stopped by Cancel: whoever showed the sheet still
// hears of the first name through `done` when it ends.
class AddSkillSheet final : public QWidget
{
    Q_OBJECT

public:
    using Mode = AddSkillSheetMode;

    // Makes the catalog face shown in the recommended and all modes; it is made afresh on each
    // switch between them and reads the sheet's mode, shelf count and `finish`. Without one the
    // face stays an empty placeholder.
    using BrowserFactory = std::function<QWidget *(AddSkillSheet &sheet)>;

    struct Props
    {
        PlatformModel *platform = nullptr;
        std::optional<EditedSkill> editing;
        // None when closed without saving; the first saved skill's name, or the id of the last
        // catalog skill added, otherwise. The caller dismisses the sheet either way.
        std::function<void(std::optional<QString>)> done;
        SkillCatalogLoader catalog;
        // The search and picked row every catalog face starts from.
        SkillCatalogBrowserModel::Seed seed;
        Mode mode = Mode::recommended;
        BrowserFactory browser;
        // The folder question of the uploader.
        SkillFolders::Chooser chooser;
    };

    static constexpr int idealWidth = 1080;
    static constexpr int leastWidth = 860;
    static constexpr int idealHeight = 760;
    static constexpr int leastHeight = 600;

    explicit AddSkillSheet(Props props, QWidget *parent = nullptr);
    ~AddSkillSheet() override;

    // The catalog browser (SkillCatalogBrowser) as the sheet's catalog face: it starts from the
    // sheet's seed, follows and switches the sheet's mode, keeps the shelf count in the sheet
    // and ends the sheet through `finish`.
    [[nodiscard]] static BrowserFactory catalogBrowser();

    // A fresh sheet laid over `host` on the kit's scrim; when it answers the layer goes first,
    // then `done` hears the answer. The layer belongs to `host`.
    static AgentsSheetHost *present(QWidget &host, Props props);

    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] Mode mode() const { return m_mode; }
    // Switches the face; between the two catalog modes the browser starts over.
    void setMode(Mode mode);
    [[nodiscard]] std::optional<int> shelfCount() const { return m_shelfCount; }
    void setShelfCount(std::optional<int> count) { m_shelfCount = count; }
    // Ends the sheet with `answer` (the browser's way out after adding).
    void finish(std::optional<QString> answer);

    [[nodiscard]] bool working() const { return m_working; }
    [[nodiscard]] const std::optional<QString> &failure() const { return m_failure; }
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] QString addTitle() const;
    [[nodiscard]] QString footWords() const;
    [[nodiscard]] QString title() const;

    void save();
    void cancel();

    [[nodiscard]] SkillWriter *writer() const { return m_writer; }
    [[nodiscard]] SkillUploader *uploader() const { return m_uploader; }
    [[nodiscard]] QWidget *browser() const { return m_browser; }
    [[nodiscard]] KitSheetHeader *header() const { return m_header; }
    [[nodiscard]] QLabel *footLabel() const { return m_foot; }
    [[nodiscard]] InkButton *saveButton() const { return m_save; }
    [[nodiscard]] KitButton *cancelButton() const { return m_cancel; }
    [[nodiscard]] KitBanner *failureBanner() const { return m_failureBanner; }

    [[nodiscard]] QSize sizeHint() const override { return { idealWidth, idealHeight }; }
    [[nodiscard]] QSize minimumSizeHint() const override { return { leastWidth, leastHeight }; }
    // Its height is the one above, not what its wrapped lines add up to at a width: the layer
    // that shows it would otherwise squeeze the catalog's columns to a strip.
    [[nodiscard]] bool hasHeightForWidth() const override { return false; }

private:
    [[nodiscard]] QWidget *makeOwnFace();
    void rebuildBrowser();
    void refresh();
    [[nodiscard]] static QCoro::Task<void> run(QPointer<AddSkillSheet> self, QPointer<PlatformModel> platform,
        std::function<void(std::optional<QString>)> done, QList<SkillDraft> skills,
        std::optional<PlatformSkill::Source> source);

    Props m_props;
    Mode m_mode;
    std::optional<int> m_shelfCount;
    bool m_working = false;
    std::optional<QString> m_failure;

    QWidget *m_catalogFace = nullptr;
    QWidget *m_browser = nullptr;
    QWidget *m_ownFace = nullptr;
    KitSheetHeader *m_header = nullptr;
    SkillWriter *m_writer = nullptr;
    SkillUploader *m_uploader = nullptr;
    KitBanner *m_failureBanner = nullptr;
    QLabel *m_foot = nullptr;
    KitButton *m_cancel = nullptr;
    InkButton *m_save = nullptr;
};

} // namespace quenby
