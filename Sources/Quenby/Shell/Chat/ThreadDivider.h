#pragma once

#include "Shell/Chat/ConversationStyle.h"

#include <QString>
#include <QWidget>

namespace quenby {

// A marked break across the thread: a dashed rule, a few quiet words, a dashed rule. The
// thread draws it where the conversation was cleared. The words keep their natural width;
// the rules take what is left. It paints its rules itself, so assistive
// technology meets only its words.
class ThreadDivider final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int spacing = 10;

    struct Props
    {
        QString text;
        ConversationStyle style;

        friend bool operator==(const Props &, const Props &) = default;
    };

    explicit ThreadDivider(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] QFont wordsFont() const;

    Props m_props;
};

} // namespace quenby
