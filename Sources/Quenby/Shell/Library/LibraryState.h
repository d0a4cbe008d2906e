#pragma once

#include <QWidget>

namespace quenby {

// The state of a library item: a coloured dot beside a short text, or, for the update and
// accent tones, a small tinted pill whose text is in label form ("2 UPDATES" reads
// "2 updates"). It takes exactly its own size on both axes and nothing in it moves.
class LibraryState final : public QWidget
{
    Q_OBJECT

public:
    enum class Tone { running, ok, warn, bad, none, update, accent };

    static constexpr qreal pillHeight = 18;
    static constexpr qreal pillPadding = 6;
    static constexpr qreal pillRadius = 7;
    static constexpr qreal dotSize = 7;
    static constexpr qreal dotGap = 6;

    LibraryState(const QString &text, Tone tone, QWidget *parent = nullptr);

    [[nodiscard]] const QString &text() const { return m_text; }
    [[nodiscard]] Tone tone() const { return m_tone; }
    void setState(const QString &text, Tone tone);
    [[nodiscard]] static bool isPill(Tone tone);
    // The words drawn: label form in a pill, unchanged beside a dot.
    [[nodiscard]] QString shownText() const;
    // The colour of the pill's text and tint, or of the dot.
    [[nodiscard]] static QColor markColor(Tone tone);
    [[nodiscard]] static QColor textColor(Tone tone);
    [[nodiscard]] QFont textFont() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] qreal naturalWidth() const;

    QString m_text;
    Tone m_tone;
    // The words' width, measured once per text and tone: a table asks every row's state for
    // it on each placing.
    mutable qreal m_natural = -1;
};

} // namespace quenby
