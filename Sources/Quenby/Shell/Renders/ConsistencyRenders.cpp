/*
 * Draws one named scene of the shared interface pieces into the image file that a render request
 * names. render() reads the arguments, turns away an unknown state and then picks a path: the
 * credentials scenes and the team menu go through whole pages, the advanced scene through a
 * clipped profile form, and the remaining scenes through consistencyDrawKit, which frames loose
 * widgets. Fields are fed by constant bindings and buttons by an empty action, so the pieces show
 * fixed sample state. Page hooks and the shared credentials model are set before the page that
 * uses them is drawn.
 */
#include "Shell/Renders/ConsistencyRenders.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/LibraryViews.h"
#include "Platform/PlatformDocument.h"
#include "Platform/PlatformWords.h"
#include "Presentation/DeleteWords.h"
#include "Presentation/EmptyWords.h"
#include "Presentation/LabelCase.h"
#include "Presentation/ProfileEditorMode.h"
#include "Presentation/StepperValues.h"
#include "Profiles/ProfileDraft.h"
#include "Shell/AppSection.h"
#include "Shell/Credentials/CredentialsPage.h"
#include "Shell/Credentials/Renders/CredentialsSamples.h"
#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Kit/KitEmptyPanel.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitFieldGroup.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMenuField.h"
#include "Shell/Kit/KitPageAdd.h"
#include "Shell/Kit/KitSectionAdd.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Kit/KitSidebarAdd.h"
#include "Shell/Kit/KitStepperField.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitTextArea.h"
#include "Shell/Library/LibraryLayouts.h"
#include "Shell/Library/Renders/LibrarySamples.h"
#include "Shell/Models/CredentialsPageModel.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Profiles/ProfileAdvancedSection.h"
#include "Shell/Profiles/ProfileEditorForm.h"
#include "Shell/Renders/LaunchRender.h"
#include "Shell/ShellGround.h"
#include "Shell/Teams/Renders/TeamsRenders.h"
#include "Shell/Teams/TeamsPage.h"

#include <QBoxLayout>
#include <QLabel>
#include <QResizeEvent>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ConsistencyRenders {

