/*
 * Holds the building steps the library pages share, as free functions whose memory lies with the
 * page. A page calls frame() once, fills the returned column through replaceContent(), and calls
 * drawHead() whenever its state may have changed. list() wires the sort menu and the pills so that
 * a choice is written to its binding first and shown from there afterwards. Bindings and callbacks
 * are copied into the closures, so the Head or List passed in need not outlive the call.
 */
#include "Shell/Library/LibraryPageFrame.h"

#include "Shell/Library/LibraryHeader.h"
#include "Shell/Library/LibraryLayouts.h"
#include "Shell/Library/LibraryMenu.h"
#include "Shell/Library/LibraryMine.h"
#include "Shell/Library/LibraryPage.h"
#include "Shell/Library/LibraryPills.h"
#include "Shell/Library/LibraryTools.h"
#include "Shell/Library/LibraryViewSwitch.h"
#include "Shell/Marketplace/Kit/PublishSoon.h"

#include <QBoxLayout>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby::LibraryPageFrame {

// The page must not have a layout yet, since this installs one on it. The returned column belongs
// to the body widget and goes away with the page; the caller only adds to it.
QVBoxLayout *frame(QWidget &page, LibraryHeader *header)
{
    auto *body = new QWidget;
    auto *content = new QVBoxLayout(body);
    content->setContentsMargins(0, 0, 0, 0);
    auto *library = new LibraryPage({ .head = header, .content = body }, &page);
    auto *column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(library);
    return content;
}

// `content` is the caller's own pointer and is updated here. The old widget is hidden at once
// because deleteLater() acts only back in the event loop, and until then it would still show over
// its successor. The delay also lets content replace itself from one of its own handlers. `next`
// must be a different widget from the current content, which is already due for deletion; null
// leaves the body empty.
void replaceContent(QVBoxLayout &body, QWidget *&content, QWidget *next)
{
    if (content) {
        body.removeWidget(content);
        content->hide();
        content->deleteLater();
    }
    content = next;
    if (next)
        body.addWidget(next);
}

void drawHead(QWidget &page, LibraryHeader &header, const Head &head, QString &key, QPointer<QWidget> &viewSwitch)
{
    const Marketplace::Tab tab = head.tab.value();
    const bool showsSwitch = LibraryViews::showsViewSwitch(tab, head.open, head.empty);
    const LibraryViews::HeadSlot slot = LibraryViews::headSlot(tab, head.open, head.empty);
    // The key joins the values that decide how the head looks: with 3 items, the switch shown,
    // nobody needed and the tag on, it reads tab|3|1|slot|0|1, with numbers for tab and slot. A
    // new Head field that should cause a redraw has to join it. The title, section and add control
    // are taken over only when one of these values changes.
    const QString drawn = u"%1|%2|%3|%4|%5|%6"_s.arg(int(tab))
                              .arg(head.count)
                              .arg(showsSwitch)
                              .arg(int(slot))
                              .arg(head.needsYou)
                              .arg(head.exploreSoon);
    if (drawn == key) {
        // The layout can change while the key stays the same, so a switch still alive is told to
        // read it again. The cast gives null when the head holds no switch.
        if (auto *layoutSwitch = qobject_cast<LibraryViewSwitch *>(viewSwitch.data()))
            layoutSwitch->refresh();
        return;
    }
    key = drawn;
    header.setProps({
        .title = head.title,
        // The head makes its tabs again when the tab changes, so a click on a tab is acted on
        // once the click is over, never while its button is still handling it.
        .tab = { head.tab.get,
            [page = &page, choose = head.tab](const Marketplace::Tab &chosen) {
                // The closure holds copies, as `chosen` is a reference that may be gone when the
                // queued call runs. With the page as context, the call is dropped if the page is
                // destroyed first.
                QMetaObject::invokeMethod(
                    page, [choose, chosen] { choose.write(chosen); }, Qt::QueuedConnection);
            } },
        .mineCount = head.count,
        .needsYou = head.needsYou,
        .exploreSoon = head.exploreSoon,
        .trailing =
            [&viewSwitch, showsSwitch, slot, section = head.section, add = head.add](QWidget *) {
                QList<QWidget *> controls;
                // Cleared first, so a head drawn without a switch does not leave the pointer on
                // the previous one. The closure holds this pointer by reference, so it must live
                // as long as the header can call it.
                viewSwitch = nullptr;
                if (showsSwitch) {
                    // The switch is only drawn anew on a change of layout, so it is never taken
                    // away under its own click.
                    auto *layoutSwitch = new LibraryViewSwitch({ .layout = LibraryLayouts::shared().binding(section) });
                    viewSwitch = layoutSwitch;
                    controls.append(layoutSwitch);
                }
                // At most one of the two controls follows the switch. `add` has to be set whenever
                // the slot asks for it, since calling an empty std::function throws.
                if (slot == LibraryViews::HeadSlot::add)
                    controls.append(add());
                else if (slot == LibraryViews::HeadSlot::publish)
                    controls.append(new PublishSoon);
                return controls;
            },
    });
}

