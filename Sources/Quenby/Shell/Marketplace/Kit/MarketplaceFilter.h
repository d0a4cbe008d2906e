#pragma once

#include "Shell/Library/LibraryMenu.h"

namespace quenby {

// The storefront's compact drop-down: the filter's label, the current choice's title (empty
// when no choice has the value) and a down chevron on a rounded surface box. A click opens
// the choices in order, the current one ticked; choosing one writes its value, also when it
// is the current one. It keeps its natural size. It is the library pages' menu in its
// storefront look.
class MarketplaceFilter final : public LibraryMenu
{
    Q_OBJECT

public:
    using Choice = LibraryMenu::Option;

    struct Props
    {
        QString label;
        KitBinding<QVariant> value;
        QList<Choice> choices;
    };

    static constexpr int boxHeight = storefrontHeight;

    explicit MarketplaceFilter(Props props, QWidget *parent = nullptr);

    void setProps(Props props);

private:
    [[nodiscard]] static LibraryMenu::Props menuProps(Props props);
};

} // namespace quenby
