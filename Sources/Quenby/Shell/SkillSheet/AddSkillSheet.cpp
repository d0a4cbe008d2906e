/*
 * Lets a person pick skills from a catalog, write or edit one, or upload several, in a sheet with
 * two faces of which one shows at a time. The mode picks the face; mode switches and the changed
 * callbacks of the writer and uploader end in refresh, which works out visibility, words and the
 * save button from the mode, those two children and m_working. Saving runs in a coroutine that can
 * outlive the sheet, so it reaches the sheet and the platform through guarded pointers. The result
 * leaves through the done callback: none for a cancel, the first skill's name once all are saved.
 */
#include "Shell/SkillSheet/AddSkillSheet.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/CloudHTTPClient.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/LibraryEndpoints.h"
#include "Library/LibraryWords.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Kit/InkButton.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitBinding.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitKeys.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitSheetHeader.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/SheetFrame.h"
#include "Shell/Kit/SheetHead.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/SkillSheet/SkillCatalogBrowser.h"
#include "Shell/SkillSheet/SkillUploader.h"
#include "Shell/SkillSheet/SkillWriter.h"

#include <QLabel>
#include <QLocale>
#include <QMetaObject>
#include <QVBoxLayout>

#include <memory>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

bool sheetIsCatalog(AddSkillSheetMode mode)
{
    return mode == AddSkillSheetMode::recommended || mode == AddSkillSheetMode::all;
}

// The mode as a fixed word, which refresh sets as the sheet's accessible description. The return
// after the switch covers a value outside the enumerators.
QString sheetModeName(AddSkillSheetMode mode)
{
    switch (mode) {
    case AddSkillSheetMode::recommended:
        return u"recommended"_s;
    case AddSkillSheetMode::all:
        return u"all"_s;
    case AddSkillSheetMode::write:
        return u"write"_s;
    case AddSkillSheetMode::upload:
        return u"upload"_s;
    }
    return {};
}

} // namespace

