/*
 * Runs the common life of a storefront page: which tab and item it shows, when its head and
 * content are drawn, and how requests waiting on the platform model are served. Navigation changes
 * the tab or item first and then calls redraw, which draws the head, replaces the content if its
 * key changed, and publishes the crumb while the page is visible. The subclass supplies the items
 * and widgets through the hooks, so state must be settled before a redraw.
 */
#include "Shell/Marketplace/Kit/MarketplacePage.h"

#include "Presentation/ShellCrumb.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Library/LibraryHeader.h"
#include "Shell/Library/LibraryLayouts.h"
#include "Shell/Library/LibraryPageFrame.h"
#include "Shell/Marketplace/Renders/MarketplaceSources.h"
#include "Shell/Marketplace/Store/MarketplaceMemory.h"
#include "Shell/Models/LibraryRequest.h"
#include "Shell/Models/PlatformModel.h"

#include <QBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

// Nothing is drawn here, because the head and content come from pure virtual hooks that cannot be
// reached until the subclass is being constructed.
MarketplacePage::MarketplacePage(PlatformModel &platform, Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_platform(&platform)
    , m_kind(std::move(kind))
{
    KitIdentity::setIdentifier(*this, m_kind.identifier);
    m_header = new LibraryHeader({ .title = m_kind.title });
    m_body = LibraryPageFrame::frame(*this, m_header);

    // A layout change of another section is ignored. For this section the content is rebuilt only
    // while the library shows, since neither the item key nor the Explore key contains the layout.
    connect(&LibraryLayouts::shared(), &LibraryLayouts::changed, this, [this](LibraryViews::Section section) {
        if (section == m_kind.section)
            redraw();
    });
    // A hidden page leaves the focus on the model, and showEvent picks it up later. The request
    // below works the same way.
    connect(m_platform, &PlatformModel::libraryFocusChanged, this, [this] {
        if (isVisible())
            serveFocus();
    });
    connect(m_platform, &PlatformModel::libraryRequestChanged, this, [this] {
        if (isVisible())
            serveRequest();
    });
}

MarketplacePage::~MarketplacePage() = default;

Marketplace::Tab MarketplacePage::openingTab(const QString &memory, qsizetype held)
{
    if (const std::optional<Marketplace::Tab> seeded = MarketplaceSources::seed().tab)
        return *seeded;
    const QMap<QString, Marketplace::Tab> &remembered = MarketplaceMemory::tabs();
    const auto kept = remembered.constFind(memory);
    return Marketplace::openingTab(
        held, kept == remembered.cend() ? std::nullopt : std::optional<Marketplace::Tab>(*kept));
}

// ---- Navigation ----------------------------------------------------------------------------------

void MarketplacePage::chooseTab(Marketplace::Tab tab)
{
    MarketplaceMemory::tabs().insert(m_kind.memory, tab);
    m_tab = tab;
    // The item must close before the redraw, since an open item takes precedence over the tab in
    // the content key.
    closeItem();
    redraw();
}

// Leaves the open item alone. While one is open, its page stays as the content and only the head
// and crumb follow the new tab.
void MarketplacePage::showTab(Marketplace::Tab tab)
{
    m_tab = tab;
    redraw();
}

void MarketplacePage::back()
{
    closeItem();
    redraw();
}

void MarketplacePage::openLibrary(const QString &id)
{
    placeLibraryItem(id);
    redraw();
}

void MarketplacePage::doneAdding(const std::optional<QString> &id)
{
    if (id)
        openLibrary(*id);
}

// ---- Showing -------------------------------------------------------------------------------------

void MarketplacePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    publishCrumb();
    // Focus goes before the request. When both wait, an Explore request closes the item the focus
    // has just placed, and the page ends on Explore.
    serveFocus();
    serveRequest();
    refreshOnShowing();
}

void MarketplacePage::serveFocus()
{
    const std::optional<QString> focus = m_platform->libraryFocus();
    if (!focus)
        return;
    placeLibraryItem(*focus);
    // If clearing the focus signals a change, the nested call finds nothing and returns.
    m_platform->setLibraryFocus(std::nullopt);
    redraw();
}

void MarketplacePage::serveRequest()
{
    const std::optional<LibraryRequest> request = m_platform->libraryRequest();
    if (!request)
        return;
    // Taken back first, so whatever the request starts cannot see it again.
    m_platform->setLibraryRequest(std::nullopt);
    if (request->isExplore()) {
        closeItem();
        // Set directly rather than through chooseTab, so a request from elsewhere does not replace
        // the remembered tab.
        m_tab = Marketplace::Tab::explore;
        redraw();
        return;
    }
    serveOwn(*request);
}

void MarketplacePage::refreshOnShowing()
{
    // The pointers are parameters, not captures: the closure is gone once this statement ends,
    // while a coroutine keeps its parameters across each suspension. The steps run one after
    // another, and sign-ins are read last, only for a kind that asks for them.
    QCoro::Task<void> refreshing
        = [](QPointer<MarketplacePage> self, QPointer<PlatformModel> platform, bool signIns) -> QCoro::Task<void> {
        if (!self || !platform)
            co_return;
        co_await platform->refresh();
        // The work ends with the page: nothing more is asked once it has gone.
        if (!self || !platform)
            co_return;
        co_await platform->loadOwnSettings();
        if (!signIns || !self || !platform)
            co_return;
        co_await platform->readSignIns();
    }(QPointer<MarketplacePage>(this), QPointer<PlatformModel>(m_platform), m_kind.readsSignIns);
}

// ---- Drawing -------------------------------------------------------------------------------------

void MarketplacePage::redraw()
{
    drawHead();
    drawContent();
    if (isVisible())
        publishCrumb();
}

void MarketplacePage::publishCrumb()
{
    // The crumb only announces a real change, so this may run on every redraw.
    publish(Marketplace::crumb(m_kind.title, m_tab, itemTitle()));
}

void MarketplacePage::drawHead()
{
    const qsizetype count = held();
    LibraryPageFrame::drawHead(*this, *m_header,
        { .title = m_kind.title,
            .section = m_kind.section,
            .tab = { [this] { return m_tab; }, [this](const Marketplace::Tab &tab) { chooseTab(tab); } },
            .open = itemIdentity().has_value(),
            .empty = count == 0,
            .count = int(count),
            .needsYou = needsYou(),
            .exploreSoon = false,
            .add = [this] { return makeAddMenu(); } },
        m_headKey, m_switch);
}

// Names what the content shows, with the open item first, then Explore, then the library with its
// layout. An item "a" gives "item|a" on either tab, and a layout whose number is 1 gives
// "library|1". The key is never empty, so clearing the stored one forces a rebuild.
QString MarketplacePage::contentKey() const
{
    if (const std::optional<QString> identity = itemIdentity())
        return u"item|"_s + *identity;
    if (m_tab == Marketplace::Tab::explore)
        return u"explore"_s;
    return u"library|"_s + QString::number(int(LibraryLayouts::shared().layout(m_kind.section)));
}

void MarketplacePage::drawContent()
{
    const QString key = contentKey();
    if (key == m_contentKey && m_content)
        return;
    m_contentKey = key;
    LibraryPageFrame::replaceContent(*m_body, m_content, makeContent());
    ++m_contentsMade;
}

} // namespace quenby
