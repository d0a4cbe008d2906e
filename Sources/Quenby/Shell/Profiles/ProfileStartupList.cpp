/*
 * Shows the startup commands of a profile draft as numbered rows, with a field, a run-as menu and
 * a button to add another. The draft sits behind the binding in the props: an edit takes a copy,
 * alters it, writes it back and then calls refresh(), which asks the draft for its rows again. Row
 * widgets are rebuilt when the rows or the set of opened outputs differ from what was last built.
 * The text being typed, the run-as choice, the current problem and the opened outputs are state of
 * this widget, not of the draft.
 */
#include "Shell/Profiles/ProfileStartupList.h"

#include "Presentation/ProfileEditorMode.h"
#include "Profiles/StartupCopy.h"
#include "Profiles/StartupProblem.h"
#include "Profiles/StartupRow.h"
#include "Shell/AgentSettings/SetupOutputDisclosure.h"
#include "Shell/Kit/KitAnchoredLayer.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMenuField.h"
#include "Shell/Kit/KitMenuList.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/OutlineButton.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr int startupNumberWidth = 24;

// There is no default label, so a compiler that warns about unhandled enumerators can point out a
// new tone. Until it gets a case it ends at the muted text3, just as label does.
WorkspaceTheme::Token startupTone(StartupRow::Tone tone)
{
    switch (tone) {
    case StartupRow::Tone::info:
        return WorkspaceTheme::Token::info;
    case StartupRow::Tone::warn:
        return WorkspaceTheme::Token::warn;
    case StartupRow::Tone::label:
        break;
    }
    return WorkspaceTheme::Token::text3;
}

// The accessible name is set from the same text as the runs. Code that rewords such a widget later
// has to set both again, as refresh() does for the help line.
KitWrapText *startupWords(const QString &text, const QFont &font, WorkspaceTheme::Token color, QWidget *parent)
{
    auto *words = new KitWrapText({ .runs = { { text, font } }, .color = color }, parent);
    words->setAccessibleName(text);
    return words;
}

} // namespace

ProfileStartupList::ProfileStartupList(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(*this, u"agent-startup"_s);
    QLabel *title = KitText::label(
        StartupCopy::title.toString(), WorkspaceFont::font(13, QFont::DemiBold), &WorkspaceTheme::ink, this);
    KitWrapText *when
        = startupWords(StartupCopy::when.toString(), WorkspaceFont::font(12), WorkspaceTheme::Token::secondary, this);

    m_list = new QWidget(this);
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(spacing);

    // m_pending is where the field's text is kept. The first edit after a rejected add() drops the
    // problem and takes the error off the field; further edits find m_problem empty and leave the
    // props alone. The setter reaches back to m_field, which is assigned by the time a person can
    // type.
    m_field = new KitField({ .text = { [this] { return m_pending; },
                                 [this](const QString &text) {
                                     m_pending = text;
                                     if (m_problem) {
                                         m_problem.reset();
                                         // The current props are copied and changed in one member,
                                         // so the binding, the placeholder and the submit callback
                                         // carry over.
                                         m_field->setProps([this] {
                                             KitField::Props again = m_field->props();
                                             again.error.reset();
                                             return again;
                                         }());
                                     }
                                 } },
                               .placeholder = StartupCopy::placeholder.toString(),
                               .mono = true,
                               .onSubmit = [this] { add(); } },
        this);
    KitIdentity::setIdentifier(*m_field, u"agent-startup-field"_s);
    m_field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QList<KitMenuField::Option> runAsOptions;
    runAsOptions.append({ StartupRunAs::agent().rawValue, u"Agent"_s });
    runAsOptions.append({ StartupRunAs::root().rawValue, u"Root"_s });
    // The menu's selection is a QVariant, so the choice travels as the raw string of StartupRunAs
    // and is wrapped again on the way back.
    m_runAsField
        = new KitMenuField({ .options = runAsOptions,
                               .selection = { [this] { return QVariant(m_runAs.rawValue); },
                                   [this](const QVariant &value) { setRunAs(StartupRunAs { value.toString() }); } },
                               .width = 110 },
            this);
    KitIdentity::set(*m_runAsField, u"agent-startup-run-as"_s, StartupCopy::runAs.toString());
    m_add = new OutlineButton({ .title = u"Add"_s, .action = [this] { add(); } }, this);
    KitIdentity::setIdentifier(*m_add, u"agent-startup-add"_s);
    m_help = new KitWrapText({}, this);

    using namespace KitLayout;
    Column({ title, when, m_list,
               Row({ Aligned { m_field, Qt::AlignTop, 1 }, Aligned { m_runAsField, Qt::AlignTop },
                       Aligned { m_add, Qt::AlignTop } },
                   8),
               m_help },
        spacing)
        .attachTo(this);
    // Comes last because it fills m_rows and sets the words of m_help, which was made empty above.
    refresh();
}