AddSkillSheet::AddSkillSheet(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_mode(m_props.mode)
{
    KitIdentity::setIdentifier(*this, u"add-skill-sheet"_s);
    KitKeys::markScope(*this);
    setMinimumSize(leastWidth, leastHeight);
    setMaximumSize(idealWidth, idealHeight);

    m_catalogFace = new QWidget(this);
    KitIdentity::setIdentifier(*m_catalogFace, u"add-skill-catalog"_s);
    auto *catalogColumn = new QVBoxLayout(m_catalogFace);
    catalogColumn->setContentsMargins(0, 0, 0, 0);
    // Both faces must exist before rebuildBrowser and refresh run: the first adds to the catalog
    // face's layout, the second reads the writer, the uploader and the buttons.
    m_ownFace = makeOwnFace();

    using namespace KitLayout;
    Column({ Aligned { m_catalogFace, {}, 1 }, Aligned { m_ownFace, {}, 1 } }).attachTo(this);
    rebuildBrowser();
    refresh();
}

AddSkillSheet::~AddSkillSheet() = default;

// Returns a factory that wires a browser to the sheet it is given. The closures hold the sheet
// through a QPointer, so one that runs after the sheet is gone does nothing, or reads the
// recommended mode and no count.
AddSkillSheet::BrowserFactory AddSkillSheet::catalogBrowser()
{
    return [](AddSkillSheet &sheet) -> QWidget * {
        const QPointer<AddSkillSheet> owner(&sheet);
        KitBinding<Mode> mode { [owner] { return owner ? owner->mode() : Mode::recommended; },
            [owner](const Mode &chosen) {
                // The switch deletes the face whose segment is being clicked: it waits for
                // the click to be over, and is dropped when the sheet went meanwhile.
                if (!owner)
                    return;
                QMetaObject::invokeMethod(
                    owner.data(),
                    [owner, chosen] {
                        if (owner)
                            owner->setMode(chosen);
                    },
                    Qt::QueuedConnection);
            } };
        // The sheet keeps the count as an int and the browser binds a qsizetype, so both
        // directions convert; an absent count stays absent rather than becoming 0.
        KitBinding<std::optional<qsizetype>> shelfCount { [owner]() -> std::optional<qsizetype> {
                                                             if (!owner || !owner->shelfCount())
                                                                 return std::nullopt;
                                                             return qsizetype(*owner->shelfCount());
                                                         },
            [owner](const std::optional<qsizetype> &count) {
                if (owner)
                    owner->setShelfCount(count ? std::optional<int>(int(*count)) : std::nullopt);
            } };
        return new SkillCatalogBrowser({ .platform = sheet.props().platform,
            .loader = sheet.props().catalog,
            .mode = std::move(mode),
            .shelfCount = std::move(shelfCount),
            .done =
                [owner](std::optional<QString> answer) {
                    if (owner)
                        owner->finish(std::move(answer));
                },
            .seed = sheet.props().seed,
            .sleep = {} });
    };
}

AgentsSheetHost *AddSkillSheet::present(QWidget &host, Props props)
{
    // The done wrapper needs the layer before the layer exists, so both share this holder: it is
    // empty while the wrapper is built and filled when agentsSheet returns.
    const auto layer = std::make_shared<QPointer<AgentsSheetHost>>();
    std::function<void(std::optional<QString>)> done = std::move(props.done);
    props.done = [layer, done](std::optional<QString> answer) {
        // The answer may come from one of the sheet's own buttons: the layer goes once that
        // has returned.
        if (AgentsSheetHost *shown = layer->data()) {
            // Clearing first makes the closing happen once. A cancel while skills are being saved
            // closes the layer and passes none to the caller; when the save then succeeds, done
            // runs again with a name and finds no layer to close.
            layer->clear();
            shown->hide();
            shown->deleteLater();
        }
        if (done)
            done(std::move(answer));
    };
    *layer = AgentsSheetHost::agentsSheet(host, true, 0, true, [props = std::move(props)] {
        // The frame's shadow band is the outer widget's own, so the layer places the frame.
        auto *outer = new QWidget;
        KitOutsetItem::reserve(*outer, SheetFrame::band);
        auto *sheet = new AddSkillSheet(props);
        auto *frame = new SheetFrame({}, {}, sheet, {}, outer);
        auto *column = new QVBoxLayout(outer);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(frame);
        return outer;
    });
    return layer->data();
}

// Builds the writer and the uploader whatever the mode, and refresh only hides one of them, so a
// draft and the picked skills outlast a switch between modes.
QWidget *AddSkillSheet::makeOwnFace()
{
    auto *face = new QWidget(this);
    m_header = new KitSheetHeader({ .title = title(), .close = [this] { cancel(); } }, face);
    KitIdentity::setIdentifier(*m_header, u"add-skill-header"_s);

    // Editing starts from the given draft and locks its name, because run saves under the draft's
    // name: another name would address another skill.
    const bool editing = m_props.editing.has_value();
    m_writer = new SkillWriter({ .draft = editing ? m_props.editing->draft : SkillDraft(),
                                   .nameLocked = editing,
                                   .changed = [this] { refresh(); } },
        face);
    m_uploader = new SkillUploader(
        { .platform = m_props.platform, .chooser = m_props.chooser, .changed = [this] { refresh(); } }, face);
    m_failureBanner = new KitBanner({ .tone = KitTone::bad, .size = 12.5 }, face);
    KitIdentity::setIdentifier(*m_failureBanner, u"add-skill-failure"_s);

    m_foot = KitText::label(QString(), WorkspaceFont::font(12), &WorkspaceTheme::secondary, face);
    m_foot->setWordWrap(true);
    KitIdentity::setIdentifier(*m_foot, u"add-skill-foot"_s);
    m_cancel = new KitButton({ .title = u"Cancel"_s,
                                 .style = KitButton::Style::ghost,
                                 .size = KitButton::Size::sm,
                                 .action = [this] { cancel(); } },
        face);
    KitIdentity::setIdentifier(*m_cancel, u"add-skill-cancel"_s);
    // addTitle reads the writer or the uploader, so the button is made after both.
    m_save = new InkButton({ .title = addTitle(), .small = true, .action = [this] { save(); } }, face);
    KitIdentity::setIdentifier(*m_save, u"add-skill-save"_s);

    using namespace KitLayout;
    auto *content = new QWidget(face);
    Column(
        { Aligned { m_writer, {}, 1 }, Aligned { m_uploader, {}, 1 }, m_failureBanner }, 14, QMargins(20, 20, 20, 20))
        .attachTo(content);
    auto *foot = new QWidget(face);
    Row({ Aligned { m_foot, Qt::AlignVCenter, 1 }, Aligned { m_cancel, Qt::AlignVCenter },
            Aligned { m_save, Qt::AlignVCenter } },
        10, QMargins(20, 12, 20, 12))
        .attachTo(foot);
    Column({ m_header, Aligned { content, {}, 1 }, new KitRule({ .dashed = true, .strong = true }, face), foot })
        .attachTo(face);
    return face;
}

void AddSkillSheet::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    const bool catalogBefore = sheetIsCatalog(m_mode);
    m_mode = mode;
    // A rebuild is needed when either side is a catalog mode: recommended to all replaces the
    // browser, recommended to write removes it, write to recommended creates it. Write to upload
    // leaves it alone. m_mode is already the new one, as rebuildBrowser reads it.
    if (catalogBefore || sheetIsCatalog(mode))
        rebuildBrowser();
    refresh();
}

