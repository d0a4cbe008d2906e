#pragma once

#include "Shell/Chat/Reply/ReplyRoundStyle.h"
#include "Shell/Kit/KitGlyph.h"

#include <QAbstractButton>
#include <QString>

#include <functional>
#include <memory>

namespace quenby {

class KitFade;

// A circular button of the reply box in ReplyRoundStyle, labelled with a kit glyph or with a
// filled rounded square (the stop mark). It takes no keyboard focus, so pressing it leaves the
// focus in the text field, where Return and Escape keep working. Disable it with setEnabled().
class ReplyRoundButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Mark { glyph, stopSquare };

    struct Props
    {
        qreal size = 36;
        bool bare = false;
        Mark mark = Mark::glyph;
        KitGlyph glyph = KitGlyph::x;
        // The glyph's size, or the stop square's side.
        qreal markSize = 13;
        // Accessibility label.
        QString label;
        // Tooltip.
        QString help;
        std::function<void()> action;
        // Renders draw a bare button as if the pointer were over it.
        bool hovered = false;
    };

    explicit ReplyRoundButton(Props props, QWidget *parent = nullptr);
    ~ReplyRoundButton() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] ReplyRoundStyle roundStyle() const { return { m_props.size, m_props.bare }; }
    [[nodiscard]] ReplyRoundStyle::Face face() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

    // The stop square's corner, a share of its side.
    static constexpr qreal stopCorner = 0.23;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    [[nodiscard]] bool hitButton(const QPoint &position) const override;

private:
    Props m_props;
    std::unique_ptr<KitFade> m_hover;
};

} // namespace quenby
