#pragma once

#include "Shell/Kit/SidebarPlusStyle.h"

#include <QAbstractButton>
#include <QString>

#include <functional>
#include <memory>

namespace quenby {

class KitFade;

// The icon-only plus at the end of a sidebar group's header: a 12-point plus centred in a
// 22-point square, drawn with SidebarPlusStyle. `help` is its tooltip and spoken name. A
// keyboard focus ring lies outside the square: add it to layouts through KitOutsetItem (or
// KitLayout).
class KitSidebarAdd final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        QString help;
        std::function<void()> action;
    };

    static constexpr int side = 22;
    static constexpr qreal glyphSize = 12;

    explicit KitSidebarAdd(Props props, QWidget *parent = nullptr);
    ~KitSidebarAdd() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] bool hovering() const;
    [[nodiscard]] SidebarPlusStyle::Face face() const { return { isDown(), hovering() }; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    [[nodiscard]] bool hitButton(const QPoint &position) const override;

private:
    Props m_props;
    std::unique_ptr<KitFade> m_hover;
    std::unique_ptr<KitFade> m_press;
};

} // namespace quenby
