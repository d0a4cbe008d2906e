/*
 * Builds the foldable advanced part of a profile editor: a card that sums up the settings and,
 * under it, a body with the groups that edit them. The draft is reached through a binding in the
 * props and is not kept here between calls; the section's own state is little more than the fold
 * flag. An edit from the sleep steppers goes through change(), which reads the draft, alters it,
 * writes it back and calls refresh(). refresh() brings card, notes, visibility and groups in line
 * with the props, so whatever alters m_props or m_open has to end with it.
 */
#include "Shell/Profiles/ProfileAdvancedSection.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Platform/PlatformWords.h"
#include "Presentation/AdvancedSummary.h"
#include "Presentation/AgentSettingsCopy.h"
#include "Presentation/PlatformSoftwareList.h"
#include "Presentation/ProfileEditorLayout.h"
#include "Presentation/ProfileEditorMode.h"
#include "Presentation/StepperValues.h"
#include "Profiles/BrowserRootHint.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitStepperField.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Profiles/ProfileEditorSection.h"
#include "Shell/Profiles/ProfileProjectFiles.h"
#include "Shell/Profiles/ProfileSoftwareList.h"
#include "Shell/Profiles/NetworkSection.h"
#include "Shell/Profiles/StartupCommandsList.h"
#include "Shell/Profiles/ProfileToolsGroup.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Built on the first call and then shared by reference. The stepper's read and its write both take
// the path from here, so they cannot end up on different values.
const ProfileDraft::Path &advancedIdlePath()
{
    static const ProfileDraft::Path path { u"lifecycle"_s, u"idle"_s };
    return path;
}

const ProfileDraft::Path &advancedWaitingPath()
{
    static const ProfileDraft::Path path { u"lifecycle"_s, u"waitingForUser"_s };
    return path;
}

