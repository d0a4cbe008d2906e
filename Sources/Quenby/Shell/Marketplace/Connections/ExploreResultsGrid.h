#pragma once

#include "Library/McpCatalogEntry.h"
#include "Shell/Kit/KitBinding.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace quenby {

class BusyIndicator;
class CardRow;
class KitButton;
class MarketplaceFilter;

// The results of a storefront search: a header (the category's title or "Results", the
// total, a spinner while a page is read, and the "Sort" drop-down), "Nothing matches…" when
// no result passes, the cards in four columns, and "Show more" while there is a further page.
// It shows the results it is given, already filtered and sorted; cards are kept by server
// name, so a further page builds only the new cards.
class ExploreResultsGrid final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
        std::optional<qint64> total;
        bool loading = false;
        QList<McpCatalogEntry> shown;
        bool more = false;
        // The sort's labels, which are also its values.
        QStringList sorts;
        KitBinding<QVariant> sort;
        std::function<void()> loadMore;
        std::function<bool(const McpCatalogEntry &)> owned;
        // Runs with the entry; the caller adds the category.
        std::function<void(const McpCatalogEntry &)> open;
    };

    static constexpr int spacing = 14;
    static constexpr int headerSpacing = 10;

    explicit ExploreResultsGrid(QWidget *parent = nullptr);
    ~ExploreResultsGrid() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    [[nodiscard]] QLabel *titleLabel() const { return m_title; }
    [[nodiscard]] QLabel *countLabel() const { return m_count; }
    [[nodiscard]] BusyIndicator *spinner() const { return m_spinner; }
    [[nodiscard]] QLabel *emptyLine() const { return m_empty; }
    [[nodiscard]] CardRow *cards() const { return m_cards; }
    [[nodiscard]] KitButton *moreButton() const { return m_more; }
    [[nodiscard]] MarketplaceFilter *sortFilter() const { return m_sort; }

private:
    Props m_props;
    std::shared_ptr<QHash<QString, McpCatalogEntry>> m_entries;
    QLabel *m_title = nullptr;
    QLabel *m_count = nullptr;
    BusyIndicator *m_spinner = nullptr;
    MarketplaceFilter *m_sort = nullptr;
    QLabel *m_empty = nullptr;
    CardRow *m_cards = nullptr;
    KitButton *m_more = nullptr;
};

} // namespace quenby
