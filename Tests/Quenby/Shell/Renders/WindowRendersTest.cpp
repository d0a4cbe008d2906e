/*
 * Tests the launch window renders from two sides: WindowRenders called directly in process, and
 * the executable run through LaneRenderRuns with the pictures it writes measured. The tests follow
 * one chain: a flag carries a scene name, the name picks a scene, a plan key and sometimes a
 * person, the key picks a JSON text from the plan table, and that text decodes to the credits an
 * account shows. A changed plan key, sample person or title bar height therefore moves
 * expectations in several tests at once.
 */
#include "Shell/Renders/WindowRenders.h"

#include "Account/AccountPlan.h"
#include "Account/LarkwellAccount.h"
#include "AgentWorkspace.h"
#include "Design/WorkspaceFont.h"
#include "Shell/Renders/LaunchRender.h"

#include "Quenby/Account/LarkwellAccountFixture.h"
#include "Support/LaneRenderRuns.h"
#include "Support/TempDir.h"

#include <QFile>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// A missing, unreadable or empty file all give an empty array, so a caller that must tell them
// apart checks for the file itself, as the crop test does.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(WindowRendersTest, ThePlanTableHoldsNineCompactPlansThatDecodeToTheirCredits)
{
    // One row per plan key, with the values its text must decode to. The "trial" row, for
    // instance, expects no status, 0.4 left, no renewal and no pack, which is the literal text
    // compared at the end of the test.
    const struct
    {
        QString key;
        QString plan;
        std::optional<QString> status;
        std::optional<double> left; // none: no credits at all
        bool renews = false;
        QString kind;
        bool low = false;
        // The price of the credit pack; none means that the decoded credits must have no pack at
        // all.
        std::optional<qint64> cents;
    } rows[] = {
        { u"plenty"_s, u"pro"_s, u"active"_s, 0.64, true, u"monthly"_s, false, 1000 },
        { u"low"_s, u"pro"_s, u"active"_s, 0.15, true, u"monthly"_s, true, 1000 },
        { u"out"_s, u"pro"_s, u"active"_s, 0, true, u"monthly"_s, true, 1000 },
        { u"out-max"_s, u"max"_s, u"active"_s, 0, true, u"monthly"_s, true, 1000 },
        { u"low-max"_s, u"max"_s, u"active"_s, 0.15, true, u"monthly"_s, true, 1000 },
        { u"trial"_s, u"free"_s, std::nullopt, 0.4, false, u"trial"_s, false, std::nullopt },
        { u"trial-out"_s, u"free"_s, std::nullopt, 0, false, u"trial"_s, true, std::nullopt },
        { u"trial-low"_s, u"free"_s, std::nullopt, 0.12, false, u"trial"_s, true, std::nullopt },
        { u"free"_s, u"free"_s, std::nullopt, std::nullopt, false, {}, false, std::nullopt },
    };
    // The listed keys all differ, so equal counts together with the lookup of each key below leave
    // no room for an extra plan in the table.
    EXPECT_EQ(WindowRenders::plans().size(), std::size(rows));
    // The trailing Z makes this a UTC time. QDateTime compares instants, so the decoded renewal
    // may be held in another zone and still match.
    const QDateTime renewal = QDateTime::fromString(u"2026-11-01T15:00:00.000Z"_s, Qt::ISODateWithMs);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.key.toStdString());
        ASSERT_TRUE(WindowRenders::plans().contains(row.key));
        const QString text = WindowRenders::plans().value(row.key);
        // Compact, its fields in the plan's order, its numbers as short as they go (0, 0.4).
        EXPECT_FALSE(text.contains(u' '));
        // A missing word has index -1, so a text without "status" fails here just like one with
        // the two fields swapped. The field must be written even when its value is null.
        EXPECT_LT(text.indexOf(u"\"plan\""_s), text.indexOf(u"\"status\""_s));
        if (row.left) {
            EXPECT_LT(text.indexOf(u"\"status\""_s), text.indexOf(u"\"credits\""_s));
            // The comma closes the number: for 0 the text must hold {"left":0, and so neither 0.0
            // nor 0.4 passes. QString::number gives the short form, 0.64 and not 0.640000.
            EXPECT_TRUE(text.contains(u"{\"left\":"_s + QString::number(*row.left) + u','));
        }
        const AccountPlan plan = AccountPlan::decode(text.toUtf8());
        EXPECT_EQ(plan.plan, row.plan);
        EXPECT_EQ(plan.status, row.status);
        // An assertion rather than an expectation, because row.left is dereferenced below on the
        // strength of plan.credits alone.
        ASSERT_EQ(plan.credits.has_value(), row.left.has_value());
        // The "free" row ends here, as it has no credits to compare.
        if (!plan.credits)
            continue;
        EXPECT_DOUBLE_EQ(plan.credits->left, *row.left);
        EXPECT_EQ(plan.credits->renewsAt, row.renews ? std::optional(renewal) : std::nullopt);
        EXPECT_EQ(plan.credits->kind, row.kind);
        EXPECT_EQ(plan.credits->low, row.low);
        EXPECT_EQ(plan.credits->pack.has_value(), row.cents.has_value());
        // The expectation above doesn't stop the test on a mismatch, so both sides are checked
        // again before either is dereferenced.
        if (row.cents && plan.credits->pack) {
            EXPECT_EQ(plan.credits->pack->cents, *row.cents);
        }
    }
    // Two texts are compared whole, since decoding can't show how an absent value was spelled: the
    // trial writes its nulls out, while the free plan has no "credits" field at all.
    EXPECT_EQ(WindowRenders::plans().value(u"trial"_s),
        uR"({"plan":"free","status":null,"credits":{"left":0.4,"renewsAt":null,"kind":"trial","low":false,"pack":null}})"_s);
    EXPECT_EQ(WindowRenders::plans().value(u"free"_s), uR"({"plan":"free","status":null})"_s);
    // A word that is no key is handed on as the plan's text itself.
    EXPECT_EQ(WindowRenders::planText(u"{\"plan\":\"team\"}"_s), R"({"plan":"team"})"_ba);
    // QByteArray counts null and empty as equal, so this asks only that no bytes come back.
    EXPECT_EQ(WindowRenders::planText(QString()), QByteArray());
}

