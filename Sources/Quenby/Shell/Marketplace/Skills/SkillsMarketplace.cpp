#include "Shell/Marketplace/Skills/SkillsMarketplace.h"

#include "Library/SkillCatalog.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Kit/KitBinding.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Library/LibraryAddLabel.h"
#include "Shell/Library/LibraryLayouts.h"
#include "Shell/Marketplace/Kit/LibraryAddMenu.h"
#include "Shell/Marketplace/Kit/MarketplaceCrumb.h"
#include "Shell/Marketplace/Renders/MarketplaceSources.h"
#include "Shell/Marketplace/Skills/SkillItemPage.h"
#include "Shell/Marketplace/Skills/SkillsLibrary.h"
#include "Shell/Marketplace/Store/MarketStore.h"
#include "Shell/Marketplace/Store/MarketplaceMemory.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/SkillSheet/Renders/SkillCatalogRenders.h"
#include "Shell/SkillSheet/SkillCatalogBrowser.h"

#include <QMetaObject>
#include <QResizeEvent>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using SkillsSection = LibraryViews::Section;

// A seeded skill opens as a library id on the library tab, whatever the library holds; on any
// other tab it opens the skill of that name on the sample shelf the renders keep, as a catalog
// skill under Design. None when the shelf has no skill of that name.
std::optional<SkillsMarketplace::Item> openingSkillsItem()
{
    const MarketplaceSources::Seed &seed = MarketplaceSources::seed();
    if (!seed.skill)
        return std::nullopt;
    if (seed.tab == Marketplace::Tab::library)
        return SkillsMarketplace::Item::library(*seed.skill);
    for (const CatalogSkill &skill : SkillCatalogRenders::shelf()) {
        if (skill.name == *seed.skill)
            return SkillsMarketplace::Item::catalog(skill, u"Design"_s);
    }
    return std::nullopt;
}

// The edit sheet's ground: the item page lays it over itself and sizes it, and the sheet's
// layer, which follows its host only while shown, is kept to its size here.
class SkillEditGround final : public QWidget
{
public:
    SkillEditGround() { KitIdentity::setIdentifier(*this, u"skill-edit-sheet"_s); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        fit();
    }
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        fit();
    }

private:
    void fit()
    {
        for (AgentsSheetHost *layer : findChildren<AgentsSheetHost *>(Qt::FindDirectChildrenOnly))
            layer->setGeometry(rect());
    }
};

} // namespace

QString SkillsMarketplace::AddingMode::identity() const
{
    switch (mode) {
    case Mode::recommended:
        return u"recommended"_s;
    case Mode::all:
        return u"all"_s;
    case Mode::write:
        return u"write"_s;
    case Mode::upload:
        return u"upload"_s;
    }
    Q_UNREACHABLE();
    return {};
}

SkillsMarketplace::SkillsMarketplace(PlatformModel &platform, Services services, QWidget *parent)
    // The sidebar row that opens the page is "shell-skills"; one name for both would make a
    // search by identifier find either.
    : MarketplacePage(platform,
        { .identifier = u"skills-page"_s,
            .title = QString(title),
            .section = SkillsSection::skills,
            .memory = QString(MarketplaceMemory::skills),
            .readsSignIns = false },
        parent)
    , m_services(std::move(services))
{
    if (!m_services.chooser) {
        const QPointer<SkillsMarketplace> self(this);
        m_services.chooser
            = SkillFolders::dialogChooser([self]() -> QWidget * { return self ? self->window() : nullptr; });
    }
    m_tab = openingTab(QString(MarketplaceMemory::skills), platform.skills().size());
    m_item = openingSkillsItem();

    // What the head shows: the count, and whether the library is empty.
    connect(&platform, &PlatformModel::skillsChanged, this, [this] { redraw(); });
    redraw();
}

SkillsMarketplace::~SkillsMarketplace() = default;

// ---- Sources -------------------------------------------------------------------------------------

SkillCatalogLoader SkillsMarketplace::loader(PlatformModel &platform)
{
    if (const std::optional<SkillCatalogLoader> &set = MarketplaceSources::skills())
        return *set;
    return platform.market().skills(SkillCatalogLoader::live(platform));
}

QCoro::Task<void> SkillsMarketplace::readAhead(PlatformModel &platform)
{
    // The loader is made before the first suspension, while the model is surely there.
    QCoro::Task<std::optional<SkillsExplore::Front>> reading = SkillsExplore::front(platform, loader(platform));
    co_await std::move(reading);
}

AddSkillSheet::BrowserFactory SkillsMarketplace::browserFactory()
{
    return AddSkillSheet::catalogBrowser();
}

QString SkillsMarketplace::githubSeed()
{
    return SkillCatalog::githubHost() + u'/';
}

// ---- Navigation ----------------------------------------------------------------------------------

std::optional<SkillsMarketplace::Mode> SkillsMarketplace::adding() const
{
    if (!m_sheet || !m_adding)
        return std::nullopt;
    return m_adding->mode;
}

std::optional<QString> SkillsMarketplace::itemTitle() const
{
    if (!m_item)
        return std::nullopt;
    return m_item->title();
}

void SkillsMarketplace::open(Item item)
{
    m_item = std::move(item);
    redraw();
}