namespace {

constexpr QByteArrayView consistencyPlan = R"({"plan":"pro","credits":{"left":0.82}})";
constexpr int consistencyInset = 32;
// With the inset on both sides the fields take 720 + 2 * 32 = 784 of the 900 points their canvas
// is wide. A wider column has to be matched by a wider consistencyFieldsSize.
constexpr int consistencyFieldsWidth = 720;
constexpr QSizeF consistencyAddSize { 900, 420 };
constexpr QSizeF consistencyDeleteSize { 1040, 520 };
constexpr QSizeF consistencyFieldsSize { 900, 980 };
constexpr QSizeF consistencyEmptySize { 1400, 520 };
constexpr QSizeF consistencyAdvancedSize { 900, 620 };
constexpr QStringView consistencyTeam = u"release-team";

// Nothing in a drawing answers a click.
void consistencyNothing()
{ }

template<typename T> KitBinding<T> consistencyConstant(T value)
{
    // The getter hands out a captured copy and the setter drops what it is given, so a piece that
    // writes back while it settles cannot alter the sample.
    return KitBinding<T> { [value] { return value; }, [](const T &) {} };
}

// The kit scene frame: `content` inset on every side, at the top left of a canvas as large as
// the window, over the workspace background.
std::unique_ptr<QWidget> consistencyFrame(QWidget *content)
{
    auto root = std::make_unique<ShellGround>();
    using namespace KitLayout;
    // The stretch beside the content and the one under the row take all spare space, so the
    // content keeps its own size in the corner instead of being pulled across the canvas.
    Column({ Row({ Aligned { content, Qt::AlignLeft | Qt::AlignTop }, Stretch {} }), Stretch {} }, 0,
        QMargins(consistencyInset, consistencyInset, consistencyInset, consistencyInset))
        .attachTo(root.get());
    return root;
}

QLabel *consistencyLabel(const QString &text)
{
    // The label case is applied here, so callers pass ordinary wording and the headings stay
    // alike.
    return KitText::label(labelCase(text), WorkspaceFont::font(12.5, QFont::Medium), &WorkspaceTheme::text3);
}

// A row or column of `items` (each at `alignment` across the box) through the kit's builder,
// so pieces with a ring outside their edge line up by their frames.
QWidget *consistencyBox(
    Qt::Orientation orientation, std::initializer_list<QWidget *> items, int spacing, Qt::Alignment alignment)
{
    KitLayout::Box box { .orientation = orientation, .items = {}, .spacing = spacing, .margins = {} };
    for (QWidget *item : items)
        box.items.emplace_back(KitLayout::Aligned { item, alignment });
    // The closing stretch takes the spare length. Without it the items would share that length and
    // drift apart, and `spacing` would no longer be the distance between them.
    box.items.emplace_back(KitLayout::Stretch {});
    auto *holder = new QWidget;
    box.attachTo(holder);
    return holder;
}

QWidget *consistencyRow(std::initializer_list<QWidget *> items, int spacing, Qt::Alignment alignment)
{
    return consistencyBox(Qt::Horizontal, items, spacing, alignment);
}

QWidget *consistencyColumn(std::initializer_list<QWidget *> items, int spacing)
{
    return consistencyBox(Qt::Vertical, items, spacing, Qt::AlignLeft);
}

QWidget *consistencyAddButtons()
{
    QLabel *boards = KitText::label(u"BOARDS"_s, WorkspaceFont::font(11), &WorkspaceTheme::text3);
    auto *gap = new QWidget;
    // The row's spacing of 8 is added on both sides of this spacer, so the heading and its add
    // button stand 8 + 120 + 8 = 136 points apart.
    gap->setFixedWidth(120);
    return consistencyColumn(
        {
            consistencyLabel(u"Page add"_s),
            consistencyRow({ KitPageAdd::make(u"New profile"_s, consistencyNothing),
                               KitPageAdd::make(u"Add credential"_s, consistencyNothing),
                               KitPageAdd::make(u"New team"_s, consistencyNothing) },
                14, Qt::AlignVCenter),
            consistencyLabel(u"Section add"_s),
            consistencyRow({ KitSectionAdd::make(u"Add skill"_s, consistencyNothing),
                               KitSectionAdd::make(u"Add connection"_s, consistencyNothing),
                               KitSectionAdd::make(u"Add header"_s, consistencyNothing) },
                14, Qt::AlignVCenter),
            consistencyLabel(u"Sidebar add"_s),
            consistencyRow({ boards, gap, new KitSidebarAdd({ .help = u"New board"_s, .action = consistencyNothing }) },
                8, Qt::AlignVCenter),
        },
        24);
}

KitDeleteDialog *consistencyDeleteDialog(DeleteWords words)
{
    // The dialog is drawn at rest and without a scrim, which lets consistencyDeletes stand two of
    // them side by side in one picture.
    return new KitDeleteDialog({ .words = std::move(words),
        .working = false,
        .scrim = false,
        .glyph = KitGlyph::trash,
        .cancel = consistencyNothing,
        .confirm = consistencyNothing });
}

QWidget *consistencyDeletes()
{
    // The case without dependents: the list is empty, and the message itself says that nothing
    // uses the credential.
    const DeleteWords unused = DeleteWords::asking(u"old-openai-key"_s, u"credential"_s,
        u"The saved value is deleted from Larkwell\u2019s vault. Nothing uses it, so no agent changes."_s, {}, true,
        u"Delete"_s);
    // The count in the message is plain text, not taken from the list, so "2 things" has to be
    // changed by hand when a dependent is added or removed. The second dependent has no detail, so
    // the scene covers both kinds of entry.
    const DeleteWords used = DeleteWords::asking(u"jira-work"_s, u"credential"_s,
        u"2 things use it. They lose access at their next start:"_s,
        { DeleteWords::Dependent { u"Backend Developer"_s, u"profile"_s, u"4 agents"_s },
            DeleteWords::Dependent { u"Lead"_s, u"agent"_s, std::nullopt } },
        true, u"Delete"_s);
    return consistencyRow({ consistencyDeleteDialog(unused), consistencyDeleteDialog(used) }, 24, Qt::AlignTop);
}

// A key in a model provider's usual form that says it is not one.
QString consistencySampleKey()
{
    return u"sk-test-not-real-00"_s;
}

// A long access token in a hosting provider's form: scheme word, space, one fragment many
// times, and the line feed a pasted token often brings.
QString consistencySampleToken()
{
    // The scheme word and space are 6 characters, the fragment is 17 characters taken 36 times,
    // and the line feed is one more: 6 + 612 + 1 = 619. The 612 have no space to break at, which
    // tests how a field copes with a very long value.
    return u"token "_s + u"ghp_NotARealToken"_s.repeated(36) + u'\n';
}

QWidget *consistencyFields()
{
    // The focus look is given as a property, so the picture does not depend on which widget holds
    // the keyboard.
    auto *name = new KitField({ .label = u"Name"_s,
        .text = consistencyConstant(u"Research pair"_s),
        .hint = u"Shown on boards and in the sidebar."_s,
        .look = KitLook::focus });
    // Empty text is what lets the placeholder be seen; the field above has the same label but
    // holds a value, so the two states can be compared.
    auto *empty = new KitField(
        { .label = u"Name"_s, .text = consistencyConstant(QString()), .placeholder = u"Like Backend Developer"_s });
    auto *key = new KitField({ .label = u"Value"_s,
        .text = consistencyConstant(consistencySampleKey()),
        .hint = u"Saved to the vault. You won\u2019t see it again after you save."_s,
        .secure = true });
    auto *token = new KitField({ .label = u"Value"_s,
        .text = consistencyConstant(consistencySampleToken()),
        .secure = true,
        .eyeOnly = true });
    // The sample text has a space in it, which is just what its error message asks the person to
    // replace, so keep the two in step when either is edited.
    auto *wrong = new KitField({ .label = u"Name"_s,
        .text = consistencyConstant(u"github work"_s),
        .error = u"Use letters, numbers and dashes, like github-work."_s });
    auto *instructions = new KitTextArea({ .label = u"Instructions"_s,
        .text = consistencyConstant(
            u"You build and test the API services in /workspace/api. Run the test suite before you say a change is done."_s),
        .optional = true,
        .minHeight = 92 });
    // The selection holds an option's value, not its title, and has to equal one of the values
    // listed above it.
    auto *provider = new KitMenuField({ .label = u"For"_s,
        .options = { { QVariant(u"anthropic"_s), u"Anthropic (Claude)"_s },
            { QVariant(u"openai"_s), u"OpenAI (ChatGPT, Codex)"_s } },
        .selection = consistencyConstant(QVariant(u"anthropic"_s)),
        .width = 300 });
    auto *place = new KitSegmented({ .segments = { { .value = QVariant(false), .title = u"Larkwell\u2019s vault"_s },
                                         { .value = QVariant(true), .title = u"Only this computer"_s } },
        .selection = consistencyConstant(QVariant(false)) });
    auto *kept = new KitFieldGroup({ .label = u"Where it\u2019s kept"_s }, place);
    // The value stays in its short form, "5m"; `words` is the function that turns such a value
    // into the text for display.
    auto *idle = new KitStepperField({ .label = u"When idle, after"_s,
        .values = StepperValues::idle(),
        .value = consistencyConstant(u"5m"_s),
        .words = [](const QString &value) { return PlatformWords::duration(value); } });

    using namespace KitLayout;
    auto *column = new QWidget;
    column->setFixedWidth(consistencyFieldsWidth);
    // The menu and the place choice share one row and are both held to its top, so their labels
    // start at the same height even when one piece is taller than the other. The rest are stacked
    // with 18 points between them.
    Column({ name, empty, key, token, wrong, instructions,
               Row({ Aligned { provider, Qt::AlignTop }, Aligned { kept, Qt::AlignTop }, Stretch {} }, 16), idle },
        18)
        .attachTo(column);
    return column;
}

QWidget *consistencyEmpties()
{
    const std::pair<KitGlyph, EmptyWords> panels[] = {
        { KitGlyph::profiles, EmptyWords::profiles() },
        { KitGlyph::credentials, EmptyWords::credentials() },
        { KitGlyph::board, EmptyWords::boards() },
    };
    // The array takes its length from `panels`, but the row at the end names its entries one by
    // one, since an initializer list cannot be filled in a loop. A panel added above therefore
    // needs its index added there too.
    QWidget *made[std::size(panels)] = {};
    for (std::size_t i = 0; i < std::size(panels); ++i) {
        made[i] = new KitEmptyPanel({ .glyph = panels[i].first,
            .words = panels[i].second,
            .primaryGlyph = KitGlyph::plus,
            .primaryRole = KitRole::pageAdd,
            .primary = consistencyNothing,
            .second = {} });
    }
    return consistencyRow({ made[0], made[1], made[2] }, 24, Qt::AlignTop);
}

// Lays its one child at its own height along the bottom edge, as wide as itself, and clips
// what rises above the top: the lower end of a tall form shows.
class ConsistencyBottomClip final : public QWidget
{
public:
    explicit ConsistencyBottomClip(QWidget *child)
        : m_child(child)
    {
        // Parenting hands ownership of the child to this widget, and it is also what makes Qt cut
        // the child off at this widget's edges.
        child->setParent(this);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // No layout manages the child, so this is the one place that gives it a position and size.
        // A child that grows later keeps its old geometry until the clip itself is resized.
        QWidget::resizeEvent(event);
        const int width = event->size().width();
        // A form with wrapping text has a height only for a given width, so it is asked for the
        // height at the clip's width; the size hint serves children whose height does not depend
        // on width.
        const int tall = m_child->hasHeightForWidth() ? m_child->heightForWidth(width) : m_child->sizeHint().height();
        const int height = std::max(tall, m_child->minimumSizeHint().height());
        // The top edge is the clip's height less the child's. In a clip 620 high, a child of 1500
        // starts at 620 - 1500 = -880 and loses its upper 880 points, while a child of 400 starts
        // at 220 and leaves the space above it empty.
        m_child->setGeometry(0, event->size().height() - height, width, height);
    }

private:
    QWidget *m_child;
};

bool consistencyDrawAdvanced(const LaunchRender::Request &request)
{
    const std::unique_ptr<PlatformModel> platform = LibrarySamples::platform();
    PlatformDocument document = PlatformDocument::profile(u"backend"_s, u"Backend Developer"_s);
    document.setRuntimeType(u"claude-code"_s);
    const ProfileDraft draft(document, 1, {});
    const PlatformSupport &support = platform->support();
    // The form gets the platform's runtimes only when its support is shown, and an empty list
    // otherwise.
    auto *form = new ProfileEditorForm({ .mode = ProfileEditorMode::profile,
        .draft = consistencyConstant(draft),
        .runtimes = support.shown() ? support.runtimes() : QList<PlatformRuntime>(),
        .credentials = platform->credentials() });
    // Closed explicitly, so the scene does not hang on how the section starts out. The form may
    // answer null for the section, and then there is nothing to close.
    if (ProfileAdvancedSection *advanced = form->advanced())
        advanced->setOpen(false);

    auto *padded = new QWidget;
    auto *layout = new QVBoxLayout(padded);
    layout->setContentsMargins(consistencyInset, consistencyInset, consistencyInset, consistencyInset);
    layout->addWidget(form, 0, Qt::AlignLeft | Qt::AlignTop);
    // Fixed at the canvas width of 900, which leaves the form at most 900 - 2 * 32 = 836 points
    // between the margins. The clip asks for a height at the same 900, so the wrapping it measures
    // is the wrapping that is drawn.
    padded->setFixedWidth(int(consistencyAdvancedSize.width()));

    auto root = std::make_unique<ShellGround>();
    auto *clip = new ConsistencyBottomClip(padded);
    auto *rootLayout = new QVBoxLayout(root.get());
    // The inset is already inside `padded`; margins here would add to it and lift the form's foot
    // off the bottom edge.
    rootLayout->setContentsMargins(0, 0, 0, 0);
    rootLayout->addWidget(clip);
    return LaunchRender::write(*root, request, consistencyAdvancedSize, LaunchRender::windowSettle);
}

bool consistencyDrawCredentials(const LaunchRender::Request &request)
{
    // The actions scene selects one entry and the menu scene another. The same id is used again
    // below for the menu, so the open menu belongs to the selected row.
    const QString entry = request.state == u"row-actions" ? u"entry:github-work"_s : u"entry:jira-work"_s;
    CredentialsPageModel &page = CredentialsPageModel::shared();
    // The page model is shared by the whole process, so the state this scene relies on is set
    // outright instead of taken as found. The fixed time comes from the samples, which keeps
    // wording that depends on the clock the same from run to run.
    page.setFacts(std::nullopt);
    page.setExports(true);
    page.setSelected(entry);
    page.setFixedNow(CredentialsSamples::now());
    page.setOpened(std::nullopt);
    page.setCreating(false);
    if (request.state == u"row-menu-credential")
        CredentialsPage::renderMenu() = entry;
    // The shell is handed a reference and a plain pointer to these models, so both have to stay
    // alive here until it has finished drawing.
    const std::unique_ptr<PlatformModel> platform = CredentialsSamples::platform(false, false);
    const std::unique_ptr<ThisMacModel> thisMac = CredentialsSamples::thisMac(false);
    return LaunchRender::shell(request, AppSection::of(AppSection::Page::credentials), *platform, thisMac.get(),
        QString::fromUtf8(consistencyPlan), std::nullopt, LaunchRender::window(), true, {});
}

bool consistencyDrawTeamMenu(const LaunchRender::Request &request)
{
    // The hook is written through the reference the call returns, and has to be set before the
    // teams render below builds the page.
    TeamsPage::renderRowMenu() = consistencyTeam.toString();
    // The listing in rows: the teams lane's "page" scene opens the team itself, where no row
    // and so no row menu shows, and its listing scenes keep the layout they are given.
    LibraryLayouts::render().insert(LibraryViews::Section::teams, LibraryViews::Layout::list);
    // The teams render takes an argument list, not a request, so this one is put back into that
    // form: a program name, a flag and the output path. A dark request gives a flag that ends in
    // "-mine-list-dark".
    const QString flag
        = u"--render-launch-"_s + TeamsRenders::teamsLane + u"-mine-list-"_s + (request.dark ? u"dark"_s : u"light"_s);
    return TeamsRenders::render({ u"Larkwell"_s, flag, request.output.toLocalFile() });
}

bool consistencyDrawKit(const LaunchRender::Request &request, QWidget *content, QSizeF size)
{
    // The writer only borrows the root, which stays owned here until the picture is on disk.
    const std::unique_ptr<QWidget> root = consistencyFrame(content);
    return LaunchRender::write(*root, request, size, LaunchRender::windowSettle);
}

[[noreturn]] void consistencyUnknownScene(const LaunchRender::Request &request)
{
    std::fputs(QString(unknownSceneLine(request.name()) + u'\n').toUtf8().constData(), stderr);
    // _exit does not flush the stdio buffers, so the line is pushed out by hand first. Status 2
    // keeps a misnamed scene apart from a failed drawing, which ends with status 1.
    std::fflush(stderr);
    // Nothing was drawn, so nothing needs tearing down.
    ::_exit(2);
}

} // namespace

