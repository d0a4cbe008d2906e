#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>

namespace quenby {

// A card's description: secondary text in at most two lines with 2 points between them, the
// second cut with an ellipsis when the text runs on.
class LibraryDescription final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxLines = 2;
    static constexpr qreal leading = 2;

    explicit LibraryDescription(const QString &text, QWidget *parent = nullptr);

    [[nodiscard]] const QString &text() const { return m_text; }
    void setText(const QString &text);
    // The lines drawn at `width`.
    [[nodiscard]] QStringList linesAt(int width) const;

    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] QStringList laidOut(int width) const;
    [[nodiscard]] qsizetype lineCount(int width) const;

    QString m_text;
    // The lines at the last few widths asked: layouts ask for the height many times a turn,
    // at the card's width, its hint's and its minimum's, and a card coming into view would lay
    // its words out for each.
    struct Lines
    {
        int width = 0;
        QStringList lines;
    };
    static constexpr qsizetype widthsKept = 4;
    mutable QList<Lines> m_lines;
    // The words' width on one line (negative when they hold a break), measured once.
    mutable std::optional<qreal> m_natural;
};

} // namespace quenby
