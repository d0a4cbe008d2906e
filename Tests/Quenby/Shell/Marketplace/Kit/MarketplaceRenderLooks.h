#pragma once

#include "Design/Appearance.h"
#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitMotion.h"
#include "Support/RenderSheet.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace quenby::test {

// One size a storefront view is drawn at, and the word its pictures are named with.
struct MarketplaceRenderSize
{
    int width = 0;
    int height = 0;
    QString word;
};

// Draws a storefront view in the light and the dark look at each of `sizes`, with motion
// pinned off: `draw` makes, shows and grabs a new view at the width and height it is handed.
// Each picture is checked to be that size and, when LARKWELL_RENDER_DIR names a folder, saved
// there as <stem>-<size's word>-<light|dark>.png.
inline void renderMarketplaceLooks(const QString &stem, std::initializer_list<MarketplaceRenderSize> sizes,
    const std::function<QImage(int width, int height)> &draw)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        for (const MarketplaceRenderSize &size : sizes) {
            const ScopedAppearance pinned(appearance);
            const KitMotion::Pin still(false);
            const QImage image = draw(size.width, size.height);
            EXPECT_EQ(image.size(), QSize(size.width, size.height));
            RenderSheet::save(
                image, stem + u'-' + size.word + u'-' + (appearance == Appearance::light ? u"light"_s : u"dark"_s));
        }
    }
}

} // namespace quenby::test
