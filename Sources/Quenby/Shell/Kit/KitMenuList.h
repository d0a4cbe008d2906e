#pragma once

#include <QList>
#include <QVariant>
#include <QWidget>

#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace quenby {

class FitOrScroll;

// A column of menu rows no taller than `tallest`: the rows as they are when they fit the
// height the list is given, else the same column in a scroll area with its bar showing
// (FitOrScroll, deciding again on every resize). When the scrolling form comes on, the row whose
// identity is `chosen` is centred in view (as far as the content allows); later changes of
// `chosen` scroll nothing. Its size hint is the rows' own, bounded by `tallest`, so a
// popover around it follows its content.
class KitMenuList final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        qreal tallest = 318;
        qreal spacing = 0;
        std::optional<QVariant> chosen;
    };

    struct Row
    {
        QWidget *widget = nullptr;
        // What `chosen` may name; an invalid variant names nothing.
        QVariant identity;
    };

    explicit KitMenuList(Props props, QList<Row> rows = {}, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    // Replaces the rows; the list takes them.
    void setRows(QList<Row> rows);
    [[nodiscard]] const QList<Row> &rows() const { return m_rows; }

    // The rows' height at rest, spacing included.
    [[nodiscard]] int contentHeight() const;
    // Whether the scrolling form is on.
    [[nodiscard]] bool scrolls() const;
    [[nodiscard]] QScrollArea *scrollArea() const;
    // How far the content is scrolled, in points.
    [[nodiscard]] int scrollOffset() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Scrolls to the chosen row when the scrolling form has just come on.
    void follow();
    void scrollToChosen();

    Props m_props;
    QList<Row> m_rows;
    QWidget *m_column = nullptr;
    QVBoxLayout *m_columnLayout = nullptr;
    FitOrScroll *m_fit = nullptr;
    bool m_scrolled = false;
};

} // namespace quenby
