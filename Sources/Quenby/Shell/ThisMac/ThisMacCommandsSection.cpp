/*
 * Lists host access records as table rows and redoes as little as it can when either model
 * signals. Every signal ends in follow, which takes both lists, works out which agent ids changed,
 * updates m_rows and the key maps, pushes the changes into rows already made, and gives the table
 * new slots only if the order of keys changed. m_keys leads from record index to key and m_places
 * from key back to index, so both must be current before touch or the row maker uses them.
 */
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

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A row's key: the agent id, and after the first record of an id its place among them.
QString commandsRowKey(const QString &id, int repeat)
{
    // For id "a", repeat 0 gives "a" and repeat 1 gives "a", a newline and "1". The first record
    // keeps the bare id, which is what row() looks up.
    return repeat == 0 ? id : id + u'\n' + QString::number(repeat);
}

// Past this many agents changed at once, every row is worked out afresh.
constexpr qsizetype agentsTouchedAtMost = 32;

TileFace faceOf(const QHash<QString, TileFace> &faces, const QString &id)
{
    // An agent missing from the list gets the face of the terminated state.
    return faces.value(id, TileFace::forState(PlatformAgentState::terminated));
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
    // Needed even with no models: the access list is then empty and the section hides itself.
    follow();
}

ThisMacCommandsSection::~ThisMacCommandsSection() = default;

std::optional<QMap<QString, QString>> ThisMacCommandsSection::names(const QList<PlatformAgent> &agents)
{
    // An empty list gives nullopt, never an empty map. For a repeated id the first name stays.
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
    // Walks the displayed order and skips keys whose widget is not made, so the result can be
    // shorter than the list.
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
    // isSharedWith compares storage, not contents, so its cost does not grow with the list; an
    // equal list in new storage counts as changed and is compared further below. m_followed forces
    // the first pass, where empty lists could pass for unchanged and the section would not be
    // hidden.
    const bool accessSame = m_followed && access.isSharedWith(m_access);
    const bool agentsSame = m_followed && agents.isSharedWith(m_agents);
    // The model announces every change of its own (its status each poll) through one signal.
    if (accessSame && agentsSame)
        return;

    // Hidden while there is nothing to list; shown again only inside a page, never as a
    // window of its own.
    if (access.isEmpty())
        hide();
    else if (isHidden() && parentWidget())
        show();

    HostCommandRows::Change change { .whole = !m_followed, .ids = {} };
    m_followed = true;
    m_access = access;
    if (!agentsSame)
        followAgents(agents, change);
    // Skipped when everything is rebuilt, because reset takes the new access list itself.
    if (!change.whole && !accessSame) {
        const HostCommandRows::Change moved = m_rows.setAccesses(access);
        change.whole = moved.whole;
        change.ids.unite(moved.ids);
    }
    if (change.whole) {
        // Every row afresh: the names and faces of every agent, then every record sorted.
        m_faces.clear();
        m_faces.reserve(agents.size());
        QHash<QString, QString> names;
        names.reserve(agents.size());
        for (const PlatformAgent &agent : agents) {
            // The first agent of a repeated id gives both face and name, the same rule as in
            // followAgents.
            if (!m_faces.contains(agent.id)) {
                m_faces.insert(agent.id, TileFace::forState(agent.state));
                names.insert(agent.id, agent.name);
            }
        }
        m_rows.reset(access, agents.isEmpty() ? HostCommandRows::Names() : HostCommandRows::Names(std::move(names)));
        keyAll();
        for (qsizetype index = 0; index < m_keys.size(); ++index)
            touch(index);
    } else {
        for (const QString &id : std::as_const(change.ids)) {
            // Keys of one id run from repeat 0 without gaps, so the loop ends at the first one
            // missing. With three records it removes repeats 0, 1 and 2 and stops at 3; if only
            // one record remains, no stale key is left behind.
            for (int repeat = 0; m_places.remove(commandsRowKey(id, repeat)); ++repeat) { }
        }
        // m_keys keeps its length on this path, so it holds only for changes that leave every
        // record index within it.
        for (const QString &id : std::as_const(change.ids))
            keyRecords(id);
        // Comes after all the keying, since touch finds a row's widget through m_keys.
        for (const QString &id : std::as_const(change.ids)) {
            for (const qsizetype index : m_rows.recordsOf(id))
                touch(index);
        }
    }

    QStringList order;
    order.reserve(m_rows.order().size());
    for (const qsizetype index : m_rows.order())
        order.append(m_keys.at(index));
    // Rows already made got their new content from touch, so an unchanged order needs nothing from
    // the table. The maker it was given earlier still works, as it reads m_places, m_rows and
    // m_faces when called.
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
            const auto found = m_places.constFind(key);
            if (found == m_places.cend())
                return nullptr;
            ++m_made;
            const HostCommands::Row &row = m_rows.row(*found);
            return new ThisMacCommandRow({ .row = row, .face = faceOf(m_faces, row.id), .answer = answer });
        },
        0);
}

