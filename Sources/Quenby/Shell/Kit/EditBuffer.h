#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace quenby {

// A form's register of text its fields hold back while a person types (see `BufferedText`):
// each busy field keeps one commit under its own id here, and `flush()` writes them all into
// the draft at once, so a save, duplicate, close or switch of view straight after typing
// carries every key typed. The form's owner makes one and keeps it for the form's life, and
// hands it to the form's views with `provide()`. Nothing observes it. Main thread only.
class EditBuffer final : public QObject
{
    Q_OBJECT

public:
    explicit EditBuffer(QObject *parent = nullptr);

    // Commits every held edit, each once, and leaves the register empty. The register is
    // emptied before the first commit runs, so a commit that holds anew is kept for the next
    // flush. The order between fields is not fixed; no field depends on another.
    void flush();

    // Keeps `commit` under `id`, in place of that id's earlier one.
    void hold(const QString &id, std::function<void()> commit);
    // Forgets the commit under `id`, without running it.
    void release(const QString &id);
    // Forgets every held commit without running any: what was typed for something about to
    // go (a team being deleted) must not write it back.
    void discard();
    [[nodiscard]] bool holds(const QString &id) const { return m_held.contains(id); }
    [[nodiscard]] bool isEmpty() const { return m_held.isEmpty(); }

    // Hands `buffer` to `subtree` and every view inside it (a null buffer: none for that
    // subtree, whatever its ancestors hand down).
    static void provide(QWidget &subtree, EditBuffer *buffer);
    // The buffer the nearest of `widget` and its ancestors hands down; null when none does
    // (a field outside any form) or the buffer is gone.
    [[nodiscard]] static EditBuffer *in(const QWidget &widget);

private:
    QHash<QString, std::function<void()>> m_held;
};

} // namespace quenby
