#pragma once

#include "Shell/Kit/KitBinding.h"
#include "Shell/Marketplace/Store/SkillCatalogLoader.h"
#include "Shell/SkillSheet/AddSkillSheetMode.h"
#include "Shell/SkillSheet/SkillCatalogBrowserModel.h"
#include "Support/Pause.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;

namespace quenby {

class KitInputFrame;
class PlatformModel;
class SkillCatalogDetail;
class SkillCatalogFoot;
class SkillCatalogResults;
class SkillSheetToolbar;

// The catalog half of the add-skill sheet, for its Recommended and All tabs: the title row
// with the search field and the mode segments, the results column beside the detail column,
// and the foot. The sheet makes a new browser whenever its mode changes; everything the
// browser knows lives in its model and goes with it. The loads start when it is first shown
// (or start() is called). Main thread.
class SkillCatalogBrowser final : public QWidget
{
    Q_OBJECT

public:
    using Done = SkillCatalogBrowserModel::Done;
    using Seed = SkillCatalogBrowserModel::Seed;

    struct Props
    {
        PlatformModel *platform = nullptr;
        SkillCatalogLoader loader;
        // The sheet's mode: read once (the sheet makes a new browser for another), written
        // by the segments.
        KitBinding<AddSkillSheetMode> mode;
        KitBinding<std::optional<qsizetype>> shelfCount;
        Done done;
        Seed seed;
        Sleep sleep;
    };

    static constexpr QSize minimumSheet { 860, 600 };
    static constexpr QSize idealSheet { 1080, 760 };

    explicit SkillCatalogBrowser(Props props, QWidget *parent = nullptr);
    // The plain form the sheet embeds.
    SkillCatalogBrowser(PlatformModel *platform, SkillCatalogLoader loader, KitBinding<AddSkillSheetMode> mode,
        KitBinding<std::optional<qsizetype>> shelfCount, Done done, QWidget *parent = nullptr);
    ~SkillCatalogBrowser() override;

    [[nodiscard]] SkillCatalogBrowserModel &model() const { return *m_model; }
    void start();

    // Its widgets, for tests and renders.
    [[nodiscard]] SkillSheetToolbar *toolbar() const { return m_toolbar; }
    [[nodiscard]] KitInputFrame *searchFrame() const { return m_searchFrame; }
    [[nodiscard]] QLineEdit *searchEditor() const { return m_searchEditor; }
    [[nodiscard]] SkillCatalogResults *results() const { return m_results; }
    [[nodiscard]] SkillCatalogDetail *detailColumn() const { return m_detail; }
    [[nodiscard]] SkillCatalogFoot *foot() const { return m_foot; }

    [[nodiscard]] QSize sizeHint() const override { return idealSheet; }
    [[nodiscard]] QSize minimumSizeHint() const override { return minimumSheet; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeSearchField();
    void refresh();
    void refreshSearchField();

    Props m_props;
    SkillCatalogBrowserModel *m_model = nullptr;
    SkillSheetToolbar *m_toolbar = nullptr;
    KitInputFrame *m_searchFrame = nullptr;
    QLineEdit *m_searchEditor = nullptr;
    SkillCatalogResults *m_results = nullptr;
    SkillCatalogDetail *m_detail = nullptr;
    SkillCatalogFoot *m_foot = nullptr;
};

} // namespace quenby
