/*
 * Takes a folder by drop or by question, lists the skills found in it and keeps which of them are
 * ticked. Both ways start a coroutine that reads the folder elsewhere and comes back to take(),
 * which replaces m_upload, ticks what can be added, rebuilds the list and then calls `changed`.
 * m_picked is the one record of the ticks: the check boxes read it and write it through
 * setPicked(), and pickedSkills() filters by it. m_generation numbers the requests, so that an
 * answer overtaken by a newer request is dropped.
 */
#include "Shell/SkillSheet/SkillUploader.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/LibraryWords.h"
#include "Library/PlatformSkill.h"
#include "Shell/Kit/KitBadge.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitPanel.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/Renders/KitCheck.h"
#include "Shell/Marketplace/Skills/SkillTile.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/SkillSheet/RunsCode.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The drop zone's ground: clear, or the selected colour while a drag is held over it.
class UploaderZoneGround final : public QWidget
{
public:
    explicit UploaderZoneGround(QWidget *parent)
        : QWidget(parent)
    { }

    // Set from outside by setDropping(), which must also call update(), since changing the flag
    // paints nothing by itself.
    bool lit = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!lit)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(KitShape::roundedRect(QRectF(rect()), 16), WorkspaceTheme::selected());
    }
};

// True when at least one address is local, be it a file or a folder. Whether a folder is among
// them is asked at the drop, by SkillFolders::droppedFolder().
bool uploaderBringsFiles(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
}

} // namespace

// One skill found in the folder: its tick (or an empty square when it cannot be added), its
// tile, its name, description and problem, and its marks.
class SkillUploader::SkillRow final : public QWidget
{
public:
    SkillRow(SkillUploader &uploader, const SkillDraft &skill, QWidget *parent)
        : QWidget(parent)
        , m_name(skill.name)
        , m_problem(skill.addProblem())
    {
        KitIdentity::set(*this, u"upload-skill-row-"_s + skill.name, skill.name);
        QWidget *lead = nullptr;
        if (m_problem) {
            // The tick's place, kept so every tile lines up.
            lead = new QWidget(this);
            lead->setFixedSize(int(KitCheck::boxSize), 14);
        } else {
            const QString name = skill.name;
            // The callbacks hold a guarded pointer and their own copy of the name. `skill` is a
            // reference into the uploader's m_upload, which take() replaces before the old rows
            // are deleted.
            QPointer<SkillUploader> owner(&uploader);
            // The box holds no state of its own: it asks the uploader's picks whether it is on. A
            // pick changed in code therefore shows once setPicked() refreshes the box.
            m_check = new KitCheck({ .isOn = { [owner, name] { return owner && owner->picked().contains(name); },
                                         [owner, name](const bool &on) {
                                             if (owner)
                                                 owner->setPicked(name, on);
                                         } } },
                this);
            KitIdentity::set(*m_check, u"upload-skill-check-"_s + skill.name, skill.name);
            lead = m_check;
        }
        const KitText::Token nameColour = m_problem ? KitText::Token(&WorkspaceTheme::label) : &WorkspaceTheme::ink;
        const KitText::Token lineColour
            = m_problem ? KitText::Token(&WorkspaceTheme::label) : &WorkspaceTheme::secondary;
        QLabel *name = KitText::label(skill.name, WorkspaceFont::mono(13, QFont::Medium), nameColour, this);
        QLabel *line = KitText::label(skill.oneLine(), WorkspaceFont::font(12), lineColour, this);
        // An ignored width hint lets a long description be cut at the row's edge instead of
        // widening the row, which matters because the list does not scroll sideways.
        line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        QLabel *problem = KitText::label(u"Can’t be added: "_s + m_problem.value_or(QString()), WorkspaceFont::font(12),
            &WorkspaceTheme::label, this);
        problem->setVisible(m_problem.has_value());
        // Hidden until refreshBadges() has compared the name with the library, which rebuild()
        // does once the rows are made.
        m_replaces = new KitBadge({ .text = u"Replaces yours"_s, .tone = KitBadge::Tone::warn }, this);
        m_replaces->setVisible(false);
        RunsCode *runs = skill.runsCode() ? new RunsCode(this) : nullptr;

        using namespace KitLayout;
        auto *text = new QWidget(this);
        Column({ name, line, problem }, 2).attachTo(text);
        QBoxLayout *row = Row({ Aligned { lead, Qt::AlignTop },
                                  Aligned { new SkillTile({ .name = skill.name, .size = 30 }, this), Qt::AlignTop },
                                  Aligned { text, Qt::AlignTop, 1 }, Aligned { m_replaces, Qt::AlignTop } },
            10)
                              .attachTo(this);
        if (runs)
            row->addWidget(runs, 0, Qt::AlignTop);
    }

    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] KitCheck *check() const { return m_check; }

    // A skill that can't be added replaces nothing, so its row keeps the badge hidden even when
    // the library has that name.
    void setReplaces(bool replaces) { m_replaces->setVisible(replaces && !m_problem); }

