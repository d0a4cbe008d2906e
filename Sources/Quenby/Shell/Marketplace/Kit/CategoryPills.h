#pragma once

#include "Shell/Kit/KitBinding.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>

namespace quenby {

class FilterPill;

// The storefront's category row: "All" first, then one pill per category in the page's order,
// wrapping onto further lines 8 points apart. The page owns the choice: an invalid QVariant is
// no category, drawn as "All" selected; a value no pill has selects nothing. A click writes the
// pill's value (none for "All"), also when it is already chosen. Category pills show their
// count grouped with commas; "All" never shows one. Pills are "category-pill-all" and
// "category-pill-<value>".
class CategoryPills final : public QWidget
{
    Q_OBJECT

public:
    struct Item
    {
        QVariant value;
        QString words;
        std::optional<qint64> count;
    };

    struct Props
    {
        KitBinding<QVariant> chosen;
        QList<Item> items;
        std::optional<qint64> allCount;
    };

    static constexpr int spacing = 8;

    explicit CategoryPills(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    // Shows the choice again after the page changed it by other means.
    void refresh();

    // "All", then the category pills in order.
    [[nodiscard]] const QList<FilterPill *> &pills() const { return m_pills; }

private:
    void rebuild();
    [[nodiscard]] FilterPill *makePill(const QVariant &value, const QString &words, std::optional<qint64> count);

    Props m_props;
    QList<FilterPill *> m_pills;
};

} // namespace quenby