void ProfileStartupList::setProps(Props props)
{
    m_props = std::move(props);
    refresh();
}

// The field reads its text through the binding, so text set from code shows once the field is told
// to refresh.
void ProfileStartupList::setPending(QString text)
{
    m_pending = std::move(text);
    m_field->refresh();
}

// Refreshes the menu for its selection and then the whole list, because the help line has one
// wording for agent and another for root.
void ProfileStartupList::setRunAs(StartupRunAs runAs)
{
    m_runAs = std::move(runAs);
    m_runAsField->refresh();
    refresh();
}

// Opened outputs are remembered by row ID rather than in the widgets, since the refresh that
// follows a real change replaces the row widgets. Setting a state that already holds leaves the
// set equal, so it causes no rebuild by itself.
void ProfileStartupList::setOutputShown(const QString &rowID, bool shown)
{
    if (shown)
        m_outputShown.insert(rowID);
    else
        m_outputShown.remove(rowID);
    refresh();
}

// Runs the edit at once on a local copy and writes the result back whole. The edit may therefore
// capture by reference, as the row buttons do. The refresh at the end rereads the draft, so the
// rows show what the binding now gives.
void ProfileStartupList::change(const std::function<void(ProfileDraft &)> &edit)
{
    ProfileDraft draft = m_props.draft.value();
    edit(draft);
    m_props.draft.write(draft);
    refresh();
}

// Checks before it touches the draft, which is why it does not go through change(). On a problem
// the draft is not written, the typed text stays for correction and the sentence appears as the
// field's error; the result is then false.
bool ProfileStartupList::add()
{
    ProfileDraft draft = m_props.draft.value();
    if (std::optional<StartupProblem> problem = draft.startupProblem(m_pending, m_runAs)) {
        m_problem = problem->sentence();
        KitField::Props field = m_field->props();
        field.error = m_problem;
        m_field->setProps(std::move(field));
        return false;
    }
    draft.addStartup(m_pending, m_runAs);
    m_props.draft.write(draft);
    // Cleared after addStartup() has used the text. The field needs its own refresh() below,
    // because this change did not come from typing.
    m_pending.clear();
    m_problem.reset();
    KitField::Props field = m_field->props();
    field.error.reset();
    m_field->setProps(std::move(field));
    m_field->refresh();
    refresh();
    return true;
}

