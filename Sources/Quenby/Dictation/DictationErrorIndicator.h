#pragma once

#include "Design/Appearance.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace quenby {

class OverlayCloseButton;

// The overlay's card after a dictation failed: the warning symbol, the failure's sentence over
// at most three lines and a close button, in a 336 by 80 rounded card.
class DictationErrorIndicator final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString message;
        Appearance appearance = Appearance::light;
        std::function<void()> dismiss;
    };

    static constexpr QSize frame { 336, 80 };
    static constexpr int maxLines = 3;

    explicit DictationErrorIndicator(Props props, QWidget *parent = nullptr);

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }
    // The message's lines as drawn, the last one cut with "…" when it runs over.
    [[nodiscard]] QStringList shownLines() const;
    [[nodiscard]] OverlayCloseButton *closeButton() const;

    [[nodiscard]] QSize sizeHint() const override { return frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    QPointer<OverlayCloseButton> m_close;
};

} // namespace quenby
