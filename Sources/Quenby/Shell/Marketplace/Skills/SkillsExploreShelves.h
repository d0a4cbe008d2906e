#pragma once

#include "Library/CatalogSkill.h"
#include "Library/DirectorySkill.h"
#include "Library/Marketplace.h"
#include "Shell/Marketplace/Skills/SkillCardSlots.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QGridLayout;
class QLabel;

namespace quenby {

class CardRow;
class ShelfHeader;
class SkillTrendingRow;

// The Skills storefront: "Recommended" (three cards, or all behind "All N" / "Fewer"), the
// trending list in two ranked columns, one shelf of up to four cards per category with "See
// all", and "Reading the shelf…" while nothing has been read. It shows what it is given,
// already filtered; a block with nothing to show is left out.
class SkillsExploreShelves final : public QWidget
{
    Q_OBJECT

public:
    using Category = Marketplace::SkillCategory;

    struct Recommended
    {
        CatalogSkill skill;
        std::optional<qint64> installs;
        bool added = false;
    };

    struct Directory
    {
        DirectorySkill skill;
        bool added = false;
    };

    struct Props
    {
        QList<Recommended> recommended;
        bool allRecommended = false;
        QList<DirectorySkill> trending;
        // Per category, in category order; a category without entries shows no shelf.
        QHash<int, QList<Directory>> sections;
        bool reading = false;
        std::function<void(const CatalogSkill &)> openCatalog;
        // With the category's title, or none for a trending row.
        std::function<void(const DirectorySkill &, const std::optional<QString> &)> openDirectory;
        std::function<void()> toggleAll;
        std::function<void(Category)> seeAll;
    };

    static constexpr int fewRecommended = 3;
    // From this many the recommended shelf offers its link.
    static constexpr int linkFrom = 4;
    static constexpr int shelfCards = 4;
    static constexpr int sectionSpacing = 28;
    static constexpr int headerSpacing = 14;
    static constexpr int trendingSpacing = 10;
    static constexpr int trendingColumnSpacing = 40;

    explicit SkillsExploreShelves(QWidget *parent = nullptr);
    ~SkillsExploreShelves() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    [[nodiscard]] QWidget *recommendedSection() const { return m_recommended.box; }
    [[nodiscard]] ShelfHeader *recommendedHeader() const { return m_recommended.header; }
    [[nodiscard]] CardRow *recommendedCards() const { return m_recommended.cards; }
    [[nodiscard]] QWidget *trendingSection() const { return m_trendingBox; }
    [[nodiscard]] QList<SkillTrendingRow *> trendingRows() const { return m_trendingRows; }
    [[nodiscard]] QWidget *section(Category category) const;
    [[nodiscard]] ShelfHeader *header(Category category) const;
    [[nodiscard]] CardRow *cards(Category category) const;
    [[nodiscard]] QLabel *readingLine() const { return m_reading; }

protected:

private:
    struct Place
    {
        QWidget *box = nullptr;
        ShelfHeader *header = nullptr;
        CardRow *cards = nullptr;
        SkillCardSlots cardSlots;
    };

    Place makePlace(const QString &identifier, int columns);
    void showTrending();

    Props m_props;
    Place m_recommended;
    QWidget *m_trendingBox = nullptr;
    ShelfHeader *m_trendingHeader = nullptr;
    QGridLayout *m_trendingGrid = nullptr;
    QList<SkillTrendingRow *> m_trendingRows;
    QList<DirectorySkill> m_trendingShown;
    QHash<int, Place> m_sections;
    QLabel *m_reading = nullptr;
};

} // namespace quenby
