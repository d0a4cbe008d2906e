#pragma once

#include "Shell/Kit/KitLook.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <functional>
#include <optional>

namespace quenby {

// The workspace's own button look, worn by the first-run sheet's buttons: a label in Space
// Grotesk 12 medium inside 12-by-8 insets on a rounded rectangle. Plain buttons are a surface
// face with a hairline border that turns elevated under the pointer; prominent ones an
// accent face with the sidebar colour for the label and no border. Pressing only dims the
// button; a disabled one is dimmed further, pressed or not. The action runs on click, Space
// and click().
class WorkspaceButton final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        QString text;
        bool prominent = false;
        // Forces the hovered or pressed look, whatever the pointer does (renders and tests).
        std::optional<KitLook> look;
        std::function<void()> action;
    };

    explicit WorkspaceButton(Props props, QWidget *parent = nullptr);

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    // What the button draws with in its present state.
    struct Look
    {
        QColor fill;
        QColor border; // transparent when there is none
        QColor label;
        qreal opacity = 1;
    };
    [[nodiscard]] Look look() const;
    // Whether the pointer is over the button (or the hovered look is forced).
    [[nodiscard]] bool hovered() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    [[nodiscard]] bool hitButton(const QPoint &position) const override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    [[nodiscard]] bool pressedLook() const;

    Props m_props;
    bool m_hovered = false;
};

} // namespace quenby
