/*
 * Turns a scene state such as "teams-list" into a drawing, here or through another lane. render()
 * reads the request, has scene() split the state, sets the layout for cards and list, and then
 * draws the profiles page or passes the arguments rebuilt by handedOn() to the teams or
 * marketplace lane. Choices reach the pages through hooks that outlast the call, so they are set
 * before the drawing starts.
 */
#include "Shell/Library/Renders/LibraryViewsRenders.h"

#include "Library/LibraryViews.h"
#include "Library/Marketplace.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Library/LibraryLayouts.h"
#include "Shell/Marketplace/Renders/MarketplaceRenders.h"
#include "Shell/Marketplace/Renders/MarketplaceSamples.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Profiles/ProfilesPage.h"
#include "Shell/Renders/LaunchRender.h"
#include "Shell/Teams/Renders/TeamsRenders.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::LibraryViewsRenders {

namespace {

constexpr QByteArrayView viewsPlan = R"({"plan":"pro","credits":{"left":0.82}})";
// The profiles scenes keep this size whatever the render window says.
constexpr QSizeF viewsWindow { 1440, 900 };
constexpr QStringView viewsOpenProfile = u"backend";

// The scene of each view in the teams lane and in the marketplace lane; the marketplace
// scene is the page name followed by the suffix, or, for an item, the page's own scene.
struct ViewHandOn
{
    QStringView view;
    QStringView teams;
    QStringView marketSuffix;
};

// Each view in `views` needs a row, or handedOn() finds none and render() ends the process. Cards
// and list share a marketplace suffix, as the forced layout tells them apart. The empty suffix of
// item is a signal to ask viewsMarketItem().
const ViewHandOn viewsHandOns[] = {
    { u"cards", u"mine-cards", u"-library" },
    { u"list", u"mine-list", u"-library" },
    { u"explore", u"explore", u"-explore" },
    { u"item", u"page-running", {} },
    { u"empty", u"empty", u"-empty" },
};

// Just skills and connections get here, since handedOn() deals with profiles and teams first; so
// whatever is not skills is connections.
QString viewsMarketItem(const QString &page)
{
    return page == u"skills" ? u"skills-detail"_s : u"connections-detail-signed-in"_s;
}

template<typename Words> bool viewsKnows(const Words &words, const QString &word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// The last return stands for profiles: scene() has already turned away names outside the four
// pages.
LibraryViews::Section viewsSection(const QString &page)
{
    if (page == u"teams")
        return LibraryViews::Section::teams;
    if (page == u"skills")
        return LibraryViews::Section::skills;
    if (page == u"connections")
        return LibraryViews::Section::connections;
    return LibraryViews::Section::profiles;
}

bool viewsDrawProfiles(const LaunchRender::Request &request, const QString &view)
{
    // The empty scene leaves out the profiles alone; the other samples stay in. The model is
    // passed by reference, so it is held here until the shell has returned.
    const std::unique_ptr<PlatformModel> platform = MarketplaceSamples::platform(
        { .linear = true, .frontend = true, .profiles = view != u"empty", .skills = true, .mcps = true });
    if (view == u"explore")
        ProfilesPage::renderTab() = Marketplace::Tab::explore;
    if (view == u"item")
        ProfilesPage::renderOpen() = viewsOpenProfile.toString();
    return LaunchRender::shell(request, AppSection::of(AppSection::Page::profiles), *platform, nullptr,
        QString::fromUtf8(viewsPlan), std::nullopt, viewsWindow, true, {});
}

} // namespace

std::optional<Scene> scene(const QString &state)
{
    const qsizetype hyphen = state.indexOf(u'-');
    // "teams-list" gives teams and list. "teams" and "-cards" leave one piece and name no scene,
    // and "teams-list-x" fails because "list-x" is no view. The size is tested first, so that
    // pieces[1] is read just when it exists.
    QStringList pieces = hyphen < 0 ? QStringList { state } : QStringList { state.left(hyphen), state.mid(hyphen + 1) };
    pieces.removeAll(QString());
    if (pieces.size() != 2 || !viewsKnows(pages, pieces[0]) || !viewsKnows(views, pieces[1]))
        return std::nullopt;
    return Scene { pieces[0], pieces[1] };
}

std::optional<QStringList> handedOn(const QStringList &arguments, const Scene &scene, bool dark)
{
    if (scene.page == u"profiles" || arguments.size() != 3)
        return std::nullopt;
    const auto row = std::find_if(std::begin(viewsHandOns), std::end(viewsHandOns),
        [&scene](const ViewHandOn &each) { return each.view == scene.view; });
    if (row == std::end(viewsHandOns))
        return std::nullopt;
    // For skills and item in the dark look the flag is "--render-launch-", the marketplace lane
    // and "-skills-detail-dark"; for connections and explore in the light look it ends in
    // "-connections-explore-light".
    QString flag;
    if (scene.page == u"teams")
        flag = u"--render-launch-"_s + TeamsRenders::teamsLane + u'-' + row->teams;
    else if (row->marketSuffix.isEmpty())
        flag = u"--render-launch-"_s + MarketplaceRenders::lane + u'-' + viewsMarketItem(scene.page);
    else
        flag = u"--render-launch-"_s + MarketplaceRenders::lane + u'-' + scene.page + row->marketSuffix;
    flag += dark ? u"-dark"_s : u"-light"_s;
    return QStringList { arguments[0], flag, arguments[2] };
}

QString unknownSceneLine(const QString &name)
{
    return u"No library render named "_s + name;
}

void unknown(const LaunchRender::Request &request)
{
    // _exit skips the flushing of streams that a normal exit does, hence the explicit flush after
    // this.
    std::fputs(QString(unknownSceneLine(request.name()) + u'\n').toUtf8().constData(), stderr);
    std::fflush(stderr);
    // Nothing was drawn, so nothing needs tearing down.
    ::_exit(2);
}

bool render(const QStringList &arguments)
{
    const std::optional<LaunchRender::Request> request = LaunchRender::request(arguments, lane.toString());
    if (!request)
        return false;
    const std::optional<Scene> asked = scene(request->state);
    if (!asked)
        unknown(*request);
    // Skills and connections hand cards and list on as one scene: the layout is the only
    // difference, so it is forced before anything is made.
    if (asked->view == u"cards")
        LibraryLayouts::render().insert(viewsSection(asked->page), LibraryViews::Layout::cards);
    else if (asked->view == u"list")
        LibraryLayouts::render().insert(viewsSection(asked->page), LibraryViews::Layout::list);

    if (asked->page == u"profiles")
        return viewsDrawProfiles(*request, asked->view);
    // None comes back too when there are not exactly three arguments, and that ends the process
    // like an unknown scene. Profiles has returned by now, so it cannot be the cause.
    const std::optional<QStringList> rebuilt = handedOn(arguments, *asked, request->dark);
    if (!rebuilt)
        unknown(*request);
    if (asked->page == u"teams")
        return TeamsRenders::render(*rebuilt);
    return MarketplaceRenders::render(*rebuilt);
}

} // namespace quenby::LibraryViewsRenders