private:
    QString m_name;
    std::optional<QString> m_problem;
    KitCheck *m_check = nullptr;
    KitBadge *m_replaces = nullptr;
};

SkillUploader::SkillUploader(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(*this, u"skill-uploader"_s);
    setAcceptDrops(true);

    auto *ground = new UploaderZoneGround(this);
    m_zone = ground;
    KitIdentity::setIdentifier(*m_zone, u"skill-drop-zone"_s);
    auto *inside = new QWidget;
    m_title = KitText::label(title(), WorkspaceFont::font(14, QFont::DemiBold), &WorkspaceTheme::ink, inside);
    KitIdentity::setIdentifier(*m_title, u"skill-drop-title"_s);
    QLabel *note = KitText::label(
        u"A folder with a SKILL.md at its top is one skill; a folder of such folders holds several. Text files only for now."_s,
        WorkspaceFont::font(12.5), &WorkspaceTheme::secondary, inside);
    note->setWordWrap(true);
    m_choose = new KitButton({ .title = u"Choose a folder"_s,
                                 .style = KitButton::Style::outline,
                                 .size = KitButton::Size::sm,
                                 .action = [this] { chooseFolder(); } },
        inside);
    KitIdentity::setIdentifier(*m_choose, u"skill-choose-folder"_s);
    {
        using namespace KitLayout;
        auto *words = new QWidget(inside);
        Column({ m_title, note }, 4).attachTo(words);
        Row({ Aligned { words, Qt::AlignVCenter, 1 }, Aligned { m_choose, Qt::AlignVCenter } }, 12).attachTo(inside);
    }
    m_panel = new KitPanel({ .dashed = true, .padding = QMargins(22, 22, 22, 22) }, inside, ground);
    auto *groundLayout = new QVBoxLayout(ground);
    groundLayout->setContentsMargins(0, 0, 0, 0);
    groundLayout->addWidget(m_panel);

    m_found = new QWidget;
    m_foundColumn = new QVBoxLayout(m_found);
    m_foundColumn->setContentsMargins(0, 0, 6, 0);
    m_foundColumn->setSpacing(12);
    // Made once and kept through each rebuild(), which places it below the rows; it is not in the
    // column's layout until then.
    m_warning = KitText::label(LibraryWords::codeWarning(), WorkspaceFont::font(12), &WorkspaceTheme::warn, m_found);
    m_warning->setWordWrap(true);
    KitIdentity::setIdentifier(*m_warning, u"skill-upload-warning"_s);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(m_found);
    KitScroll::showThrough(*scroll);

    using namespace KitLayout;
    Column({ m_zone, Aligned { scroll, {}, 1 } }, 12).attachTo(this);
    // Runs last because it uses the column, the warning, the title and the button made above. With
    // no folder yet it leaves the warning hidden and the list empty.
    rebuild();

    if (m_props.platform) {
        // A change in the library can turn a found skill into a replacement or back, so just the
        // badges are compared again; rows and ticks stay as they are.
        connect(m_props.platform, &PlatformModel::skillsChanged, this, [this] { refreshBadges(); });
    }
}

QList<SkillDraft> SkillUploader::pickedSkills() const
{
    QList<SkillDraft> skills;
    if (!m_upload)
        return skills;
    for (const SkillDraft &skill : m_upload->skills) {
        // The problem is checked here as well because setPicked() accepts whatever name it is
        // given. Walking the upload instead of the set gives the skills in the folder's order.
        if (!skill.addProblem() && m_picked.contains(skill.name))
            skills.append(skill);
    }
    return skills;
}

