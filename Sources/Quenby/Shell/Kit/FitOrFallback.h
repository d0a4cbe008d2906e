#pragma once

#include <QWidget>

#include <functional>

namespace quenby {

// Shows one of several forms of its content: the first, in order, whose ideal extent along
// the container's axis fits the room it is given, or the last when none fits (a card's
// summary that drops rows as its card gets shorter, a header line that drops words as it
// gets narrower). The content fills the container; the content draws whichever form it is
// told to. The choice is made again on every resize and whenever the content asks to be
// laid out again or `refit()` is called.
//
// Its ideal size is its first form's; along the axis it can be squeezed to nothing, since
// the last form is taken whatever the room.
class FitOrFallback final : public QWidget
{
    Q_OBJECT

public:
    struct Forms
    {
        int count = 1;
        // The ideal extent of `form` along the axis when the other extent is `across`.
        std::function<int(int form, int across)> ideal;
        // Puts `form` on show in the content.
        std::function<void(int form)> show;
    };

    FitOrFallback(Qt::Orientation axis, QWidget *content, Forms forms, QWidget *parent = nullptr);

    [[nodiscard]] QWidget *content() const { return m_content; }
    [[nodiscard]] int form() const { return m_form; }
    [[nodiscard]] Qt::Orientation axis() const { return m_axis; }
    // The form that fits `room` along the axis with `across` the other way.
    [[nodiscard]] int fitting(int room, int across) const;

    void setForms(Forms forms);
    // Decides again: what the forms measure has changed.
    void refit();

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void decide();

    Qt::Orientation m_axis;
    QWidget *m_content = nullptr;
    Forms m_forms;
    int m_form = -1;
    bool m_deciding = false;
};

} // namespace quenby
