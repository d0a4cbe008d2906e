#pragma once

#include <QWidget>

#include <optional>

namespace quenby {

// The head of a group of rows inside a library table: the title in label form, then the
// note at the trailing side, over a hairline. It shares the table's 14-point side padding.
class LibraryGroup final : public QWidget
{
    Q_OBJECT

public:
    LibraryGroup(const QString &title, std::optional<QString> note = std::nullopt, QWidget *parent = nullptr);

    [[nodiscard]] QString shownTitle() const;
    [[nodiscard]] const std::optional<QString> &note() const { return m_note; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    std::optional<QString> m_note;
    // Measured once: the words never change, and a table of thousands asks on every placing.
    mutable QSize m_hint;
};

} // namespace quenby
