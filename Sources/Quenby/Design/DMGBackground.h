#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <optional>

namespace quenby {

// The background picture of the installer window, inviting the person to drag the
// application into place ("--render-dmg-background OUT"): drawn with the application's own
// views, always light, and written as a TIFF of two pages, 1x and 2x.
namespace DMGBackground {

inline constexpr QSize pictureSize { 680, 420 };
inline constexpr QStringView flag = u"--render-dmg-background";
inline constexpr QStringView sentence = u"Drag Larkwell into Applications to install.";

// The picture as a view of 680 x 420 points: the page background, the pod field settled along
// the window's edges, the mark and the wordmark centred at 340, 62 and the sentence centred at
// 340, 318. Its colours are those of the appearance in force.
class Picture final : public QWidget
{
    Q_OBJECT

public:
    explicit Picture(QWidget *parent = nullptr);

    // The points the pods settle along: down the left edge, across below the bottom and up
    // the right edge.
    [[nodiscard]] static QList<QPointF> trail();

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The picture at `scale` pixels per point, in the light appearance, which it pins for the
// process (the picture is always light); a null image when the bitmap could not be made.
[[nodiscard]] QImage draw(qreal scale);

// `pages` as one TIFF file, LZW-compressed, each page declared `points` in size (its
// resolution 72 dots per inch times its scale); empty when the encoder fails.
[[nodiscard]] QByteArray tiff(const QList<QImage> &pages, QSize points);

// The mode: none when `arguments` are not exactly the program, the flag and an output path.
// Otherwise it sets the light appearance, draws the picture at scales 1 and 2 with `drawer`,
// writes the TIFF to the path in place, and gives the exit status; failures are reported on
// `err`.
[[nodiscard]] std::optional<int> render(
    const QStringList &arguments, std::FILE *err = stderr, const std::function<QImage(qreal)> &drawer = draw);

} // namespace DMGBackground
} // namespace quenby
