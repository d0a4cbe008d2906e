#pragma once

#include "Library/McpTool.h"
#include "Shell/Kit/KitBinding.h"

#include <QWidget>

#include <optional>

namespace quenby {

class KitCheck;

// One tool of a connection's page: the tick that lets its agents use it (only where the
// connection's tools can be limited), its name (or title over name), what it does in two
// lines at most, and whether it only reads or changes things.
class ConnectionToolRow final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        McpTool tool;
        // None draws no tick.
        std::optional<KitBinding<bool>> tick;
        // The dashed rule under the row; the last row of a box leaves the box's edge alone.
        bool ruled = true;
    };

    static constexpr int nameWidth = 240;
    static constexpr int spacing = 16;

    explicit ConnectionToolRow(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    // Null without a tick.
    [[nodiscard]] KitCheck *check() const { return m_check; }
    // "CHANGES THINGS" or "READS".
    [[nodiscard]] static QString tag(const McpTool &tool);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    KitCheck *m_check = nullptr;
};

} // namespace quenby
