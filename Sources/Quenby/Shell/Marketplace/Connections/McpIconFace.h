#pragma once

#include <QImage>
#include <QList>
#include <QProperty>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class QPainter;
class QWidget;

namespace quenby {

// The catalog icon side of a tile that shows an MCP server (the marketplace tile, a
// connection's tile): asks the shared icon store for the server's picture when the tile is
// shown and whenever the server changes, and tells the tile when, and only when, that
// server's picture arrives. The tile paints the picture with paint() while there is one and
// its own fallback otherwise.
class McpIconFace final
{
public:
    // `changed` runs when the picture of the present name arrives; by default the tile
    // repaints.
    explicit McpIconFace(QWidget &tile, std::function<void()> changed = {});

    McpIconFace(const McpIconFace &) = delete;
    McpIconFace &operator=(const McpIconFace &) = delete;

    [[nodiscard]] const std::optional<QString> &name() const { return m_name; }
    // Follows another server (or none); asks for its picture at once when the tile is shown.
    void setName(std::optional<QString> name);
    // The tile has come into view.
    void shown();

    // The stored picture of the present name; a null image while there is none.
    [[nodiscard]] QImage picture() const;

    // The icon face in `box`: a rounded square of `radius` filled with the surface colour,
    // the picture fitted inside, inset by 0.16 of the side on every edge, and a 1-point line
    // inside the edge (dashed by `dashes`, lengths in points, when given).
    static void paint(
        QPainter &painter, const QRectF &box, qreal radius, const QImage &picture, const QList<qreal> &dashes = {});

private:
    QWidget &m_tile;
    std::function<void()> m_changed;
    std::optional<QString> m_name;
    QPropertyNotifier m_watch;
};

} // namespace quenby
