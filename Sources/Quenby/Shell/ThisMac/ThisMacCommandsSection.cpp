#include "Shell/ThisMac/ThisMacCommandsSection.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Platform/PlatformAgentState.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Library/LibraryTable.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/ThisMac/ThisMacCommandRow.h"

#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A row's key: the agent id, and after the first record of an id its place among them.
QString commandsRowKey(const QString &id, int repeat)
{
    return repeat == 0 ? id : id + u'\n' + QString::number(repeat);
}

} // namespace

ThisMacCommandsSection::ThisMacCommandsSection(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(props)
    , m_model(props.model)
    , m_platform(props.platform)
{
    KitIdentity::setIdentifier(*this, u"this-mac-commands"_s);
    QLabel *title = KitText::label(HostCommands::title.toString(),
        WorkspaceFont::tracked(WorkspaceFont::font(17, QFont::DemiBold), -0.51), &WorkspaceTheme::ink);
    title->setTextFormat(Qt::PlainText);
    auto *hint = new KitWrapText({ .runs = { { HostCommands::hint.toString(), WorkspaceFont::font(12.5) } },
        .color = WorkspaceTheme::Token::secondary });
    m_table = new LibraryTable({}, {});

    using namespace KitLayout;
    Column({ title, Space { 4 }, hint, Space { 10 }, m_table }).attachTo(this);

    if (m_model)
        connect(m_model, &ThisMacModel::changed, this, &ThisMacCommandsSection::follow);
    if (m_platform)
        connect(m_platform, &PlatformModel::agentsChanged, this, &ThisMacCommandsSection::follow);
    follow();
}

ThisMacCommandsSection::~ThisMacCommandsSection() = default;

std::optional<QMap<QString, QString>> ThisMacCommandsSection::names(const QList<PlatformAgent> &agents)
{
    if (agents.isEmpty())
        return std::nullopt;
    QMap<QString, QString> names;
    for (const PlatformAgent &agent : agents) {
        if (!names.contains(agent.id))
            names.insert(agent.id, agent.name);
    }
    return names;
}

QList<ThisMacCommandRow *> ThisMacCommandsSection::rows() const
{
    QList<ThisMacCommandRow *> shown;
    for (const QString &key : m_order) {
        if (auto *made = static_cast<ThisMacCommandRow *>(m_table->made(key)))
            shown.append(made);
    }
    return shown;
}

ThisMacCommandRow *ThisMacCommandsSection::row(const QString &id) const
{
    return static_cast<ThisMacCommandRow *>(m_table->made(commandsRowKey(id, 0)));
}

void ThisMacCommandsSection::follow()
{
    const QList<HostAccess> access = m_model ? m_model->hostAccess() : QList<HostAccess>();
    const QList<PlatformAgent> agents = m_platform ? m_platform->agents() : QList<PlatformAgent>();
    // The model announces every change of its own (its status each poll) through one signal.
    if (m_followed && access.isSharedWith(m_access) && agents.isSharedWith(m_agents))
        return;
    m_followed = true;
    m_access = access;
    m_agents = agents;

    // Hidden while there is nothing to list; shown again only inside a page, never as a
    // window of its own.
    if (access.isEmpty())
        hide();
    else if (isHidden() && parentWidget())
        show();

    QHash<QString, TileFace> faces;
    faces.reserve(agents.size());
    for (const PlatformAgent &agent : agents) {
        if (!faces.contains(agent.id))
            faces.insert(agent.id, TileFace::forState(agent.state));
    }
    const TileFace gone = TileFace::forState(PlatformAgentState::terminated);

    QHash<QString, Line> lines;
    lines.reserve(access.size());
    QStringList order;
    order.reserve(access.size());
    QHash<QString, int> repeats;
    for (HostCommands::Row &line : HostCommands::rows(access, names(agents))) {
        const QString key = commandsRowKey(line.id, repeats[line.id]++);
        const TileFace face = faces.value(line.id, gone);
        // Only the rows made (those in view) take the change; the others are made from it.
        if (auto *row = static_cast<ThisMacCommandRow *>(m_table->made(key));
            row && (row->props().row != line || row->props().face != face)) {
            row->setProps({ .row = line, .face = face });
            ++m_changed;
        }
        lines.insert(key, Line { std::move(line), face });
        order.append(key);
    }
    m_lines = std::move(lines);
    if (order == m_order)
        return;
    m_order = std::move(order);
    QList<LibraryTable::Slot> places;
    places.reserve(m_order.size());
    for (const QString &key : std::as_const(m_order))
        places.append({ key, nullptr });
    const auto answer = [this](const QString &id, HostCommands::Action action) {
        if (m_model) {
            // Started and left to the model, which reports how it went.
            QCoro::Task<void> answering = m_model->answerHost(id, action == HostCommands::Action::allow);
        }
    };
    m_table->setSlots(
        places,
        [this, answer](const QString &key) -> QWidget * {
            const auto found = m_lines.constFind(key);
            if (found == m_lines.cend())
                return nullptr;
            ++m_made;
            return new ThisMacCommandRow({ .row = found->row, .face = found->face, .answer = answer });
        },
        0);
}

} // namespace quenby
