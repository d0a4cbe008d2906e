#pragma once

#include "Board/BoardCardState.h"
#include "Shell/Kit/KitElision.h"
#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitShapedLine.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace quenby {

// Where an agent runs: the place's glyph (a cloud, a computer, an arrow while it moves, none
// when unknown) one point larger than the words, then the place's name, an all-capitals name
// read in title case ("M2 MAX" reads "M2 Max"). The third text colour once the agent
// ended, the accent while it moves, the secondary text colour otherwise. With `truncates`
// it accepts less than its ideal width and cuts the name at its tail; otherwise it keeps
// its ideal width. Assistive technology reads it as one piece of text.
class PlaceText final : public QWidget
{
    Q_OBJECT

public:
    using PlaceTone = BoardCardState::PlaceTone;

    struct Props
    {
        QString text;
        PlaceTone tone = PlaceTone::unknown;
        bool ended = false;
        qreal size = 12;
        // The name in the monospaced face, for places named like machines.
        bool mono = false;
        bool truncates = false;
    };

    static constexpr qreal spacing = 5;

    explicit PlaceText(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The name as shown, before any cut.
    [[nodiscard]] QString shownText() const;
    // The glyph of a place tone; none for `unknown`.
    [[nodiscard]] static std::optional<KitGlyph> glyph(PlaceTone tone);
    [[nodiscard]] QColor color() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] QFont nameFont() const;
    [[nodiscard]] qreal glyphRoom() const;

    Props m_props;
    // The place's name, shaped once: a row of a long list shown again paints it without
    // shaping it again.
    KitShapedLine m_shaped;
    KitElision m_shown;
};

} // namespace quenby
