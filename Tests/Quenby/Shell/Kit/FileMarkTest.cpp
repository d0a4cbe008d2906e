/*
 * Checks the small letter badge of a changed file, first as plain values and then as pixels. Kinds
 * are parsed from raw status text and turned back into it, and each kind's letter, label, size,
 * accessible name and colours are compared with a table. For the painted part a mark is rendered
 * under a pinned appearance, and the pixel furthest from the background is taken as the letter's
 * ink.
 */
#include "Shell/Kit/FileMark.h"

#include "Files/FilesChangeStatus.h"
#include "Design/ScopedAppearance.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using MarkKind = FileMark::Kind;

TEST(FileMarkTest, AKindIsMadeOnlyFromItsOwnCapitalLetter)
{
    const struct
    {
        QString raw;
        std::optional<MarkKind> kind;
    } cases[] = {
        { u"A"_s, MarkKind::added },
        { u"M"_s, MarkKind::modified },
        { u"D"_s, MarkKind::deleted },
        { QString(), std::nullopt },
        { u"a"_s, std::nullopt },
        { u"m"_s, std::nullopt },
        { u"AM"_s, std::nullopt },
        { u" A"_s, std::nullopt },
        { u"R"_s, std::nullopt },
        { u"Added"_s, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.raw.toStdString());
        EXPECT_EQ(FileMark::kind(c.raw), c.kind);
        // The status type is built from the same text, so both overloads must agree, on empty and
        // unknown text too.
        EXPECT_EQ(FileMark::kind(FilesChangeStatus(c.raw)), c.kind);
    }
    // Going to the raw letter and back must give the same kind, for each one in allKinds.
    for (const MarkKind kind : FileMark::allKinds)
        EXPECT_EQ(FileMark::kind(FileMark::raw(kind)), kind);
}

TEST(FileMarkTest, EachKindHasItsLetterToneAndSpokenName)
{
    WorkspaceFont::registerUnbundled();
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        // Pinned before the table is built, because the theme colours in it are read at that
        // moment and belong to the current appearance.
        const ScopedAppearance pinned(appearance);
        const struct
        {
            MarkKind kind;
            QString letter;
            QColor foreground;
            QColor background;
            QString label;
        } cases[] = {
            { MarkKind::added, u"A"_s, WorkspaceTheme::add(), WorkspaceTheme::addBG(), u"Added"_s },
            { MarkKind::modified, u"M"_s, WorkspaceTheme::info(), WorkspaceTheme::infoBG(), u"Changed"_s },
            { MarkKind::deleted, u"D"_s, WorkspaceTheme::del(), WorkspaceTheme::delBG(), u"Deleted"_s },
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.label.toStdString());
            EXPECT_EQ(FileMark::raw(c.kind), c.letter);
            EXPECT_EQ(FileMark::label(c.kind), c.label);

            FileMark mark({ c.kind });
            EXPECT_EQ(mark.sizeHint(), QSize(16, 16));
            EXPECT_EQ(mark.accessibleName(), c.label);
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&mark);
            // Asserted, since the next line dereferences the pointer.
            ASSERT_NE(accessible, nullptr);
            EXPECT_EQ(accessible->text(QAccessible::Name), c.label);

            mark.resize(mark.sizeHint());
            const QImage image = picture(mark);
            // Inside the rounded square, clear of the letter; the corner itself is rounded off.
            EXPECT_TRUE(sameColor(image.pixelColor(2, 8), c.background));
            EXPECT_TRUE(sameColor(image.pixelColor(13, 2), c.background));
            EXPECT_LT(image.pixelColor(0, 0).alpha(), 160);
            // The letter's darkest ink is the foreground, centred in the square.
            QColor strongest = c.background;
            // Starts below the smallest possible distance, so the first pixel always replaces the
            // starting colour.
            int most = -1;
            QRect letter;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const QColor seen = image.pixelColor(x, y);
                    // The distance is the sum of the three channel differences: channels 10, 20
                    // and 15 apart give 45, which is over the 40 that counts as part of the
                    // letter.
                    const int change = std::abs(seen.red() - c.background.red())
                        + std::abs(seen.green() - c.background.green()) + std::abs(seen.blue() - c.background.blue());
                    if (change > 40)
                        letter |= QRect(x, y, 1, 1);
                    if (change > most) {
                        most = change;
                        strongest = seen;
                    }
                }
            EXPECT_TRUE(sameColor(strongest, c.foreground, 30)) << strongest.name().toStdString();
            ASSERT_FALSE(letter.isEmpty());
            // QRect::center() gives whole pixels, so a tolerance of 1.5 around 7.5 accepts a
            // centre from 6 to 9.
            EXPECT_NEAR(letter.center().x(), 7.5, 1.5);
            EXPECT_NEAR(letter.center().y(), 7.5, 1.5);
        }
    }
}

} // namespace
