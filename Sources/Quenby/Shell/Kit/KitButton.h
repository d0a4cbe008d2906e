#pragma once

#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitLook.h"

#include <QAbstractButton>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class KitFade;
struct KitButtonFace;
struct KitButtonStyle;

// The kit's text button: a capsule with a one-line medium-weight title (after an optional
// glyph) in one of six styles and two sizes, with its own hover, press, focus and disabled
// looks (KitButtonStyle). Disable it with setEnabled(); the action runs on click, Space, and
// click(). Its focus ring lies outside its frame: add it to layouts through KitOutsetItem
// (or KitLayout), so they space the capsule and not the ring. The workspace's own buttons
// (GlowButton, InkButton, OutlineButton) are kit buttons made from their own props.
class KitButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Style { glow, ink, outline, ghost, danger, destructive };
    enum class Size { sm, md };

    struct Props
    {
        QString title;
        std::optional<KitGlyph> glyph;
        Style style = Style::outline;
        Size size = Size::md;
        std::optional<KitLook> look;
        // Take all the width offered, label centred.
        bool wide = false;
        std::function<void()> action;
        // A drawn symbol (a SymbolImage name) before the title where there is no glyph, at
        // the size's symbol size.
        std::optional<QString> symbol;
    };

    explicit KitButton(Props props, QWidget *parent = nullptr);
    ~KitButton() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    [[nodiscard]] KitButtonStyle buttonStyle() const;
    // The face of the button's present state, as it settles once any fade has run.
    [[nodiscard]] KitButtonFace face() const;
    // Whether the pointer is over the capsule.
    [[nodiscard]] bool hovering() const { return m_hovering; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    [[nodiscard]] bool hitButton(const QPoint &position) const override;

private:
    void setHovering(bool hovering);
    // Points the fades at the present looks.
    void followLooks();

    Props m_props;
    // Measured once per props: a list of rows asks at every layout.
    mutable std::optional<QSizeF> m_natural;
    bool m_hovering = false;
    std::unique_ptr<KitFade> m_hover;
    std::unique_ptr<KitFade> m_press;
    std::unique_ptr<KitFade> m_focus;
};

} // namespace quenby
