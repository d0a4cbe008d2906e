#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace quenby {

// The place of the agents list's side panel at the trailing edge of the page: it widens from
// nothing to the panel's width when the panel comes and narrows back when it goes, so the
// panel moves in from the trailing edge and fades in, and the list beside it gives way with
// it. The motion is an ease-out over about the spring's response time (0.34 s), and none at
// all under reduced motion. A leaving panel is already hidden: what moves out is its picture.
class AgentsPanelSlot final : public QWidget
{
    Q_OBJECT

public:
    // The side panel's spring: response 0.34 s (damping 0.92), followed by an ease-out.
    static constexpr int springMs = 340;

    // Holds `panel` (taking it as its child); shown while the panel is.
    explicit AgentsPanelSlot(QWidget *panel, QWidget *parent = nullptr);
    ~AgentsPanelSlot() override;

    // The panel comes (true) or goes (false); nothing when it already stands that way.
    void setShown(bool shown);
    [[nodiscard]] bool shown() const { return m_shown; }
    // How far the slot is open, 0 to 1.
    [[nodiscard]] qreal reveal() const { return m_reveal; }
    [[nodiscard]] bool animating() const;
    [[nodiscard]] QVariantAnimation *animation() const { return m_animation; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setReveal(qreal reveal);
    void run(qreal from, qreal to);
    void finished();

    QPointer<QWidget> m_panel;
    QVariantAnimation *m_animation = nullptr;
    QGraphicsOpacityEffect *m_fade = nullptr;
    QPixmap m_leaving;
    qreal m_reveal = 0;
    bool m_shown = false;
};

} // namespace quenby
