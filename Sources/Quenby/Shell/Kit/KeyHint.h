#pragma once

#include <QString>
#include <QWidget>

namespace quenby {

// A key cap naming a key in a hint line ("esc", "↑", "↵"): the key's text at 11 points,
// medium, in the secondary colour, 6 points in from each side, at least 20 by 20, on the
// well colour in a rectangle with 6-point corners. Read as its text.
class KeyHint final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString key;
    };

    static constexpr qreal fontSize = 11;
    static constexpr qreal sidePadding = 6;
    static constexpr int minimumSide = 20;
    static constexpr qreal radius = 6;

    explicit KeyHint(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
