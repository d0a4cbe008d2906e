#pragma once

#include "Shell/Kit/KitBinding.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QVBoxLayout;

namespace quenby {

class KitCheck;

// One tick box per tool over a connection's two tool limits, the include and the exclude
// list, each kept by the page as a comma-separated text. The ticks are worked out from the
// two texts whenever they are drawn (McpToolFilter), and a change writes both texts at once,
// include first. A name that no limit can hold is shown disabled.
class McpToolBoxes final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QStringList tools;
        KitBinding<QString> include;
        KitBinding<QString> exclude;
    };

    static constexpr int spacing = 4;

    explicit McpToolBoxes(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    // The boxes are made again only when the tool names change.
    void setProps(Props props);
    // Draws the ticks anew from the texts, after the page changed them elsewhere.
    void refresh();

    [[nodiscard]] KitCheck *box(const QString &tool) const;
    [[nodiscard]] const QList<KitCheck *> &boxes() const { return m_boxes; }

private:
    void build();
    void turn(const QString &tool, bool on);

    Props m_props;
    QVBoxLayout *m_column = nullptr;
    QList<KitCheck *> m_boxes;
    QStringList m_builtFor;
    bool m_built = false;
};

} // namespace quenby
