/*
 * Builds the controls that a card step of the tour shows under its words. make picks a builder by
 * step, and the builder returns a new widget tree under the given parent. Titles, notes and
 * banners are worked out once from the inputs, so the caller has to build again when the shortcut,
 * the recording state or the connected runtimes change. Answers go back through callbacks to the
 * overlay, the workspace or the dictation owner; these hold QPointers and do nothing once their
 * target is gone.
 */
#include "Shell/Tour/GuidedTourChoices.h"

#include "AgentWorkspace.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Dictation/AppState.h"
#include "Dictation/Preferences.h"
#include "Dictation/Shortcut.h"
#include "Onboarding/TourDictation.h"
#include "Settings/LoneKeyBanner.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/Renders/KitCheck.h"
#include "Shell/Tour/GuidedTourOverlay.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace quenby::GuidedTourChoices {

namespace {

// The sentence that teaches the key, on a sidebar-coloured card with a one-point line.
class TourInstructionCard final : public QWidget
{
public:
    TourInstructionCard(const QString &text, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"guided-tour-instruction"_s);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(14, 11, 14, 11);
        QLabel *label = KitText::label(text, WorkspaceFont::font(12), WorkspaceTheme::secondary, this);
        // Plain text keeps a key name with a character such as < from being read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        column->addWidget(label);
    }

protected:
    // Fill and line use the same radius of 12, so the line follows the edge of the card.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(KitShape::roundedRect(rect(), 12), WorkspaceTheme::sidebar());
        KitShape::strokeInside(painter, rect(), 12, WorkspaceTheme::line());
    }
};

// The Shortcuts page where the settings window can be shown, else the tour's own recorder.
void chooseKeyCombination(const QPointer<GuidedTourOverlay> &layer, const QPointer<AppState> &owner)
{
    if (owner && owner->canShowSettings()) {
        // The tab is chosen before the window is shown, so it comes up on the shortcut page.
        owner->setSettingsTab(SettingsTab::shortcut);
        owner->showSettings();
    } else if (layer) {
        layer->toggleRecording();
    }
}