// The folded face of the section: a chevron and the summary's parts, each label beside its
// value, separated by hairlines. The whole card is one button.
class AdvancedCard final : public QAbstractButton
{
public:
    explicit AdvancedCard(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(ProfileAdvancedSection::cardHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Hides QWidget::show() for callers holding an AdvancedCard; visibility goes through
    // setVisible() or a base pointer. The card paints its words itself and sets no button text, so
    // the summary given here as the accessible name is what a screen reader gets.
    void show(QList<AdvancedSummary::Part> parts, bool open, const QString &summary)
    {
        m_parts = std::move(parts);
        m_open = open;
        setAccessibleName(summary);
        update();
    }

    [[nodiscard]] QSize sizeHint() const override { return { 320, ProfileAdvancedSection::cardHeight }; }
    // Does not depend on the words: painting cuts them to the width at hand, so long parts never
    // keep the section from narrowing.
    [[nodiscard]] QSize minimumSizeHint() const override { return { 120, ProfileAdvancedSection::cardHeight }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        painter.fillPath(KitShape::roundedRect(box, 12), WorkspaceTheme::surface());
        KitShape::strokeInside(painter, box, 12, m_open ? WorkspaceTheme::lineStrong() : WorkspaceTheme::line());
        // Set after the fill and the border, which reach the card's edges and would lose 14 on
        // each side under this clip.
        painter.setClipRect(rect().adjusted(14, 0, -14, 0));
        qreal x = 14;
        const qreal middle = box.center().y();
        // The chevron is drawn, not typed: not every face has the triangles.
        QPainterPath chevron;
        // Down when open, right when folded. Both shapes stay within 7 of x, so the words start at
        // 14 + 7 + 10 = 31 either way and do not shift when the card is toggled.
        if (m_open) {
            chevron.moveTo(x, middle - 2);
            chevron.lineTo(x + 7, middle - 2);
            chevron.lineTo(x + 3.5, middle + 2.5);
        } else {
            chevron.moveTo(x + 1, middle - 3.5);
            chevron.lineTo(x + 5.5, middle);
            chevron.lineTo(x + 1, middle + 3.5);
        }
        chevron.closeSubpath();
        painter.fillPath(chevron, WorkspaceTheme::text3());
        x += 7 + 10;
        const QFont labelFont = WorkspaceFont::font(11);
        const QFont valueFont = WorkspaceFont::font(13.5, QFont::Medium);
        const qreal end = box.width() - 14;
        // One row, 10 between its items; a text the row has no room left for is cut short at
        // its end, and nothing follows it.
        const auto text = [&](const QString &words, const QFont &font, const QColor &color) {
            // In a card 320 wide, end is 306. With x at 280 the room is 26: a text 20 wide is
            // drawn whole, x moves to 310, and the next text finds no room and returns false. A
            // text 40 wide is elided into the 26 and returns false at once.
            const QFontMetricsF metrics(font);
            const qreal room = end - x;
            if (room <= 0)
                return false;
            const qreal wide = metrics.horizontalAdvance(words);
            painter.setFont(font);
            painter.setPen(color);
            const bool whole = wide <= room;
            painter.drawText(QRectF(x, 0, room, box.height()), Qt::AlignVCenter,
                whole ? words : metrics.elidedText(words, Qt::ElideRight, room));
            x += wide + 10;
            return whole;
        };
        for (qsizetype index = 0; index < m_parts.size(); ++index) {
            const AdvancedSummary::Part &part = m_parts.at(index);
            if (index > 0) {
                // From x = 31, a label 60 wide moves x to 101 and a value 40 wide to 151; the
                // hairline is drawn at 151 and the next label starts at 162. The row ends here
                // when the line itself would pass the end.
                if (x + 1 > end)
                    break;
                painter.fillRect(QRectF(x, middle - 8, 1, 16), WorkspaceTheme::line());
                x += 1 + 10;
            }
            // The value is tried only after its label fitted whole, so a cut label never has a
            // value beside it.
            if (!text(part.label, labelFont, WorkspaceTheme::text3())
                || !text(part.value, valueFont, WorkspaceTheme::ink()))
                break;
        }
    }

private:
    QList<AdvancedSummary::Part> m_parts;
    bool m_open = false;
};

// Makes a stepper over raw duration texts such as "5m": the raw text is what is read and written,
// and PlatformWords only turns it into words for display. The path, the unset text and both
// functions are copied into the binding, so the caller's locals may go out of scope.
KitStepperField *advancedStepper(QWidget *parent, const QString &label, const QStringList &values,
    const ProfileDraft::Path &path, const QString &unset, const std::function<ProfileDraft()> &read,
    const std::function<void(const QString &)> &write)
{
    auto *stepper = new KitStepperField(
        { .label = label,
            .values = values,
            .value = { [read, path, unset] {
                          // A path with no value and a value that is not a string both show as the
                          // unset text. Reading never writes that text into the draft.
                          const std::optional<JSONValue> value = read().value(path);
                          const std::optional<QString> text = value ? value->string() : std::nullopt;
                          return text.value_or(unset);
                      },
                [write](const QString &value) { write(value); } },
            .words = [](const QString &value) { return PlatformWords::duration(value); } },
        parent);
    return stepper;
}

} // namespace

ProfileAdvancedSection::ProfileAdvancedSection(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    m_section = new ProfileEditorSection({ .number = 6, .title = AgentSettingsCopy::advanced.toString() }, this);
    KitIdentity::setIdentifier(*m_section, u"advanced"_s);
    auto *card = new AdvancedCard(m_section);
    m_card = card;
    KitIdentity::setIdentifier(*m_card, u"agent-advanced-fold"_s);
    // Flips the flag, not the visible state: while the body is forced open a click leaves it open,
    // but the flag it sets counts once nothing forces it any more.
    connect(m_card, &QAbstractButton::clicked, this, [this] { setOpen(!m_open); });
    m_softwareNotes = new KitWrapText({}, m_section);

    m_body = new QWidget(m_section);
    m_groups = new QVBoxLayout(m_body);
    m_groups->setContentsMargins(0, 0, 0, 0);
    m_groups->setSpacing(10);

    m_tools = new ProfileToolsGroup({ .mode = m_props.mode,
                                        .draft = m_props.draft,
                                        .runtimes = m_props.runtimes,
                                        .skills = m_props.skills,
                                        .mcps = m_props.mcps,
                                        .notes = m_props.toolNotes },
        m_body);

    auto *sleep = new QWidget(m_body);
    KitIdentity::setIdentifier(*sleep, u"profile-sleep"_s);
    QLabel *sleepTitle
        = KitText::label(u"Sleep"_s, WorkspaceFont::font(13, QFont::DemiBold), &WorkspaceTheme::ink, sleep);
    // Captures the section rather than the binding, so after setProps() the steppers read the new
    // draft without being given props of their own.
    const auto read = [this] { return m_props.draft.value(); };
    const auto writer = [this](const ProfileDraft::Path &path, const QString &unset) {
        return [this, path, unset](const QString &value) {
            // The inner function may capture by reference because change() runs it before
            // returning. The unset text goes along with the value and must be the one its stepper
            // shows for a missing value.
            change([&](ProfileDraft &draft) { draft.set(path, JSONValue(value), JSONValue(unset)); });
        };
    };
    m_idle = advancedStepper(sleep, u"When idle, after"_s, StepperValues::idle(), advancedIdlePath(), u"5m"_s, read,
        writer(advancedIdlePath(), u"5m"_s));
    KitIdentity::setIdentifier(*m_idle, u"profile-sleep-idle"_s);
    m_waiting = advancedStepper(sleep, u"When waiting for you, after"_s, StepperValues::waiting(),
        advancedWaitingPath(), u"60s"_s, read, writer(advancedWaitingPath(), u"60s"_s));
    KitIdentity::setIdentifier(*m_waiting, u"profile-sleep-waiting"_s);
    auto *steppers = new QWidget(sleep);
    {
        using namespace KitLayout;
        Row({ Aligned { m_idle, Qt::AlignTop }, Aligned { m_waiting, Qt::AlignTop }, Stretch {} }, 22)
            .attachTo(steppers);
        Column({ sleepTitle, steppers }, 10, QMargins(0, 6, 0, 0)).attachTo(sleep);
    }

    m_projectFiles = new ProfileProjectFiles({ .draft = m_props.draft, .notes = m_props.projectFilesNotes }, m_body);
    m_startup = new StartupCommandsList(
        { .mode = m_props.mode, .draft = m_props.draft, .issues = m_props.issues, .openProfile = m_props.openProfile },
        m_body);
    m_languages = new ProfileSoftwareList({ .list = PlatformSoftwareList::languages, .draft = m_props.draft }, m_body);

    // The order of these calls is the order of the groups on screen, whatever order they were made
    // in.
    addGroup(m_tools);
    addGroup(sleep);
    addGroup(m_projectFiles);
    addGroup(m_startup);
    addGroup(m_languages);
    // The network section is the last group of the open content.
    m_network = new NetworkSection({ .mode = m_props.mode, .draft = m_props.draft }, m_body);
    addGroup(m_network);

    // The software notes sit beside the body, not in it, so they stay readable while the section
    // is folded.
    m_section->add({ m_card, m_softwareNotes, m_body });
    {
        using namespace KitLayout;
        Column({ m_section }).attachTo(this);
    }
    // Has to come last: it reaches into the card, the notes and the groups, which must all exist
    // by then.
    refresh();
}

void ProfileAdvancedSection::addGroup(QWidget *group)
{
    group->setParent(m_body);
    m_groups->addWidget(group);
}

// The new props are stored first, since the groups are handed their share out of m_props and the
// argument has been moved from. The steppers are left out because they read through the section;
// refresh() at the end updates them.
void ProfileAdvancedSection::setProps(Props props)
{
    m_props = std::move(props);
    m_tools->setProps({ .mode = m_props.mode,
        .draft = m_props.draft,
        .runtimes = m_props.runtimes,
        .skills = m_props.skills,
        .mcps = m_props.mcps,
        .notes = m_props.toolNotes });
    m_projectFiles->setProps({ .draft = m_props.draft, .notes = m_props.projectFilesNotes });
    m_startup->setProps(
        { .mode = m_props.mode, .draft = m_props.draft, .issues = m_props.issues, .openProfile = m_props.openProfile });
    m_network->setProps({ .mode = m_props.mode, .draft = m_props.draft });
    m_languages->setProps({ .list = PlatformSoftwareList::languages, .draft = m_props.draft });
    refresh();
}

void ProfileAdvancedSection::setOpen(bool open)
{
    m_open = open;
    refresh();
}

// True while the draft or the platform's answer has something to show that lies in the body, so
// folding cannot hide it. It is worked out anew from the props on each call and never touches
// m_open, so the section returns to the user's choice once the cause is gone.
bool ProfileAdvancedSection::forcedOpen() const
{
    const ProfileDraft draft = m_props.draft.value();
    if (draft.setupExcess() || !draft.startupRefused().isEmpty() || draft.startupFailedRow(m_props.issues))
        return true;
    if (browserRootHint(draft, m_props.skills, m_props.mcps))
        return true;
    return std::any_of(
        m_props.unsupported.cbegin(), m_props.unsupported.cend(), [](const PlatformUnsupportedSetting &setting) {
            // The first two match by prefix, so "lifecycle" and "lifecycle.idle" both count; of
            // the instructions only this exact field does, and another one such as
            // "instructions.text" would not open the section.
            return setting.field.startsWith(u"capabilities"_s) || setting.field.startsWith(u"lifecycle"_s)
                || setting.field == u"instructions.useProjectInstructions"_s;
        });
}

bool ProfileAdvancedSection::isOpen() const
{
    return m_open || forcedOpen();
}

// Edits a fresh copy and writes it back whole. Reading the draft at this moment, not earlier,
// keeps what other groups have written through the same binding. The refresh then updates the
// card's summary and decides anew whether the body is forced open.
void ProfileAdvancedSection::change(const std::function<void(ProfileDraft &)> &edit)
{
    ProfileDraft draft = m_props.draft.value();
    edit(draft);
    m_props.draft.write(draft);
    refresh();
}

void ProfileAdvancedSection::refresh()
{
    const ProfileDraft draft = m_props.draft.value();
    const bool open = isOpen();
    // The cast holds because the constructor puts nothing but an AdvancedCard in m_card. The card
    // gets its parts when open too, as it stays in view above the body.
    static_cast<AdvancedCard *>(m_card)->show(
        AdvancedSummary::advancedParts(draft, m_props.mode, m_props.issues, draft.reviewed(m_props.runtimes)), open,
        AdvancedSummary::line(draft, m_props.mode, m_props.issues));
    m_body->setVisible(open);

    // Joins the notes into one text with a line break between them; an empty list gives an empty
    // text, which hides the widget below so it takes no space.
    const QString notes = m_props.softwareNotes.join(QChar::LineSeparator);
    m_softwareNotes->setProps(
        { .runs = { { notes, WorkspaceFont::font(12) } }, .color = WorkspaceTheme::Token::secondary });
    m_softwareNotes->setVisible(!notes.isEmpty());

    m_tools->refresh();
    m_idle->refresh();
    m_waiting->refresh();
    // Set on its own besides the body's visibility: a mode without project instructions keeps this
    // group hidden even when the body opens.
    m_projectFiles->setVisible(ProfileEditorLayout::of(m_props.mode).showsProjectInstructions);
    m_projectFiles->refresh();
    m_startup->refresh();
    m_network->refresh();
    m_languages->refresh();
}

} // namespace quenby
