#pragma once

#include <QWidget>

class QScrollArea;

namespace quenby {

// Content shown whole while it fits the height it is given, and in a vertical scroll area
// with its bar showing once it is taller. The choice is made again on every resize and
// whenever the content's size changes. Only the height decides.
//
// It asks its layout for the content's own size (its height at the present width), so a
// sheet around it follows the content; a layout that has less room gives it less, and it
// scrolls.
class FitOrScroll final : public QWidget
{
    Q_OBJECT

public:
    explicit FitOrScroll(QWidget *content, QWidget *parent = nullptr);

    [[nodiscard]] QWidget *content() const { return m_content; }
    [[nodiscard]] QScrollArea *scrollArea() const { return m_area; }
    // Whether the content is shown in the scrolling form.
    [[nodiscard]] bool scrolls() const { return m_scrolls; }
    // The content's ideal height at `width`.
    [[nodiscard]] int naturalHeight(int width) const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void decide();

    QWidget *m_content = nullptr;
    QScrollArea *m_area = nullptr;
    bool m_scrolls = false;
};

} // namespace quenby
