#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace quenby {

class KitIconButton;
class ReplyLineText;

// One prompt queued in the reply box: the prompt on one line (the whole text as its
// tooltip), what becomes of it, and for a prompt still waiting, buttons to take it back into
// the box or drop it; in a dashed capsule 34 points high. For assistive technology it is one
// element, "reply-queued", holding its buttons.
class ReplyQueuedRow final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString text;
        // The prompt's place among the waiting ones; none while it is sent or was handed.
        std::optional<qsizetype> index;
        bool handed = false;
        // The page layout's longer words.
        bool page = false;
        double body = 13;
        double small = 10.5;
        std::function<void()> edit;
        std::function<void()> drop;
    };

    explicit ReplyQueuedRow(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // What the label says of a row: handed, being sent or waiting, in the page or the card
    // and plain layouts.
    [[nodiscard]] static QString status(bool waiting, bool handed, bool page);

    static constexpr int height = 34;
    static constexpr qreal radius = 14;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyStatus();

    Props m_props;
    ReplyLineText *m_line = nullptr;
    ReplyLineText *m_status = nullptr;
    KitIconButton *m_edit = nullptr;
    KitIconButton *m_drop = nullptr;
    QWidget *m_buttons = nullptr;
};

} // namespace quenby
