#pragma once

#include <QRect>
#include <QWidget>

namespace quenby {

// The width rule of a settings row's control: in the wide layout the control is given a
// common width (exactly, or at most that width when it may be narrower); in the narrow
// layout it spans the row. The control is the one child of this frame; a control that can
// grow fills the frame, one that cannot keeps its own width and is placed inside it.
class SettingsControlWidth : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // The control's width, or its largest width when flexible.
        qreal width = 0;
        // The control may be narrower than `width` when the row offers less.
        bool flexible = false;
        // Where the control sits inside a flexible frame; a fixed one centres it.
        Qt::Alignment alignment = Qt::AlignCenter;
    };

    // The frame takes `control` as its child.
    SettingsControlWidth(Props props, QWidget *control, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] bool compact() const { return m_compact; }
    void setCompact(bool compact);

    [[nodiscard]] QWidget *control() const { return m_control; }

    // The frame's narrowest and widest widths, first match wins: narrow layout, from the
    // control's own narrowest width up without limit; flexible, from the narrower of the two
    // up to `width`; otherwise exactly `width`.
    struct Range
    {
        int minimum = 0;
        int maximum = 0;
    };
    [[nodiscard]] static Range range(bool compact, const Props &props, int controlMinimum);
    // Where the control goes in a frame of `frame` size: as wide as the frame when it can
    // grow, else its own width (never more than the frame), leading in the narrow layout,
    // by `alignment` when flexible, centred otherwise; always its own height, centred.
    [[nodiscard]] static QRect place(
        bool compact, const Props &props, const QSize &frame, const QSize &controlHint, bool controlGrows);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void applyRange();
    void placeControl();

    Props m_props;
    bool m_compact = false;
    QWidget *m_control = nullptr;
};

// Wraps `control` in the width rule; the page adds the frame to its row.
[[nodiscard]] SettingsControlWidth *settingsControlWidth(
    QWidget *control, qreal width, bool flexible = false, Qt::Alignment alignment = Qt::AlignCenter);

} // namespace quenby
