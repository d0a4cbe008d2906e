#pragma once

#include "Board/LineKey.h"

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QPointer>

namespace quenby {

class CanvasSurface;
class LinesLayer;

// What assistive technology reads of one drawn line: a button named after the line ("… line")
// whose press selects it, a child of the board canvas. Lines are painted by one scene item, so
// each element stands for a line rather than an object; it answers from the layer at every
// question and turns invalid once the layer no longer draws its line.
class LineAccessible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    LineAccessible(LinesLayer &layer, CanvasSurface &surface, LineKey key);

    [[nodiscard]] const LineKey &key() const { return m_key; }

    [[nodiscard]] bool isValid() const override;
    [[nodiscard]] QObject *object() const override;
    [[nodiscard]] QWindow *window() const override;
    [[nodiscard]] QAccessibleInterface *childAt(int x, int y) const override;
    [[nodiscard]] QAccessibleInterface *parent() const override;
    [[nodiscard]] QAccessibleInterface *child(int index) const override;
    [[nodiscard]] int childCount() const override;
    [[nodiscard]] int indexOfChild(const QAccessibleInterface *child) const override;
    [[nodiscard]] QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString &text) override;
    [[nodiscard]] QRect rect() const override;
    [[nodiscard]] QAccessible::Role role() const override;
    [[nodiscard]] QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    [[nodiscard]] QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    [[nodiscard]] QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    QPointer<LinesLayer> m_layer;
    QPointer<CanvasSurface> m_surface;
    LineKey m_key;
};

} // namespace quenby
