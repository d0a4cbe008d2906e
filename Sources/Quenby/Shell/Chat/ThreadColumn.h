#pragma once

#include <QWidget>

#include <optional>

namespace quenby {

// The scrolled content of the thread: one body laid out at the offered width up to a widest
// column, centred in what is left over (the page) or at the leading edge (a card). Its height
// is the body's height for that width, so the scroll area around it scrolls exactly the rows.
class ThreadColumn final : public QWidget
{
    Q_OBJECT

public:
    explicit ThreadColumn(QWidget *body, QWidget *parent = nullptr);

    // The widest the body may grow; none means no limit.
    void setMaxWidth(std::optional<int> width);
    void setCentred(bool centred);

    [[nodiscard]] QWidget *body() const { return m_body; }
    // Takes the body's height for the width now, at once rather than on the next layout
    // request, so the body's layout lays out at the height it will have.
    void fit();

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    [[nodiscard]] int bodyWidth(int width) const;
    void place();

    QWidget *m_body;
    std::optional<int> m_maxWidth;
    bool m_centred = false;
};

} // namespace quenby
