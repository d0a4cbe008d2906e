#include "Shell/Profiles/ProfileAdvancedSection.h"

#include "Platform/PlatformDecision.h"
#include "Platform/PlatformTool.h"
#include "Platform/PlatformWords.h"
#include "Presentation/AdvancedSummary.h"
#include "Presentation/AgentSettingsCopy.h"
#include "Presentation/ProfileEditorLayout.h"
#include "Presentation/ProfileEditorMode.h"
#include "Shell/Profiles/NetworkSection.h"
#include "Shell/Profiles/ProfileEditorSection.h"
#include "Shell/Profiles/StartupCommandsList.h"
#include "Shell/Kit/KitAnchoredLayer.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMenuField.h"
#include "Shell/Kit/KitMenuList.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitToggle.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/OutlineButton.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QVBoxLayout>
#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr int toolNameWidth = 150;
constexpr qreal toolFieldWidth = 130;

QString advancedDecisionTitle(PlatformDecision decision)
{
    switch (decision.value()) {
    case PlatformDecision::allow:
        return u"Allow"_s;
    case PlatformDecision::ask:
        return u"Ask"_s;
    case PlatformDecision::deny:
        return u"Deny"_s;
    }
    return decision.raw();
}

void advancedWords(KitWrapText *words, const QString &text, WorkspaceTheme::Token color, qreal size = 12)
{
    words->setProps({ .runs = { { text, WorkspaceFont::font(size) } }, .color = color });
    words->setAccessibleName(text);
}

} // namespace

ProfileAdvancedSection::ProfileAdvancedSection(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    m_section = new ProfileEditorSection({ .number = 6, .title = AgentSettingsCopy::advanced.toString() }, this);
    KitIdentity::setIdentifier(*m_section, u"advanced"_s);
    m_summary = new KitWrapText({}, m_section);
    m_fold = new OutlineButton({ .small = true, .action = [this] { setOpen(!m_open); } }, m_section);
    KitIdentity::setIdentifier(*m_fold, u"agent-advanced-fold"_s);
    auto *foldRow = new QWidget(m_section);
    {
        using namespace KitLayout;
        Row({ Aligned { m_summary, Qt::AlignVCenter, 1 }, Aligned { m_fold, Qt::AlignVCenter } }, 10).attachTo(foldRow);
    }

    m_body = new QWidget(m_section);
    QLabel *toolsTitle = KitText::label(
        u"Tools and permissions"_s, WorkspaceFont::font(13, QFont::DemiBold), &WorkspaceTheme::ink, m_body);

    m_autoMode
        = new KitToggle({ .label = AgentSettingsCopy::autoModeTitle.toString(),
                            .isOn = { [this] { return m_props.draft.value().autoReview().on; },
                                [this](const bool &on) { change([on](ProfileDraft &d) { d.setAutoMode(on); }); } } },
            m_body);
    KitIdentity::setIdentifier(*m_autoMode, u"agent-auto-mode"_s);
    m_autoHelp = new KitWrapText({}, m_body);

    QList<KitMenuField::Option> decisions;
    for (const PlatformDecision &decision : PlatformDecision::allCases())
        decisions.append({ decision.raw(), advancedDecisionTitle(decision) });
    auto *toolGrid = new QWidget(m_body);
    auto *toolColumn = new QVBoxLayout(toolGrid);
    toolColumn->setContentsMargins(0, 0, 0, 0);
    toolColumn->setSpacing(8);
    for (const PlatformTool &tool : PlatformTool::allCases()) {
        // One line a tool: its name, the ruling, and where the ruling comes from.
        auto *line = new QWidget(toolGrid);
        QLabel *name = KitText::label(tool.words(), WorkspaceFont::font(13), &WorkspaceTheme::ink, line);
        name->setFixedWidth(toolNameWidth);
        auto *field = new KitMenuField(
            { .options = decisions,
                .selection = { [this, tool] {
                                  for (const ProfileDraft::ToolRow &row : m_props.draft.value().toolRows()) {
                                      if (row.tool == tool)
                                          return QVariant(row.decision.raw());
                                  }
                                  return QVariant();
                              },
                    [this, tool](const QVariant &value) {
                        if (const auto decision = PlatformDecision::fromRaw(value.toString()))
                            change([&](ProfileDraft &d) { d.setTool(tool, *decision); });
                    } },
                .width = toolFieldWidth },
            line);
        KitIdentity::set(*field, u"agent-tool-"_s + tool.raw(), tool.words());
        auto *hint = new KitWrapText({}, line);
        hint->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        {
            using namespace KitLayout;
            Row({ Aligned { name, Qt::AlignVCenter }, Aligned { field, Qt::AlignVCenter },
                    Aligned { hint, Qt::AlignVCenter, 1 } },
                12)
                .attachTo(line);
        }
        toolColumn->addWidget(line);
        m_tools.append(field);
        m_toolHints.append(hint);
    }

    m_root
        = new KitToggle({ .label = AgentSettingsCopy::rootTitle.toString(),
                            .isOn = { [this] { return m_props.draft.value().rootAccess().on; },
                                [this](const bool &on) { change([on](ProfileDraft &d) { d.setRootAccess(on); }); } } },
            m_body);
    KitIdentity::setIdentifier(*m_root, u"agent-root-access"_s);
    m_rootHelp = new KitWrapText({}, m_body);
    m_sandbox = new KitToggle(
        { .label = AgentSettingsCopy::runtimeSandboxTitle.toString(),
            .isOn = { [this] { return m_props.draft.value().runtimeSandbox().on; },
                [this](const bool &on) { change([on](ProfileDraft &d) { d.setRuntimeSandbox(on); }); } } },
        m_body);
    KitIdentity::setIdentifier(*m_sandbox, u"agent-runtime-sandbox"_s);
    m_sandboxHelp = new KitWrapText({}, m_body);
    m_toolNotes = new KitWrapText({}, m_body);
    m_startup = new StartupCommandsList({ .draft = m_props.draft, .issues = m_props.issues }, m_body);
    m_softwareNotes = new KitWrapText({}, m_body);
    m_network = new NetworkSection({ .mode = ProfileEditorMode::agent, .draft = m_props.draft }, m_body);

    {
        using namespace KitLayout;
        Column({ toolsTitle, Aligned { m_autoMode, Qt::AlignLeft }, m_autoHelp, toolGrid,
                   Aligned { m_root, Qt::AlignLeft }, m_rootHelp, Aligned { m_sandbox, Qt::AlignLeft }, m_sandboxHelp,
                   m_toolNotes, Space { 8 }, m_startup, m_softwareNotes, m_network },
            10)
            .attachTo(m_body);
    }
    m_section->add({ foldRow, m_body });
    {
        using namespace KitLayout;
        Column({ m_section }).attachTo(this);
    }
    refresh();
}

