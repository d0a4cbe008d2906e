/*
 * Keeps a row of filter pills in step with a list of categories and one chosen value. The pills
 * carry their value as a dynamic property, which serves both to recognise an unchanged category
 * list and to find the selected pill. rebuild() updates the existing pills when the values match
 * in order and otherwise replaces them; either way it ends in refresh(), which sets the selection
 * from the binding. Index 0 is "All", so item i belongs to pill i + 1.
 */
#include "Shell/Marketplace/Kit/CategoryPills.h"

#include "Shell/Kit/KitIdentity.h"
#include "Shell/Library/WrapLayout.h"
#include "Shell/Marketplace/Kit/FilterPill.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr const char *categoryPillValue = "categoryValue";

bool samePillValues(const QList<FilterPill *> &pills, const QList<CategoryPills::Item> &items)
{
    // The extra one is "All". On the first build there are no pills, and 0 differs from 0 + 1 even
    // for an empty item list, so "All" still gets made.
    if (pills.size() != items.size() + 1)
        return false;
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (pills.at(index + 1)->property(categoryPillValue) != items.at(index).value)
            return false;
    }
    return true;
}

} // namespace

CategoryPills::CategoryPills(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Must come before rebuild(), which adds the pills through layout().
    new WrapLayout(spacing, this);
    rebuild();
}

void CategoryPills::setProps(Props props)
{
    m_props = std::move(props);
    rebuild();
}

FilterPill *CategoryPills::makePill(const QVariant &value, const QString &words, std::optional<qint64> count)
{
    auto *pill = new FilterPill(
        FilterPill::Props {
            .title = words,
            .count = count,
            .on = false,
            .action =
                [this, value] {
                    // Reads m_props at the click, so a pill kept across setProps writes to the new
                    // binding. The refresh after it shows what the binding then holds, not simply
                    // the value clicked.
                    m_props.chosen.write(value);
                    refresh();
                },
            .look = FilterPill::Look::storefront,
        },
        this);
    // For "All" the value is invalid, and Qt stores no dynamic property for that; reading it back
    // gives an invalid QVariant, which is how refresh() knows the pill.
    pill->setProperty(categoryPillValue, value);
    KitIdentity::setIdentifier(
        *pill, value.isValid() ? u"category-pill-"_s + value.toString() : u"category-pill-all"_s);
    return pill;
}

void CategoryPills::rebuild()
{
    // New words or counts for the same categories keep the pills: only what changed redraws.
    if (samePillValues(m_pills, m_props.items)) {
        for (qsizetype index = 0; index < m_props.items.size(); ++index) {
            const Item &item = m_props.items.at(index);
            FilterPill *pill = m_pills.at(index + 1);
            // Starts from a copy of the pill's own props, so its action, look and selected state
            // survive the new words and count.
            FilterPill::Props props = pill->props();
            if (props.title == item.words && props.count == item.count)
                continue;
            props.title = item.words;
            props.count = item.count;
            pill->setProps(std::move(props));
        }
        refresh();
        return;
    }
    qDeleteAll(m_pills);
    m_pills.clear();
    // "All" is handed its count but never draws one.
    m_pills.append(makePill(QVariant(), u"All"_s, std::nullopt));
    for (const Item &item : m_props.items)
        m_pills.append(makePill(item.value, item.words, item.count));
    for (FilterPill *pill : m_pills)
        layout()->addWidget(pill);
    // New pills start with `on` false, so the selection appears only through this call.
    refresh();
}

void CategoryPills::refresh()
{
    const QVariant chosen = m_props.chosen.value();
    for (FilterPill *pill : m_pills) {
        const QVariant value = pill->property(categoryPillValue);
        const bool on = value.isValid() ? chosen.isValid() && value == chosen : !chosen.isValid();
        FilterPill::Props props = pill->props();
        // With distinct values, moving the choice from one category to another updates two pills,
        // however many there are.
        if (props.on == on)
            continue;
        props.on = on;
        pill->setProps(std::move(props));
    }
}

} // namespace quenby
