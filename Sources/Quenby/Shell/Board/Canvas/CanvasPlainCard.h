#pragma once

#include <QWidget>

#include <memory>

namespace quenby {

class BlurredShadow;

// A board card drawn plainly: its title and a line under it on the card fill with a hairline
// border. The canvas shows it for cards the page has no richer view for.
class CanvasPlainCard final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
        QString line;
        bool selected = false;
    };

    explicit CanvasPlainCard(Props props, QWidget *parent = nullptr);
    ~CanvasPlainCard() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
