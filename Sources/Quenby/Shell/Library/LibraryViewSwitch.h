#pragma once

#include "Design/BlurredShadow.h"
#include "Library/LibraryViews.h"
#include "Shell/Kit/KitBinding.h"

#include <QList>
#include <QWidget>

class QAbstractButton;

namespace quenby {

// The two-segment "Cards" / "List" control of a library page, over a layout the page owns.
// The segment of the bound layout sits on a raised surface pill; clicking a segment writes its
// layout through the binding, also when it is the one already chosen. No animation.
class LibraryViewSwitch final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        KitBinding<LibraryViews::Layout> layout;
    };

    static constexpr QSize segmentSize { 34, 30 };
    static constexpr int padding = 2;

    explicit LibraryViewSwitch(Props props, QWidget *parent = nullptr);
    ~LibraryViewSwitch() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }
    // Draws the bound layout anew; the page calls this when the value changed elsewhere.
    void refresh();

    // The segment of `layout`.
    [[nodiscard]] QAbstractButton *button(LibraryViews::Layout layout) const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

    // The label, tooltip and symbol of a segment.
    [[nodiscard]] static QString title(LibraryViews::Layout layout);
    [[nodiscard]] static QString symbol(LibraryViews::Layout layout);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void pick(LibraryViews::Layout layout);

    Props m_props;
    QList<QAbstractButton *> m_buttons;
    BlurredShadow m_pillShadow;
};

} // namespace quenby
