/*
 * Lists the ranges the changed files can be counted from and turns a click on one into a call to
 * `choose`. Signals of the model and its session ask `m_rebuildSoon`, whose callback is `rebuild`;
 * that discards the parts, makes them again in `build` and then emits `rowsChanged`. Rows are not
 * updated in place, so selection, times and the number of versions come from the session and the
 * model at each build. The model is held as a plain pointer and has to outlive its use here.
 */
#include "Shell/AgentFiles/FilesRangePicker.h"

#include "Files/FilesSession.h"
#include "Files/FilesSince.h"
#include "Files/FilesWords.h"
#include "Shell/AgentFiles/FilesModel.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/MenuDivider.h"
#include "Shell/Kit/MenuRow.h"
#include "Shell/Kit/MonoLabel.h"

#include <QPointer>
#include <QScrollArea>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

FilesRangePicker::FilesRangePicker(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(props)
{
    KitIdentity::setIdentifier(*this, u"files-range-picker"_s);
    // The card's own width, inside its padding: the popover takes its size from here.
    setFixedWidth(int(width - 2 * padding));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    if (FilesModel *model = m_props.model) {
        FilesSession &session = model->session();
        // With `this` as the context, these connections end when the picker is destroyed.
        connect(model, &FilesModel::allVersionsChanged, this, [this] { m_rebuildSoon.ask(); });
        for (const auto signal :
            { &FilesSession::sinceChanged, &FilesSession::versionsChanged, &FilesSession::changedListChanged })
            connect(&session, signal, this, [this] { m_rebuildSoon.ask(); });
    }
    // Built directly, so the rows exist when the constructor returns and `popover` hands its card
    // a filled picker.
    rebuild();
}

KitPopover *FilesRangePicker::popover(FilesModel &model)
{
    // The card is 250 wide with 6 of padding on each side, so the picker inside it fixes its own
    // width at 238.
    auto *card = new KitPopover({ .width = width, .padding = padding }, new FilesRangePicker({ .model = &model }));
    KitIdentity::setIdentifier(*card, u"files-range-popover"_s);
    return card;
}

void FilesRangePicker::choose(FilesSince since)
{
    FilesModel *model = m_props.model;
    if (!model)
        return;
    // From here on only the local `model` is used, so nothing below reads the picker again once
    // the popover has been told to close.
    model->setRangeOpen(false);
    // The flag lives in the model and outlasts this picker; cleared here, the next opening starts
    // with the short list again.
    model->setAllVersions(false);
    // The task is not awaited: it runs on after its handle is dropped, and the session's signals
    // bring the result back.
    QCoro::Task<void> setting = model->session().setSince(std::move(since));
}

QList<MenuRow *> FilesRangePicker::rows() const
{
    QList<MenuRow *> found;
    // Parts stand in the order they were added. The divider and the heading match neither branch
    // and are skipped; the scrolling list stands for the rows inside it, which were parented in
    // version order.
    for (QWidget *part : m_parts) {
        if (auto *row = qobject_cast<MenuRow *>(part))
            found.append(row);
        else if (part == m_scroll)
            found.append(m_scroll->widget()->findChildren<MenuRow *>(Qt::FindDirectChildrenOnly));
    }
    return found;
}

void FilesRangePicker::rebuild()
{
    build();
    updateGeometry();
    // Emitted last, so a listener that measures the picker finds the new rows in place.
    Q_EMIT rowsChanged();
}

void FilesRangePicker::build()
{
    for (QWidget *part : std::as_const(m_parts)) {
        m_column->removeWidget(part);
        // Hidden at once so old and new rows are not seen together, but deleted only from the
        // event loop, as the row's own click may still be running.
        part->hide();
        part->deleteLater();
    }
    m_parts.clear();
    // The scrolling list was one of the parts just discarded; a kept pointer would have `rows` and
    // `versionList` reach for it.
    m_scroll = nullptr;
    FilesModel *model = m_props.model;
    if (!model)
        return;
    const FilesSession &session = model->session();
    // Read once, so the times of one build are worded against the same moment.
    const QDateTime now = model->now();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const FilesSince &since = session.since();
    const QPointer<FilesRangePicker> self(this);
    const auto add = [&](QWidget *part) {
        m_parts.append(part);
        m_column->addWidget(part);
        // Shown now, not on the next turn, so the popover around it takes its size at once.
        part->show();
    };
    // Makes a row without placing it, because version rows go either into the column or into the
    // scrolling list.
    const auto row = [&](const QString &identifier, MenuRow::Props props) {
        auto *made = new MenuRow(std::move(props));
        KitIdentity::setIdentifier(*made, identifier);
        return made;
    };

    // The last message's time only once the change list has said which version it starts at.
    std::optional<QString> lastTime;
    if (std::holds_alternative<FilesSince::LastMessage>(since.value)) {
        // While the change list is absent or has no base, the row is shown without a time.
        if (const FilesChangedList *changed = session.changed().get(); changed && changed->base)
            lastTime = FilesWords::lastMessageTime(changed->base->savedAt, now, zone);
    }
    add(row(u"files-range-last-message"_s,
        { .title = FilesWords::sinceLastMessage.toString(),
            .shortcut = lastTime,
            .selected = std::holds_alternative<FilesSince::LastMessage>(since.value),
            .action = [self] {
                if (self)
                    self->choose(FilesSince { FilesSince::LastMessage {} });
            } }));
    add(row(u"files-range-today"_s,
        { .title = FilesWords::today.toString(),
            .selected = std::holds_alternative<FilesSince::Time>(since.value),
            .action = [self, zone] {
                // The clock is read at the click rather than taken from `now` above, so a popover
                // left open past midnight passes on the new day's time.
                if (self && self->m_props.model)
                    self->choose(FilesSince::today(self->m_props.model->now(), zone));
            } }));

    const QList<FilesVersion> &versions = session.versions();
    // Without saved versions the picker ends after its first two rows, with no divider or heading.
    if (versions.isEmpty())
        return;
    add(row(u"files-range-saved-version"_s, { .title = FilesWords::sinceAVersion.toString(), .action = [self] {
                                                 // The popover stays open, now with every version.
                                                 if (self && self->m_props.model)
                                                     self->m_props.model->setAllVersions(true);
                                             } }));
    add(new MenuDivider);
    auto *heading = new MonoLabel({ .text = FilesWords::savedVersions.toString() });
    heading->setContentsMargins(10, 4, 10, 4);
    add(heading);

    const bool all = model->allVersions();
    // The smaller of the two counts keeps the loop inside the list when there are fewer versions
    // than `pickerVersions`.
    const qsizetype listed = all ? versions.size() : std::min<qsizetype>(versions.size(), FilesSession::pickerVersions);
    QList<MenuRow *> versionRows;
    for (qsizetype index = 0; index < listed; ++index) {
        const FilesVersion &version = versions[index];
        const QString time = FilesWords::pickerTime(version.savedAt, now, zone);
        // Null when the range is not a version, which leaves these rows unselected.
        const auto *chosen = std::get_if<FilesSince::Version>(&since.value);
        // The action copies the id, since `version` refers into the session's list, which may have
        // changed by the time of the click.
        versionRows.append(row(u"files-range-version-"_s + version.id,
            { .title = FilesWords::version(version.reason),
                .shortcut = time.isEmpty() ? std::nullopt : std::optional<QString>(time),
                .selected = chosen && chosen->id == version.id,
                .action = [self, id = version.id] {
                    if (self)
                        self->choose(FilesSince { FilesSince::Version { id } });
                } }));
    }
    // The short list goes straight into the column, and `m_scroll` stays null.
    if (!all) {
        for (MenuRow *made : std::as_const(versionRows))
            add(made);
        return;
    }
    auto *list = new QWidget;
    auto *listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    for (MenuRow *made : std::as_const(versionRows))
        listColumn->addWidget(made);
    m_scroll = new QScrollArea;
    KitIdentity::setIdentifier(*m_scroll, u"files-range-versions"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidget(list);
    KitScroll::showThrough(*m_scroll);
    // Four versions give 4 * 30 = 120; twelve would need 360, so the list stops at 300 and
    // scrolls.
    m_scroll->setFixedHeight(int(std::min<qsizetype>(versions.size() * versionHeight, tallestList)));
    add(m_scroll);
}

} // namespace quenby
