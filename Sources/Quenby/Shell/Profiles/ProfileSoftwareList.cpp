/*
 * Lists a profile's software entries with a button on each and a field to add another. Typed text
 * stays in m_adding until the list accepts it; adding, removing and adding back all go through
 * change(), which writes the draft and then refreshes. refresh() computes the rows from the draft
 * and rebuilds their widgets when they differ from m_shown, the rows last drawn.
 */
#include "Shell/Profiles/ProfileSoftwareList.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitFieldLabel.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitSectionAdd.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/OutlineButton.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

ProfileSoftwareList::ProfileSoftwareList(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    // Part of the identifiers, so that the widgets of different lists can be told apart.
    // Identifiers, label and placeholder are set here alone; setProps() leaves them as they are.
    const QString raw = m_props.list.raw();
    KitIdentity::setIdentifier(*this, u"profile-software-"_s + raw);
    auto *label = new KitFieldLabel({ .text = m_props.list.title() }, this);
    m_rows = new QWidget(this);
    m_rowColumn = new QVBoxLayout(m_rows);
    m_rowColumn->setContentsMargins(0, 0, 0, 0);
    m_rowColumn->setSpacing(6);
    auto *addRow = new QWidget(this);
    m_field = new KitField({ .text = { [this] { return m_adding; },
                                 [this](const QString &text) {
                                     m_adding = text;
                                     // A keystroke affects just the add button and the hint; the
                                     // draft and the rows stay as they are.
                                     refreshAdd();
                                 } },
                               .placeholder = m_props.list.placeholder(),
                               .mono = true,
                               .onSubmit = [this] { add(); } },
        addRow);
    m_field->setFixedWidth(fieldWidth);
    KitIdentity::set(*m_field, u"profile-software-field-"_s + raw, m_props.list.title());
    m_add = KitSectionAdd::make(
        u"Add "_s + m_props.list.title().toLower(), [this] { add(); }, addRow);
    KitIdentity::setIdentifier(*m_add, u"profile-software-add-"_s + raw);
    m_hint = new KitWrapText({}, addRow);
    m_hint->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    {
        using namespace KitLayout;
        Row({ Aligned { m_field, Qt::AlignVCenter }, Aligned { m_add, Qt::AlignVCenter },
                Aligned { m_hint, Qt::AlignVCenter, 1 }, Stretch {} },
            8)
            .attachTo(addRow);
        Column({ label, m_rows, addRow }, 6).attachTo(this);
    }
    refresh();
}

void ProfileSoftwareList::setProps(Props props)
{
    m_props = std::move(props);
    refresh();
}

// Sets the text from code. The field has to be refreshed to read m_adding again, which typing in
// it doesn't need.
void ProfileSoftwareList::setAdding(const QString &text)
{
    m_adding = text;
    m_field->refresh();
    refreshAdd();
}

bool ProfileSoftwareList::add()
{
    // The list returns the entry to store, or nothing when it refuses the text. What goes into the
    // draft is that result, not the raw text.
    const std::optional<QString> entry = m_props.list.entry(m_adding);
    if (!entry)
        return false;
    change([&](ProfileDraft &draft) { ProfileLists::addSoftware(draft, m_props.list, *entry); });
    // Cleared after the write; a refused text returned earlier and is still in the field.
    setAdding(QString());
    return true;
}

// Works on a fresh copy of the draft each time and writes it back whole. The rows are then worked
// out from the draft again, not patched by hand.
void ProfileSoftwareList::change(const std::function<void(ProfileDraft &)> &edit)
{
    ProfileDraft draft = m_props.draft.value();
    edit(draft);
    m_props.draft.write(draft);
    refresh();
}

void ProfileSoftwareList::refreshAdd()
{
    // Uses the same test as add(), so the button is enabled exactly when a click would add
    // something.
    m_add->setEnabled(m_props.list.entry(m_adding).has_value());
    const std::optional<QString> hint = m_props.list.addHint(m_adding);
    m_hint->setVisible(hint.has_value());
    if (hint) {
        m_hint->setProps({ .runs = { { *hint, WorkspaceFont::font(11.5) } }, .color = WorkspaceTheme::Token::accent });
        m_hint->setAccessibleName(*hint);
    }
}

void ProfileSoftwareList::refresh()
{
    const QList<ProfileLists::SoftwareRow> rows = ProfileLists::softwareRows(m_props.draft.value(), m_props.list);
    // Runs before the early return, because new props can change the add row while the rows stay
    // the same.
    refreshAdd();
    // Unchanged rows keep their widgets, so a refresh without a change doesn't disturb them.
    if (rows == m_shown && m_rowViews.size() == rows.size())
        return;
    m_shown = rows;
    // Rows go on the next turn: the click that changed them runs inside one of their buttons.
    for (QWidget *view : std::as_const(m_rowViews)) {
        view->hide();
        // Taken out of the layout now, since the old widgets live on until the event loop deletes
        // them and the new rows need their place.
        m_rowColumn->removeWidget(view);
        view->deleteLater();
    }
    m_rowViews.clear();
    for (const ProfileLists::SoftwareRow &row : rows) {
        auto *view = new QWidget(m_rows);
        KitIdentity::set(*view, u"profile-software-row-"_s + row.entry, row.entry);
        QFont font = WorkspaceFont::mono(12.5);
        font.setStrikeOut(row.dropped);
        QLabel *entry
            = KitText::label(row.entry, font, row.dropped ? &WorkspaceTheme::text3 : &WorkspaceTheme::ink, view);
        QLabel *from = KitText::label(
            row.from ? u"from "_s + *row.from : QString(), WorkspaceFont::font(11), &WorkspaceTheme::text3, view);
        from->setVisible(row.from.has_value());
        // Copied for the click handler: row refers to the local list, which is gone by the time
        // the button is pressed.
        const QString entryText = row.entry;
        const bool dropped = row.dropped;
        auto *button
            = new OutlineButton({ .title = dropped ? u"Add back"_s : u"Remove"_s,
                                    .small = true,
                                    .action =
                                        [this, entryText, dropped] {
                                            change([&](ProfileDraft &draft) {
                                                // A dropped row is taken back by the same call that
                                                // adds a typed entry. The action was fixed when the
                                                // row was built, and a changed list brings new rows
                                                // with new buttons.
                                                if (dropped)
                                                    ProfileLists::addSoftware(draft, m_props.list, entryText);
                                                else
                                                    ProfileLists::removeSoftware(draft, m_props.list, entryText);
                                            });
                                        } },
                view);
        {
            using namespace KitLayout;
            Row({ Aligned { entry, Qt::AlignVCenter }, Aligned { from, Qt::AlignVCenter }, Stretch {},
                    Aligned { button, Qt::AlignVCenter } },
                8)
                .attachTo(view);
        }
        m_rowColumn->addWidget(view);
        m_rowViews.append(view);
    }
    // With no entries the holder is hidden, leaving the label and the add row.
    m_rows->setVisible(!m_rowViews.isEmpty());
}

} // namespace quenby
