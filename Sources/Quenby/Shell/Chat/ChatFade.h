#pragma once

#include <QList>
#include <QPair>
#include <QWidget>

namespace quenby {

// A vertical wash of the page's background that lets the conversation scroll softly out of
// sight under a header or behind the reply box: the background's opacity at each stop, top
// (0) to bottom (1). It takes no clicks and assistive technology passes over it.
class ChatFade final : public QWidget
{
    Q_OBJECT

public:
    // Position from 0 to 1, and the background's opacity there.
    using Stops = QList<QPair<qreal, qreal>>;

    explicit ChatFade(Stops stops, QWidget *parent = nullptr);

    [[nodiscard]] const Stops &stops() const { return m_stops; }
    void setStops(Stops stops);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Stops m_stops;
};

} // namespace quenby
