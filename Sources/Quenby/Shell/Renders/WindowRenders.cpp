/*
 * Turns one command-line request into a PNG of a named scene. render() reads the request and
 * sceneOf() splits the scene's name into a kind, a plan and perhaps a person. The search and title
 * bar scenes are drawn as whole windows by LaunchRender::shell, the latter then cut down by
 * crop(); an unknown name gets the placeholder. The remaining scenes go through piece(), which
 * puts the account into its sample state before it makes the widgets, and returns them in a Piece
 * with the models and shells they depend on. That Piece has to live until LaunchRender::write has
 * drawn its view.
 */
#include "Shell/Renders/WindowRenders.h"

#include "Account/AccountProfileView.h"
#include "Account/LarkwellAccount.h"
#include "AgentWorkspace.h"
#include "Agentd/ThisMacStatus.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/MonoLabel.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/ProfileFooter.h"
#include "Shell/Renders/LaunchRender.h"
#include "Shell/Sheets/CreditsBanner.h"
#include "Shell/ShellGround.h"
#include "Shell/ShellSidebar.h"
#include "Shell/ThisMac/Renders/ThisMacSamples.h"

#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby::WindowRenders {

namespace {

// Handed to LaunchRender::write for the pieces; the whole-window scenes do not use it.
constexpr std::chrono::milliseconds windowPieceSettle { 600 };
constexpr int windowPiecePadding = 16;
constexpr int windowFooterWidth = 210;
constexpr int windowBannerWidth = 620;
// The pop-over takes this as it is while the menu inside takes it cast to int, so keep it whole:
// 216.5 would leave the menu half a point narrower than its frame.
constexpr qreal windowMenuWidth = 216;
constexpr QSize windowSidebarSize { 232, 640 };
constexpr int windowSidebarSpacing = 16;
constexpr int windowSidebarLabelGap = 8;

// The monthly entries share their renewal and their two tails; only the head differs.
constexpr QStringView windowMonthlyDate = u"2026-11-01T15:00:00.000Z";
// Opens with the quote that ends the renewal date and closes three objects: the pack, the credits
// and the plan.
constexpr QStringView windowTailPlenty = u"\",\"kind\":\"monthly\",\"low\":false,\"pack\":{\"cents\":1000}}}";
constexpr QStringView windowTailLow = u"\",\"kind\":\"monthly\",\"low\":true,\"pack\":{\"cents\":1000}}}";

// windowMonthly(u"pro", u"0.64", windowTailPlenty) gives a "pro" plan whose credits hold
// "left":0.64 and "low":false. `left` is pasted in without quotes, so it must be the text of a
// valid JSON number. Nothing is escaped, so `plan` must not contain quotes or backslashes.
QString windowMonthly(QStringView plan, QStringView left, QStringView tail)
{
    return u"{\"plan\":\""_s + plan + u"\",\"status\":\"active\",\"credits\":{\"left\":"_s + left
        + u",\"renewsAt\":\""_s + windowMonthlyDate + tail;
}

// A footer, banner or menu on the window's ground, with room around it.
std::unique_ptr<QWidget> windowOnGround(QWidget *content)
{
    auto ground = std::make_unique<ShellGround>();
    auto *column = new QVBoxLayout(ground.get());
    column->setContentsMargins(windowPiecePadding, windowPiecePadding, windowPiecePadding, windowPiecePadding);
    column->setSpacing(0);
    // A pop-over's shadow band lies outside its frame: it hangs into the room around it, as
    // it does over the window, instead of taking the frame's own width.
    KitOutsetItem::add(*column, content, 0, Qt::AlignLeft | Qt::AlignTop);
    return ground;
}

// The one-point line around each sidebar of the sidebar scene, drawn over it.
class WindowSidebarOutline final : public QWidget
{
public:
    explicit WindowSidebarOutline(QWidget *parent)
        : QWidget(parent)
    {
        // The outline lies over the whole sidebar and would otherwise take the pointer events
        // meant for it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        KitShape::strokeInside(painter, rect(), 0, WorkspaceTheme::line());
    }
    // Handles being given a parent and being shown; WindowSidebarFrame::resizeEvent() follows the
    // later changes of size. The event still goes on to QWidget, without which the outline would
    // not even be painted.
    bool event(QEvent *event) override
    {
        // It covers its parent whatever size the parent takes.
        if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
            setGeometry(parentWidget() ? parentWidget()->rect() : QRect());
        return QWidget::event(event);
    }
};

// Holds one sidebar at a fixed size, since the scenes have no window to size it. The frame becomes
// the sidebar's parent and so deletes it.
class WindowSidebarFrame final : public QWidget
{
public:
    WindowSidebarFrame(ShellSidebar *sidebar, bool outlined)
    {
        // Comes first because the geometry below is read from rect(), which is 232 by 640 from
        // here on.
        setFixedSize(windowSidebarSize);
        sidebar->setParent(this);
        sidebar->setGeometry(rect());
        if (outlined) {
            // A sibling of the sidebar and not its child, raised so that it is painted last and
            // the sidebar's own fill cannot cover the line.
            m_outline = new WindowSidebarOutline(this);
            m_outline->setGeometry(rect());
            m_outline->raise();
        }
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // Direct children are the sidebar and the outline. Searching deeper would stretch the
        // sidebar's inner widgets over the whole frame too.
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->setGeometry(rect());
        if (m_outline)
            m_outline->raise();
    }

private:
    // Owned by the frame as its child; null when the frame was made without an outline.
    WindowSidebarOutline *m_outline = nullptr;
};

// `plan` may be a key of plans() or raw plan JSON. Call it before making the widgets that show the
// account, as piece() does.
void windowSignIn(LarkwellAccount &account, const QString &plan)
{
    account.showRenderSample(sampleName.toString(), sampleEmail.toString(), planText(plan));
}

// Returned without a parent, for windowOnGround() to place. The footer is given plain pointers, so
// the account and the workspace must outlive it.
QWidget *windowFooter(LarkwellAccount &account, AgentWorkspace &workspace)
{
    auto *footer = new ProfileFooter({ .account = &account,
        .workspace = &workspace,
        .now = std::nullopt,
        .showsCredits = true,
        .selected = false,
        .anchorsPanel = true });
    footer->setFixedWidth(windowFooterWidth);
    return footer;
}

// Also without a parent until a WindowSidebarFrame adopts it. It is given a pointer to `shell`,
// which therefore has to be destroyed after it.
ShellSidebar *windowSidebar(AppShell &shell, LarkwellAccount &account)
{
    return new ShellSidebar({ .shell = &shell, .account = &account, .updates = nullptr, .floating = false });
}

} // namespace