QString SkillUploader::title() const
{
    if (!m_upload)
        return u"Drop a skill’s folder here, or choose one"_s;
    // Gives "1 skill found", "3 skills found" and, for a folder that was read but holds none, "0
    // skills found".
    const qsizetype count = m_upload->skills.size();
    return QString::number(count) + (count == 1 ? u" skill"_s : u" skills"_s) + u" found"_s;
}

// None means the question was cancelled: the folder shown before, its ticks and its rows stay, and
// `changed` is not called.
void SkillUploader::take(std::optional<SkillDraft::Upload> upload)
{
    if (!upload)
        return;
    m_upload = std::move(upload);
    // Ticks belong to one folder. Without the clearing, a name ticked in the previous folder would
    // stay in the set and could tick a skill of the new one.
    m_picked.clear();
    for (const SkillDraft &skill : std::as_const(m_upload->skills)) {
        if (!skill.addProblem())
            m_picked.insert(skill.name);
    }
    // The rows are rebuilt before the owner is told, so whoever reads the uploader from `changed`
    // finds rows and ticks that agree.
    rebuild();
    tell();
}

void SkillUploader::setPicked(const QString &name, bool on)
{
    // Asking for the state a name already has changes nothing and calls nobody, so an owner that
    // sets a pick again from `changed` does not start a loop.
    if (m_picked.contains(name) == on)
        return;
    if (on)
        m_picked.insert(name);
    else
        m_picked.remove(name);
    // The walk goes on after a match because picks are kept by name: two rows with the same name
    // share one pick, and both boxes have to show it. A row that can't be added has no box.
    for (SkillRow *row : std::as_const(m_rows)) {
        if (row->name() == name && row->check())
            row->check()->refresh();
    }
    tell();
}

void SkillUploader::setDropping(bool dropping)
{
    if (m_dropping == dropping)
        return;
    m_dropping = dropping;
    // The constructor stores an UploaderZoneGround in m_zone, so the cast holds.
    static_cast<UploaderZoneGround *>(m_zone)->lit = dropping;
    // The panel's own fill would hide the ground: it turns clear while a drag is held.
    KitPanel::Props panel = m_panel->props();
    panel.clear = dropping;
    m_panel->setProps(panel);
    m_zone->update();
}

void SkillUploader::chooseFolder()
{
    // Raising the number makes the answers of earlier requests stale. The coroutine starts running
    // at this call and goes on after the returned task is let go, which is why nothing waits for
    // it here.
    QCoro::Task<void> asking = chooseThenTake(QPointer<SkillUploader>(this), ++m_generation, m_props.chooser);
    Q_UNUSED(asking);
}

void SkillUploader::takeFolder(QString folder)
{
    QCoro::Task<void> reading = readThenTake(QPointer<SkillUploader>(this), ++m_generation, std::move(folder));
    Q_UNUSED(reading);
}

// Works through a guarded pointer instead of `this`, since the uploader may be destroyed while the
// folder is read. If request 4 is still reading when request 5 starts, the answer to 4 finds
// m_generation at 5 and is dropped, whichever ends first.
QCoro::Task<void> SkillUploader::readThenTake(QPointer<SkillUploader> self, quint64 generation, QString folder)
{
    QCoro::Task<QMap<QString, SkillDraft::Read>> reading = SkillFolders::readAway(std::move(folder));
    const QMap<QString, SkillDraft::Read> reads = co_await std::move(reading);
    // A newer folder was asked for meanwhile: its answer is the one to show.
    if (!self || self->m_generation != generation)
        co_return;
    self->take(SkillDraft::uploaded(reads));
}

QCoro::Task<void> SkillUploader::chooseThenTake(
    QPointer<SkillUploader> self, quint64 generation, SkillFolders::Chooser chooser)
{
    QCoro::Task<std::optional<SkillDraft::Upload>> choosing = SkillFolders::choose(std::move(chooser));
    std::optional<SkillDraft::Upload> upload = co_await std::move(choosing);
    // The pointer is tested before the number, because the number lives in the uploader, which may
    // be gone once the question is answered.
    if (!self || self->m_generation != generation)
        co_return;
    self->take(std::move(upload));
}

QWidget *SkillUploader::row(const QString &name) const
{
    for (SkillRow *row : m_rows) {
        if (row->name() == name)
            return row;
    }
    return nullptr;
}

