#pragma once

#include <QWidget>

namespace quenby {

// The head's place for publishing on Explore while that side does not exist yet: the words
// "Publish to Explore" in a quiet outlined capsule with the "SOON" tag. It takes no clicks.
class PublishSoon final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int height = 36;
    static constexpr int sidePadding = 14;
    static constexpr int spacing = 8;

    explicit PublishSoon(QWidget *parent = nullptr);

    [[nodiscard]] static QString title();

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quenby
