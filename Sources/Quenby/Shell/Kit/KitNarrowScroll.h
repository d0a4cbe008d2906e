#pragma once

#include <QWidget>

class QScrollArea;

namespace quenby {

// Keeps a view at least `minWidth` wide: it fills any wider width, and in a narrower one it
// stays `minWidth` wide in a sideways scroll area with its bar showing. The choice is made
// again on every resize.
class KitNarrowScroll final : public QWidget
{
    Q_OBJECT

public:
    KitNarrowScroll(QWidget *view, int minWidth, QWidget *parent = nullptr);

    [[nodiscard]] QWidget *view() const { return m_view; }
    [[nodiscard]] int minWidth() const { return m_minWidth; }
    // The view's least width changed (its columns' values widened or narrowed).
    void setMinWidth(int minWidth);
    [[nodiscard]] QScrollArea *scrollArea() const { return m_area; }
    // Whether the view is narrower than its least width here and scrolls sideways.
    [[nodiscard]] bool scrolls() const { return m_scrolls; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_view = nullptr;
    int m_minWidth = 0;
    QScrollArea *m_area = nullptr;
    bool m_scrolls = false;
};

// Wraps `view` so it is never narrower than `minWidth`, scrolling sideways when it must.
[[nodiscard]] KitNarrowScroll *kitScrollsWhenNarrow(QWidget *view, int minWidth, QWidget *parent = nullptr);

} // namespace quenby
