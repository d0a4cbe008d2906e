#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace quenby {

// The line over a shelf of cards, on one text baseline: the title, the item count grouped
// with commas, a short line cut at its end when the row is narrow, and at the trailing end
// an accent link that runs `action` and always keeps its full width. The words read as one
// piece of text to assistive technology; the link is its own button ("shelf-link").
class ShelfHeader final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
        std::optional<qint64> count;
        std::optional<QString> line;
        std::optional<QString> link;
        std::function<void()> action;
    };

    static constexpr int spacing = 10;
    static constexpr int minimumGap = 8;

    explicit ShelfHeader(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QAbstractButton *linkButton() const { return m_link; }
    // The words as drawn at the present width: the title, the count and the line, each
    // empty when absent; the line (then the title) cut with "…" when they do not fit.
    struct Drawn
    {
        QString title;
        QString count;
        QString line;
    };
    [[nodiscard]] Drawn drawn() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeLink();
    [[nodiscard]] int lineHeight() const;
    [[nodiscard]] qreal baseline() const;
    [[nodiscard]] int linkWidth() const;

    Props m_props;
    QAbstractButton *m_link = nullptr;
};

} // namespace quenby
