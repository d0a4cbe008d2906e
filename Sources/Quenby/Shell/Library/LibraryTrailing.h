#pragma once

#include <QWidget>

namespace quenby {

// A short trailing note beside a card's own menu: tertiary text at exactly its own size, so
// it is never shortened and its neighbours give way to it.
class LibraryTrailing final : public QWidget
{
    Q_OBJECT

public:
    explicit LibraryTrailing(const QString &text, QWidget *parent = nullptr);

    [[nodiscard]] const QString &text() const { return m_text; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

} // namespace quenby
