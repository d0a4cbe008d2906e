#pragma once

#include "Shell/Chat/ConversationStyle.h"

#include <QString>
#include <QWidget>

class QLabel;

namespace quenby {

// A marked break across the thread: a dashed rule, a few quiet words, a dashed rule. The
// thread draws it where the conversation was cleared.
class ThreadDivider final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString text;
        ConversationStyle style;

        friend bool operator==(const Props &, const Props &) = default;
    };

    explicit ThreadDivider(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QLabel *words() const { return m_words; }

private:
    Props m_props;
    QLabel *m_words = nullptr;
};

} // namespace quenby
