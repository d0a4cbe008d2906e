#pragma once

#include "Design/WorkspaceTheme.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace quenby {

// The square tile of a connection: the first letter of its title in ink on the given fill,
// edged with a hairline (dashed for a connection still being set up). `icon` names the
// catalog server the connection came from; until catalog icons are drawn here, the tile is
// the letter one. Decoration only, like every tile.
class ConnectionTile final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
        bool dashed = false;
        qreal size = 30;
        std::optional<QString> icon;
        WorkspaceTheme::Token fill = WorkspaceTheme::Token::background;
        std::optional<qreal> radius;
        std::optional<qreal> letterSize;
    };

    explicit ConnectionTile(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
