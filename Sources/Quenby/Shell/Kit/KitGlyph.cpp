/*
 * Keeps the name and SVG markup of each glyph in one compile-time table whose order matches the
 * enum, so a glyph's numeric value is its row index. The lookups by glyph read that table
 * directly, and the lookup by name searches it. For drawing, a row's body is wrapped in one fixed
 * header and a closing tag to make a document, which KitGlyphCache parses and keeps. Icons take
 * another path, through an engine that is given only the glyph.
 */
#include "Shell/Kit/KitGlyph.h"

#include "Shell/Kit/KitGlyphCache.h"
#include "Shell/Kit/KitGlyphIconEngine.h"
#include "Support/WordTable.h"

#include <QIcon>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby::KitGlyphs {

namespace {

// One line of the table. The text fields are views of string literals, which live as long as the
// program, so the table can be constexpr and allocates nothing; a view of a temporary string must
// never be put here.
struct GlyphRow
{
    // Repeats the row's position as an enum case, which lets the order be checked at compile time
    // and lets all() list the cases without casting indexes.
    KitGlyph value;
    // The stored name that fromRaw() matches, so changing it makes names saved earlier unreadable
    // even if the enum case stays the same.
    QStringView raw;
    // Only the inner elements, without an svg element, since document() adds that. Long drawings
    // are split over adjacent literals, which the compiler joins with nothing between them, so any
    // space needed at a split must be inside the quotes.
    QStringView body;
};

// Every drawing sits on the 16 by 16 grid under the header's stroke rules; only the dots of
// the two "more" glyphs are filled.
constexpr std::array<GlyphRow, 50> glyphRows { {
    { KitGlyph::agents, u"agents",
        u"<path d=\"M8 1.5l5.5 3v7L8 14.5l-5.5-3v-7z\"/><path d=\"M2.5 4.5L8 7.5l5.5-3M8 7.5v7\"/>" },
    { KitGlyph::profiles, u"profiles",
        u"<path d=\"M2 4h1.4M6.6 4H14M2 8h7.4M12.6 8H14M2 12h3.4M8.6 12H14\"/><circle cx=\"5\" cy=\"4\" r=\"1.6\"/>"
        u"<circle cx=\"11\" cy=\"8\" r=\"1.6\"/><circle cx=\"7\" cy=\"12\" r=\"1.6\"/>" },
    { KitGlyph::credentials, u"credentials",
        u"<circle cx=\"4.8\" cy=\"8\" r=\"2.8\"/><path d=\"M7.6 8H14M13.35 8v2.6M10.8 8v2\"/>" },
    { KitGlyph::skills, u"skills",
        u"<path d=\"M3.5 1.5h6l3 3v10h-9z\"/><path d=\"M9.5 1.5v3h3M5.5 8.5h5M5.5 11h5\"/>" },
    { KitGlyph::connections, u"connections", u"<path d=\"M6 1.5v3M10 1.5v3M4 4.5h8V7a4 4 0 0 1-8 0zM8 11v3.5\"/>" },
    { KitGlyph::mac, u"mac",
        u"<rect x=\"3\" y=\"3.5\" width=\"10\" height=\"7\" rx=\"1\"/><path d=\"M1.5 12.5h13\"/>" },
    { KitGlyph::board, u"board",
        u"<rect x=\"1.5\" y=\"2\" width=\"5.5\" height=\"7.5\" rx=\"1\"/><rect x=\"9\" y=\"2\" width=\"5.5\" "
        u"height=\"4.5\" rx=\"1\"/><rect x=\"9\" y=\"8.5\" width=\"5.5\" height=\"5.5\" rx=\"1\"/>" },
    { KitGlyph::terminal, u"terminal",
        u"<rect x=\"1.5\" y=\"2.5\" width=\"13\" height=\"11\" rx=\"1.5\"/><path d=\"M4.5 6l2 2-2 2M8.5 10.5h3\"/>" },
    { KitGlyph::plus, u"plus", u"<path d=\"M8 3v10M3 8h10\"/>" },
    { KitGlyph::search, u"search", u"<circle cx=\"7\" cy=\"7\" r=\"4.5\"/><path d=\"M10.2 10.2l3.8 3.8\"/>" },
    { KitGlyph::cloud, u"cloud",
        u"<path d=\"M4.5 12.5h7.25a2.75 2.75 0 0 0 .35-5.48A4 4 0 0 0 4.4 6.6a3 3 0 0 0 .1 5.9z\"/>" },
    { KitGlyph::arrow, u"arrow", u"<path d=\"M2.5 8h11M9.5 4l4 4-4 4\"/>" },
    { KitGlyph::check, u"check", u"<path d=\"M3.5 8.5l3 3 6-7\"/>" },
    { KitGlyph::x, u"x", u"<path d=\"M4 4l8 8M12 4l-8 8\"/>" },
    { KitGlyph::more, u"more",
        u"<circle cx=\"3.5\" cy=\"8\" r=\"0.9\" fill=\"black\"/><circle cx=\"8\" cy=\"8\" r=\"0.9\" fill=\"black\"/>"
        u"<circle cx=\"12.5\" cy=\"8\" r=\"0.9\" fill=\"black\"/>" },
    { KitGlyph::folder, u"folder", u"<path d=\"M1.5 3.5h4.5l1.5 1.5h7v8h-13z\"/>" },
    { KitGlyph::edit, u"edit", u"<path d=\"M10.5 2.5l3 3-8 8h-3v-3zM9 4l3 3\"/>" },
    { KitGlyph::code, u"code", u"<path d=\"M5.5 4.5L2 8l3.5 3.5M10.5 4.5L14 8l-3.5 3.5\"/>" },
    { KitGlyph::globe, u"globe",
        u"<circle cx=\"8\" cy=\"8\" r=\"6.5\"/><path d=\"M1.5 8h13M8 1.5a3 6.5 0 0 0 0 13a3 6.5 0 0 0 0-13\"/>" },
    { KitGlyph::expand, u"expand", u"<path d=\"M9.5 2.5h4v4M13.5 2.5L9 7M6.5 13.5h-4v-4M2.5 13.5L7 9\"/>" },
    { KitGlyph::trash, u"trash", u"<path d=\"M2.5 4.5h11M6 4.5v-2h4v2M4 4.5l.8 9h6.4l.8-9\"/>" },
    { KitGlyph::moon, u"moon", u"<path d=\"M13 9.5A5.5 5.5 0 1 1 6.5 3a4.5 4.5 0 0 0 6.5 6.5z\"/>" },
    { KitGlyph::inbox, u"inbox", u"<path d=\"M1.5 9.5l2-6h9l2 6v4h-13zM1.5 9.5H5l1 1.5h4l1-1.5h3.5\"/>" },
    { KitGlyph::file, u"file", u"<path d=\"M3.5 1.5h6l3 3v10h-9z\"/><path d=\"M9.5 1.5v3h3\"/>" },
    { KitGlyph::image, u"image",
        u"<rect x=\"1.5\" y=\"2.5\" width=\"13\" height=\"11\" rx=\"1.5\"/><circle cx=\"5.5\" cy=\"6\" r=\"1.2\"/>"
        u"<path d=\"M1.5 12l4.5-4.5 3.5 3.5 2-2 3 3\"/>" },
    { KitGlyph::download, u"download", u"<path d=\"M8 1.5V10M4.5 6.5L8 10l3.5-3.5M2.5 13.5h11\"/>" },
    { KitGlyph::finder, u"finder",
        u"<rect x=\"1.5\" y=\"1.5\" width=\"13\" height=\"13\" rx=\"3\"/><path d=\"M8.5 1.5L7 9h1.5v5.5M5 5.5V7M11 "
        u"5.5V7M4.5 10.5c2 1.5 5 1.5 7 0\"/>" },
    { KitGlyph::chevronDown, u"chevronDown", u"<path d=\"M4 6l4 4 4-4\"/>" },
    { KitGlyph::chevronRight, u"chevronRight", u"<path d=\"M6 4l4 4-4 4\"/>" },
    { KitGlyph::warning, u"warning", u"<path d=\"M8 2l6.5 11.5h-13zM8 6.5V10M8 11.3v1.2\"/>" },
    { KitGlyph::info, u"info", u"<circle cx=\"8\" cy=\"8\" r=\"6.5\"/><path d=\"M8 7v4.5M8 4.8V6\"/>" },
    { KitGlyph::lock, u"lock",
        u"<rect x=\"3\" y=\"7\" width=\"10\" height=\"7.5\" rx=\"1.5\"/><path d=\"M5 7V5a3 3 0 0 1 6 0v2\"/>" },
    { KitGlyph::teams, u"teams",
        u"<circle cx=\"4\" cy=\"4.5\" r=\"1.8\"/><circle cx=\"12\" cy=\"4.5\" r=\"1.8\"/><circle cx=\"8\" cy=\"12\" "
        u"r=\"1.8\"/><path d=\"M5.8 4.5h4.4M4.85 6.1l2.3 4.3M11.15 6.1l-2.3 4.3\"/>" },
    { KitGlyph::crown, u"crown", u"<path d=\"M2.5 11.5l-1-7 4 3L8 3l2.5 4.5 4-3-1 7zM2.5 13.5h11\"/>" },
    { KitGlyph::eye, u"eye",
        u"<path d=\"M1.5 8S4 3 8 3s6.5 5 6.5 5-2.5 5-6.5 5-6.5-5-6.5-5z\"/><circle cx=\"8\" cy=\"8\" r=\"2\"/>" },
    { KitGlyph::stop, u"stop", u"<path d=\"M5.3 1.5h5.4l3.8 3.8v5.4l-3.8 3.8H5.3l-3.8-3.8V5.3zM5 8h6\"/>" },
    { KitGlyph::arrowUp, u"arrowUp", u"<path d=\"M8 13.5v-11M4 6.5l4-4 4 4\"/>" },
    { KitGlyph::arrowDown, u"arrowDown", u"<path d=\"M8 2.5v11M4 9.5l4 4 4-4\"/>" },
    { KitGlyph::gear, u"gear",
        u"<circle cx=\"8\" cy=\"8\" r=\"2.5\"/><path d=\"M8 1.5v2M8 12.5v2M1.5 8h2M12.5 8h2M3.4 3.4l1.42 "
        u"1.42M11.18 11.18l1.42 1.42M12.6 3.4l-1.42 1.42M4.82 11.18L3.4 12.6\"/>" },
    { KitGlyph::sidebar, u"sidebar",
        u"<rect x=\"1.5\" y=\"2.5\" width=\"13\" height=\"11\" rx=\"1.5\"/><path d=\"M6 2.5v11\"/>" },
    { KitGlyph::web, u"web",
        u"<circle cx=\"8\" cy=\"8\" r=\"6.5\"/><path d=\"M1.5 8h13M8 1.5a3 6.5 0 0 0 0 13a3 6.5 0 0 0 0-13\"/>" },
    { KitGlyph::open, u"open", u"<path d=\"M7 2.5H2.5v11h11V9M9.5 2.5h4v4M13.5 2.5l-6 6\"/>" },
    { KitGlyph::swap, u"swap", u"<path d=\"M2.5 5h10M10 2.5L12.5 5 10 7.5M13.5 11h-10M6 8.5L3.5 11 6 13.5\"/>" },
    { KitGlyph::split, u"split",
        u"<rect x=\"1.5\" y=\"2.5\" width=\"13\" height=\"11\" rx=\"1.5\"/><path d=\"M8 2.5v11\"/>" },
    { KitGlyph::chat, u"chat",
        u"<path d=\"M2.5 3.5h11a1 1 0 0 1 1 1V11a1 1 0 0 1-1 1H7l-3.5 2.5V12h-1a1 1 0 0 1-1-1V4.5a1 1 0 0 1 "
        u"1-1z\"/>" },
    { KitGlyph::moreVertical, u"moreVertical",
        u"<circle cx=\"8\" cy=\"3.5\" r=\"0.9\" fill=\"black\"/><circle cx=\"8\" cy=\"8\" r=\"0.9\" fill=\"black\"/>"
        u"<circle cx=\"8\" cy=\"12.5\" r=\"0.9\" fill=\"black\"/>" },
    { KitGlyph::branch, u"branch",
        u"<circle cx=\"5\" cy=\"3.5\" r=\"1.5\"/><circle cx=\"5\" cy=\"12.5\" r=\"1.5\"/><circle cx=\"11\" cy=\"5\" "
        u"r=\"1.5\"/><path d=\"M5 5v6M11 6.5c0 2.5-6 2.5-6 4.5\"/>" },
    { KitGlyph::reload, u"reload", u"<path d=\"M13 8a5 5 0 1 1-1.46-3.54M8.5 4.5h3v-3\"/>" },
    { KitGlyph::play, u"play", u"<path d=\"M4.5 2.5v11l9-5.5z\"/>" },
    { KitGlyph::mic, u"mic",
        u"<rect x=\"5.5\" y=\"1.5\" width=\"5\" height=\"8\" rx=\"2.5\"/><path d=\"M3.5 7.5a4.5 4.5 0 0 0 9 "
        u"0M8 12v2.5M5.5 14.5h5\"/>" },
} };

// Guards the lookup in glyphRow(): row n must hold the case numbered n. KitGlyph::plus, for
// example, is case 8 and must stay in row 8. A case added to the enum without a row in the same
// place would otherwise shift each later glyph to its neighbour's drawing.
static_assert(listsCasesInOrder(glyphRows));

// Left open on purpose, as document() appends the body and the closing tag. Stroke and fill set
// here are inherited by the elements inside, so a body gives only shapes, and the filled dots
// override the fill themselves. The view box equals the size, so one grid unit is one point at 16
// by 16; drawn at 15, the 1.3 stroke comes out about 1.22 wide.
constexpr QStringView glyphHeader = u"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" "
                                    u"viewBox=\"0 0 16 16\" fill=\"none\" stroke=\"black\" stroke-width=\"1.3\" "
                                    u"stroke-linecap=\"butt\" stroke-linejoin=\"miter\">";

const GlyphRow &glyphRow(KitGlyph glyph)
{
    // The index is not checked, so the glyph must be a declared case; a number cast from elsewhere
    // could read past the table. Text that comes from outside should enter through fromRaw(),
    // which can answer with none. The reference points into static storage and never dangles.
    return glyphRows[std::size_t(glyph)];
}

} // namespace