// "low" is written out for each entry and not worked out from "left", so change the two together:
// 0.15, 0.12 and 0 are low here, 0.64 and 0.4 are not. The "free" plan has no "credits" member at
// all, unlike the trials, which have credits but a null renewal.
const QMap<QString, QString> &plans()
{
    static const QMap<QString, QString> table {
        { u"plenty"_s, windowMonthly(u"pro", u"0.64", windowTailPlenty) },
        { u"low"_s, windowMonthly(u"pro", u"0.15", windowTailLow) },
        { u"out"_s, windowMonthly(u"pro", u"0", windowTailLow) },
        { u"out-max"_s, windowMonthly(u"max", u"0", windowTailLow) },
        { u"low-max"_s, windowMonthly(u"max", u"0.15", windowTailLow) },
        { u"trial"_s,
            u"{\"plan\":\"free\",\"status\":null,\"credits\":{\"left\":0.4,\"renewsAt\":null,\"kind\":\"trial\","
            u"\"low\":false,\"pack\":null}}"_s },
        { u"trial-out"_s,
            u"{\"plan\":\"free\",\"status\":null,\"credits\":{\"left\":0,\"renewsAt\":null,\"kind\":\"trial\","
            u"\"low\":true,\"pack\":null}}"_s },
        { u"trial-low"_s,
            u"{\"plan\":\"free\",\"status\":null,\"credits\":{\"left\":0.12,\"renewsAt\":null,\"kind\":\"trial\","
            u"\"low\":true,\"pack\":null}}"_s },
        { u"free"_s, u"{\"plan\":\"free\",\"status\":null}"_s },
    };
    return table;
}

