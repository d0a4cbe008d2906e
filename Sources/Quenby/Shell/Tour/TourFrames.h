#pragma once

#include "Shell/Tour/TourTarget.h"

#include <QObject>
#include <QPointer>
#include <QSet>

class QWidget;

namespace quenby {

// The tour targets' frames inside one window, kept current: a move, resize, show or hide of a
// marked widget or of any widget holding one (a scrolled page moves the widget it scrolls),
// a widget changing parents and every new mark ask for the map again, and all the asks of
// one turn of the event loop make one recomputation after it. `changed` fires only when the
// map really differs.
class TourFrames final : public QObject
{
    Q_OBJECT

public:
    // Frames in `root`'s coordinates; `root` must outlive this object or destroy it.
    explicit TourFrames(QWidget &root, QObject *parent = nullptr);
    ~TourFrames() override;

    [[nodiscard]] const TourTargets::Frames &frames() const { return m_frames; }
    // How many times the map was computed, the first time included.
    [[nodiscard]] int recomputations() const { return m_recomputations; }
    // Whether a recomputation waits for the end of this turn.
    [[nodiscard]] bool pending() const { return m_pending; }

    // Recomputes at once, dropping a waiting recomputation.
    void recompute();

Q_SIGNALS:
    void changed(const quenby::TourTargets::Frames &frames);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void schedule();
    void watch();

    QPointer<QWidget> m_root;
    TourTargets::Frames m_frames;
    QSet<QObject *> m_watched;
    int m_recomputations = 0;
    bool m_pending = false;
};

} // namespace quenby
