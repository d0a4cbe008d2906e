#pragma once

#include <QWidget>

namespace quenby {

// The count at the trailing end of a sidebar row: the number in small tertiary text with
// digits of equal width, so a changing count keeps its place. Read out as the number, or as
// the row's own words when it has them; drawn in the accent colour while it marks something
// that asks for the person.
class KitNavCount final : public QWidget
{
    Q_OBJECT

public:
    explicit KitNavCount(qint64 count, QWidget *parent = nullptr);

    [[nodiscard]] qint64 count() const { return m_count; }
    void setCount(qint64 count);
    [[nodiscard]] QString text() const;
    [[nodiscard]] bool accent() const { return m_accent; }
    void setAccent(bool accent);
    // What a screen reader says in place of the bare number; empty says the number.
    void setSpoken(const QString &spoken);
    // The colour the number is drawn in now.
    [[nodiscard]] QColor color() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 m_count = 0;
    bool m_accent = false;
    QString m_spoken;
};

} // namespace quenby
