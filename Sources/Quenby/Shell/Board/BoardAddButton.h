#pragma once

#include <QAbstractButton>

#include <functional>
#include <memory>

namespace quenby {

class BlurredShadow;

// The board's floating "Add" button: a plus and the word on the canvas's floating look. It
// only reports the click; the page opens the add panel in its place.
class BoardAddButton final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        std::function<void()> action;
    };

    static constexpr int buttonHeight = 34;
    static constexpr int padding = 14;
    static constexpr int spacing = 6;

    explicit BoardAddButton(Props props, QWidget *parent = nullptr);
    ~BoardAddButton() override;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    std::unique_ptr<BlurredShadow> m_shadow;
};

} // namespace quenby