QList<KitGlyph> all()
{
    QList<KitGlyph> glyphs;
    // Reserves the final size up front, so filling the list allocates once. Each call builds a new
    // list, which a caller is free to change.
    glyphs.reserve(qsizetype(glyphRows.size()));
    for (const GlyphRow &row : glyphRows)
        glyphs.append(row.value);
    return glyphs;
}

QString rawValue(KitGlyph glyph)
{
    // Copies the view into a QString that owns its text, as body() does too.
    return glyphRow(glyph).raw.toString();
}

std::optional<KitGlyph> fromRaw(QStringView raw)
{
    // Searches the same rows that rawValue() reads, so the two undo each other: "moreVertical"
    // gives KitGlyph::moreVertical and back, while "MoreVertical" gives none.
    return caseOf(glyphRows, raw);
}

// KitGlyphCache::shared() passes this function's address as its source of bodies. An overload
// would make that address ambiguous and break the build there.
QString body(KitGlyph glyph)
{
    return glyphRow(glyph).body.toString();
}

QByteArray document(KitGlyph glyph)
{
    // Hands the table's view straight to the other overload, which saves the copy that going
    // through body() would make.
    return document(glyphRow(glyph).body);
}

QByteArray document(QStringView body)
{
    // The body is inserted as it is, with no escaping or checking, so bad markup shows up only
    // when the document is parsed. An empty body still gives a complete document, and
    // KitGlyphCache relies on that for its blank drawing.
    return (glyphHeader + body + u"</svg>").toUtf8();
}

QSvgRenderer &image(KitGlyph glyph)
{
    // The renderer belongs to the shared cache, so callers must not delete it. Every caller asking
    // for the same glyph gets the same object, so a setting changed on it, such as its view box,
    // would show wherever that glyph is drawn.
    return KitGlyphCache::shared().image(glyph);
}

QIcon icon(KitGlyph glyph)
{
    // QIcon owns the engine it is given.
    return QIcon(new KitGlyphIconEngine(glyph));
}

} // namespace quenby::KitGlyphs