QString unknownSceneLine(const QString &name)
{
    return u"No consistency render named "_s + name;
}

bool render(const QStringList &arguments)
{
    const std::optional<LaunchRender::Request> request = LaunchRender::request(arguments, lane.toString());
    if (!request)
        return false;
    const QString &state = request->state;
    // Checked before any scene is built, so a name that is not listed never gets as far as the
    // branches below.
    if (std::find(states.begin(), states.end(), state) == states.end())
        consistencyUnknownScene(*request);
    if (state == u"row-actions" || state == u"row-menu-credential")
        return consistencyDrawCredentials(*request);
    if (state == u"row-menu-team")
        return consistencyDrawTeamMenu(*request);
    if (state == u"profile-advanced")
        return consistencyDrawAdvanced(*request);
    // The kit scenes are made under the request's look, so the colours their pieces take as
    // they are made are the look's.
    const ScopedAppearance appearance(request->dark ? Appearance::dark : Appearance::light);
    if (state == u"add-buttons")
        return consistencyDrawKit(*request, consistencyAddButtons(), consistencyAddSize);
    if (state == u"delete")
        return consistencyDrawKit(*request, consistencyDeletes(), consistencyDeleteSize);
    if (state == u"empty-states")
        return consistencyDrawKit(*request, consistencyEmpties(), consistencyEmptySize);
    // Only "fields" is left by now, so it is not tested for. A name added to `states` without a
    // branch of its own would also end up here and be drawn as the fields scene.
    return consistencyDrawKit(*request, consistencyFields(), consistencyFieldsSize);
}

} // namespace quenby::ConsistencyRenders
