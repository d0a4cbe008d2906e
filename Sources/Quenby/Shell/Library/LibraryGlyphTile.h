#pragma once

#include "Shell/Kit/KitGlyph.h"

#include <QString>
#include <QWidget>

namespace quenby {

// A square tile showing a kit glyph on the soft colour of its key (a team's tile: 56 points on
// the open team, 32 in its rows). Decoration: hidden from accessibility, takes no clicks.
class LibraryGlyphTile final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        KitGlyph glyph = KitGlyph::teams;
        QString key;
        qreal size = 56;
    };

    explicit LibraryGlyphTile(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