QByteArray planText(const QString &keyOrText)
{
    // The text doubles as the default of the lookup: "low" finds its entry, while a string
    // starting with a brace comes back unchanged.
    return plans().value(keyOrText, keyOrText).toUtf8();
}

std::optional<Person> person(const QString &who)
{
    // Made-up people whose lengths the footer is checked against: a plain three-word name; a
    // long one of four words with accented letters (41 characters, 43 bytes) and a longer
    // address; no name at all and a 43-character address.
    static const QMap<QString, Person> people {
        { u"mid"_s, { u"Ensel Marena Quillo"_s, sampleEmail.toString() } },
        { u"long"_s, { u"Maximilian Br\u00f6nnimann Ostrander-F\u00fcrstenau"_s, u"ensel.quill@example.com"_s } },
        { u"email"_s, { std::nullopt, u"maximiliane.ostrander.furstenau@example.com"_s } },
    };
    // An unknown name gives none, which sceneOf() turns into the placeholder.
    const auto found = people.constFind(who);
    if (found == people.cend())
        return std::nullopt;
    return *found;
}

// Order matters: a named meter also begins with "meter-", so it has to be tried before the plain
// one. "meter-plenty-name-mid" loses its first six characters and splits into the plan "plenty"
// and the person "mid".
SceneChoice sceneOf(const QString &state)
{
    const QString meter = u"meter-"_s;
    if (state.startsWith(meter) && state.contains(u"-name-"_s)) {
        const QStringList parts = state.mid(meter.size()).split(u"-name-"_s);
        // A second "-name-" gives three parts, and "meter-name-mid" just one, as the prefix has
        // taken the hyphen the separator needs. Both end as the placeholder.
        if (parts.size() == 2) {
            if (std::optional<Person> who = person(parts.at(1)))
                return { Scene::namedMeter, parts.at(0), std::move(who) };
        }
        // Returns here instead of falling through, or an unknown person would become a plain meter
        // with a plan such as "low-name-someone".
        return {};
    }
    // The rest is taken as it stands, so raw plan JSON works here as well as a key.
    if (state.startsWith(meter))
        return { Scene::meter, state.mid(meter.size()), std::nullopt };
    // Banners are matched whole, unlike meters and menus: "banner-low-max" gives the plan
    // "low-max", but "banner-out" is the placeholder although "out" is a plan key.
    for (const QStringView banner : { u"banner-low", u"banner-low-max", u"banner-trial-low" }) {
        if (state == banner)
            return { Scene::banner, state.mid(int(u"banner-"_s.size())), std::nullopt };
    }
    if (state.startsWith(u"menu-"_s))
        return { Scene::menu, state.mid(int(u"menu-"_s.size())), std::nullopt };
    // Names matched whole, each with its plan. render() looks up "plenty" itself for the search
    // and title bar scenes, so changing those two plans here does not change their pictures.
    const struct
    {
        QStringView name;
        Scene scene;
        QStringView plan;
    } exact[] = {
        { u"before-platform", Scene::beforePlatform, u"trial" },
        { u"search", Scene::search, u"plenty" },
        { u"titlebar", Scene::titlebar, u"plenty" },
        { u"sidebar", Scene::sidebar, u"plenty" },
    };
    for (const auto &row : exact) {
        if (state == row.name)
            return { row.scene, row.plan.toString(), std::nullopt };
    }
    return {};
}

std::unique_ptr<ThisMacModel> seededThisMac()
{
    // The default seed is the hidden page with nothing found: only the computer's name shows.
    return ThisMacSamples::seed(ThisMacSamples::Seed { .status = ThisMacStatus::hidden() });
}

// Defined here because the header only declares the owned types, and a unique_ptr needs the
// complete type to delete its object. Declaring the destructor also suppresses the implicit move,
// hence the explicit move constructor.
Piece::Piece() = default;
Piece::Piece(Piece &&) noexcept = default;
Piece::~Piece()
{
    // The view watches the shells and models: it goes before them.
    view.reset();
    // The shells were given plain pointers to the platform and This Computer models. Those members
    // go after this body, in reverse order of declaration. On a moved-from Piece both steps do
    // nothing.
    shells.clear();
}