void SkillsMarketplace::closeItem()
{
    m_item.reset();
}

void SkillsMarketplace::placeLibraryItem(const QString &id)
{
    m_tab = Marketplace::Tab::library;
    m_item = Item::library(id);
}

std::optional<QString> SkillsMarketplace::itemIdentity() const
{
    return m_item ? std::optional(m_item->identity()) : std::nullopt;
}

void SkillsMarketplace::addOwn(const LibraryViews::OwnWay &way)
{
    if (way.id == u"github"_s) {
        m_searchSeed = githubSeed();
        m_item.reset();
        m_tab = Marketplace::Tab::explore;
        // Explore takes its seed when it is made: an Explore already shown starts again.
        forgetContent();
        redraw();
        return;
    }
    startAdding(way.id == u"upload"_s ? Mode::upload : Mode::write);
}

AddSkillSheet::Props SkillsMarketplace::sheetProps(Mode mode) const
{
    // The sheet reads the catalog live, past the store's cache: what it adds must be current.
    return { .platform = &platform(),
        .editing = std::nullopt,
        .done = {},
        .catalog = SkillCatalogLoader::live(platform()),
        .mode = mode,
        .browser = browserFactory(),
        .chooser = m_services.chooser };
}

void SkillsMarketplace::startAdding(Mode mode)
{
    if (m_sheet)
        return;
    const QPointer<SkillsMarketplace> self(this);
    const quint64 showing = ++m_sheetsShown;
    AddSkillSheet::Props props = sheetProps(mode);
    // The sheet takes its own layer away before it answers. A save that ends after its sheet
    // was cancelled still answers, perhaps once another sheet is up (which stays) or once the
    // page has gone.
    props.done = [self, showing](std::optional<QString> id) {
        if (!self)
            return;
        if (self->m_sheetsShown == showing) {
            self->m_sheet.clear();
            self->m_adding.reset();
        }
        self->doneAdding(id);
    };
    m_adding = AddingMode { mode };
    m_sheet = AddSkillSheet::present(*this, std::move(props));
}

void SkillsMarketplace::serveOwn(const LibraryRequest &request)
{
    addOwn(*request.own);
}

// ---- Drawing -------------------------------------------------------------------------------------

void SkillsMarketplace::publish(ShellCrumb crumb)
{
    MarketplaceCrumb::shared().setSkills(std::move(crumb));
}

qsizetype SkillsMarketplace::held() const
{
    return platform().skills().size();
}

QWidget *SkillsMarketplace::makeAddMenu()
{
    // A choice redraws the head, which deletes the menu it was made in: it is acted on once
    // the menu's own handling is over.
    const QPointer<SkillsMarketplace> self(this);
    const auto later = [self](std::function<void(SkillsMarketplace &)> act) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, act = std::move(act)] {
                if (self)
                    act(*self);
            },
            Qt::QueuedConnection);
    };
    return LibraryAddMenu::make({ .section = SkillsSection::skills,
        .noun = QString(noun),
        .explore = [later] { later([](SkillsMarketplace &page) { page.showTab(Marketplace::Tab::explore); }); },
        .own
        = [later](const LibraryViews::OwnWay &way) { later([way](SkillsMarketplace &page) { page.addOwn(way); }); } });
}

QWidget *SkillsMarketplace::makeContent()
{
    PlatformModel &platform = this->platform();
    const QPointer<SkillsMarketplace> self(this);
    if (m_item) {
        SkillFolders::Chooser chooser = m_services.chooser;
        const QPointer<PlatformModel> model(&platform);
        return new SkillItemPage({ .platform = model,
            .loader = loader(platform),
            .item = *m_item,
            .tab = m_tab,
            .back =
                [self] {
                    if (self)
                        self->back();
                },
            .openLibrary =
                [self](const QString &id) {
                    if (self)
                        self->openLibrary(id);
                },
            .editSheet
            = [model, chooser](const SkillItemPage::Editing &editing, std::function<void()> done) -> QWidget * {
                if (!model)
                    return nullptr;
                auto *ground = new SkillEditGround;
                AddSkillSheet::present(*ground,
                    { .platform = model.data(),
                        .editing = EditedSkill { editing.id, editing.draft },
                        .done =
                            [done = std::move(done)](const std::optional<QString> &) {
                                if (done)
                                    done();
                            },
                        .catalog = SkillCatalogLoader::live(*model),
                        .mode = Mode::write,
                        .browser = browserFactory(),
                        .chooser = chooser });
                return ground;
            } });
    }
    if (m_tab == Marketplace::Tab::explore) {
        return new SkillsExplore(
            platform, loader(platform), m_searchSeed,
            [self](const Item &item) {
                if (self)
                    self->open(item);
            },
            m_services.explore);
    }
    return new SkillsLibrary({ .platform = &platform,
        .loader = loader(platform),
        .layout = LibraryLayouts::shared().layout(SkillsSection::skills),
        .open =
            [self](const QString &id) {
                if (self)
                    self->open(Item::library(id));
            },
        .explore =
            [self] {
                if (self)
                    self->showTab(Marketplace::Tab::explore);
            },
        .own =
            [self](const LibraryViews::OwnWay &way) {
                if (self)
                    self->addOwn(way);
            } });
}

} // namespace quenby