TEST(WindowRendersTest, SceneNamesAreTriedInOrderAndTheRestDrawThePlaceholder)
{
    using Scene = WindowRenders::Scene;
    // "meter-plenty-name-long" gives the plan key "plenty" and the person "long". An unknown
    // person or a second "-name-" leads to the placeholder and not back to the plain meter. A
    // banner takes "low" but not "out", and "Search" shows that case counts.
    const struct
    {
        QString name;
        Scene scene;
        // None and an empty string are different answers: "meter-" is a meter with an empty plan
        // text, while the placeholder has no plan.
        std::optional<QString> plan;
        QString who; // the named meter's person key
    } cases[] = {
        { u"meter-plenty-name-long"_s, Scene::namedMeter, u"plenty"_s, u"long"_s },
        { u"meter-trial-name-email"_s, Scene::namedMeter, u"trial"_s, u"email"_s },
        { u"meter-low-name-mid"_s, Scene::namedMeter, u"low"_s, u"mid"_s },
        { u"meter-plenty-name-nobody"_s, Scene::placeholder, std::nullopt, {} },
        { u"meter-a-name-b-name-c"_s, Scene::placeholder, std::nullopt, {} },
        { u"meter-"_s, Scene::meter, QString(), {} },
        { u"meter-plenty"_s, Scene::meter, u"plenty"_s, {} },
        { u"meter-{\"plan\":\"team\"}"_s, Scene::meter, u"{\"plan\":\"team\"}"_s, {} },
        { u"banner-low"_s, Scene::banner, u"low"_s, {} },
        { u"banner-low-max"_s, Scene::banner, u"low-max"_s, {} },
        { u"banner-trial-low"_s, Scene::banner, u"trial-low"_s, {} },
        { u"banner-out"_s, Scene::placeholder, std::nullopt, {} },
        { u"menu-out-max"_s, Scene::menu, u"out-max"_s, {} },
        { u"before-platform"_s, Scene::beforePlatform, u"trial"_s, {} },
        { u"search"_s, Scene::search, u"plenty"_s, {} },
        { u"titlebar"_s, Scene::titlebar, u"plenty"_s, {} },
        { u"sidebar"_s, Scene::sidebar, u"plenty"_s, {} },
        { u"Search"_s, Scene::placeholder, std::nullopt, {} },
        { u"nothing"_s, Scene::placeholder, std::nullopt, {} },
        { QString(), Scene::placeholder, std::nullopt, {} },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name.toStdString());
        const WindowRenders::SceneChoice choice = WindowRenders::sceneOf(each.name);
        EXPECT_EQ(choice.scene, each.scene);
        EXPECT_EQ(choice.plan, each.plan);
        // An empty key in the table stands for a scene that must choose no person.
        EXPECT_EQ(choice.person.has_value(), !each.who.isEmpty());
        if (choice.person && !each.who.isEmpty()) {
            // The three sample emails have 17, 23 and 43 characters, so the email alone tells
            // which person was chosen.
            EXPECT_EQ(choice.person->email, WindowRenders::person(each.who)->email);
        }
    }
}

