/*
 * Draws a searchable repository list from the props its owner hands in, and reports presses back
 * through their callbacks. The search text lives with the owner: the field reads and writes it
 * through a binding, and each edit or new set of props ends in a rebuild of the body under the
 * field. That body shows the list if one is held, otherwise the failure with a retry button,
 * otherwise a loading note. The search field sits outside the rebuilt part, so typing never
 * destroys the field being typed in.
 */
#include "Shell/Sheets/RepositoryPickerList.h"

#include "Desktop/UrlOpener.h"
#include "Files/PlatformGitHubWords.h"
#include "Files/StartRepository.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMenuList.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/MenuRow.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace quenby {

namespace {

// Used twice, between the search field and the body and between the parts of the body, so the gaps
// match.
constexpr int pickerListSpacing = 6;
constexpr int pickerNoteInsetX = 10;
constexpr int pickerNoteInsetY = 6;

// Plain text is forced so that markup in a message, such as a failure's, shows literally instead
// of being rendered.
QLabel *pickerWrapped(const QString &text, qreal size, KitText::Token color)
{
    QLabel *label = KitText::label(text, WorkspaceFont::font(size), std::move(color));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return label;
}

// `widget` inside the given margins.
QWidget *pickerInset(QWidget *widget, QMargins margins)
{
    // The holder starts without a parent; the layout it is added to must take it, or it stays a
    // separate top-level widget.
    auto *holder = new QWidget;
    KitLayout::Column({ widget }, 0, margins).attachTo(holder);
    return holder;
}

} // namespace

RepositoryPickerList::RepositoryPickerList(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    using namespace KitLayout;
    // Both lambdas look up the binding in the current props when called, so the field keeps
    // working after the props are replaced.
    m_search = new KitField({ .text = { .get = [this] { return m_props.typed.value(); },
                                  .set =
                                      [this](const QString &text) {
                                          // The owner may hand the list new props from inside.
                                          const KitBinding<QString> typed = m_props.typed;
                                          typed.write(text);
                                          // If the owner already passed the new text back through
                                          // `setProps`, this second call finds nothing changed and
                                          // returns early.
                                          rebuild();
                                      } },
        .placeholder = StartRepository::search(),
        .glyph = KitGlyph::search,
        .autofocus = true });
    KitIdentity::setIdentifier(*m_search, u"repository-search"_s);
    KitIdentity::setIdentifier(*this, u"repository-picker"_s);
    m_body = new QWidget;
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(pickerListSpacing);
    Column({ pickerInset(m_search, QMargins(4, 4, 4, 0)), m_body }, pickerListSpacing).attachTo(this);
    rebuild();
}

RepositoryPickerList::~RepositoryPickerList() = default;

void RepositoryPickerList::setProps(Props props)
{
    m_props = std::move(props);
    // The field must follow the new binding too, since the owner may have changed the text; the
    // rows are then filtered by that same text.
    m_search->refresh();
    rebuild();
}

void RepositoryPickerList::clearBody()
{
    // Rebuilt from inside a row's or a button's own click too: hidden now, gone on the next
    // turn.
    while (QLayoutItem *item = m_bodyLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // `takeAt` hands over the layout item, and deleting it leaves its widget alone, which is
        // why the widget is disposed of separately above.
        delete item;
    }
    // The old widgets are still awaiting deletion, so these pointers are dropped at once; those
    // for parts the next body lacks stay null.
    m_menu = nullptr;
    m_rows.clear();
    m_notes.clear();
    m_manage = nullptr;
    m_failureLine = nullptr;
    m_again = nullptr;
}

QLabel *RepositoryPickerList::addNote(const QString &text)
{
    QLabel *note = pickerWrapped(text, 12, &WorkspaceTheme::text3);
    m_notes.append(note);
    m_bodyLayout->addWidget(
        pickerInset(note, QMargins(pickerNoteInsetX, pickerNoteInsetY, pickerNoteInsetX, pickerNoteInsetY)));
    return note;
}

