#pragma once

#include "Shell/Kit/KitGlyph.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

namespace quenby {

// A small capsule label in the colours of one of eleven tones, 21 points high, with an
// optional 12-point glyph before the words: "New", "Ready", a state, a place. An
// all-capitals label loses its shout ("RUNNING" reads "Running"). It keeps its own size; it
// is never stretched or cut. Assistive technology reads the label as shown.
class KitBadge : public QWidget
{
    Q_OBJECT

public:
    enum class Tone { plain, ok, warn, bad, info, soft, moving, cloud, local, tag, strike };
    static constexpr std::array<Tone, 11> tones { Tone::plain, Tone::ok, Tone::warn, Tone::bad, Tone::info, Tone::soft,
        Tone::moving, Tone::cloud, Tone::local, Tone::tag, Tone::strike };

    struct Props
    {
        QString text;
        Tone tone = Tone::plain;
        std::optional<KitGlyph> glyph;
    };

    static constexpr qreal height = 21;
    static constexpr qreal sidePadding = 8;
    static constexpr qreal spacing = 5;
    static constexpr qreal glyphSize = 12;

    explicit KitBadge(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The label as drawn: an all-capitals text loses its shout ("NEW" shows as "New").
    [[nodiscard]] QString shownText() const;

    // The colours of a tone: text (and glyph), fill, and border (clear: none), dashed 3 on
    // and 2 off for `soft` and `moving`.
    struct Colors
    {
        QColor text;
        QColor fill;
        QColor border;
        bool dashed = false;
    };
    [[nodiscard]] static Colors colors(Tone tone);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] QFont labelFont() const;

    Props m_props;
};

} // namespace quenby
