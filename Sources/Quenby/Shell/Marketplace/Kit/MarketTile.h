#pragma once

#include "Shell/Marketplace/Connections/McpIconFace.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace quenby {

// The square icon of a marketplace item: the catalog server's picture, fitted on the
// surface colour inside a hairline, once the shared icon store holds it; the item's letter
// tile until then, and for good when there is none. Loads the picture when shown and when
// `icon` changes, and repaints only when its own picture arrives. Decoration: assistive
// technology passes over it and a click on it is a click on the card around it.
class MarketTile final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString name;
        // Tints the letter tile; the name does without it.
        std::optional<QString> key;
        qreal size = 40;
        // Set by the caller for its own use; the drawing does not depend on them.
        bool skill = false;
        bool own = false;
        // The catalog server name the picture is stored under.
        std::optional<QString> icon;
    };

    explicit MarketTile(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // Whether the tile shows the stored picture (else the letter tile).
    [[nodiscard]] bool showsPicture() const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Draws the picture once it arrives, the letter tile until then.
    void follow();

    Props m_props;
    McpIconFace m_face;
};

} // namespace quenby
