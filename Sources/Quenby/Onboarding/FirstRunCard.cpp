/*
 * Builds the tour card's widgets anew from a Props value each time setProps is called. rebuild
 * lays out the header, text, step panel, hint and footer in one column, and stepPanel picks the
 * panel for the current step. The card does not move the tour itself: its buttons call the finish,
 * advance and back callbacks, and another step appears when the owner passes new props. Only the
 * dictation panel is remembered, so that refresh can update it without a rebuild.
 */
#include "Onboarding/FirstRunCard.h"

#include "Onboarding/FirstRunCommandPanel.h"
#include "Onboarding/FirstRunDictationPanel.h"
#include "Onboarding/FirstRunStepCounter.h"
#include "Onboarding/FirstRunWelcomePanel.h"
#include "Onboarding/TourCopy.h"
#include "Onboarding/TourMap.h"
#include "Onboarding/TourVisualView.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitText.h"
#include "Shell/ShellIconView.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QBoxLayout>
#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// At the frame's width of 600 the two side insets leave 544 for the text and the panel.
constexpr int firstRunCardSideInset = 28;
constexpr int firstRunCardTopInset = 24;
constexpr int firstRunCardBottomInset = 20;
constexpr int firstRunHeaderSpacing = 10;
constexpr int firstRunMarkSize = 26;
constexpr int firstRunFooterSpacing = 8;

QLabel *firstRunWrappingLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    QLabel *label = KitText::label(text, font, color, parent);
    label->setWordWrap(true);
    // Keeps the label's height for its width: the layout then gives it just its lines.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    return label;
}

// Letter spacing is absolute, 1.2 pixels between letters whatever the font size; the capitals come
// from rebuild, which upper-cases the text.
QFont firstRunEyebrowFont()
{
    QFont font = WorkspaceFont::font(10, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    return font;
}

} // namespace

// The column is created on the card in the initializer list, so it is already the card's layout
// when setProps runs the first rebuild.
FirstRunCard::FirstRunCard(Props props, QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    setObjectName(u"first-run-card"_s);
    m_column->setContentsMargins(
        firstRunCardSideInset, firstRunCardTopInset, firstRunCardSideInset, firstRunCardBottomInset);
    // With no automatic spacing, the addSpacing calls in rebuild are the whole gaps between the
    // parts.
    m_column->setSpacing(0);
    setProps(std::move(props));
}

// Only the first run is called a tour to skip; in any other mode the same button just closes.
QString FirstRunCard::skipTitle(OnboardingTour::Mode mode)
{
    return mode == OnboardingTour::Mode::firstRun ? u"Skip tour"_s : u"Close"_s;
}

QString FirstRunCard::doneTitle(OnboardingTour::Mode mode)
{
    return mode == OnboardingTour::Mode::firstRun ? u"Start using Larkwell"_s : u"Done"_s;
}

// Rebuilds even when the new props equal the old ones, so state held only in the panel's widgets
// does not carry over.
void FirstRunCard::setProps(Props props)
{
    m_props = std::move(props);
    rebuild();
}

// Does nothing on steps other than dictation, where m_dictation is null.
void FirstRunCard::refresh()
{
    if (m_dictation)
        m_dictation->refresh();
}

