#pragma once

#include <QMargins>
#include <QWidget>

#include <memory>

namespace quenby {

class BlurredShadow;

// A piece floating over the team editor's canvas (the add control, the zoom keys, the hint):
// one child padded inside the floating look of the board canvas (SurfaceFloat) with a border
// of WorkspaceTheme::line. The shadow falls in a band around the body (KitOutsetItem), so the
// canvas places the body alone.
class TeamBoardFloat final : public QWidget
{
    Q_OBJECT

public:
    TeamBoardFloat(QWidget *content, QMargins padding, QWidget *parent = nullptr);
    ~TeamBoardFloat() override;

    [[nodiscard]] QWidget *content() const { return m_content; }
    // Places the body (without the shadow band) with its top-left corner at `topLeft`, at its
    // natural size or, given a width, that wide.
    void placeBody(QPoint topLeft, int width = -1);
    [[nodiscard]] QSize bodySize() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_content;
    std::unique_ptr<BlurredShadow> m_shadow;
};

} // namespace quenby