void ThisMacCommandsSection::followAgents(const QList<PlatformAgent> &agents, HostCommandRows::Change &change)
{
    const QList<PlatformAgent> before = std::exchange(m_agents, agents);
    // The comparison below goes position by position and needs lists of equal length; any other
    // case is left to the full rebuild in follow, which also refills m_faces.
    if (change.whole || before.size() != agents.size() || agents.isEmpty()) {
        change.whole = true;
        return;
    }
    QSet<QString> touched;
    for (qsizetype i = 0; i < agents.size(); ++i) {
        const PlatformAgent &was = before.at(i);
        const PlatformAgent &now = agents.at(i);
        // A row shows an agent's name and the face of its state, nothing else of it.
        if (was.id == now.id && was.name == now.name && was.state == now.state)
            continue;
        // Both ids count, as one agent may have taken another's position. With distinct ids, 16
        // replaced agents touch 32 ids and stay on the short path; 17 touch 34 and cause a
        // rebuild.
        touched.insert(was.id);
        touched.insert(now.id);
        if (touched.size() > agentsTouchedAtMost) {
            change.whole = true;
            return;
        }
    }
    QHash<QString, std::optional<QString>> names;
    // Each id searches the whole agent list, which the limit on touched ids keeps affordable.
    for (const QString &id : std::as_const(touched)) {
        // The first agent of an id names it.
        const auto first = std::find_if(
            agents.cbegin(), agents.cend(), [&id](const PlatformAgent &agent) { return agent.id == id; });
        const std::optional<QString> name = first != agents.cend() ? std::optional(first->name) : std::nullopt;
        const std::optional<TileFace> face
            = first != agents.cend() ? std::optional(TileFace::forState(first->state)) : std::nullopt;
        const auto faceWas = m_faces.constFind(id);
        // With no face before, the id changed if it has one now; with one before, it changed if
        // the face differs or is gone, since an empty optional is unequal to any value. Two states
        // sharing a face change nothing here.
        if (faceWas == m_faces.cend() ? face.has_value() : face != *faceWas) {
            change.ids.insert(id);
            if (face)
                m_faces.insert(id, *face);
            else
                m_faces.remove(id);
        }
        names.insert(id, name);
    }
    const HostCommandRows::Change renamed = m_rows.rename(names);
    // Plain assignment loses nothing: whole is still false here, as the earlier cases that set it
    // have returned.
    change.whole = renamed.whole;
    change.ids.unite(renamed.ids);
}

void ThisMacCommandsSection::keyAll()
{
    // Indexed by record, not by displayed position. If records 0, 1 and 2 have ids "a", "b", "a"
    // and the order is 2, 0, 1, record 2 gets the bare key "a" and record 0 gets the key of repeat
    // 1.
    m_keys = QStringList(m_rows.order().size());
    m_places.clear();
    m_places.reserve(m_keys.size());
    QHash<QString, int> repeats;
    for (const qsizetype index : m_rows.order()) {
        const QString &id = m_rows.row(index).id;
        const QString key = commandsRowKey(id, repeats[id]++);
        m_keys[index] = key;
        m_places.insert(key, index);
    }
}

void ThisMacCommandsSection::keyRecords(const QString &id)
{
    QList<qsizetype> records = m_rows.recordsOf(id);
    // Sorted by the same before() so that repeats are numbered in row order, as keyAll does by
    // walking order().
    std::sort(records.begin(), records.end(), [this](qsizetype a, qsizetype b) { return m_rows.before(a, b); });
    for (int repeat = 0; repeat < records.size(); ++repeat) {
        const QString key = commandsRowKey(id, repeat);
        m_keys[records.at(repeat)] = key;
        m_places.insert(key, records.at(repeat));
    }
}

void ThisMacCommandsSection::touch(qsizetype index)
{
    // Only the rows made (those in view) take the change; the others are made from it.
    auto *row = static_cast<ThisMacCommandRow *>(m_table->made(m_keys.at(index)));
    if (!row)
        return;
    const HostCommands::Row &line = m_rows.row(index);
    const TileFace face = faceOf(m_faces, line.id);
    // An id can be reported as changed while this record looks the same, so the widget is left
    // alone unless its row or face differs.
    if (row->props().row != line || row->props().face != face) {
        row->setProps({ .row = line, .face = face, .answer = row->props().answer });
        ++m_changed;
    }
}

} // namespace quenby