// Pins the shape of each sample name and email, so that replacing one with a shorter or simpler
// text fails here instead of quietly making the footer pictures easier to lay out.
TEST(WindowRendersTest, TheSamplePeopleHaveTheLengthsTheFooterIsLookedAtFor)
{
    EXPECT_EQ(WindowRenders::sampleEmail.size(), 17);
    const std::optional<WindowRenders::Person> mid = WindowRenders::person(u"mid"_s);
    const std::optional<WindowRenders::Person> longer = WindowRenders::person(u"long"_s);
    const std::optional<WindowRenders::Person> email = WindowRenders::person(u"email"_s);
    // All three are dereferenced below, so a missing person has to end the test here.
    ASSERT_TRUE(mid && longer && email);
    EXPECT_EQ(mid->name->size(), 19);
    EXPECT_EQ(mid->name->split(u' ').size(), 3);
    EXPECT_EQ(mid->email, WindowRenders::sampleEmail.toString());
    EXPECT_EQ(longer->name->size(), 41);
    // Two bytes more than the 41 characters counted above: the name must keep letters outside
    // ASCII.
    EXPECT_EQ(longer->name->toUtf8().size(), 43);
    EXPECT_EQ(longer->name->split(u' ').size(), 3);
    // The last of the three words is a double name with exactly one hyphen.
    EXPECT_EQ(longer->name->split(u' ').last().split(u'-').size(), 2);
    EXPECT_EQ(longer->email.size(), 23);
    EXPECT_EQ(email->name, std::nullopt);
    EXPECT_EQ(email->email.size(), 43);
    // The part before the @ must consist of three pieces joined by two dots.
    EXPECT_EQ(email->email.section(u'@', 0, 0).split(u'.').size(), 3);
    EXPECT_EQ(WindowRenders::person(u"nobody"_s), std::nullopt);
}

// TEST_F takes the suite's name from its fixture class, so this empty class gives the piece test
// its own name while make(), account and fake come from the base.
class WindowRendersPieceTest : public LarkwellAccountFixture
{
};

// The account of every piece is the offline sample: showing the footer, banner, menu or
// sidebar for the writer's settle asks the platform nothing, and keeps what the sample set.
TEST_F(WindowRendersPieceTest, PiecesShowTheOfflineSampleAndAskTheNetworkNothing)
{
    WorkspaceFont::registerUnbundled();
    make();
    const struct
    {
        QString scene;
        std::optional<QString> name;
        QString email;
        std::optional<QString> plan; // none: no plan
        double left = 0;
    } cases[] = {
        { u"meter-plenty-name-long"_s, WindowRenders::person(u"long"_s)->name, WindowRenders::person(u"long"_s)->email,
            u"pro"_s, 0.64 },
        { u"meter-trial-name-email"_s, std::nullopt, WindowRenders::person(u"email"_s)->email, u"free"_s, 0.4 },
        { u"meter-"_s, u"Ensel"_s, u"ensel@example.com"_s, std::nullopt },
        { u"banner-trial-low"_s, u"Ensel"_s, u"ensel@example.com"_s, u"free"_s, 0.12 },
        { u"menu-out-max"_s, u"Ensel"_s, u"ensel@example.com"_s, u"max"_s, 0 },
        { u"before-platform"_s, u"Ensel"_s, u"ensel@example.com"_s, u"free"_s, 0.4 },
    };
    // One account serves all the cases, so each piece must also replace what the one before it
    // set: "meter-" follows a nameless trial and has to show a name again and no plan.
    for (const auto &each : cases) {
        SCOPED_TRACE(each.scene.toStdString());
        // Declared before the piece that is built on it, so it is destroyed after the piece.
        AgentWorkspace workspace;
        std::optional<WindowRenders::Piece> piece = WindowRenders::piece(each.scene, workspace, *account);
        ASSERT_TRUE(piece.has_value());
        // The checks come after the showing, so that whatever the piece starts when shown, with
        // 600 ms to settle, counts against it.
        LaunchRender::show(*piece->view, std::nullopt, std::chrono::milliseconds(600));
        EXPECT_TRUE(account->offline());
        ASSERT_TRUE(account->user().has_value());
        EXPECT_EQ(account->user()->name, each.name);
        EXPECT_EQ(account->user()->email, each.email);
        EXPECT_TRUE(account->billingAvailable());
        ASSERT_EQ(account->plan().has_value(), each.plan.has_value());
        if (each.plan) {
            EXPECT_EQ(account->plan()->plan, *each.plan);
            ASSERT_TRUE(account->plan()->credits.has_value());
            EXPECT_DOUBLE_EQ(account->plan()->credits->left, each.left);
        }
        // The fake's count runs on over all the cases; checking it inside the loop lets the trace
        // name the first scene that sent a request.
        EXPECT_EQ(fake.requests().size(), 0);
    }
    // The whole-window scenes and the placeholder are not pieces.
    AgentWorkspace workspace;
    for (const QString &scene : { u"search"_s, u"titlebar"_s, u"banner-out"_s })
        EXPECT_FALSE(WindowRenders::piece(scene, workspace, *account).has_value());
}

