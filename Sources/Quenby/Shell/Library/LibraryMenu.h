#pragma once

#include "Shell/Kit/KitBinding.h"

#include <QAbstractButton>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QVariant>


namespace quenby {

// One filter or sort choice of a library page: an outlined capsule with the choice's label,
// the current option's title and a down chevron. A click opens a menu of the options in
// order, none marked as current; choosing one writes its value to `selection`, also when it
// is the current one. Values are compared as QVariants (their type's equality).
//
// The storefronts' drop-down (MarketplaceFilter) is the same control in its own look: a
// rounded box on the surface, the title in semibold, and the current option ticked in the
// menu.
class LibraryMenu : public QAbstractButton
{
    Q_OBJECT

public:
    struct Option
    {
        QVariant value;
        QString title;
    };

    struct Props
    {
        QString label;
        QList<Option> options;
        KitBinding<QVariant> selection;
    };

    enum class Look { library, storefront };

    static constexpr int height = 36;
    static constexpr int sidePadding = 13;
    static constexpr int spacing = 6;
    static constexpr int chevronSize = 11;
    static constexpr int storefrontHeight = 38;

    explicit LibraryMenu(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    // Shows the selection again after the page changed it by other means.
    void refresh();

    // The title of the first option whose value is the selection; empty when none is.
    [[nodiscard]] QString currentTitle() const;
    // The title of the first of `options` whose value is `value`; empty when none is.
    [[nodiscard]] static QString titleOf(const QList<Option> &options, const QVariant &value);
    // A menu of `options` in order, owned by `owner` and deleted once closed; choosing one
    // writes its value to `selection` (also when it is the current one), then runs `chosen`.
    // With `tick`, the first option whose value is the selection is checked.
    [[nodiscard]] static QMenu *optionsMenu(QWidget &owner, const QList<Option> &options,
        const KitBinding<QVariant> &selection, bool tick, const std::function<void()> &chosen);

    // Opens the options menu under the capsule and returns it (it lives until the next one).
    QMenu *openMenu();
    [[nodiscard]] QMenu *menu() const { return m_menu; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    LibraryMenu(Props props, Look look, QWidget *parent);

    void paintEvent(QPaintEvent *event) override;
    [[nodiscard]] bool hitButton(const QPoint &pos) const override;

private:
    [[nodiscard]] int faceHeight() const;
    [[nodiscard]] int padding() const;
    [[nodiscard]] QFont titleFont() const;

    Props m_props;
    Look m_look;
    QPointer<QMenu> m_menu;
    // What the size hint was measured for, and the hint.
    mutable QString m_measured;
    mutable QSize m_hint;
};

} // namespace quenby
