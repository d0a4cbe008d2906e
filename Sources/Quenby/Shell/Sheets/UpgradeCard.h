#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <memory>

class QLabel;

class QVariantAnimation;

namespace quenby {

class KitFade;

// The offer to move to a paid plan: a clickable card in the pale accent wash, with the
// offer's title, an up-right arrow (it leads to a web page) and its reason, edged in coral
// that strengthens under the pointer. The whole card takes clicks and runs `open`. Its
// object name is "profile-upgrade", so tests and the tour can find it. Every colour is read
// when it paints, so a change of appearance repaints it right.
class UpgradeCard final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int sidePadding = 10;
    static constexpr int endPadding = 8;
    static constexpr int lineSpacing = 2;
    static constexpr int arrowGap = 6;
    static constexpr qreal arrowSide = 11;
    static constexpr qreal radius = 10;
    static constexpr int hoverMs = 120;

    explicit UpgradeCard(std::function<void()> open, QWidget *parent = nullptr);
    ~UpgradeCard() override;

    [[nodiscard]] bool hovering() const { return m_hovering; }
    // Forces the pointer-over state (renders, tests).
    void setHovering(bool hovering);

    // The edge's colour once any fade has run: coral, stronger under the pointer, and a
    // little stronger in the dark appearance than in the light one at rest.
    [[nodiscard]] QColor border() const;
    [[nodiscard]] static qreal borderOpacity(bool hovering, bool dark);
    // The pointer's fade under way, for tests that step its time; null while at rest.
    [[nodiscard]] QVariantAnimation *hoverFade() const;
    [[nodiscard]] QLabel *titleLabel() const { return m_title; }
    [[nodiscard]] QLabel *reasonLabel() const { return m_reason; }
    // Where the arrow is drawn.
    [[nodiscard]] QRectF arrowBox() const;

    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void()> m_open;
    QLabel *m_title = nullptr;
    QLabel *m_reason = nullptr;
    bool m_hovering = false;
    std::unique_ptr<KitFade> m_hover;
};

} // namespace quenby
