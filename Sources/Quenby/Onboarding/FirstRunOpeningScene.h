#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;

namespace quenby {

class FirstRunCard;
class TourOpeningCanvas;

// One moment of the first-run opening: the card fading in and growing from 97 % of its size
// under the opening's canvas. A click anywhere, or its "Skip" for assistive technology, asks
// the sheet to end the opening.
class FirstRunOpeningScene final : public QWidget
{
    Q_OBJECT

public:
    // Takes `card` (drawn, never shown, and never given input).
    FirstRunOpeningScene(std::unique_ptr<FirstRunCard> card, std::function<void()> clicked, QWidget *parent = nullptr);
    ~FirstRunOpeningScene() override;

    // Seconds since the opening began.
    void setTime(double time);
    [[nodiscard]] double time() const { return m_time; }
    // The card's opacity at the present moment.
    [[nodiscard]] double contentOpacity() const;

    // The card's scale for a content opacity: 97 % when hidden, whole when fully shown.
    [[nodiscard]] static double cardScale(double contentOpacity) { return 0.97 + 0.03 * contentOpacity; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] const QImage &cardImage(qreal ratio);

    std::unique_ptr<FirstRunCard> m_card;
    std::function<void()> m_clicked;
    TourOpeningCanvas *m_canvas = nullptr;
    QAbstractButton *m_skip = nullptr;
    QImage m_cardImage;
    double m_time = 0;
};

} // namespace quenby