// Null for a name that isn't listed and also for a listed skill that can't be added, as its row
// has an empty place instead of a box.
KitCheck *SkillUploader::check(const QString &name) const
{
    for (SkillRow *row : m_rows) {
        if (row->name() == name)
            return row->check();
    }
    return nullptr;
}

QStringList SkillUploader::bannerTexts() const
{
    QStringList texts;
    // rebuild() puts nothing but KitBanner widgets in m_banners, which the cast relies on.
    for (const QWidget *banner : m_banners)
        texts.append(static_cast<const KitBanner *>(banner)->props().text);
    return texts;
}

void SkillUploader::dragEnterEvent(QDragEnterEvent *event)
{
    if (!uploaderBringsFiles(event->mimeData())) {
        event->ignore();
        return;
    }
    // Qt sends the drop only to a widget that accepted the drag, so without this line dropEvent()
    // would not be reached.
    event->acceptProposedAction();
    setDropping(true);
}

void SkillUploader::dragLeaveEvent(QDragLeaveEvent *event)
{
    setDropping(false);
    QWidget::dragLeaveEvent(event);
}

void SkillUploader::dropEvent(QDropEvent *event)
{
    // A drop ends the drag without a leave event, so the zone's light has to be put out here too.
    setDropping(false);
    if (!uploaderBringsFiles(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // When the addresses hold no folder, no request starts and the folder shown before stays.
    if (const std::optional<QString> folder = SkillFolders::droppedFolder(*event->mimeData()))
        takeFolder(*folder);
}

void SkillUploader::rebuild()
{
    // A new folder replaces every row at once; ticks between folders touch only their row.
    for (QWidget *banner : std::as_const(m_banners))
        delete banner;
    m_banners.clear();
    for (SkillRow *row : std::as_const(m_rows))
        delete row;
    m_rows.clear();
    // Deleting the banners and rows already took their items out of the layout. The warning is
    // lifted out by hand because its widget is used again, and the loop then deletes what is left,
    // the stretch from the last rebuild; otherwise stretches would pile up with each folder.
    m_foundColumn->removeWidget(m_warning);
    while (QLayoutItem *rest = m_foundColumn->takeAt(0))
        delete rest;

    if (m_upload) {
        // Problems with the folder come first, then its skills, then the warning and a stretch
        // that pushes them to the top. The identifier uses the list's size before the banner is
        // appended, so numbering starts at 0.
        for (const QString &problem : std::as_const(m_upload->problems)) {
            auto *banner = new KitBanner({ .tone = KitTone::warn, .text = problem, .size = 12.5 }, m_found);
            KitIdentity::setIdentifier(*banner, u"skill-upload-problem-"_s + QString::number(m_banners.size()));
            m_foundColumn->addWidget(banner);
            // Shown now rather than on the layout's next turn, so a render right after a
            // folder is taken already holds its rows.
            banner->show();
            m_banners.append(banner);
        }
        for (const SkillDraft &skill : std::as_const(m_upload->skills)) {
            auto *row = new SkillRow(*this, skill, m_found);
            m_foundColumn->addWidget(row);
            row->show();
            m_rows.append(row);
        }
    }
    m_foundColumn->addWidget(m_warning);
    m_warning->setVisible(m_upload.has_value());
    m_foundColumn->addStretch(1);
    // Has to follow the loop above: new rows start with the badge hidden.
    refreshBadges();
    refreshZone();
}

void SkillUploader::refreshZone()
{
    m_title->setText(title());
    const QString chooseTitle = m_upload ? u"Choose another"_s : u"Choose a folder"_s;
    // Props are set again only when the title differs, so going from one folder to another leaves
    // the button untouched.
    if (m_choose->props().title != chooseTitle) {
        KitButton::Props choose = m_choose->props();
        choose.title = chooseTitle;
        m_choose->setProps(std::move(choose));
    }
}

// A found skill counts as a replacement when its name equals the id of a library skill. Without a
// platform the set is empty and the badges are hidden.
void SkillUploader::refreshBadges()
{
    QSet<QString> library;
    if (m_props.platform) {
        for (const PlatformSkill &skill : m_props.platform->skills())
            library.insert(skill.id);
    }
    for (SkillRow *row : std::as_const(m_rows))
        row->setReplaces(library.contains(row->name()));
}

void SkillUploader::tell()
{
    // The callback is optional, and calling an empty std::function would throw.
    if (m_props.changed)
        m_props.changed();
}

} // namespace quenby
