#pragma once

#include "Shell/Kit/KitGlyph.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace quenby {

// A marketplace card's line of small facts ("1.2k agents · Verified · 3 tools"): each fact
// an optional glyph and a text, in the warning colour when it warns, with a dot between
// facts, all in small monospaced type. Every fact keeps its full width, except, when
// `truncatesLast` is set, the last one, which is cut at its end to fit.
class CardStats final : public QWidget
{
    Q_OBJECT

public:
    struct Fact
    {
        std::optional<KitGlyph> glyph;
        QString text;
        bool warn = false;

        friend bool operator==(const Fact &, const Fact &) = default;
    };

    struct Props
    {
        QList<Fact> parts;
        bool truncatesLast = false;
    };

    // Between a fact and a separator, and between a glyph and its text.
    static constexpr qreal spacing = 6;
    static constexpr qreal glyphGap = 5;
    static constexpr qreal glyphSize = 12;
    static constexpr qreal textSize = 11;

    explicit CardStats(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The width `parts` take with none cut, in points.
    [[nodiscard]] static qreal naturalWidth(const QList<Fact> &parts);
    // The line's height: the text's line or the glyph, whichever is taller; 0 without facts.
    [[nodiscard]] static qreal lineHeight(const QList<Fact> &parts);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
