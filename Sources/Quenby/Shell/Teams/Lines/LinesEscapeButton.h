#pragma once

#include <QAbstractButton>

#include <functional>

namespace quenby {

// The lines layer's Escape as a button the interface checks can find ("lines-escape-button"):
// no size, nothing drawn, no clicks taken. The page's Escape shortcut asks the layer first, so
// the key reaches it wherever the focus is; the button only mirrors whether Escape has
// something to close (a selected line or connecting mode) and runs the same action.
class LinesEscapeButton final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr QStringView probeName = u"lines-escape-button";

    explicit LinesEscapeButton(std::function<void()> action, QWidget *parent = nullptr);
    ~LinesEscapeButton() override;

    [[nodiscard]] QSize sizeHint() const override { return {}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
};

} // namespace quenby