// Builds one row from scratch: number, command, tag and button on a line, with a refusal, a
// failure and its output underneath when the row has them. Nothing in a finished row is updated
// later; rebuildRows() replaces it.
QWidget *ProfileStartupList::rowView(const StartupRow &row)
{
    auto *view = new QWidget(m_list);
    KitIdentity::set(*view, u"agent-startup-row"_s, row.command);
    QLabel *number = KitText::label(QString::number(row.number), WorkspaceFont::mono(12), &WorkspaceTheme::text3, view);
    number->setFixedWidth(startupNumberWidth);
    number->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QFont commandFont = WorkspaceFont::mono(12);
    commandFont.setStrikeOut(row.removed);
    KitWrapText *command = startupWords(
        row.command, commandFont, row.removed ? WorkspaceTheme::Token::text3 : WorkspaceTheme::Token::ink, view);
    command->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A command that does not run as the agent gets root added to its tag, except for packages.
    // With no tag of its own the row reads "root"; with a tag X it reads "X · root". When both are
    // missing the label is hidden.
    QString tagText = row.tag().value_or(QString());
    if (!row.runAs.isAgent() && !row.isPackage())
        tagText = tagText.isEmpty() ? u"root"_s : tagText + u" \u00B7 root"_s;
    KitWrapText *tag = startupWords(tagText, WorkspaceFont::font(11), startupTone(row.tone()), view);
    tag->setVisible(!tagText.isEmpty());

    // An editable row can be removed. An inherited one can be skipped, or brought back if it was
    // already removed; skipping uses the same removeStartup() call as removing. A row that is
    // neither gets no button. The lambdas hold a copy of the row because they run long after this
    // function has returned.
    QWidget *action = nullptr;
    if (row.editable()) {
        action = new KitIconButton(
            { .glyph = KitGlyph::x,
                .glyphSize = 11,
                .size = 22,
                .label = u"Remove"_s,
                .action = [this, row] { change([&row](ProfileDraft &d) { d.removeStartup(row); }); } },
            view);
    } else if (row.inherited()) {
        action = new KitIconButton(row.removed
                ? KitIconButton::Props { .glyph = KitGlyph::reload,
                    .glyphSize = 11,
                    .size = 22,
                    .label = u"Run it for this agent again"_s,
                    .action = [this, row] { change([&row](ProfileDraft &d) { d.restoreStartup(row); }); } }
                : KitIconButton::Props { .glyph = KitGlyph::x,
                    .glyphSize = 11,
                    .size = 22,
                    .label = u"Skip it for this agent"_s,
                    .action = [this, row] { change([&row](ProfileDraft &d) { d.removeStartup(row); }); } },
            view);
    }

    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *line = new QHBoxLayout;
    line->setSpacing(10);
    line->addWidget(number, 0, Qt::AlignTop);
    line->addWidget(command, 1);
    line->addWidget(tag, 0, Qt::AlignTop);
    if (action)
        KitOutsetItem::add(*line, action, 0, Qt::AlignTop);
    column->addLayout(line);
    // Number width plus the line's spacing, 24 + 10 = 34, so the pieces below start where the
    // command starts.
    const int indent = startupNumberWidth + 10;
    const auto under = [column, indent](QWidget *piece) {
        auto *indented = new QHBoxLayout;
        indented->setContentsMargins(indent, 0, 0, 0);
        indented->addWidget(piece, 1);
        column->addLayout(indented);
    };
    if (row.refusal) {
        under(startupWords(StartupCopy::refusalLead.toString() + u' ' + StartupCopy::refusalRest(*row.refusal),
            WorkspaceFont::font(12), WorkspaceTheme::Token::bad, view));
    }
    if (row.failure) {
        under(startupWords(row.failure->line, WorkspaceFont::font(12), WorkspaceTheme::Token::bad, view));
        if (row.failure->output) {
            // A rebuilt row reopens its output from the remembered set, so the disclosure does not
            // snap shut when something else in the list changes.
            const bool shown = m_outputShown.contains(row.id);
            auto *output = new SetupOutputDisclosure(
                { .output = *row.failure->output,
                    .title = (shown ? StartupCopy::hideOutput : StartupCopy::showOutput).toString(),
                    .open = shown,
                    .toggle = [this, id = row.id](bool open) { setOutputShown(id, open); } },
                view);
            under(output);
        }
    }
    return view;
}

// The first call builds the rows whatever they are, because m_builtRows is still empty. The opened
// outputs take part in the comparison since they are drawn into the rows too. The help line is set
// on each call, outside that check.
void ProfileStartupList::refresh()
{
    const ProfileDraft draft = m_props.draft.value();
    QList<StartupRow> rows = draft.startupRows(m_props.issues);
    // The rows stay as they are while nothing they show changed, so an output the person is
    // selecting in keeps its selection across edits elsewhere in the form.
    const bool same = m_builtRows && *m_builtRows == rows && m_builtShown == m_outputShown;
    if (!same)
        rebuildRows(rows);
    const QString help = (m_runAs.isAgent() ? StartupCopy::agentHelp : StartupCopy::rootHelp).toString();
    m_help->setProps({ .runs = { { help, WorkspaceFont::font(12) } }, .color = WorkspaceTheme::Token::text3 });
    m_help->setAccessibleName(help);
}

void ProfileStartupList::rebuildRows(const QList<StartupRow> &rows)
{
    // Records what is about to be built, so the next refresh() can compare against it.
    m_builtRows = rows;
    m_builtShown = m_outputShown;
    for (QWidget *view : std::as_const(m_rowViews)) {
        // Not deleted at once: the refresh may come from a button inside the row.
        view->hide();
        view->deleteLater();
    }
    m_rowViews.clear();
    for (const StartupRow &row : rows) {
        QWidget *view = rowView(row);
        m_rows->addWidget(view);
        m_rowViews.append(view);
    }
    m_list->setVisible(!m_rowViews.isEmpty());
}

} // namespace quenby