void ProfileAdvancedSection::setProps(Props props)
{
    m_props = std::move(props);
    m_startup->setProps({ .draft = m_props.draft, .issues = m_props.issues });
    refresh();
}

void ProfileAdvancedSection::setOpen(bool open)
{
    m_open = open;
    refresh();
}

void ProfileAdvancedSection::change(const std::function<void(ProfileDraft &)> &edit)
{
    ProfileDraft draft = m_props.draft.value();
    edit(draft);
    m_props.draft.write(draft);
    refresh();
}

QString ProfileAdvancedSection::runtimeName(const ProfileDraft &draft) const
{
    const std::optional<QString> runtime = draft.runtime();
    for (const PlatformRuntime &known : m_props.runtimes) {
        if (runtime && known.type == *runtime)
            return known.name;
    }
    return runtime ? PlatformWords::runtime(*runtime) : u"The runtime"_s;
}

void ProfileAdvancedSection::refresh()
{
    const ProfileDraft draft = m_props.draft.value();
    const ProfileEditorLayout layout = ProfileEditorLayout::of(ProfileEditorMode::agent);
    advancedWords(m_summary, AdvancedSummary::line(draft, ProfileEditorMode::agent, m_props.issues),
        WorkspaceTheme::Token::secondary);
    m_fold->setProps({ .title = m_open ? u"Hide"_s : u"Show"_s, .small = true, .action = m_fold->props().action });
    m_body->setVisible(m_open);

    const QString runtime = runtimeName(draft);
    const std::optional<ProfileDraft::Reviewer> reviewer = draft.reviewer(m_props.runtimes);
    const bool offersAuto = draft.offersAutoReview(m_props.runtimes);
    m_autoMode->refresh();
    m_autoMode->setVisible(offersAuto);
    if (reviewer) {
        const std::optional<ProfileDraft::ReviewWait> wait = draft.reviewWait(m_props.runtimes);
        advancedWords(m_autoHelp,
            wait == ProfileDraft::ReviewWait::asks ? AgentSettingsCopy::autoModeWait(*reviewer, runtime)
                                                   : AgentSettingsCopy::autoModeHelp(*reviewer, runtime),
            WorkspaceTheme::Token::secondary);
    }
    m_autoHelp->setVisible(offersAuto && reviewer.has_value());

    const QList<ProfileDraft::ToolRow> rows = draft.toolRows();
    for (qsizetype i = 0; i < m_tools.size() && i < rows.size(); ++i) {
        const ProfileDraft::ToolRow &row = rows.at(i);
        m_tools.at(i)->refresh();
        advancedWords(m_toolHints.at(i),
            row.inherited ? u"from "_s + *row.inherited
                          : (row.isDefault ? u"The platform\u2019s default"_s : layout.setHelp),
            WorkspaceTheme::Token::text3, 11);
    }

    m_root->refresh();
    const ProfileDraft::RootAccess root = draft.rootAccess();
    advancedWords(m_rootHelp,
        root.inherited ? AgentSettingsCopy::rootHelp.toString() + u' ' + u"From "_s + *root.inherited + u'.'
                       : AgentSettingsCopy::rootHelp.toString(),
        WorkspaceTheme::Token::secondary);

    const bool sandbox = draft.offersRuntimeSandbox();
    m_sandbox->refresh();
    m_sandbox->setVisible(sandbox);
    advancedWords(m_sandboxHelp, AgentSettingsCopy::runtimeSandboxHelp(draft.runtime(), runtime),
        WorkspaceTheme::Token::secondary);
    m_sandboxHelp->setVisible(sandbox);

    advancedWords(m_toolNotes, m_props.toolNotes.join(QChar::LineSeparator), WorkspaceTheme::Token::secondary);
    m_toolNotes->setVisible(!m_props.toolNotes.isEmpty());
    advancedWords(m_softwareNotes, m_props.softwareNotes.join(QChar::LineSeparator), WorkspaceTheme::Token::secondary);
    m_softwareNotes->setVisible(!m_props.softwareNotes.isEmpty());

    m_startup->refresh();
    m_network->refresh();
}

} // namespace quenby