ListViews list(List list)
{
    // The tools and pills are made after the controls that refresh them.
    const auto tools = std::make_shared<QPointer<LibraryTools>>();
    const auto pills = std::make_shared<QPointer<LibraryPills>>();
    QList<LibraryMenu::Option> options;
    for (const LibraryViews::Sort sort : LibraryViews::sorts(list.section))
        options.append({ QVariant::fromValue(sort), list.sortTitle(sort) });
    auto *sortMenu = new LibraryMenu({ .label = list.sortLabel,
        .options = std::move(options),
        .selection = { [sort = list.sort] { return QVariant::fromValue(sort.value()); },
            [sort = list.sort, tools](const QVariant &value) {
                // Written before the refresh, because the menus read the selection back through
                // the binding.
                sort.write(value.value<LibraryViews::Sort>());
                if (*tools)
                    for (QWidget *filter : (*tools)->filters())
                        if (auto *menu = qobject_cast<LibraryMenu *>(filter))
                            menu->refresh();
            } } });
    ListViews views;
    views.tools = new LibraryTools({ .prompt = list.prompt, .search = list.search, .filters = { sortMenu } });
    views.pills = new LibraryPills(
        { .pills = {}, .selection = { list.pill.get, [pill = list.pill, pills](const QVariant &value) {
                                         pill.write(value);
                                         if (*pills)
                                             (*pills)->refresh();
                                     } } });
    *tools = views.tools;
    *pills = views.pills;
    auto *items = new QWidget;
    views.items = new QVBoxLayout(items);
    views.items->setContentsMargins(0, 0, 0, 0);
    // Tests whether a spacing was given, not its value, so 0 is applied too.
    if (list.spacing)
        views.items->setSpacing(*list.spacing);
    views.mine = new LibraryMine({ .tools = views.tools, .pills = views.pills, .items = items });
    return views;
}

// The switch has no default, so a compiler that checks enum switches can point out a tone added
// later. The last return covers values outside the enum.
LibraryState::Tone tone(AgentsPage::Tally::Tone tone)
{
    switch (tone) {
    case AgentsPage::Tally::Tone::needsYou:
        return LibraryState::Tone::warn;
    case AgentsPage::Tally::Tone::running:
        return LibraryState::Tone::running;
    case AgentsPage::Tally::Tone::resting:
        return LibraryState::Tone::none;
    }
    return LibraryState::Tone::none;
}

// Does nothing for a null layer. The layer must be a child of the page, as it takes the page's
// rect as its geometry and is raised among its siblings. The size is taken once, so the page calls
// this again when it is resized.
void cover(QWidget &page, QWidget *layer)
{
    if (!layer)
        return;
    layer->setGeometry(page.rect());
    layer->raise();
    layer->show();
}

} // namespace quenby::LibraryPageFrame
