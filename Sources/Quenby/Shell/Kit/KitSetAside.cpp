#include "Shell/Kit/KitSetAside.h"

#include <QTimer>
#include <QWidget>

namespace quenby {

KitSetAside::KitSetAside(QWidget &list)
    : m_list(list)
{ }

bool KitSetAside::keep(const QString &key, QWidget *view)
{
    if (size() >= kept)
        return false;
    view->hide();
    // Its row or box may be on its way out: the list keeps it from now on.
    if (view->parentWidget() != &m_list)
        view->setParent(&m_list);
    m_waiting.append({ key, view });
    if (m_turnQueued)
        return true;
    m_turnQueued = true;
    // The list is the context: the kept views and this go with it, and so does the call.
    QTimer::singleShot(0, &m_list, [this] {
        m_turnQueued = false;
        m_ready.append(m_waiting);
        m_waiting.clear();
    });
    return true;
}

QWidget *KitSetAside::take(const QString &key, const Fits &fits)
{
    for (qsizetype i = m_ready.size() - 1; fits && i >= 0; --i) {
        if (fits(m_ready.at(i).view, m_ready.at(i).key, key)) {
            ++m_taken;
            return m_ready.takeAt(i).view;
        }
    }
    return nullptr;
}

void KitSetAside::clear()
{
    for (const QList<Kept> *views : { &m_ready, &m_waiting }) {
        for (const Kept &each : *views)
            each.view->deleteLater();
    }
    m_ready.clear();
    m_waiting.clear();
}

} // namespace quenby
