#pragma once

#include <QMargins>
#include <QWidget>

class QVBoxLayout;

namespace quenby {

// A rounded surface around one piece of content, inset by the padding its caller gives.
// It spans the width it is offered; its height follows the content.
class KitPanel final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // Fill at 70 % instead of opaque.
        bool soft = false;
        // Dash the border, 4 points on and 3 off.
        bool dashed = false;
        QMargins padding;
        // No fill at all: only the border, over whatever lies behind (a drop target's lit
        // ground).
        bool clear = false;
    };

    // The panel takes `content` as its child.
    KitPanel(Props props, QWidget *content, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    [[nodiscard]] QWidget *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_layout = nullptr;
};

} // namespace quenby
