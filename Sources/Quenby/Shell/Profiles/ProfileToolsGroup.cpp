/*
 * Draws the permission controls of a profile draft as a column of blocks and writes each choice
 * back through the draft binding. The constructor builds the widgets once, with callbacks and
 * fixed texts; refresh() then reads the draft and sets values, origins, help, warnings and
 * visibility. A control's callback goes through change(), which edits a copy, writes it and
 * refreshes the whole group, so a choice in one block can show or hide another. Blocks that do not
 * apply are hidden, not destroyed, so the widget pointers stay good for later refreshes.
 */
#include "Shell/Profiles/ProfileToolsGroup.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Platform/PlatformTool.h"
#include "Presentation/AgentSettingsCopy.h"
#include "Presentation/BrowserTesting.h"
#include "Presentation/ProfileEditorLayout.h"
#include "Presentation/ProfileEditorMode.h"
#include "Profiles/BrowserRootHint.h"
#include "Profiles/TeamTools.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitToggle.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/OutlineButton.h"
#include "Shell/Profiles/DecisionPicker.h"

#include <QGridLayout>
#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Shows the words or hides the line. With no text the widget is hidden and keeps its old words;
// with an empty string it is hidden as well, but its words are replaced. Callers can pass an
// optional straight through without checking it first.
void toolsSay(KitWrapText *words, const std::optional<QString> &text, WorkspaceTheme::Token color, qreal size)
{
    words->setVisible(text.has_value() && !text->isEmpty());
    if (!text)
        return;
    words->setProps({ .runs = { { *text, WorkspaceFont::font(size) } }, .color = color });
    words->setAccessibleName(*text);
}

// A value that is not inherited has no origin, and the line disappears. An inherited name such as
// "Base" reads "from Base".
void toolsFrom(KitWrapText *words, const std::optional<QString> &inherited)
{
    toolsSay(words, inherited ? std::optional<QString>(u"from "_s + *inherited) : std::nullopt,
        WorkspaceTheme::Token::text3, 11);
}

// A switch, where its value comes from, and its help: blocks 1 and 4 to 6 share this shape.
struct ToolsSwitch
{
    QWidget *block = nullptr;
    KitToggle *toggle = nullptr;
    KitWrapText *from = nullptr;
    KitWrapText *help = nullptr;
};

// Makes the widgets without a layout; the constructor arranges them later, once the extra rows of
// a block exist. The origin and help lines start empty and are worded through toolsFrom() and
// toolsSay().
ToolsSwitch toolsSwitch(QWidget *parent, const QString &title, KitBinding<bool> isOn)
{
    ToolsSwitch made;
    made.block = new QWidget(parent);
    made.toggle = new KitToggle({ .label = title, .isOn = std::move(isOn) }, made.block);
    made.from = new KitWrapText({}, made.block);
    made.help = new KitWrapText({}, made.block);
    return made;
}

// The warning line under a switch: the words and, when it has one, a small button.
QWidget *toolsWarning(
    QWidget *parent, KitWrapText *&words, OutlineButton *&button, const QString &title, std::function<void()> action)
{
    // The words and the button go back through the reference parameters, so refresh() can reword
    // the line and hide the button apart from the row.
    auto *row = new QWidget(parent);
    words = new KitWrapText({}, row);
    words->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    button = new OutlineButton({ .title = title, .small = true, .action = std::move(action) }, row);
    using namespace KitLayout;
    Row({ Aligned { words, Qt::AlignTop, 1 }, Space { 8 }, Aligned { button, Qt::AlignTop } }, 10, QMargins(0, 2, 0, 0))
        .attachTo(row);
    return row;
}

// A line shaped like a grid cell: the title over where it comes from, a gap, the picker.
QWidget *toolsCell(QWidget *parent, const QString &title, DecisionPicker *&picker, KitWrapText *&from,
    std::function<void(PlatformDecision)> choose)
{
    // The picker is given its callback and nothing else here. refresh() fills in the decision and
    // the default mark by changing a copy of its props, which keeps that callback.
    auto *cell = new QWidget(parent);
    auto *titles = new QWidget(cell);
    QLabel *name = KitText::label(title, WorkspaceFont::font(13.5), &WorkspaceTheme::ink, titles);
    from = new KitWrapText({}, titles);
    picker = new DecisionPicker({ .choose = std::move(choose) }, cell);
    KitIdentity::setLabel(*picker, title);
    using namespace KitLayout;
    Column({ name, from }, 1).attachTo(titles);
    Row({ Aligned { titles, Qt::AlignVCenter, 1 }, Space { 8 }, Aligned { picker, Qt::AlignVCenter } }).attachTo(cell);
    return cell;
}

} // namespace

