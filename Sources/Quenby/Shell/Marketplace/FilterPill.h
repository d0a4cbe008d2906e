#pragma once

#include <QAbstractButton>
#include <QString>

#include <functional>
#include <optional>

namespace quenby {

// A filter choice as a 30-point pill: its title, then its count when it has one, in inverse
// text on an ink pill while on, in ink on a hairline pill while off. A click runs `action`;
// whether the pill is on is the page's to say.
class FilterPill final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
        std::optional<int> count;
        bool on = false;
        std::function<void()> action;
    };

    static constexpr int height = 30;
    static constexpr int sidePadding = 13;
    static constexpr int countGap = 6;

    explicit FilterPill(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    [[nodiscard]] bool hitButton(const QPoint &pos) const override;

private:
    [[nodiscard]] QFont titleFont() const;
    [[nodiscard]] QString countText() const;

    Props m_props;
};

} // namespace quenby
