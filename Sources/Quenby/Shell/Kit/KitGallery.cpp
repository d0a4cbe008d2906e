/*
 * Builds the gallery page once, in the constructor, and keeps no state but the list of its
 * sections. A static table pairs each section's number and title with a function that makes its
 * content; the constructor walks that table in order, so the table decides both the drawing order
 * and the identifiers. The header goes in first and a stretch last, all in one column on a
 * ShellGround that fills the page.
 */
#include "Shell/Kit/KitGallery.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitGalleryButtons.h"
#include "Shell/Kit/KitGalleryFiles.h"
#include "Shell/Kit/KitGalleryInputs.h"
#include "Shell/Kit/KitGalleryNotices.h"
#include "Shell/Kit/KitGalleryStates.h"
#include "Shell/Kit/KitGallerySurfaces.h"
#include "Shell/Kit/KitGallerySection.h"
#include "Shell/Kit/KitGalleryStandard.h"
#include "Shell/Kit/KitGalleryTokens.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitText.h"
#include "Shell/ShellGround.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

QWidget *galleryHeader()
{
    using namespace KitLayout;
    const QFont eyebrowFont = WorkspaceFont::tracked(WorkspaceFont::mono(10.5), 1.05);
    auto *paragraph = KitText::label(
        u"The interface components for the classes of the design system’s style sheet, system.css. "
        "Screens are built from these and WorkspaceTheme's tokens only; hover, pressed and focus are forced here "
        "because an offscreen render can't point at anything."_s,
        WorkspaceFont::font(15), &WorkspaceTheme::secondary);
    paragraph->setWordWrap(true);
    // The paragraph is longer than a line, so it wraps at its widest.
    paragraph->setFixedWidth(860);
    // Word wrap and font have to be set before this, since the height is measured for the text as
    // it wraps at 860; the minimum keeps a layout from squeezing lines away.
    paragraph->setMinimumHeight(paragraph->heightForWidth(860));
    auto *header = new QWidget;
    Column({ Row({ Aligned { KitText::label(u"D"_s, eyebrowFont, &WorkspaceTheme::accent), Qt::AlignVCenter },
                     Aligned { KitText::label(u"· THE DESIGN KIT · SHELL/KIT"_s, eyebrowFont, &WorkspaceTheme::text3),
                         Qt::AlignVCenter },
                     Stretch {} },
                 6),
               KitText::label(u"Every piece, every state."_s,
                   WorkspaceFont::tracked(WorkspaceFont::font(40, QFont::DemiBold), -1.8), &WorkspaceTheme::ink),
               Aligned { paragraph, Qt::AlignLeft } },
        10)
        .attachTo(header);
    return header;
}

struct GalleryEntry
{
    // Views of string literals, which live as long as the program, so the table owns no text.
    QStringView number;
    QStringView title;
    // A plain function pointer, which a lambda without captures converts to. The return type has
    // to match exactly, hence the casts to QWidget * in the table.
    QWidget *(*content)();
};

// The drawing order of the sections.
const GalleryEntry galleryEntries[] = {
    { u"01", u"Tokens", [] { return static_cast<QWidget *>(new KitGalleryTokens(KitGalleryTokens::standardGroups())); } },
    { u"02", u"Buttons",
        [] { return static_cast<QWidget *>(new KitGalleryButtons(KitGalleryButtons::standardLooks())); } },
    { u"03", u"Inputs and choices", [] { return static_cast<QWidget *>(new KitGalleryInputs); } },
    { u"04", u"States, badges and the sidebar",
        [] { return static_cast<QWidget *>(new KitGalleryStates(KitGalleryStates::standardChips())); } },
    { u"05", u"Banners, strips, meters and steps", [] { return static_cast<QWidget *>(new KitGalleryNotices); } },
    { u"06", u"Surfaces: panels, cards, menus, dialogs, sheets, tables",
        [] { return static_cast<QWidget *>(new KitGallerySurfaces(KitGallerySurfaces::standardRows())); } },
    { u"07", u"Files: tree, code, side by side", [] { return static_cast<QWidget *>(new KitGalleryFiles); } },
    { u"08", u"The consistency standard: row menus, adds, delete, fields, empty panels",
        [] { return static_cast<QWidget *>(new KitGalleryStandard); } },
};

} // namespace

KitGallery::KitGallery(QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(pageWidth);
    KitText::follow(*this, QPalette::WindowText, &WorkspaceTheme::ink);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Wrapped words ask for more height at their narrowest than at the page's one width; the
    // page is only ever that width, so its height follows the height for that width alone.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    auto *ground = new ShellGround;
    outer->addWidget(ground);
    auto *column = new QVBoxLayout(ground);
    // The 48 on each side leaves 1440 - 96 = 1344 for the header and the sections.
    column->setContentsMargins(48, 40, 48, 40);
    column->setSpacing(0);
    column->addWidget(galleryHeader(), 0, Qt::AlignLeft | Qt::AlignTop);
    for (const GalleryEntry &entry : galleryEntries) {
        // The reference captured here outlives the loop step: it refers to the element of the
        // static table, not to a copy, so the section may call it at any time.
        auto *section
            = new KitGallerySection({ entry.number.toString(), entry.title.toString(), [&entry] { return entry.content(); } });
        KitIdentity::setIdentifier(*section, u"kit-gallery-"_s + entry.number);
        column->addWidget(section);
        // The list only points at the sections; the ground owns them once the column layout has
        // taken them in.
        m_sections.append(section);
    }
    // Takes any spare height, so the sections stay packed at the top.
    column->addStretch(1);
}

} // namespace quenby
