/*
 * Lays out notices and progress pieces in two rows: banners beside card strips, then meters,
 * steps, and skeletons above a toast. The notice columns, the meters, the step panel and the toast
 * have fixed widths, so spare width goes to the stretch that ends each row. noticeColumn() serves
 * the banners and the strips and puts their caption inside the column; the meters and steps get
 * theirs from KitGallerySection::labeled() in the constructor.
 */
#include "Shell/Kit/KitGalleryNotices.h"

#include "Shell/Kit/CardStrip.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitGallerySection.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMeter.h"
#include "Shell/Kit/KitPanel.h"
#include "Shell/Kit/KitToast.h"
#include "Shell/Kit/Skeleton.h"
#include "Shell/Kit/StepList.h"

#include <QVBoxLayout>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// Takes the pieces in drawing order. They arrive without a parent and become children of the
// column as the layout takes them in, so the caller must not delete or reuse them.
QWidget *noticeColumn(const QString &caption, std::vector<QWidget *> pieces, int width)
{
    auto *column = new QWidget;
    column->setFixedWidth(width);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(KitGallerySection::caption(caption), 0, Qt::AlignLeft);
    for (QWidget *piece : pieces)
        layout->addWidget(piece);
    // Spare height gathers below the last piece instead of between the pieces.
    layout->addStretch(1);
    return column;
}

KitBanner *galleryBanner(KitTone tone, const QString &lead, const QString &text, std::optional<QString> button)
{
    // The props that don't vary are pinned here, so the four banners differ only in tone, words
    // and button. With a button of nullopt the role and the empty action are still filled in.
    return new KitBanner({ .tone = tone,
        .lead = lead,
        .text = text,
        .button = std::move(button),
        .buttonRole = KitRole::primary,
        .action = [] {},
        .size = 12.5,
        .glyph = std::nullopt,
        .isInline = false });
}

QWidget *banners()
{
    return noticeColumn(u"Banners"_s,
        { galleryBanner(KitTone::warn, u"15% of your cloud credits left."_s,
              u"They renew Nov 1. Cloud agents sleep if they run out; local ones don’t. Added credits never expire."_s,
              u"Add $10 of credits"_s),
            galleryBanner(KitTone::ok, u"Nothing is lost if it fails."_s,
                u"Before the last step, it carries on here from where it was saved, and tells you why."_s, std::nullopt),
            galleryBanner(KitTone::bad, u"Your computer is nearly out of space."_s,
                u"Its agents are paused until there’s room."_s, u"See what uses it"_s),
            galleryBanner(KitTone::info, u"Local agents sleep when this computer sleeps."_s,
                u"Move one to the cloud to keep it going."_s, std::nullopt) },
        640);
}

QWidget *strips()
{
    using Tone = CardStrip::Tone;
    // Made first and passed beside the props of the last strip, the only one of the four that gets
    // a button.
    auto *addCredits = new KitButton({ .title = u"Add credits"_s,
        .style = KitButton::Style::glow,
        .size = KitButton::Size::sm,
        .action = [] {} });
    // The strips vary which fields are set: asleep has a glyph and no lead, the others a lead and
    // no glyph, and only the moving one has a fraction, 0.72.
    return noticeColumn(u"Card strips (BoardCardState.StripTone)"_s,
        { new CardStrip({ Tone::asleep, KitGlyph::moon, std::nullopt, u"Asleep · wakes when you send a message"_s }),
            new CardStrip({ Tone::moving, std::nullopt, u"Starting in the cloud"_s, u"· step 5 of 6"_s, 0.72 }),
            new CardStrip({ Tone::warn, std::nullopt, u"Maya’s computer isn’t answering."_s,
                u"It carries on when the computer is back."_s }),
            new CardStrip({ Tone::bad, std::nullopt, u"Out of cloud credits."_s, u"Asleep until Nov 1, or add credits."_s },
                addCredits) },
        420);
}

QWidget *meters()
{
    auto *column = new QWidget;
    column->setFixedWidth(200);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // Values are fractions of the whole: 0.64 is 64%, and the 0.15 below matches the 15% that the
    // warning banner speaks of.
    layout->addWidget(new KitMeter({ 0.64, KitMeter::Fill::glow, true }));
    layout->addWidget(new KitMeter({ 0.15, KitMeter::Fill::warn, true }));
    // Nothing left is a value of its own, drawn as an empty meter rather than a missing one.
    layout->addWidget(new KitMeter({ 0.0, KitMeter::Fill::bad, true }));
    return column;
}

QWidget *steps()
{
    using State = StepList::Step::State;
    // Only the step in progress carries a fraction, 0.55. The one still to come has no time, as it
    // hasn't run.
    auto *list = new StepList({ {
                                    { 1, u"The cloud is ready"_s, std::nullopt, u"0.3 s"_s, State::done, std::nullopt },
                                    { 2, u"Paused at a safe point"_s, u"Between two steps; nothing half-done"_s, u"1.1 s"_s,
                                        State::done, std::nullopt },
                                    { 3, u"Starting in the cloud"_s, u"Only the changes travel"_s, u"5 s"_s, State::now, 0.55 },
                                    { 4, u"Back in the conversation"_s, std::nullopt, std::nullopt, State::later, std::nullopt },
                                },
        13.5, std::nullopt });
    auto *panel = new KitPanel({ .soft = false, .dashed = false, .padding = QMargins(14, 14, 14, 14) }, list);
    // Fixes the panel, not the list: with a padding of 14 on each side the list gets at most 280 -
    // 28 = 252.
    panel->setFixedWidth(280);
    return panel;
}

QWidget *skeletonsAndToast()
{
    using namespace KitLayout;
    auto *lines = new QWidget;
    // The stretch at the end of each line leaves the shapes at their given sizes, and the Space
    // sets the second line further in than the first.
    Column({ Row({ new Skeleton({ 14, 14 }), new Skeleton({ 160, 10 }), Stretch {} }, 8),
               Row({ Space { 16 }, new Skeleton({ 14, 14 }), new Skeleton({ 220, 10 }), Stretch {} }, 8) },
        10)
        .attachTo(lines);
    auto *toast = new KitToast({ .text = u"Docs writer is off this board. It’s still in Agents."_s,
        .glyph = KitGlyph::check,
        .undo = u"Undo"_s,
        .action = [] {} });
    toast->setFixedWidth(400);
    auto *column = new QWidget;
    Column({ Aligned { KitGallerySection::labeled(u"Skeleton"_s, lines), Qt::AlignLeft },
               Aligned { KitGallerySection::labeled(u"Toast"_s, toast), Qt::AlignLeft } },
        14)
        .attachTo(column);
    return column;
}

} // namespace

KitGalleryNotices::KitGalleryNotices(QWidget *parent)
    : QWidget(parent)
{
    using namespace KitLayout;
    Column({ Row({ Aligned { banners(), Qt::AlignTop }, Aligned { strips(), Qt::AlignTop }, Stretch {} }, 22),
               Row({ Aligned { KitGallerySection::labeled(u"Meters: glow · warn · bad"_s, meters()), Qt::AlignTop },
                   Aligned { KitGallerySection::labeled(u"Steps: done · now · later"_s, steps()), Qt::AlignTop },
                   Aligned { skeletonsAndToast(), Qt::AlignTop }, Stretch {} },
                   30) },
        18)
        .attachTo(this);
}

} // namespace quenby
