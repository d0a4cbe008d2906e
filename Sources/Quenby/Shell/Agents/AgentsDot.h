#pragma once

#include <QWidget>

#include <functional>

namespace quenby {

// A small filled circle after a name or a state chip (the notice dot, the settings-changed
// dot), in a colour picked from the theme each time it paints. Its tooltip says what it
// means; the dot itself is a mark.
class AgentsDot final : public QWidget
{
    Q_OBJECT

public:
    using Token = std::function<QColor()>;

    static constexpr qreal diameter = 6;

    AgentsDot(Token color, const QString &tooltip, QWidget *parent = nullptr);

    [[nodiscard]] QColor color() const;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Token m_color;
};

} // namespace quenby
