#pragma once

#include "Design/Appearance.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace quenby {

class OverlayCloseButton;
class OverlayLinkButton;

// The overlay's card that says the closed lid blocks the built-in microphone: the crossed-out
// microphone, a title, a line of advice, "Choose microphone" and a close button, in a 336 by
// 88 rounded card.
class LidWarningHUD final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        Appearance appearance = Appearance::light;
        std::function<void()> onSettings;
        std::function<void()> onDismiss;
    };

    static constexpr QSize frame { 336, 88 };

    explicit LidWarningHUD(Props props, QWidget *parent = nullptr);

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] OverlayCloseButton *closeButton() const;
    [[nodiscard]] OverlayLinkButton *settingsButton() const;

    [[nodiscard]] QSize sizeHint() const override { return frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    QPointer<OverlayCloseButton> m_close;
    QPointer<OverlayLinkButton> m_settings;
};

} // namespace quenby
