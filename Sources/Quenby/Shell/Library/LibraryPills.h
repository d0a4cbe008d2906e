#pragma once

#include "Library/LibraryViews.h"
#include "Shell/Kit/KitBinding.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace quenby {

class FilterPill;

// A wrapping row of filter pills, 6 points apart across and between lines: the pill whose
// value is the selection is on, every pill shows its count (0 too), and a click writes the
// pill's value to `selection`, also when it is already on. Values are compared as QVariants.
class LibraryPills final : public QWidget
{
    Q_OBJECT

public:
    struct Item
    {
        QVariant value;
        QString title;
        int count = 0;
    };

    struct Props
    {
        QList<Item> pills;
        KitBinding<QVariant> selection;
    };

    static constexpr int spacing = 6;

    explicit LibraryPills(Props props, QWidget *parent = nullptr);

    // The items of the model's pills, whatever their value type.
    template<typename Value> [[nodiscard]] static QList<Item> items(const QList<LibraryViews::Pill<Value>> &pills)
    {
        QList<Item> items;
        items.reserve(pills.size());
        for (const LibraryViews::Pill<Value> &pill : pills)
            items.append(Item { QVariant::fromValue(pill.value), pill.title, pill.count });
        return items;
    }

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    // Shows the selection again after the page changed it by other means.
    void refresh();

    [[nodiscard]] const QList<FilterPill *> &pills() const { return m_pills; }

private:
    void rebuild();

    Props m_props;
    QList<FilterPill *> m_pills;
};

} // namespace quenby