// Each scene signs the account in first, then makes models, shells and widgets in that order,
// since each is handed pointers to the ones before. Scenes that give none leave the account
// untouched.
std::optional<Piece> piece(const QString &state, AgentWorkspace &workspace, LarkwellAccount &account)
{
    const SceneChoice choice = sceneOf(state);
    Piece made;
    switch (choice.scene) {
    case Scene::search:
    case Scene::titlebar:
    case Scene::placeholder:
        return std::nullopt;
    case Scene::namedMeter:
        // sceneOf() sets a person for each named meter, so the dereference holds. The name itself
        // may be absent, as it is for "email".
        account.showRenderSample(choice.person->name, choice.person->email, planText(*choice.plan));
        made.view = windowOnGround(windowFooter(account, workspace));
        return made;
    case Scene::meter:
        windowSignIn(account, *choice.plan);
        made.view = windowOnGround(windowFooter(account, workspace));
        return made;
    case Scene::banner: {
        windowSignIn(account, *choice.plan);
        auto *banner = new CreditsBanner(CreditsBanner::Props { .account = &account, .now = std::nullopt });
        banner->setFixedWidth(windowBannerWidth);
        made.view = windowOnGround(banner);
        return made;
    }
    case Scene::menu: {
        windowSignIn(account, *choice.plan);
        auto *menu = new AccountProfileView(account, [] {});
        // Its height follows its width, which a box layout does not ask of a pop-over's
        // content; the window's pop-over layer sizes it so, and so does the picture.
        menu->setFixedSize(int(windowMenuWidth), menu->heightForWidth(int(windowMenuWidth)));
        // The pop-over's rounded body is the menu's ground: a square fill of its own would hide
        // the corners.
        menu->setAutoFillBackground(false);
        made.view = windowOnGround(new KitPopover({ .width = windowMenuWidth, .padding = 0, .dialog = false }, menu));
        return made;
    }
    case Scene::beforePlatform: {
        // No outline and no padding here: a single sidebar stands at the top left of the ground.
        windowSignIn(account, *choice.plan);
        // A platform model that has heard nothing yet: its support is absent.
        made.platform = std::make_unique<PlatformModel>();
        made.thisMacs.push_back(seededThisMac());
        made.shells.push_back(std::make_unique<AppShell>(workspace,
            AppShell::Services {
                .platform = made.platform.get(), .thisMac = made.thisMacs.back().get(), .remembersSidebar = false }));
        auto *frame = new WindowSidebarFrame(windowSidebar(*made.shells.back(), account), false);
        made.view = std::make_unique<ShellGround>();
        KitLayout::Column({ KitLayout::Aligned { frame, Qt::AlignLeft | Qt::AlignTop } }).attachTo(made.view.get());
        return made;
    }
    case Scene::sidebar: {
        windowSignIn(account, *choice.plan);
        // One platform model serves all five shells, while each shell gets a This Computer model
        // of its own, in its own state.
        made.platform = PlatformSamples::model(std::nullopt);
        made.view = std::make_unique<ShellGround>();
        auto *row = new QHBoxLayout;
        row->setSpacing(windowSidebarSpacing);
        // The vectors may reallocate as they grow, but that moves the unique_ptrs and not the
        // objects, so pointers already handed to earlier shells and sidebars stay valid.
        for (const SidebarState &sample : sidebarStates) {
            made.thisMacs.push_back(ThisMacSamples::model(sample.word.toString()));
            made.shells.push_back(std::make_unique<AppShell>(workspace,
                AppShell::Services { .platform = made.platform.get(),
                    .thisMac = made.thisMacs.back().get(),
                    .remembersSidebar = false }));
            auto *label = new MonoLabel({ .text = sample.label.toString(), .color = WorkspaceTheme::Token::text3 });
            auto *frame = new WindowSidebarFrame(windowSidebar(*made.shells.back(), account), true);
            auto *column = new QVBoxLayout;
            column->setSpacing(windowSidebarLabelGap);
            column->addWidget(label, 0, Qt::AlignLeft);
            column->addWidget(frame, 0, Qt::AlignLeft);
            // Takes up spare height below the frame, keeping the label and its sidebar together at
            // the top.
            column->addStretch();
            row->addLayout(column);
        }
        // With labels no wider than their sidebars, the row takes 5 × 232 plus 4 gaps of 16, which
        // is 1224 points, and 1256 with the padding on both sides.
        auto *outer = new QVBoxLayout(made.view.get());
        outer->setContentsMargins(windowPiecePadding, windowPiecePadding, windowPiecePadding, windowPiecePadding);
        outer->addLayout(row);
        return made;
    }
    }
    // No listed scene gets here, as each case returns; a scene added to the enum without a case
    // would.
    return std::nullopt;
}

