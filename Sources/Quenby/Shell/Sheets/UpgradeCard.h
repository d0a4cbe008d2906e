#pragma once

#include <QAbstractButton>

#include <functional>

class QLabel;

namespace quenby {

// The offer to move to a paid plan: a clickable card with the offer's title, its reason
// and an up-right arrow (it leads to a web page). The whole card takes clicks and runs
// `open`. Its object name is "profile-upgrade", so tests and the tour can find it.
class UpgradeCard final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit UpgradeCard(std::function<void()> open, QWidget *parent = nullptr);

    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::function<void()> m_open;
    QLabel *m_title = nullptr;
    QLabel *m_reason = nullptr;
    bool m_hovered = false;
};

} // namespace quenby
