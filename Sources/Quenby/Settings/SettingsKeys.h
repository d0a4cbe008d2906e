#pragma once

#include <QString>
#include <QWidget>

namespace quenby {

// A key cap showing a keyboard shortcut in a settings row: the caller's text in Geist Mono,
// 7 points either side, 22 points tall, never stretched or squeezed. While the page waits
// for a new shortcut it is drawn in the accent colours with a dashed coral outline.
class SettingsKeys final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // The shortcut as text, formatted by the caller.
        QString keys;
        bool listening = false;
    };

    static constexpr int height = 22;
    static constexpr int sidePadding = 7;
    static constexpr qreal radius = 4;

    explicit SettingsKeys(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    struct Colors
    {
        QColor text;
        QColor fill;
        QColor outline;
    };
    [[nodiscard]] static Colors colors(bool listening);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
