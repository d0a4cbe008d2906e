#pragma once

#include "Shell/Kit/KitBinding.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class ActionTimer;
class EditBuffer;

// Sits between an input view of an editing form and the draft text it edits, and holds the
// keys of a burst of typing in the view: the draft is written at the first key after a quiet
// spell (so the form knows at once it changed), then only 0.3 s after the last key, when the
// field leaves the screen, or when the form flushes its `EditBuffer` before it saves. Outside
// any form that hands down a buffer every key is written at once.
//
// It draws nothing itself: `field` builds the input view (a `KitField`, a `KitTextArea`) over
// the binding it is given, and this widget only holds it. When the text to show changes under
// the field (a new binding, `refresh()`), the field's invokable `refresh()` is called, if it
// has one, so it reads its binding again.
class BufferedText final : public QWidget
{
    Q_OBJECT

public:
    using Field = std::function<QWidget *(KitBinding<QString> text)>;

    static constexpr std::chrono::milliseconds quietWait { 300 };

    // `timer` measures the quiet wait (tests hand in one they drive).
    BufferedText(
        KitBinding<QString> text, const Field &field, std::unique_ptr<ActionTimer> timer, QWidget *parent = nullptr);
    BufferedText(KitBinding<QString> text, const Field &field, QWidget *parent = nullptr);
    ~BufferedText() override;

    [[nodiscard]] QWidget *field() const { return m_field; }

    // Binds the field to another text (the same field reused for another team or profile).
    // Text held for the old binding is committed to it first, and the burst ends there, so
    // nothing typed for one draft lands in the next.
    void rebind(KitBinding<QString> text);
    // Shows the bound text anew after it changed elsewhere; while text is held the field keeps
    // showing its own.
    void refresh();

    // The view's own state: the text held back (none while nothing is), the edits since the
    // last quiet spell, and the key of this field in the form's buffer.
    [[nodiscard]] const std::optional<QString> &typed() const { return m_typed; }
    [[nodiscard]] int keys() const { return m_keys; }
    [[nodiscard]] const QString &id() const { return m_id; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    [[nodiscard]] QString read() const;
    void write(const QString &text);
    void commit();
    // Commits and ends the burst: the field is quiet again.
    void settle();
    void refreshField();

    KitBinding<QString> m_text;
    std::optional<QString> m_typed;
    int m_keys = 0;
    QString m_id;
    std::unique_ptr<ActionTimer> m_timer;
    // The buffer this field's commit is held in, to take it out again.
    QPointer<EditBuffer> m_heldIn;
    QWidget *m_field = nullptr;
};

} // namespace quenby