void FirstRunCard::rebuild()
{
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // The old panel is on its way to deletion and only the dictation step sets this pointer again.
    // Left as it was, refresh could reach a destroyed panel after the tour moves on.
    m_dictation = nullptr;

    const OnboardingTour &tour = m_props.tour;
    // The texts depend on the step alone; the mode changes only the button titles and what the
    // dictation panel is given.
    const TourCopy copy = OnboardingTour::copy(tour.step());

    auto *header = new QHBoxLayout;
    header->setSpacing(firstRunHeaderSpacing);
    // Decoration: the eyebrow and the title say what the card is.
    auto *mark = new ShellIconView({ .name = u"mark"_s }, this);
    mark->setFixedSize(firstRunMarkSize, firstRunMarkSize);
    header->addWidget(mark);
    QLabel *eyebrow = KitText::label(copy.eyebrow.toUpper(), firstRunEyebrowFont(), WorkspaceTheme::accent(), this);
    header->addWidget(eyebrow);
    header->addStretch(1);
    const OnboardingTour::Position position = tour.position();
    header->addWidget(new FirstRunStepCounter({ position.current, position.total }, this));
    m_column->addLayout(header);

    m_column->addSpacing(16);
    QLabel *title = KitText::label(copy.title, WorkspaceFont::font(20, QFont::DemiBold), WorkspaceTheme::text(), this);
    title->setObjectName(u"first-run-title"_s);
    m_column->addWidget(title);
    m_column->addSpacing(6);
    QLabel *body = firstRunWrappingLabel(copy.body, WorkspaceFont::font(12.5), WorkspaceTheme::secondary(), this);
    body->setObjectName(u"first-run-body"_s);
    m_column->addWidget(body);
    m_column->addSpacing(14);
    m_column->addWidget(stepPanel());

    // The gap keeps at least 12 points above whatever follows, however tall the panel.
    m_column->addSpacing(12);
    // Takes up the spare height, which keeps the hint and the footer at the bottom edge while
    // panels differ in height.
    m_column->addStretch(1);
    // A step without a hint gets no label and no extra gap. The space above the footer is then at
    // least 12 + 14 = 26; with a hint, the footer sits 14 + 14 = 28 below it.
    if (copy.hint) {
        QLabel *hint = firstRunWrappingLabel(*copy.hint, WorkspaceFont::font(11), WorkspaceTheme::muted(), this);
        hint->setObjectName(u"first-run-hint"_s);
        m_column->addWidget(hint);
        m_column->addSpacing(14);
    }

    m_column->addSpacing(14);
    auto *footer = new QHBoxLayout;
    footer->setSpacing(firstRunFooterSpacing);
    footer->addStretch(1);
    // Copies the callback into the button, so a click does not read m_props, which setProps may
    // have replaced. An unset callback makes the click do nothing instead of throwing
    // std::bad_function_call.
    const auto call = [](const std::function<void()> &action) {
        return [action] {
            if (action)
                action();
        };
    };
    // The tour decides whether it can be skipped. Skipping calls the same finish callback as the
    // last step's button, so the owner cannot tell the two apart by the call.
    if (tour.canSkip()) {
        auto *skip = new KitButton({ .title = skipTitle(tour.mode()),
                                       .style = KitButton::Style::ghost,
                                       .size = KitButton::Size::sm,
                                       .action = call(m_props.finish) },
            this);
        skip->setObjectName(u"first-run-skip"_s);
        KitOutsetItem::add(*footer, skip);
    }
    // The first step has index 0 and nothing before it, so it gets no Back button.
    if (tour.index() > 0) {
        auto *back = new KitButton({ .title = u"Back"_s,
                                       .style = KitButton::Style::outline,
                                       .size = KitButton::Size::sm,
                                       .action = call(m_props.back) },
            this);
        back->setObjectName(u"first-run-back"_s);
        KitOutsetItem::add(*footer, back);
    }
    // The title, callback and object name all turn on isLast and must change together: on the last
    // step the button finishes, on the others it advances.
    auto *primary = new KitButton({ .title = tour.isLast() ? doneTitle(tour.mode()) : u"Continue"_s,
                                      .style = KitButton::Style::ink,
                                      .size = KitButton::Size::sm,
                                      .action = call(tour.isLast() ? m_props.finish : m_props.advance) },
        this);
    primary->setObjectName(tour.isLast() ? u"first-run-done"_s : u"first-run-continue"_s);
    KitOutsetItem::add(*footer, primary);
    m_column->addLayout(footer);

    // Set on each rebuild so that a card can change between live and picture in both directions.
    // The attribute covers the child widgets as well but stops only the mouse, not the keyboard.
    setAttribute(Qt::WA_TransparentForMouseEvents, !m_props.live);
}

// Makes a new panel owned by the card, and rebuild places it in the column. For the dictation step
// it also records the panel in m_dictation, so rebuild must clear that pointer before calling
// this.
QWidget *FirstRunCard::stepPanel()
{
    const OnboardingTour::Step step = m_props.tour.step();
    switch (step) {
    case OnboardingTour::Step::welcome:
        return new FirstRunWelcomePanel(
            { .state = m_props.state, .workspace = m_props.workspace, .account = m_props.account }, this);
    case OnboardingTour::Step::dictation:
        m_dictation = new FirstRunDictationPanel({ .mode = m_props.tour.mode(),
                                                     .state = m_props.state,
                                                     .workspace = m_props.workspace,
                                                     .wantsDictation = m_props.wantsDictation,
                                                     .finish = m_props.finish },
            this);
        return m_dictation;
    // These two steps share the panel built below the switch: a picture of the step, followed by
    // the command list on the finish step.
    case OnboardingTour::Step::around:
    case OnboardingTour::Step::finish:
        break;
    }
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new TourVisualView({ TourMap::visual(step) }, panel));
    // The list is shown only on the finish step and only when it has commands, so no empty command
    // panel is drawn.
    const QList<TourCommand> commands = OnboardingTour::copy(step).commands;
    if (step == OnboardingTour::Step::finish && !commands.isEmpty())
        column->addWidget(new FirstRunCommandPanel({ commands }, panel));
    return panel;
}

} // namespace quenby
