#pragma once

#include "Shell/Library/LibraryMenu.h"

#include <QAbstractButton>
#include <QPointer>

class QMenu;

namespace quenby {

// The storefront's compact drop-down: the filter's label, the current choice's title (empty
// when no choice has the value) and a down chevron on a rounded surface box. A click opens
// the choices in order, the current one ticked; choosing one writes its value, also when it
// is the current one. It keeps its natural size.
class MarketplaceFilter final : public QAbstractButton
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

    static constexpr int boxHeight = 38;
    static constexpr int sidePadding = 12;
    static constexpr int spacing = 6;
    static constexpr int chevronSize = 11;
    static constexpr qreal radius = 12;

    explicit MarketplaceFilter(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    // Shows the value again after the page changed it by other means.
    void refresh();

    [[nodiscard]] QString currentTitle() const;

    // Opens the choices under the box and returns the menu (it lives until the next one).
    QMenu *openMenu();
    [[nodiscard]] QMenu *menu() const { return m_menu; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    QPointer<QMenu> m_menu;
};

} // namespace quenby
