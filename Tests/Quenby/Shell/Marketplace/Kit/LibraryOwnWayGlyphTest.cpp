/*
 * Walks a table of ids and compares each glyph that LibraryOwnWayGlyph::of returns with the
 * expected one, tracing the id so that a failure names its row.
 */
#include "Shell/Marketplace/Kit/LibraryOwnWayGlyph.h"

#include <QString>

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

TEST(LibraryOwnWayGlyphTest, EveryOwnWayHasItsGlyphAndAnyOtherIdAPlus)
{
    // The "URL" row beside "url" shows that case matters, and the null string shows that a missing
    // id also gets the plus.
    const struct
    {
        QString id;
        KitGlyph glyph;
    } cases[] = {
        { u"write"_s, KitGlyph::edit },
        { u"upload"_s, KitGlyph::folder },
        { u"github"_s, KitGlyph::branch },
        { u"command"_s, KitGlyph::terminal },
        { u"package"_s, KitGlyph::download },
        { u"url"_s, KitGlyph::globe },
        { u"URL"_s, KitGlyph::plus },
        { u"ftp"_s, KitGlyph::plus },
        { QString(), KitGlyph::plus },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(LibraryOwnWayGlyph::of(c.id), c.glyph);
    }
}
