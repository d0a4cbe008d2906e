#pragma once

#include <QWidget>

#include <memory>
#include <optional>

namespace quenby {

class BlurredShadow;

// The floating card under popovers, menus and dialogs: the content inset by `padding`, on
// the overlay fill with corners of 16 and a hairline border, casting the popover shadow, or
// the darker dialog shadow when `dialog` is set. The shadow falls in a band around the frame
// (KitOutsetItem), so layouts and overlays place the card alone.
class KitPopover final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int band = 26;
    static constexpr qreal radius = 16;

    struct Props
    {
        // A fixed width; without one the card is as wide as its content.
        std::optional<qreal> width;
        qreal padding = 0;
        bool dialog = false;
    };

    KitPopover(Props props, QWidget *content, QWidget *parent = nullptr);
    ~KitPopover() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    [[nodiscard]] QWidget *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    QWidget *m_content = nullptr;
    std::unique_ptr<BlurredShadow> m_shadow;
};

} // namespace quenby
