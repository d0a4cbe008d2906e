#pragma once

#include "Presentation/PaneTabs.h"
#include "Shell/Kit/KitBinding.h"

#include <QString>
#include <QWidget>

#include <optional>

class QMimeData;

namespace quenby {

// The drop handling of one pane's content area while a tab of its panes is dragged: a
// transparent layer over the whole area that takes plain-text drops. It learns which tab
// moves from `dragging` alone, never from the dropped text, so a drop is taken only while a
// tab of these panes is on the move; the place under the pointer picks the edge
// (PaneTabs::edgeAt) and the drop moves the tab there through the layout.
class PaneDrop final : public QWidget
{
    Q_OBJECT

public:
    // Where a drop would land now.
    struct Target
    {
        QString pane;
        PaneTabs::Edge edge = PaneTabs::Edge::center;

        friend bool operator==(const Target &, const Target &) = default;
    };

    struct Props
    {
        QString pane;
        KitBinding<PaneTabs> layout;
        KitBinding<std::optional<QString>> dragging;
        KitBinding<std::optional<Target>> target;
    };

    // The edge for a pointer at `position` in an area of `size`: each coordinate divided by
    // the area's side, a side of a point or less counting as 1.
    [[nodiscard]] static PaneTabs::Edge edgeFor(const QPointF &position, const QSizeF &size);

    explicit PaneDrop(Props props, QWidget *parent = nullptr);

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    // The five calls a drop target answers, with positions in this layer (the area's size).
    [[nodiscard]] bool validateDrop(const QMimeData &data) const;
    void dropEntered();
    Qt::DropAction dropUpdated(const QPointF &position);
    void dropExited();
    bool performDrop(const QPointF &position);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