bool crop(const LaunchRender::Request &request, qreal height)
{
    const QString path = request.output.toLocalFile();
    QImageReader reader(path, "PNG");
    QImage picture = reader.read();
    if (picture.isNull())
        return false;
    // The pixels each point took: the writer's ratio over the window it drew.
    const qreal scale = picture.height() / LaunchRender::window().height();
    // At two pixels a point, the title bar's 48 points are 96 rows.
    const int rows = int(std::lround(height * scale));
    // QImage::copy() does not fail on a rectangle larger than the image but fills the excess with
    // blank pixels, so a strip that is too tall has to be refused here.
    if (rows <= 0 || rows > picture.height())
        return false;
    const QImage strip = picture.copy(0, 0, picture.width(), rows);
    const std::optional<QByteArray> png = LaunchRender::encode(strip);
    if (!png)
        return false;
    // save() answers with a value when it fails, so an empty result is success. It writes over the
    // file read above.
    return !LaunchRender::save(*png, path).has_value();
}

bool render(const QStringList &arguments)
{
    const std::optional<LaunchRender::Request> request = LaunchRender::request(arguments, lane.toString());
    if (!request)
        return false;
    const SceneChoice choice = sceneOf(request->state);
    LarkwellAccount &account = LarkwellAccount::shared();

    if (choice.scene == Scene::placeholder)
        return LaunchRender::placeholder(*request, owner.toString());

    if (choice.scene == Scene::search || choice.scene == Scene::titlebar) {
        // Held in a local because the shells drawn below take it by reference.
        const std::unique_ptr<PlatformModel> platform = PlatformSamples::model(std::nullopt);
        const QString plan = plans().value(u"plenty"_s);
        if (choice.scene == Scene::search) {
            windowSignIn(account, u"plenty"_s);
            // The callback opens the palette on the shell that LaunchRender::shell makes, as there
            // is no shell here to set up beforehand.
            return LaunchRender::shell(*request, AppSection::of(AppSection::Page::platformAgents), *platform, nullptr,
                plan, std::nullopt, LaunchRender::window(), true, [](AppShell &shell) { shell.setSearching(true); });
        }
        // The third sample agent; at() needs the list to have at least three.
        const QString agent = PlatformSamples::agents().at(2).id;
        LaunchRender::shell(*request, AppSection::agent(agent), *platform, nullptr, plan, std::nullopt,
            LaunchRender::window(), true, [agent](AppShell &shell) { shell.setAgentTab(agent, AgentPageTab::files); });
        // The full window is already at the path: a strip that cannot be cut must not leave
        // it there as if it were the scene.
        if (!crop(*request, titleBarHeight)) {
            QFile::remove(request->output.toLocalFile());
            // Comes after the removal because it ends the process, and nothing below it would run.
            LaunchRender::fail(*request, u"crop failed"_s);
        }
        return true;
    }

    // Pieces that choose their colours as they are made are made in the look they are drawn in,
    // and still.
    const ScopedAppearance appearance(request->dark ? Appearance::dark : Appearance::light);
    // Both guards last until the function returns, so they cover the making of the piece as well
    // as its drawing.
    const KitMotion::Pin still(false);
    // Declared before the piece, so it is destroyed after it: the shells and the footer refer to
    // this workspace.
    AgentWorkspace workspace;
    workspace.setAppearance(request->dark ? AppAppearance::dark : AppAppearance::light);
    std::optional<Piece> drawn = piece(request->state, workspace, account);
    if (!drawn)
        return LaunchRender::placeholder(*request, owner.toString());
    // Each Piece that piece() returns has its view set, so the dereference needs no check.
    return LaunchRender::write(*drawn->view, *request, std::nullopt, windowPieceSettle);
}

} // namespace quenby::WindowRenders
