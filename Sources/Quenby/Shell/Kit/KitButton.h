#pragma once

#include "Shell/Kit/KitLook.h"

#include <QAbstractButton>
#include <QString>

#include <functional>
#include <optional>

namespace quenby {

// The kit's text button: a capsule with a one-line medium-weight title in one of six styles
// and two sizes, with its own hover, press, focus and disabled looks. Disable it with
// setEnabled(); the action runs on click, Space, and click().
class KitButton final : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Style { glow, ink, outline, ghost, danger, destructive };
    enum class Size { sm, md };

    struct Props
    {
        QString title;
        Style style = Style::outline;
        Size size = Size::md;
        std::optional<KitLook> look;
        // Take all the width offered, title centred.
        bool wide = false;
        std::function<void()> action;
    };

    explicit KitButton(Props props, QWidget *parent = nullptr);

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    // The colours the button draws with in its present state: fill, border and title.
    struct Colors
    {
        QColor fill;
        QColor border;
        QColor text;
    };
    [[nodiscard]] Colors colors() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    [[nodiscard]] bool hitButton(const QPoint &position) const override;

private:
    [[nodiscard]] bool pressedLook() const;
    [[nodiscard]] bool hoveredLook() const;
    [[nodiscard]] bool focusedLook() const;

    Props m_props;
};

} // namespace quenby
