#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace quenby {

// The reply an agent is streaming right now, apart from the store's model: a streamed delta
// changes only this object, so only the views that watch it (the streaming row) redraw, not
// the whole thread. Main thread only; the signal fires only on a real change.
class ConversationStream final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    [[nodiscard]] const std::optional<QString> &text() const { return m_text; }
    void setText(std::optional<QString> text);

Q_SIGNALS:
    void textChanged();

private:
    std::optional<QString> m_text;
};

} // namespace quenby
