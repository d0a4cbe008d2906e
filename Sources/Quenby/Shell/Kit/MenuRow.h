#pragma once

#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitLook.h"
#include "Support/ShownName.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class KitFade;

// One row of a kit-drawn menu: an optional glyph, the title on one line (cut at the end; its
// line breaks and tabs run on as spaces and direction controls are dropped), a
// chevron at the trailing edge when it opens a further menu, and a shortcut text there; 32
// points tall, as wide as it is given. The whole row takes the click and runs `action`; the
// menu's closing is the caller's. The current choice sits on the selected fill (which wins
// over hover) in medium weight; a danger row draws its title and glyph in the bad colour; a
// disabled row is drawn faded and takes no hover.
class MenuRow final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
        std::optional<KitGlyph> glyph;
        std::optional<QString> shortcut;
        bool selected = false;
        // The chosen one of a set of choices: a check mark at the trailing edge.
        bool checked = false;
        bool danger = false;
        bool submenu = false;
        // Only `hover` shows; the others look like no forced look.
        std::optional<KitLook> look;
        std::function<void()> action;
    };

    static constexpr int rowHeight = 32;
    static constexpr int sidePadding = 10;
    static constexpr int spacing = 10;
    static constexpr int markSpacing = 5;
    static constexpr qreal submenuMarkSize = 10;
    static constexpr qreal checkMarkSize = 13;
    static constexpr int minimumGap = 8;
    static constexpr qreal glyphSize = 15;
    static constexpr qreal radius = 10;
    static constexpr int hoverEaseMs = 100;
    static constexpr qreal disabledOpacity = 0.45;

    explicit MenuRow(Props props, QWidget *parent = nullptr);
    ~MenuRow() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] bool hovering() const { return m_hovering; }

    // The settled colours of the present state.
    [[nodiscard]] QColor background() const;
    [[nodiscard]] QColor titleColor() const;
    [[nodiscard]] QColor glyphColor() const;
    [[nodiscard]] QFont titleFont() const;

    // Where the title's text starts, in the row's coordinates.
    [[nodiscard]] qreal titleStart() const;
    // The title as drawn at the row's present width: TextRules::shownName, cut to fit.
    [[nodiscard]] QString shownTitle() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override { }

private:
    struct Geometry
    {
        QRectF glyph;
        QRectF title;
        QRectF mark;
        QRectF shortcut;
        QRectF check;
    };
    [[nodiscard]] Geometry geometry() const;
    void setHovering(bool hovering);

    Props m_props;
    // The title and shortcut as one line shows them.
    ShownName m_title;
    std::optional<ShownName> m_shortcut;
    bool m_hovering = false;
    std::unique_ptr<KitFade> m_hover;
};

} // namespace quenby
