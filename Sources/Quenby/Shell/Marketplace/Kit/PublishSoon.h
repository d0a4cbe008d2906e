#pragma once

#include <QWidget>

namespace quenby {

// The head's place for publishing one's own items while that side does not exist yet: a paper
// plane, "Publish yours" and the "SOON" tag in a quiet dashed pill, with the tooltip "Coming
// later". It takes no clicks.
class PublishSoon final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int pillHeight = 30;
    static constexpr int sidePadding = 12;
    static constexpr int spacing = 8;
    static constexpr qreal radius = 10;

    explicit PublishSoon(QWidget *parent = nullptr);

    [[nodiscard]] static QString title();
    [[nodiscard]] static QString toolTipText();
    // What a screen reader reads.
    [[nodiscard]] static QString label();

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quenby