void AddSkillSheet::finish(std::optional<QString> answer)
{
    if (m_props.done)
        m_props.done(std::move(answer));
}

void AddSkillSheet::rebuildBrowser()
{
    // The browser starts over on every switch: its search, results and ticks come from the
    // seed again; only the shelf count, held here, carries over.
    delete m_browser;
    // The catalog check below may return without a new browser, and the next rebuild deletes
    // whatever this points to.
    m_browser = nullptr;
    if (!sheetIsCatalog(m_mode))
        return;
    // The factory may be unset or return null; an empty placeholder then fills the catalog face.
    m_browser = m_props.browser ? m_props.browser(*this) : nullptr;
    if (!m_browser) {
        m_browser = new QWidget;
        KitIdentity::setIdentifier(*m_browser, u"add-skill-catalog-placeholder"_s);
    }
    m_catalogFace->layout()->addWidget(m_browser);
}

// Decides both whether the button is enabled and whether save goes ahead. Catalog modes never save
// here, since the browser reports its own answer through finish.
bool AddSkillSheet::canSave() const
{
    switch (m_mode) {
    case Mode::recommended:
    case Mode::all:
        return false;
    case Mode::write:
        return m_writer->draft().canAdd();
    case Mode::upload:
        return !m_uploader->pickedSkills().isEmpty();
    }
    return false;
}

// Editing wins over the mode. Otherwise a draft named notes gives "Add notes", three picked skills
// give "Add 3 skills", and a single pick or an unnamed draft gives plain "Add".
QString AddSkillSheet::addTitle() const
{
    if (m_props.editing)
        return u"Save"_s;
    if (m_mode == Mode::write && !m_writer->draft().name.isEmpty())
        return u"Add "_s + m_writer->draft().name;
    if (m_mode == Mode::upload) {
        const qsizetype count = m_uploader->pickedSkills().size();
        if (count >= 2)
            return u"Add "_s + QString::number(count) + u" skills"_s;
    }
    return u"Add"_s;
}

QString AddSkillSheet::footWords() const
{
    switch (m_mode) {
    case Mode::recommended:
    case Mode::all:
        return {};
    case Mode::upload:
        return LibraryWords::uploadFoot(m_uploader->pickedSkills().size());
    case Mode::write:
        break;
    }
    const SkillDraft &draft = m_writer->draft();
    const qsizetype files = draft.folder().size();
    // The English locale and SI units keep the size in step with the fixed words around it: three
    // files of 1,500,000 bytes together read "3 files · 1.5 MB of 2 MB. Adds to your library."
    return QString::number(files) + (files == 1 ? u" file"_s : u" files"_s) + u" · "_s
        + QLocale(QLocale::English).formattedDataSize(draft.size(), 1, QLocale::DataSizeSIFormat) + u" of 2 MB. "_s
        + (m_props.editing ? u"Saving changes it for every profile that uses it."_s : u"Adds to your library."_s);
}

// Catalog modes also fall through to "Write a skill", which stays unseen because the own face is
// hidden in them.
QString AddSkillSheet::title() const
{
    if (m_props.editing)
        return u"Edit "_s + m_props.editing->id;
    return m_mode == Mode::upload ? u"Upload a skill"_s : u"Write a skill"_s;
}

void AddSkillSheet::refresh()
{
    const bool catalog = sheetIsCatalog(m_mode);
    m_catalogFace->setVisible(catalog);
    m_ownFace->setVisible(!catalog);
    setAccessibleDescription(sheetModeName(m_mode));
    // The own face keeps its old words while hidden; setMode calls refresh again on the way back,
    // which brings them up to date.
    if (catalog)
        return;
    m_header->head()->titleLabel()->setText(title());
    m_writer->setVisible(m_mode == Mode::write);
    m_uploader->setVisible(m_mode == Mode::upload);
    if (m_failure)
        m_failureBanner->setProps({ .tone = KitTone::bad, .text = *m_failure, .size = 12.5 });
    m_failureBanner->setVisible(m_failure.has_value());

    m_foot->setText(footWords());
    // Only a written draft turns the foot to the bad colour; in upload mode a draft over the
    // limit, still held by the hidden writer, has no say.
    const bool over = m_mode == Mode::write && m_writer->draft().overLimit();
    KitText::setColor(m_foot, over ? KitText::Token(&WorkspaceTheme::bad) : &WorkspaceTheme::secondary);
    const QString saveTitle = m_working ? u"Saving…"_s : addTitle();
    // Refresh runs on every change the writer or uploader reports, while the title often stays the
    // same, so the button's props are replaced only when it differs.
    if (m_save->props().title != saveTitle) {
        InkButton::Props save = m_save->props();
        save.title = saveTitle;
        m_save->setProps(std::move(save));
    }
    m_save->setEnabled(!m_working && canSave());
}