ProfileToolsGroup::ProfileToolsGroup(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    QLabel *heading
        = KitText::label(u"What it may do"_s, WorkspaceFont::font(13, QFont::DemiBold), &WorkspaceTheme::ink, this);

    // 1. Auto mode
    ToolsSwitch autoMode = toolsSwitch(this, AgentSettingsCopy::autoModeTitle.toString(),
        { [this] { return m_props.draft.value().autoReview().on; },
            [this](const bool &on) { change([on](ProfileDraft &draft) { draft.setAutoMode(on); }); } });
    m_auto = autoMode.block;
    m_autoMode = autoMode.toggle;
    m_autoFrom = autoMode.from;
    m_autoHelp = autoMode.help;
    KitIdentity::setIdentifier(*m_auto, u"profile-auto-mode"_s);
    // The button makes the same edit as switching Auto mode on. refresh() decides whether the row,
    // and the button inside it, can be seen.
    m_autoWaitRow = toolsWarning(m_auto, m_autoWait, m_allowAll, AgentSettingsCopy::autoModeAllowAll.toString(),
        [this] { change([](ProfileDraft &draft) { draft.setAutoMode(true); }); });
    KitIdentity::setIdentifier(*m_autoWaitRow, u"profile-auto-mode-wait"_s);

    // 2. The permissions grid, two cells to a line.
    m_grid = new QWidget(this);
    KitIdentity::setIdentifier(*m_grid, u"profile-permissions-list"_s);
    auto *grid = new QGridLayout(m_grid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(12);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Cells fill two columns from left to right: index 3 lands in row 3 / 2 = 1, column 3 % 2 = 1.
    // The pickers and their origin lines are appended together and in this order, because
    // refresh() pairs them with draft.toolRows() by position.
    int index = 0;
    for (const PlatformTool &tool : PlatformTool::allCases()) {
        DecisionPicker *picker = nullptr;
        KitWrapText *from = nullptr;
        // The tool is captured by value, as the loop variable is gone when the person makes a
        // choice.
        QWidget *cell = toolsCell(m_grid, tool.words(), picker, from, [this, tool](PlatformDecision decision) {
            change([tool, decision](ProfileDraft &draft) { draft.setTool(tool, decision); });
        });
        KitIdentity::setIdentifier(*picker, u"profile-tool-"_s + tool.raw());
        grid->addWidget(cell, index / 2, index % 2);
        m_pickers.append(picker);
        m_pickerFrom.append(from);
        ++index;
    }

    // 3. Commands on the person's computer
    m_devices = new QWidget(this);
    KitIdentity::setIdentifier(*m_devices, u"profile-device-commands"_s);
    QWidget *deviceLine = toolsCell(m_devices, AgentSettingsCopy::deviceCommandsTitle.toString(), m_devicePicker,
        m_deviceFrom, [this](PlatformDecision decision) {
            change([decision](ProfileDraft &draft) { draft.setDeviceCommands(decision); });
        });
    // This help does not depend on the draft, so it is worded once and needs no member. The help
    // for root access and for working with other agents is handled the same way.
    auto *deviceHelp = new KitWrapText({}, m_devices);
    toolsSay(deviceHelp, AgentSettingsCopy::deviceCommandsHelp.toString(), WorkspaceTheme::Token::secondary, 12);

    // 4. Root access
    ToolsSwitch root = toolsSwitch(this, AgentSettingsCopy::rootTitle.toString(),
        { [this] { return m_props.draft.value().rootAccess().on; },
            [this](const bool &on) { change([on](ProfileDraft &draft) { draft.setRootAccess(on); }); } });
    m_rootBlock = root.block;
    m_root = root.toggle;
    m_rootFrom = root.from;
    toolsSay(root.help, AgentSettingsCopy::rootHelp.toString(), WorkspaceTheme::Token::secondary, 12);
    // A shortcut to the switch above it: the button turns root access on, and the refresh after
    // the edit works out again whether the hint still applies.
    m_rootHintRow = toolsWarning(m_rootBlock, m_rootHint, m_rootOn, BrowserTesting::turnOn.toString(),
        [this] { change([](ProfileDraft &draft) { draft.setRootAccess(true); }); });
    KitIdentity::setIdentifier(*m_rootHintRow, u"profile-browser-root-hint"_s);

    // 5. Runtime sandbox
    ToolsSwitch sandbox = toolsSwitch(this, AgentSettingsCopy::runtimeSandboxTitle.toString(),
        { [this] { return m_props.draft.value().runtimeSandbox().on; },
            [this](const bool &on) { change([on](ProfileDraft &draft) { draft.setRuntimeSandbox(on); }); } });
    m_sandbox = sandbox.block;
    m_sandboxToggle = sandbox.toggle;
    m_sandboxFrom = sandbox.from;
    m_sandboxHelp = sandbox.help;
    KitIdentity::setIdentifier(*m_sandbox, u"profile-runtime-sandbox"_s);

    // 6. Work with other agents
    ToolsSwitch team = toolsSwitch(this, TeamTools::title.toString(),
        { [this] { return m_props.draft.value().teamTools().on; },
            [this](const bool &on) { change([on](ProfileDraft &draft) { draft.setTeamTools(on); }); } });
    m_team = team.block;
    m_teamToggle = team.toggle;
    m_teamFrom = team.from;
    toolsSay(team.help, TeamTools::help.toString(), WorkspaceTheme::Token::secondary, 12);
    KitIdentity::setIdentifier(*m_team, u"profile-team-tools"_s);

    m_notes = new KitWrapText({}, this);

    {
        using namespace KitLayout;
        Column({ Aligned { autoMode.toggle, Qt::AlignLeft }, autoMode.from, autoMode.help, m_autoWaitRow }, 3,
            QMargins(0, 0, 0, 4))
            .attachTo(m_auto);
        Column({ deviceLine, deviceHelp }, 3).attachTo(m_devices);
        Column({ Aligned { root.toggle, Qt::AlignLeft }, root.from, root.help, m_rootHintRow }, 3, QMargins(0, 4, 0, 0))
            .attachTo(m_rootBlock);
        Column({ Aligned { sandbox.toggle, Qt::AlignLeft }, sandbox.from, sandbox.help }, 3, QMargins(0, 4, 0, 0))
            .attachTo(m_sandbox);
        Column({ Aligned { team.toggle, Qt::AlignLeft }, team.from, team.help }, 3, QMargins(0, 4, 0, 0))
            .attachTo(m_team);
        Column(
            { heading, m_auto, m_grid, m_devices, m_rootBlock, m_sandbox, m_team, m_notes }, 10, QMargins(0, 6, 0, 0))
            .attachTo(this);
    }
    // Runs after the members are assigned and the layouts attached, since it uses nearly the whole
    // set of widgets.
    refresh();
}

void ProfileToolsGroup::setProps(Props props)
{
    m_props = std::move(props);
    refresh();
}

// Compares the draft's runtime with the type of the listed runtimes and takes the first match. A
// draft without a runtime and a type that is not listed both end at the general wording, so the
// sentences built from it still read well.
QString ProfileToolsGroup::runtimeName(const ProfileDraft &draft, const QList<PlatformRuntime> &runtimes)
{
    const std::optional<QString> runtime = draft.runtime();
    for (const PlatformRuntime &known : runtimes) {
        if (runtime && known.type == *runtime)
            return known.name;
    }
    return u"The runtime"_s;
}

// The single way for the controls to alter the draft. The edit works on a copy, and the refresh
// reads the binding again instead of reusing that copy, so the group shows what was really stored.
void ProfileToolsGroup::change(const std::function<void(ProfileDraft &)> &edit)
{
    ProfileDraft draft = m_props.draft.value();
    edit(draft);
    m_props.draft.write(draft);
    refresh();
}

void ProfileToolsGroup::refresh()
{
    const ProfileDraft draft = m_props.draft.value();
    const ProfileEditorLayout layout = ProfileEditorLayout::of(m_props.mode);
    const QString runtime = runtimeName(draft, m_props.runtimes);
    const WorkspaceTheme::Token help = WorkspaceTheme::Token::secondary;

    const std::optional<ProfileDraft::Reviewer> reviewer = draft.reviewer(m_props.runtimes);
    const ProfileDraft::AutoReview autoReview = draft.autoReview();
    // Without a reviewer the whole block is hidden. Its help then keeps the words of the last
    // reviewer, which nobody sees until a reviewer is back and the line is reworded.
    m_auto->setVisible(reviewer.has_value());
    m_autoMode->refresh();
    toolsFrom(m_autoFrom, autoReview.inherited);
    if (reviewer)
        toolsSay(m_autoHelp, AgentSettingsCopy::autoModeHelp(*reviewer, runtime), help, 12);
    const std::optional<ProfileDraft::ReviewWait> wait = draft.reviewWait(m_props.runtimes);
    m_autoWaitRow->setVisible(wait.has_value());
    if (wait) {
        // The sentences are worded by reviewer; what stands in the way decides which one applies.
        const ProfileReviewer worded
            = *wait == ProfileDraft::ReviewWait::asks ? ProfileReviewer::sandbox : ProfileReviewer::actions;
        toolsSay(m_autoWait, AgentSettingsCopy::autoModeWait(worded, runtime), WorkspaceTheme::Token::warn, 12);
        // The button belongs to the asks case. For another kind of wait the sentence stands alone.
        m_allowAll->setVisible(*wait == ProfileDraft::ReviewWait::asks);
    }

    // The separate decisions are hidden while Auto mode is in charge. That takes three things at
    // once: a reviewer exists, Auto mode is on, and the draft does not ask by itself. With Auto
    // mode on but no reviewer, for example, the grid stays visible.
    m_grid->setVisible(!(reviewer && autoReview.on && !draft.asksItself()));
    const QList<ProfileDraft::ToolRow> rows = draft.toolRows();
    // Stops at the shorter of the two lists, so a difference in length cannot index past an end.
    for (qsizetype i = 0; i < m_pickers.size() && i < rows.size(); ++i) {
        const ProfileDraft::ToolRow &row = rows.at(i);
        DecisionPicker::Props picker = m_pickers.at(i)->props();
        picker.decision = row.decision;
        picker.isDefault = row.isDefault;
        picker.setHelp = layout.setHelp;
        m_pickers.at(i)->setProps(std::move(picker));
        toolsFrom(m_pickerFrom.at(i), row.inherited);
    }

    m_devices->setVisible(layout.showsDeviceCommands);
    const ProfileDraft::DeviceCommands devices = draft.deviceCommands();
    DecisionPicker::Props devicePicker = m_devicePicker->props();
    devicePicker.decision = devices.decision;
    devicePicker.isDefault = devices.isDefault;
    devicePicker.setHelp = layout.setHelp;
    m_devicePicker->setProps(std::move(devicePicker));
    toolsFrom(m_deviceFrom, devices.inherited);

    m_root->refresh();
    toolsFrom(m_rootFrom, draft.rootAccess().inherited);
    // The namespace has to be spelled out: the class has a member function of the same name, and
    // unqualified lookup would find that one first.
    const std::optional<QString> hint = quenby::browserRootHint(draft, m_props.skills, m_props.mcps);
    m_rootHintRow->setVisible(hint.has_value());
    if (hint)
        toolsSay(m_rootHint, hint, WorkspaceTheme::Token::warn, 12);

    const ProfileDraft::RuntimeSandbox sandbox = draft.runtimeSandbox();
    // The block is offered while the sandbox is on. Switching it off here therefore removes the
    // block in the refresh that follows the edit.
    m_sandbox->setVisible(draft.offersRuntimeSandbox() && sandbox.on);
    m_sandboxToggle->refresh();
    toolsFrom(m_sandboxFrom, sandbox.inherited);
    toolsSay(m_sandboxHelp, AgentSettingsCopy::runtimeSandboxHelp(draft.runtime(), runtime), help, 12);

    // Shown for profiles and left out when a single agent is being edited.
    m_team->setVisible(m_props.mode != ProfileEditorMode::agent);
    m_teamToggle->refresh();
    toolsFrom(m_teamFrom, draft.teamTools().inherited);

    // The notes become one string with Unicode line separators, which break the line without
    // starting a new paragraph. An empty list turns into no text, which hides the widget.
    toolsSay(m_notes,
        m_props.notes.isEmpty() ? std::nullopt : std::optional<QString>(m_props.notes.join(QChar::LineSeparator)), help,
        12);
}

} // namespace quenby