// Cuts a picture whose rows are coloured by position, then checks that a file the crop refuses is
// neither changed nor created.
TEST(WindowRendersTest, TheCropKeepsTheTopStripAndRefusesWhatItCannotCut)
{
    const TempDir folder;
    const int ratio = 2;
    const int windowRows = int(LaunchRender::window().height()) * ratio;
    const int stripRows = int(WindowRenders::titleBarHeight) * ratio;
    // The crop works on the output file in place, so a request needs no more than a name in the
    // temporary folder.
    const auto request = [&folder](const QString &name) {
        return LaunchRender::Request { .lane = u"window"_s,
            .state = u"titlebar"_s,
            .dark = false,
            .output = QUrl::fromLocalFile(folder.filePath(name)) };
    };

    // As high as a full window at two pixels a point. The width of 40 is arbitrary and must come
    // back unchanged.
    QImage window(40, windowRows, QImage::Format_ARGB32);
    window.fill(Qt::blue);
    // With a strip of 48 points, rows 0 to 94 are red, row 95 is green and everything from row 96
    // on stays blue. A cut that is off by one row therefore ends in red or blue.
    for (int y = 0; y < stripRows; ++y)
        for (int x = 0; x < window.width(); ++x)
            window.setPixelColor(x, y, y == stripRows - 1 ? Qt::green : Qt::red);
    ASSERT_TRUE(window.save(folder.filePath(u"window.png"_s)));
    ASSERT_TRUE(WindowRenders::crop(request(u"window.png"_s), WindowRenders::titleBarHeight));
    const QImage strip(folder.filePath(u"window.png"_s));
    EXPECT_EQ(strip.size(), QSize(40, stripRows));
    EXPECT_EQ(strip.pixelColor(5, 0), QColor(Qt::red));
    // The strip ends with the last row of the top 48 points, not one row short or long.
    EXPECT_EQ(strip.pixelColor(5, stripRows - 1), QColor(Qt::green));

    // What cannot be read back as a picture is left as it is; a window lower than the strip is
    // refused too (the executable's test: only a window under 48 points is).
    ASSERT_FALSE(folder.write(u"text.png"_s, "not a picture").isEmpty());
    const struct
    {
        QString name;
        // Empty means that the file never existed, and the refused crop must not create it.
        QByteArray before;
    } refused[] = {
        { u"text.png"_s, "not a picture" },
        { u"missing.png"_s, {} },
    };
    for (const auto &each : refused) {
        SCOPED_TRACE(each.name.toStdString());
        EXPECT_FALSE(WindowRenders::crop(request(each.name), WindowRenders::titleBarHeight));
        if (each.before.isEmpty())
            EXPECT_FALSE(QFile::exists(folder.filePath(each.name)));
        else
            EXPECT_EQ(fileBytes(folder.filePath(each.name)), each.before);
    }
}

