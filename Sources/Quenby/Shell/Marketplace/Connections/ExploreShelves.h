#pragma once

#include "Library/Marketplace.h"
#include "Library/McpCatalogEntry.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace quenby {

class CardRow;
class ShelfHeader;

// The Connections storefront's shelves: "Recommended" (three cards, or all of them behind
// "All N" / "Fewer"), then one shelf of up to four cards per category with its count and
// "See all", and "Reading the registry…" while nothing has been read. It shows the entries it
// is given, already filtered; a shelf without entries is not shown. Cards are kept by server
// name, so a new front touches only the cards that came or went.
class ExploreShelves final : public QWidget
{
    Q_OBJECT

public:
    using Category = Marketplace::ConnectionCategory;

    struct Section
    {
        Category category;
        std::optional<qint64> total;
        QList<McpCatalogEntry> entries;
    };

    struct Props
    {
        QList<McpCatalogEntry> recommended;
        bool allRecommended = false;
        // In category order; empty ones are left out by the view.
        QList<Section> sections;
        bool reading = false;
        std::function<bool(const McpCatalogEntry &)> owned;
        std::function<void(const McpCatalogEntry &, const std::optional<QString> &)> open;
        std::function<void()> toggleAll;
        std::function<void(Category)> seeAll;
    };

    // Recommended cards shown before "All N", in as many columns.
    static constexpr int fewRecommended = 3;
    // Cards of a category shelf, in as many columns.
    static constexpr int shelfCards = 4;
    static constexpr int sectionSpacing = 28;
    static constexpr int headerSpacing = 14;

    explicit ExploreShelves(QWidget *parent = nullptr);
    ~ExploreShelves() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    [[nodiscard]] QWidget *recommendedSection() const { return m_recommended.box; }
    [[nodiscard]] ShelfHeader *recommendedHeader() const { return m_recommended.header; }
    [[nodiscard]] CardRow *recommendedCards() const { return m_recommended.cards; }
    [[nodiscard]] QWidget *section(Category category) const;
    [[nodiscard]] ShelfHeader *header(Category category) const;
    [[nodiscard]] CardRow *cards(Category category) const;
    [[nodiscard]] QLabel *readingLine() const { return m_reading; }

private:
    struct Place
    {
        QWidget *box = nullptr;
        ShelfHeader *header = nullptr;
        CardRow *cards = nullptr;
        // The entries its cards are built from, by name; shared with the card builder.
        std::shared_ptr<QHash<QString, McpCatalogEntry>> entries;
    };

    Place makePlace(const QString &identifier, int columns, std::function<QWidget *(const McpCatalogEntry &)> build);
    static void fill(Place &place, const QList<McpCatalogEntry> &entries);

    Props m_props;
    Place m_recommended;
    QHash<int, Place> m_sections;
    QLabel *m_reading = nullptr;
};

} // namespace quenby
