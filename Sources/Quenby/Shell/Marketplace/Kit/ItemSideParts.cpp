/*
 * Small builders for the side column of an item page, each returning a new widget made from shared
 * text styles and spacings. The labels all come from words(), and titledTicks puts its title and
 * ticks together through stacked(). Nothing is kept between calls, and the widgets created here
 * are given no parent, so the caller has to place them.
 */
#include "Shell/Marketplace/Kit/ItemSideParts.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Marketplace/Kit/SideBox.h"
#include "Shell/Marketplace/Kit/UseItIn.h"
#include "Shell/Models/PlatformModel.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ItemSideParts {

QLabel *words(const QString &text, const QFont &font, KitText::Token color, bool wraps)
{
    QLabel *label = KitText::label(text, font, std::move(color));
    label->setWordWrap(wraps);
    return label;
}

// Returns the widget together with its column layout, so the caller can go on adding parts without
// looking the layout up.
Box box(const QString &identifier)
{
    auto *box = new QWidget;
    KitIdentity::setIdentifier(*box, identifier);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(SideBox::spacing);
    return { box, column };
}

QLabel *boxTitle(const QString &text, bool wraps)
{
    return words(text, WorkspaceFont::font(17, QFont::DemiBold), &WorkspaceTheme::ink, wraps);
}

// Null parts are skipped, so a caller can list an optional part without testing for it first. The
// others keep their order, and a skipped one leaves no gap.
QWidget *stacked(const QList<QWidget *> &parts, int spacing)
{
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    for (QWidget *part : parts) {
        if (part)
            column->addWidget(part);
    }
    return holder;
}

QWidget *titledTicks(const QString &title, QWidget *ticks)
{
    return stacked({ words(title, WorkspaceFont::font(14.5, QFont::DemiBold), &WorkspaceTheme::ink), ticks }, 12);
}

// The profiles and agents are asked from the platform once, at the call; nothing here follows
// later changes to the model, so showing those takes another call.
UseItIn *ticks(const QString &identifier, const PlatformModel &platform, const QSet<QString> &ticked,
    const QString &note, const QObject *receiver, std::function<void(const QSet<QString> &)> changed)
{
    return UseItIn::handingOn(identifier,
        { .profiles = platform.profileDocuments(), .agents = platform.agents(), .ticked = ticked, .note = note },
        receiver, std::move(changed));
}

QLabel *buttonLine(const QString &text)
{
    QLabel *line = words(text, WorkspaceFont::font(12.5), &WorkspaceTheme::secondary, true);
    // Centres each line of the wrapped text, not just the label as a block.
    line->setAlignment(Qt::AlignHCenter);
    return line;
}

KitButton *openInLibrary(const QString &identifier, std::function<void()> open)
{
    auto *button = new KitButton({ .title = u"Open in My library"_s,
        .style = KitButton::Style::outline,
        .size = KitButton::Size::md,
        .action = std::move(open) });
    // The identifier comes from the caller, so buttons with the same title on different pages can
    // be told apart.
    KitIdentity::setIdentifier(*button, identifier);
    return button;
}

} // namespace quenby::ItemSideParts