// A wrapped note gets taller as it gets narrower, and a layout asks for that height only when the
// size policy says so. setSizePolicy replaces the whole policy, so the flag has to be set on the
// new one.
QLabel *tourNote(const QString &text, QWidget *parent)
{
    QLabel *label = KitText::label(text, WorkspaceFont::font(11.5), WorkspaceTheme::muted, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    return label;
}

// The segments carry the appearance as an int, and the setter casts it back to the enum. The
// getter asks the workspace each time and answers light when there is none.
QWidget *themeChoice(const Inputs &inputs, QWidget *parent)
{
    const QPointer<AgentWorkspace> workspace = inputs.workspace;
    KitSegmented::Props props;
    props.segments = {
        { .value = int(AppAppearance::light), .title = u"Light"_s },
        { .value = int(AppAppearance::dark), .title = u"Dark"_s },
        { .value = int(AppAppearance::system), .title = u"System"_s },
    };
    props.selection = {
        .get = [workspace] { return QVariant(int(workspace ? workspace->appearance() : AppAppearance::light)); },
        .set =
            [workspace](const QVariant &value) {
                if (workspace)
                    workspace->setAppearance(AppAppearance(value.toInt()));
            },
    };
    auto *segmented = new KitSegmented(std::move(props), parent);
    KitIdentity::setIdentifier(*segmented, u"guided-tour-theme"_s);
    return segmented;
}

// While dictation is off this is only the check and a note. While it is on, the key button, its
// note, the instruction card and at most one banner follow.
QWidget *dictationChoice(const Inputs &inputs, QWidget *parent)
{
    auto *choice = new QWidget(parent);
    auto *column = new QVBoxLayout(choice);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const QPointer<GuidedTourOverlay> layer = inputs.layer;
    // Decides the layout for this build only. The check reads the live value through its getter,
    // and a change reaches the rest of the layout when the overlay rebuilds.
    const bool on = layer && layer->dictationSwitch();
    auto *check = new KitCheck({ .label = u"Turn on dictation"_s,
                                   .isOn = { .get = [layer] { return layer && layer->dictationSwitch(); },
                                       .set =
                                           [layer](const bool &value) {
                                               if (layer)
                                                   layer->setDictationSwitch(value);
                                           } } },
        choice);
    check->setFont(WorkspaceFont::font(12.5, QFont::Medium));
    // The overlay keeps the keyboard for its own keys, so controls in the card do not take the
    // focus on a click.
    check->setFocusPolicy(Qt::NoFocus);
    KitIdentity::setIdentifier(*check, u"guided-tour-dictation"_s);
    KitOutsetItem::add(*column, check);
    if (!on) {
        column->addWidget(tourNote(offNote.toString(), choice));
        return choice;
    }

    AppState *state = inputs.dictation;
    const bool recording = state && state->shortcutRecording();
    const Preferences *preferences = state ? state->preferences() : nullptr;
    // Without preferences the default shortcut stands in, so the button still has a key to name.
    const Shortcut shortcut = preferences ? preferences->shortcut() : Shortcut::fallback();
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    // One button starts and cancels a recording, as toggleRecording looks at the present state.
    // The title is fixed at build time, which is why the overlay rebuilds when recording begins or
    // ends.
    auto *button = new KitButton({ .title = recording ? u"Cancel"_s : shortcut.display(),
                                     .style = KitButton::Style::outline,
                                     .size = KitButton::Size::sm,
                                     .action =
                                         [layer] {
                                             if (layer)
                                                 layer->toggleRecording();
                                         } },
        choice);
    button->setFocusPolicy(Qt::NoFocus);
    KitIdentity::setIdentifier(*button, u"guided-tour-shortcut"_s);
    KitOutsetItem::add(*row, button, 0, Qt::AlignVCenter);
    row->addWidget(tourNote((recording ? recordingNote : keyNote).toString(), choice), 1, Qt::AlignVCenter);
    column->addLayout(row);

    // Composed from the key, the way it is activated and the auto-paste setting; the overlay
    // listens to all three and rebuilds this sentence.
    const QString instruction = preferences
        ? TourDictation::instruction(shortcut.display(), preferences->activation(), preferences->autoPaste())
        : QString();
    column->addWidget(new TourInstructionCard(instruction, choice));

    // The lone-key banner comes first, and its callback leads to the settings page or the tour's
    // recorder.
    std::optional<KitBanner::Props> banner = state
        ? LoneKeyBanner::props(*state, shortcut,
              [layer, owner = QPointer<AppState>(state)] { chooseKeyCombination(layer, owner); })
        : std::nullopt;
    // Shown only when there is no lone-key banner, the shortcut's modifier is fn and the desktop
    // gives that key an action of its own. One banner at a time keeps the card short.
    if (!banner && shortcut.modifierKey == ModifierKey::fn && inputs.globeKeyHasOwnAction) {
        banner = KitBanner::Props { .tone = KitTone::info,
            .lead = u"The \U0001F310 key does something else too."_s,
            .text = u"In Keyboard settings, set \u201CPress \U0001F310 key to\u201D to Do Nothing."_s,
            .button = u"Open Keyboard settings"_s,
            .buttonRole = KitRole::primary,
            .size = 12.5,
            .isInline = true };
    }
    if (banner) {
        auto *shown = new KitBanner(std::move(*banner), choice);
        shown->setObjectName(u"guided-tour-dictation-banner"_s);
        column->addWidget(shown);
    }
    return choice;
}

QWidget *connectChoice(const Inputs &inputs, const GuidedTour &tour, QWidget *parent)
{
    auto *choice = new QWidget(parent);
    auto *row = new QHBoxLayout(choice);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // With the matching stretch after the loop this centres the buttons in the row.
    row->addStretch(1);
    const QPointer<GuidedTourOverlay> layer = inputs.layer;
    for (const ConnectRuntime runtime : ConnectRuntime::allCases()) {
        // Taken from the tour, not from the platform; the overlay updates the tour's set when
        // credentials change and then builds these buttons again.
        const bool connected = tour.connected().contains(runtime);
        const QString title = connected ? runtime.name() + u" connected"_s : runtime.name();
        auto *button = new KitButton({ .title = title,
                                         .style = KitButton::Style::outline,
                                         .size = KitButton::Size::sm,
                                         .action =
                                             [layer, runtime] {
                                                 if (layer)
                                                     layer->connectRuntime(runtime);
                                             } },
            choice);
        button->setFocusPolicy(Qt::NoFocus);
        // A runtime that is already connected stays visible as a disabled button, and with no way
        // to open a connect sheet all of them are disabled.
        button->setEnabled(!connected && inputs.canConnect);
        // The runtime's id tells the buttons apart, and the spoken name includes "connected" just
        // as the title does.
        KitIdentity::set(*button, u"guided-tour-connect-"_s + runtime.id(), title);
        KitOutsetItem::add(*row, button, 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
    return choice;
}

} // namespace

// The caller must accept null: steps that ask nothing add no widget to their card. The parent
// given here owns whatever is returned.
QWidget *make(const Inputs &inputs, const GuidedTour &tour, QWidget *parent)
{
    switch (tour.step().value()) {
    case GuidedTourStep::theme:
        return themeChoice(inputs, parent);
    case GuidedTourStep::dictation:
        return dictationChoice(inputs, parent);
    case GuidedTourStep::connect:
        return connectChoice(inputs, tour, parent);
    default:
        return nullptr;
    }
}

} // namespace quenby::GuidedTourChoices