TEST(WindowRendersTest, TheExecutableDrawsEachSceneOverTheOfflineSampleAndCutsTheTitleBar)
{
    const LaneRenderRuns runs;
    const int ratio = 2;
    const QSize window(1440 * ratio, 900 * ratio);
    // The footer is 210 points wide with a margin of 16 on both sides: 242 points, or 484 pixels.
    const QSize footer((210 + 2 * 16) * ratio, 0);
    const struct
    {
        QString scene;
        QString look;
        // A zero height: any height.
        QSize size;
    } cases[] = {
        { u"meter-plenty-name-long"_s, u"light"_s, footer },
        { u"meter-trial-name-email"_s, u"dark"_s, footer },
        { u"meter-plenty-name-nobody"_s, u"light"_s, window },
        { u"meter-a-name-b-name-c"_s, u"dark"_s, window },
        { u"meter-"_s, u"light"_s, footer },
        { u"banner-out"_s, u"dark"_s, window },
        { u"menu-out-max"_s, u"light"_s, QSize((216 + 2 * 16) * ratio, 0) },
        { u"titlebar"_s, u"dark"_s, QSize(window.width(), 48 * ratio) },
        { QString(), u"dark"_s, window },
    };
    std::vector<LaneRenderRuns::Run> asked;
    for (const auto &each : cases) {
        // The dash belongs to the scene, so an empty scene gives "--render-launch-window-dark"
        // without a doubled dash.
        const QString name = each.scene.isEmpty() ? QString() : each.scene + u'-';
        asked.push_back({ u"--render-launch-window-"_s + name + each.look, u"w%1.png"_s.arg(asked.size()) });
    }
    const std::vector<CommandLineRun> results = runs.render(asked);
    // Results are read by the index of their request, so asked, results and cases must keep the
    // same order.
    for (std::size_t i = 0; i < asked.size(); ++i) {
        SCOPED_TRACE(asked[i].flag.toStdString());
        EXPECT_EQ(results[i].exit, 0) << results[i].err.toStdString();
        EXPECT_EQ(results[i].out, QString());
        const QImage picture = runs.picture(asked[i].output);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.width(), cases[i].size.width());
        if (cases[i].size.height() > 0) {
            EXPECT_EQ(picture.height(), cases[i].size.height());
        } else {
            // A piece of free height must stay under 900 pixels, half of the window's 1800, so a
            // whole window drawn by mistake fails.
            EXPECT_LT(picture.height(), window.height() / 2);
        }
    }
    // The account was offline throughout: the menu's showing checked no billing anywhere.
    EXPECT_EQ(runs.world.requests(), QStringList());
}

TEST(WindowRendersTest, ATitleBarStripThatCannotBeCutFailsAndLeavesNoPicture)
{
    // A window lower than the strip: the full window is written, then no strip can be cut.
    LaneRenderRuns runs;
    // 30 points is lower than the 48 of the strip, which makes the crop fail after the window
    // itself has been drawn.
    runs.window = u"1440x30"_s;
    const std::vector<CommandLineRun> results
        = runs.render({ { u"--render-launch-window-titlebar-light"_s, u"strip.png"_s } });
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].exit, 1);
    EXPECT_TRUE(results[0].err.contains(u"Launch render window-titlebar failed: crop failed\n"_s))
        << results[0].err.toStdString();
    // The full window had already been written to this path, so a failed crop must also remove it.
    EXPECT_FALSE(QFile::exists(runs.world.folder(u"work/strip.png"_s)));
}

TEST(WindowRendersTest, OnlyRequestsOfTheWindowLaneAreTaken)
{
    // Each list breaks one condition: no output path, one argument too many, another lane, no
    // light or dark at the end, and "windows" where "window" must be followed by a dash.
    for (const QStringList &arguments : {
             QStringList { u"larkwell"_s, u"--render-launch-window-menu-out-max-dark"_s },
             QStringList { u"larkwell"_s, u"--render-launch-window-menu-out-max-dark"_s, u"a.png"_s, u"b"_s },
             QStringList { u"larkwell"_s, u"--render-launch-settings-open-dark"_s, u"a.png"_s },
             QStringList { u"larkwell"_s, u"--render-launch-window-menu-out-max"_s, u"a.png"_s },
             QStringList { u"larkwell"_s, u"--render-launch-windows-dark"_s, u"a.png"_s },
         }) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        EXPECT_FALSE(WindowRenders::render(arguments));
    }
}

} // namespace
} // namespace quenby::test
