#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

namespace quenby {

// A lettered tile in a given colour: a runtime on the connect cards, GitHub on the credentials
// page. The colour tints the tile and rims it, so one letter reads as that runtime everywhere.
// Decoration: hidden from accessibility.
class MonogramTile final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString letter;
        QColor color;
        // A colour of the theme, read again at each paint so the tile follows the appearance;
        // when set it is drawn in place of `color`.
        std::function<QColor()> follow;
        qreal size = 32;
    };

    explicit MonogramTile(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    // Redraws with new values, keeping the widget.
    void setProps(Props props);

    // The letter's point size and the corners' radius at a tile size.
    [[nodiscard]] static qreal letterSize(qreal size) { return size * 0.42; }
    [[nodiscard]] static qreal cornerRadius(qreal size) { return size * 0.22; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