void RepositoryPickerList::rebuild()
{
    const QString typed = m_props.typed.value();
    // Typing, and the model telling of an unchanged list, leave the rows as they are unless
    // what they show changed.
    const std::pair<QString, std::optional<PlatformGitHubRepoList>> wanted { typed, m_props.list };
    // Callbacks and the opener are not compared and need not be: the button and row actions fetch
    // them from the props when pressed. Anything new that a row displays must join this
    // comparison, or its changes will not appear.
    if (m_built == wanted && m_builtFailure == m_props.failure && m_builtChosen == m_props.chosen
        && m_builtManage == m_props.manage)
        return;
    m_built = wanted;
    m_builtFailure = m_props.failure;
    m_builtChosen = m_props.chosen;
    m_builtManage = m_props.manage;
    clearBody();

    if (m_props.list) {
        const PlatformGitHubRepoList &list = *m_props.list;
        QList<KitMenuList::Row> rows;
        // The name is captured by value because the row outlives this call. The callback is copied
        // before it runs, since choosing may replace the props that hold it.
        const auto choosing = [this](std::optional<QString> name) {
            return [this, name] {
                const std::function<void(const std::optional<QString> &)> choose = m_props.choose;
                if (choose)
                    choose(name);
            };
        };
        // The row for no repository appears only while the search is blank, and spaces alone count
        // as blank. Its key is the empty string.
        if (typed.trimmed().isEmpty()) {
            auto *none = new MenuRow({ .title = StartRepository::none(),
                .selected = !m_props.chosen.has_value(),
                .action = choosing(std::nullopt) });
            m_rows.append({ QString(), none });
            rows.append({ none, QVariant(QString()) });
        }
        const QList<PlatformGitHubRepo> shown = StartRepository::filter(list.repos, typed);
        for (const PlatformGitHubRepo &repo : shown) {
            auto *row = new MenuRow({ .title = repo.fullName,
                .shortcut = StartRepository::detail(repo),
                .selected = m_props.chosen == repo.fullName,
                .action = choosing(repo.fullName) });
            // A repository that is too large stays listed, so a search still finds it, but it is
            // dimmed and cannot be picked.
            if (StartRepository::tooLarge(repo)) {
                row->setEnabled(false);
                auto *dim = new QGraphicsOpacityEffect(row);
                dim->setOpacity(dimmed);
                row->setGraphicsEffect(dim);
            }
            m_rows.append({ repo.fullName, row });
            rows.append({ row, QVariant(repo.fullName) });
        }
        // No choice becomes the empty string here, matching the key of the row for no repository.
        m_menu = new KitMenuList(
            { .tallest = tallest, .spacing = 0, .chosen = QVariant(m_props.chosen.value_or(QString())) }, std::move(rows));
        m_bodyLayout->addWidget(m_menu);
        // Only repositories count, not the row for none. With 12 held and a search matching 0, the
        // note says nothing matched; with 0 held, it depends on whether there is an access page.
        if (shown.isEmpty()) {
            addNote(!list.repos.isEmpty() ? StartRepository::noMatch()
                    : m_props.manage       ? StartRepository::noneChosen()
                                           : StartRepository::noRepositories());
        }
        // The number passed is that of all repositories held, not of those left by the search: 100
        // held and 3 shown still gives 100.
        if (list.more)
            addNote(PlatformGitHubWords::more(list.repos.size()));
        if (m_props.manage) {
            m_bodyLayout->addWidget(pickerInset(new KitRule({ .dashed = true }), QMargins(6, 0, 6, 0)));
            // A copy is enough, because a changed address rebuilds the body and this button with
            // it.
            const QUrl manage = *m_props.manage;
            auto *open = new KitButton({ .title = StartRepository::manage(),
                .glyph = KitGlyph::open,
                .style = KitButton::Style::ghost,
                .size = KitButton::Size::sm,
                .action = [this, manage] {
                    const std::shared_ptr<UrlOpener> opener = m_props.opener ? m_props.opener : UrlOpener::system();
                    if (opener)
                        opener->open(manage);
                } });
            auto *refresh = new KitButton({ .title = StartRepository::refresh(),
                .style = KitButton::Style::ghost,
                .size = KitButton::Size::sm,
                .action = [this] {
                    const std::function<void()> again = m_props.again;
                    if (again)
                        again();
                } });
            open->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            refresh->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            m_manage = new QWidget;
            KitLayout::Row({ KitLayout::Aligned { open, Qt::AlignVCenter }, KitLayout::Stretch {},
                               KitLayout::Aligned { refresh, Qt::AlignVCenter } },
                6, QMargins(4, 0, 4, 2))
                .attachTo(m_manage);
            KitIdentity::setIdentifier(*m_manage, u"repository-manage"_s);
            m_bodyLayout->addWidget(m_manage);
        }
        return;
    }
    // Reached only without a list, so a failure that arrives while a list is held is not shown and
    // the rows stay usable.
    if (m_props.failure) {
        m_failureLine = pickerWrapped(*m_props.failure, 12.5, &WorkspaceTheme::bad);
        m_bodyLayout->addWidget(pickerInset(m_failureLine, QMargins(10, 0, 10, 0)));
        m_again = new KitButton({ .title = u"Try again"_s,
            .style = KitButton::Style::outline,
            .size = KitButton::Size::sm,
            .action = [this] {
                const std::function<void()> again = m_props.again;
                if (again)
                    again();
            } });
        m_again->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto *holder = new QWidget;
        KitLayout::Row({ m_again, KitLayout::Stretch {} }, 0, QMargins(10, 0, 10, 6)).attachTo(holder);
        m_bodyLayout->addWidget(holder);
        return;
    }
    addNote(StartRepository::loading());
}

// Rows come in display order, including disabled ones; the row for no repository, when present, is
// first with an empty name.
QList<std::pair<QString, MenuRow *>> RepositoryPickerList::rows() const
{
    return m_rows;
}

QStringList RepositoryPickerList::notes() const
{
    QStringList texts;
    // The failure text is not among these, as it is kept in its own label; the loading note is.
    for (const QLabel *note : m_notes)
        texts.append(note->text());
    return texts;
}

} // namespace quenby
