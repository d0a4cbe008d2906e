#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace quenby {

// The views a long list let go of (scrolled away, or their item no longer given), kept hidden
// in the list to be shown again as the views of items coming into view instead of new ones.
// One set aside waits a turn before it can be taken: a click on it may still be running.
// A few screens' worth are kept; past that the list lets a view go as it would without reuse.
class KitSetAside final
{
public:
    static constexpr qsizetype kept = 64;

    // Whether the view set aside for key `from` can be shown as the view of key `to` (the
    // list's owner makes it so when it can).
    using Fits = std::function<bool(QWidget *view, const QString &from, const QString &to)>;

    // Views kept become hidden children of `list`, which deletes them with itself.
    explicit KitSetAside(QWidget &list);
    KitSetAside(const KitSetAside &) = delete;
    KitSetAside &operator=(const KitSetAside &) = delete;

    // Hides `view` and keeps it as the view of `key` from the next turn on; false when enough
    // are kept already, and the view is the caller's to let go.
    [[nodiscard]] bool keep(const QString &key, QWidget *view);
    // The latest view set aside a turn ago or more that `fits` takes as the view of `key`, out
    // of those kept; null when none does. A view that does not fit waits for another key.
    [[nodiscard]] QWidget *take(const QString &key, const Fits &fits);
    // Lets every view kept go, later (a click on one may still be running).
    void clear();

    // Views kept, those waiting for the next turn included.
    [[nodiscard]] qsizetype size() const { return m_ready.size() + m_waiting.size(); }
    // Views taken since the list was made.
    [[nodiscard]] int taken() const { return m_taken; }

private:
    struct Kept
    {
        QString key;
        QWidget *view = nullptr;
    };

    QWidget &m_list;
    QList<Kept> m_ready;
    QList<Kept> m_waiting;
    bool m_turnQueued = false;
    int m_taken = 0;
};

} // namespace quenby
