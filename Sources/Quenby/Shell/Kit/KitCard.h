#pragma once

#include <QList>
#include <QWidget>

#include <memory>

class QPainter;

namespace quenby {

class BlurredShadow;
class KitEdgeOverlay;

// A card: an optional 40-point head strip over the content, on the surface fill with corners
// of at least 16, bordered by a hairline, or by coral with a soft accent halo when ringed,
// and outlined 4 points outside its edge when selected. Its card shadow, halo and selection
// outline lie in a band around its frame (KitOutsetItem), so layouts space the card alone.
class KitCard final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int band = 14;
    static constexpr qreal headHeight = 40;

    struct Props
    {
        // The card never rounds less than 16.
        qreal radius = 16;
        bool ringed = false;
        bool selected = false;
    };

    // `head` fills the strip left to right; without head views the card has no strip.
    KitCard(Props props, const QList<QWidget *> &head, QWidget *content, QWidget *parent = nullptr);
    // A card without a head strip.
    KitCard(Props props, QWidget *content);
    ~KitCard() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The corner radius drawn for `radius`.
    [[nodiscard]] static qreal cornerFor(qreal radius);
    [[nodiscard]] QWidget *headStrip() const { return m_head; }
    [[nodiscard]] QWidget *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintEdge(QPainter &painter) const;

    Props m_props;
    QWidget *m_head = nullptr;
    QWidget *m_content = nullptr;
    KitEdgeOverlay *m_edge = nullptr;
    std::unique_ptr<BlurredShadow> m_shadow;
};

} // namespace quenby
