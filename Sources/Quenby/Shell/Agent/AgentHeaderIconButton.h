#pragma once

#include <QAbstractButton>

#include <functional>
#include <memory>

class QPainter;
class QRectF;

namespace quenby {

class KitFade;

// The agent page header's two icon buttons whose marks the kit's glyphs do not hold as they
// stand: back (the right chevron mirrored to point left) and full size (the pair of diagonal
// arrows, pointing out to widen the side panel over the page, in to put it back). The kit's
// icon button look: hover, press, focus ring.
class AgentHeaderIconButton final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        enum class Mark { back, widen, narrow };
        Mark mark = Mark::back;
        // The help and spoken name.
        QString label;
        std::function<void()> action;
        // Fades in each time it comes into view (the full-size button, which comes and goes
        // with the tab).
        bool fadesIn = false;
    };

    static constexpr qreal side = 30;
    static constexpr qreal backSize = 14;
    static constexpr qreal arrowsSize = 12.5;
    static constexpr int appearMs = 180;

    explicit AgentHeaderIconButton(Props props, QWidget *parent = nullptr);
    ~AgentHeaderIconButton() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] QSize sizeHint() const override;
    // How far the mark has faded in since the button came into view (1 when it does not fade).
    [[nodiscard]] qreal appear() const;

    // Draws the arrows of `symbol` ("arrow.up.left.and.arrow.down.right" or
    // "arrow.down.right.and.arrow.up.left") centred in `box`, `size` points across.
    static void paintMark(QPainter &painter, const QString &symbol, const QRectF &box, qreal size, const QColor &color);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    Props m_props;
    std::unique_ptr<KitFade> m_hover;
    std::unique_ptr<KitFade> m_appear;
};

} // namespace quenby
