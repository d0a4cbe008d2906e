#pragma once

#include "Design/WorkspaceTheme.h"
#include "Shell/Marketplace/Connections/McpIconFace.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace quenby {

// The square tile of a connection: the picture of the catalog server it came from (`icon`),
// drawn as the marketplace tile draws it (on the surface, edged with a hairline, corners of
// `radius` or 0.28 of the side), once the shared icon store holds one; otherwise the kit's
// letter tile of its title, tinted from it, with the letter tile's own corners. A server that
// can't be added (`dashed`) is faded under a dashed edge. Loads the picture when shown and
// when `icon` changes. Decoration only, like every tile.
class ConnectionTile final : public QWidget
{
    Q_OBJECT

public:
    // How strongly a server that can't be added is drawn.
    static constexpr qreal dashedOpacity = 0.55;

    struct Props
    {
        QString title;
        bool dashed = false;
        qreal size = 30;
        std::optional<QString> icon;
        // The corners of the picture's backing and edges; none is 0.28 of the side.
        std::optional<qreal> radius;
    };

    explicit ConnectionTile(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // Whether the tile shows the catalog picture (else the letter).
    [[nodiscard]] bool showsPicture() const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    McpIconFace m_face;
};

} // namespace quenby
