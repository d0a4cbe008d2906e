#pragma once

#include "Shell/Kit/KitBadge.h"

#include <QString>

namespace quenby {

// The workspace's small word badge: a kit badge without glyph, in the cloud tone when
// `filled` and the plain tone otherwise. Like every kit badge it keeps its own size and
// reads as its words.
class ShellBadge final : public KitBadge
{
    Q_OBJECT

public:
    struct Props
    {
        QString text;
        bool filled = false;
    };

    explicit ShellBadge(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The kit badge these props make.
    [[nodiscard]] static KitBadge::Props kitProps(const Props &props);

private:
    Props m_props;
};

} // namespace quenby
