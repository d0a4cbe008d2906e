#pragma once

#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitIconButtonStyle.h"

#include <QAbstractButton>
#include <QString>

#include <functional>
#include <memory>

namespace quenby {

class KitFade;

// An icon-only button drawn with KitIconButtonStyle: a glyph centred in a square, with the
// label as its tooltip and spoken name. Disable it with setEnabled(). A keyboard focus ring
// lies 3 points outside the square: add it to layouts through KitOutsetItem (or KitLayout).
class KitIconButton final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        KitGlyph glyph = KitGlyph::plus;
        qreal glyphSize = 14;
        // The side of the square.
        qreal size = 26;
        WorkspaceTheme::Token color = WorkspaceTheme::Token::secondary;
        // Tooltip and accessibility label.
        QString label;
        std::function<void()> action;
        // Draws nothing while set, yet keeps its place and takes clicks: a button that shows
        // only while its row is hovered or chosen.
        bool invisible = false;
    };

    explicit KitIconButton(Props props, QWidget *parent = nullptr);
    ~KitIconButton() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    [[nodiscard]] KitIconButtonStyle iconStyle() const { return { m_props.size, m_props.color }; }
    [[nodiscard]] KitIconButtonStyle::Face face() const;
    [[nodiscard]] bool hovering() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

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
