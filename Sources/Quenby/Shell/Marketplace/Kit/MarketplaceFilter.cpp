/*
 * Turns the filter's props into those of the library menu, at construction and on each update, and
 * leaves the behaviour to that base class.
 */
#include "Shell/Marketplace/Kit/MarketplaceFilter.h"

namespace quenby {

MarketplaceFilter::MarketplaceFilter(Props props, QWidget *parent)
    : LibraryMenu(menuProps(std::move(props)), Look::storefront, parent)
{ }

void MarketplaceFilter::setProps(Props props)
{
    LibraryMenu::setProps(menuProps(std::move(props)));
}

LibraryMenu::Props MarketplaceFilter::menuProps(Props props)
{
    return { std::move(props.label), std::move(props.choices), std::move(props.value) };
}

} // namespace quenby