void AddSkillSheet::cancel()
{
    finish(std::nullopt);
}

void AddSkillSheet::save()
{
    if (m_working || !canSave())
        return;
    // Set before refresh, so that the button reads "Saving…" and is disabled, and before run, so
    // that a second call returns at the check above.
    m_working = true;
    // The list is fixed now: edits and ticks made while it saves do not reach it.
    const QList<SkillDraft> skills
        = m_mode == Mode::write ? QList<SkillDraft> { m_writer->draft() } : m_uploader->pickedSkills();
    // Only uploads name a source; written and edited skills send none.
    const std::optional<PlatformSkill::Source> source
        = m_mode == Mode::upload ? std::optional(PlatformSkill::Source::upload) : std::nullopt;
    refresh();
    // A QCoro task starts at once and carries on when its handle is dropped, so saving goes on
    // after this returns. Everything it needs is passed by value, the done callback included,
    // because the sheet may be deleted meanwhile.
    QCoro::Task<void> saving
        = run(QPointer<AddSkillSheet>(this), QPointer<PlatformModel>(m_props.platform), m_props.done, skills, source);
    Q_UNUSED(saving);
}

// Saves the skills one after another and stops at the first failure. If the second of three fails,
// the first stays saved, the third is not tried, done is not called, and the sheet, if still
// there, shows the failure and can save again.
QCoro::Task<void> AddSkillSheet::run(QPointer<AddSkillSheet> self, QPointer<PlatformModel> platform,
    std::function<void(std::optional<QString>)> done, QList<SkillDraft> skills,
    std::optional<PlatformSkill::Source> source)
{
    for (const SkillDraft &skill : std::as_const(skills)) {
        // The version of this moment: a change made elsewhere while the sheet was open is
        // written over, not reported. A failed read sends none, and the platform answers.
        std::optional<qint64> version;
        bool known = false;
        if (platform) {
            for (const PlatformSkill &held : platform->skills())
                known = known || held.id == skill.name;
        }
        // Only a skill the platform already lists has a version to read; a new name, or a seeded
        // platform, goes on without one.
        if (known && platform && !platform->seeded()) {
            try {
                QCoro::Task<LibraryEndpoints::VersionedSkill> reading
                    = LibraryEndpoints::skill(platform->client(), skill.name);
                version = (co_await std::move(reading)).version;
            } catch (const std::exception &) {
                version.reset();
            }
        }

        // The failure is kept in a variable because C++ allows no co_await inside a catch block,
        // and the refresh below has to be awaited after a failure too.
        std::optional<QString> failure;
        // The platform can also go away during an await, so it is checked again for each step.
        if (!platform) {
            failure = CloudFailure(u"sign_in_required"_s, std::nullopt).userText();
        } else {
            try {
                QCoro::Task<qint64> saving
                    = LibraryEndpoints::saveSkill(platform->client(), skill.name, skill.folder(), version, source);
                co_await std::move(saving);
            } catch (const std::exception &error) {
                failure = PlatformModel::sentence(error);
            }
        }
        if (platform) {
            // Refreshing after each skill, failed or not, brings the held list up to date before
            // the next skill is looked up in it.
            QCoro::Task<void> refreshing = platform->refresh();
            co_await std::move(refreshing);
        }
        if (failure) {
            if (self) {
                // The name is put in front only when several skills were being saved, to tell
                // which one stopped the run.
                self->m_failure = skills.size() > 1 ? skill.name + u": "_s + *failure : *failure;
                self->m_working = false;
                self->refresh();
            }
            co_return;
        }
    }
    // The sheet may have been deleted during any of the awaits, so its state is touched only if it
    // is still there.
    if (self) {
        self->m_working = false;
        self->refresh();
    }
    // Also after a cancel closed the sheet: the skills are in the library all the same.
    if (done)
        done(skills.isEmpty() ? std::nullopt : std::optional(skills.first().name));
}

} // namespace quenby
