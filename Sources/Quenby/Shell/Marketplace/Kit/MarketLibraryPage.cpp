/*
 * Holds the one content a library tab shows, an empty page or a list, beside the choices that
 * outlast it: the search text and the sort. A changed choice is stored first and then `redraw`,
 * which the derived tab implements, draws from it. Swapping the content clears the pointers into
 * the old list, so the part accessors give null until `makeList` fills them again. The removal
 * dialog is a child of the tab itself, so a swap leaves it standing.
 */
#include "Shell/Marketplace/Kit/MarketLibraryPage.h"

#include "Presentation/DeleteWords.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Library/LibraryPageFrame.h"

#include <QVBoxLayout>

namespace quenby {

namespace {

constexpr int marketLibrarySpacingCards = 16;
constexpr int marketLibrarySpacingList = 14;

} // namespace

MarketLibraryPage::MarketLibraryPage(const QString &identifier, LibraryViews::Section section, QWidget *parent)
    : QWidget(parent)
    , m_section(section)
    , m_sort(LibraryViews::defaultSort(section))
{
    KitIdentity::setIdentifier(*this, identifier);
    m_body = new QVBoxLayout(this);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
}

MarketLibraryPage::~MarketLibraryPage() = default;

void MarketLibraryPage::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Typed in the search field: no card's click is running while its cards change.
    m_searching = true;
    redraw();
    // The flag holds only while this `redraw` runs; a drawing step put off until later would read
    // false from `searching`.
    m_searching = false;
}

void MarketLibraryPage::setSort(LibraryViews::Sort sort)
{
    if (sort == m_sort)
        return;
    m_sort = sort;
    redraw();
}

void MarketLibraryPage::setContent(QWidget *content, Kind kind)
{
    LibraryPageFrame::replaceContent(*m_body, m_content, content);
    m_kind = kind;
    // These parts went with the old content, and `m_list` must go too, as it holds a reference to
    // the old items column.
    m_tools = nullptr;
    m_pills = nullptr;
    m_items = nullptr;
    m_banner = nullptr;
    m_list.reset();
    // A count of items is never -1, so the next `drawPills` fills the new pills even when the
    // counts are the same as before, for example all zero.
    m_countsShown = { -1, -1, -1, -1 };
    forgetItems();
}

void MarketLibraryPage::makeList(List list)
{
    const bool cards = list.items.layout == LibraryViews::Layout::cards;
    const LibraryPageFrame::ListViews views = LibraryPageFrame::list({ .section = m_section,
        .sortLabel = std::move(list.sortLabel),
        .sortTitle = [](LibraryViews::Sort sort) { return LibraryViews::raw(sort); },
        .sort = { [this] { return m_sort; }, [this](const LibraryViews::Sort &sort) { setSort(sort); } },
        .prompt = std::move(list.prompt),
        .search = { [this] { return m_text; }, [this](const QString &text) { setText(text); } },
        .pill = std::move(list.pill),
        .spacing = cards ? marketLibrarySpacingCards : marketLibrarySpacingList });
    // Comes before the assignments below, because `setContent` nulls those same members.
    setContent(views.mine, Kind::list);
    m_tools = views.tools;
    m_pills = views.pills;
    m_items = views.items;
    m_banner = new KitBanner({ .tone = KitTone::bad, .text = QString() });
    KitIdentity::setIdentifier(*m_banner, list.bannerIdentifier);
    m_banner->hide();
    // Added before the items, which `MarketLibraryItems` appends to the same column, so the banner
    // stays above them.
    m_items->addWidget(m_banner);
    list.items.section = m_section;
    m_list = std::make_unique<MarketLibraryItems>(std::move(list.items), *m_items);
}

void MarketLibraryPage::drawBanner(const std::optional<QString> &failure)
{
    // Null until a list is made, so a failure drawn while the empty page shows changes nothing
    // here.
    if (!m_banner)
        return;
    if (!failure) {
        m_banner->hide();
        return;
    }
    if (m_banner->props().text != *failure) {
        KitBanner::Props props = m_banner->props();
        props.text = *failure;
        m_banner->setProps(std::move(props));
    }
    m_banner->show();
}

void MarketLibraryPage::setPills(QList<LibraryPills::Item> pills)
{
    LibraryPills::Props props = m_pills->props();
    props.pills = std::move(pills);
    m_pills->setProps(std::move(props));
}

// While a dialog stands, further calls with a name leave it as it is, so its words stay those of
// the first call. The buttons only call the tab's `cancelRemove` and `confirmRemove`; the dialog
// goes when a later call comes without a name. Its size is left to `coverRemoval`.
void MarketLibraryPage::drawRemoval(
    const std::optional<QString> &name, const QString &noun, const QString &message, const QString &verb)
{
    if (!name) {
        if (m_deleteDialog) {
            m_deleteDialog->hide();
            m_deleteDialog->deleteLater();
        }
        m_deleteDialog = nullptr;
    } else if (!m_deleteDialog) {
        m_deleteDialog = new KitDeleteDialog({ .words = DeleteWords::asking(*name, noun, message, {}, false, verb),
                                                   .working = false,
                                                   .scrim = true,
                                                   .glyph = KitGlyph::trash,
                                                   .cancel = [this] { cancelRemove(); },
                                                   .confirm = [this] { confirmRemove(); } },
            this);
    }
}

void MarketLibraryPage::coverRemoval()
{
    LibraryPageFrame::cover(*this, m_deleteDialog);
}

QWidget *MarketLibraryPage::emptyPage() const
{
    // `m_content` is set for a list as well, so the kind tells whether it is the empty page.
    return m_kind == Kind::empty ? m_content : nullptr;
}

LibraryTable *MarketLibraryPage::table() const
{
    // Even with a list this is null in the cards layout, and in the table layout until the first
    // draw.
    return m_list ? m_list->table() : nullptr;
}

LibraryCardWindow *MarketLibraryPage::grid() const
{
    return m_list ? m_list->grid() : nullptr;
}

LibraryCardWindow *MarketLibraryPage::ownGrid() const
{
    return m_list ? m_list->ownGrid() : nullptr;
}

AddYourOwnRow *MarketLibraryPage::ownRow() const
{
    return m_list ? m_list->ownRow() : nullptr;
}

LibraryRow *MarketLibraryPage::row(const QString &id) const
{
    return m_list ? m_list->row(id) : nullptr;
}

QWidget *MarketLibraryPage::card(const QString &id) const
{
    return m_list ? m_list->card(id) : nullptr;
}

KitDeleteDialog *MarketLibraryPage::deleteDialog() const
{
    return qobject_cast<KitDeleteDialog *>(m_deleteDialog.data());
}

} // namespace quenby
