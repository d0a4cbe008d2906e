#pragma once

#include <QAbstractButton>
#include <QString>

#include <functional>
#include <optional>

namespace quenby {

// A filter choice as a 30-point pill: its title, then its count when it has one, in inverse
// text on a filled PillFace while on, in ink on a hairline one while off. A click runs
// `action`; whether the pill is on is the page's to say. The library pages' pills set their
// count in the sans face's equal digits; the storefront's category pills (`storefront`) bolder
// words and a grouped count in the mono face.
class FilterPill final : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Look { library, storefront };

    struct Props
    {
        QString title;
        std::optional<qint64> count;
        bool on = false;
        std::function<void()> action;
        Look look = Look::library;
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
    [[nodiscard]] QFont countFont() const;
    [[nodiscard]] QString countText() const;
    [[nodiscard]] qreal countWidth() const;

    Props m_props;
};

} // namespace quenby
