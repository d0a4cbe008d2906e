#include "Shell/Tour/TourFrames.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>

namespace quenby {

TourFrames::TourFrames(QWidget &root, QObject *parent)
    : QObject(parent)
    , m_root(&root)
{
    TourTargets::onMarked(this, [this] { schedule(); });
    recompute();
}

TourFrames::~TourFrames()
{
    for (QObject *watched : std::as_const(m_watched))
        watched->removeEventFilter(this);
}

void TourFrames::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    // Queued: every ask of this turn (a window resize moves dozens of widgets) lands here once.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_pending)
                recompute();
        },
        Qt::QueuedConnection);
}

void TourFrames::recompute()
{
    m_pending = false;
    ++m_recomputations;
    watch();
    TourTargets::Frames now = m_root ? TourTargets::frames(*m_root) : TourTargets::Frames {};
    if (now == m_frames)
        return;
    m_frames = std::move(now);
    Q_EMIT changed(m_frames);
}

// Every marked widget and each widget between it and the root. A mark outside the root (not
// placed yet, or on a page made for later) is watched up to its top, so that its coming into
// the root is seen.
void TourFrames::watch()
{
    QSet<QObject *> wanted;
    if (m_root) {
        for (const TourTarget target : TourTargets::all()) {
            for (QWidget *widget : TourTargets::widgets(target)) {
                for (QWidget *at = widget; at && at != m_root; at = at->parentWidget())
                    wanted.insert(at);
            }
        }
        wanted.insert(m_root.data());
    }
    for (QObject *watched : std::as_const(m_watched)) {
        if (!wanted.contains(watched)) {
            watched->removeEventFilter(this);
            disconnect(watched, &QObject::destroyed, this, nullptr);
        }
    }
    for (QObject *watched : std::as_const(wanted)) {
        if (!m_watched.contains(watched)) {
            watched->installEventFilter(this);
            connect(watched, &QObject::destroyed, this, [this](QObject *gone) {
                m_watched.remove(gone);
                schedule();
            });
        }
    }
    m_watched = std::move(wanted);
}

bool TourFrames::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        schedule();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quenby
