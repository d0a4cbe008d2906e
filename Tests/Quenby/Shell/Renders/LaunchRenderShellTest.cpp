/*
 * Renders a whole sample window and the placeholder picture through LaunchRender, then reads the
 * written PNG files back and samples their pixels. The window test also surrounds each render with
 * a temporary home folder, to show that stored choices are neither used nor changed. The
 * placeholder test looks at the live widget first and at the written picture afterwards. Both
 * compare pixels with theme colours read under a pinned appearance, since the renders leave no
 * look behind for the test to rely on.
 */
#include "Shell/Renders/LaunchRender.h"

#include "Account/LarkwellAccount.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Settings/SettingsTab.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/MonoLabel.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/SampleShell.h"
#include "Shell/ShellGround.h"

#include "Quenby/Shell/SampleShellPlatform.h"
#include "Support/RenderSheet.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempDir.h"
#include "Support/WidgetProbe.h"

#include <QDirIterator>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// Takes the colour function rather than a colour, because the token has to be evaluated while the
// appearance is pinned. The colour is returned by value and so outlives the pin.
QColor launchShellColorIn(Appearance appearance, QColor (*token)())
{
    const ScopedAppearance pinned(appearance);
    return token();
}

// Every file and folder under `folder`.
QStringList launchShellEntriesUnder(const QString &folder)
{
    QStringList entries;
    // Hidden and system entries are included so that a dot file or a dangling link written by a
    // render would show up too. Folders count as entries. The order of the walk is not defined, so
    // a caller that compares lists has to sort.
    QDirIterator walk(
        folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext())
        entries.append(walk.next());
    return entries;
}

TEST(LaunchRenderShellTest, DrawsTheWindowOnThePageInTheLookAndAtTheSizeAskedAndKeepsNothing)
{
    const struct
    {
        const char *name;
        AppSection section;
        // Set for the settings page alone; the other sections pass no tab.
        std::optional<SettingsTab> tab;
        bool dark;
        QSizeF size;
        // Handed to the render as JSON text. The last row is cut off in the middle of the object,
        // so it cannot be parsed.
        QByteArray plan;
        // The plan word the account shows; none: no plan.
        std::optional<QString> decoded;
    } cases[] = {
        { "agents-light-wide", AppSection::of(AppSection::Page::platformAgents), std::nullopt, false, QSizeF(1440, 900),
            R"({"plan":"pro","credits":{"left":0.82}})"_ba, u"pro"_s },
        { "agent-dark-wide", AppSection::agent(u"agt-2"_s), std::nullopt, true, QSizeF(1440, 900),
            R"({"plan":"free"})"_ba, u"free"_s },
        { "settings-dark-narrow", AppSection::of(AppSection::Page::settings), SettingsTab::privacy, true,
            QSizeF(824, 640), R"({"plan":"pro","credits":{"left":0.64}})"_ba, u"pro"_s },
        // A plan that does not decode: the render goes on without one.
        { "credentials-light-narrow", AppSection::of(AppSection::Page::credentials), std::nullopt, false,
            QSizeF(824, 640), "{\"plan\":"_ba, std::nullopt },
    };
    WorkspaceFont::registerUnbundled();
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        // The picture goes to a folder of its own, because everything found under the home folder
        // is listed and compared at the end.
        const TempDir out;
        const TempDir home;
        ScopedEnvironment environment;
        environment.set("HOME", home.path().toUtf8());
        // Each variable points at a folder named after itself inside the temporary home, which is
        // why the stored file below sits under XDG_CONFIG_HOME/Larkwell. These folders are not
        // created here, so one that appears later was made by the render.
        for (const char *variable : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME" })
            environment.set(variable, (home.path() + u'/' + QString::fromLatin1(variable)).toUtf8());
        // What a person chose is there to be read, and must not be.
        const QByteArray chosen = R"({"appearance":"System","sidebarCollapsed":true})"_ba;
        const QString stored = home.write(u"XDG_CONFIG_HOME/Larkwell/defaults.json"_s, chosen);

        PlatformModel platform;
        fillSamplePlatform(platform);
        ThisMacModel thisMac;
        const LaunchRender::Request request { .lane = u"window"_s,
            .state = u"sample"_s,
            .dark = each.dark,
            .output = QUrl::fromLocalFile(out.filePath(u"shell.png"_s)) };
        // The count shows that the callback ran exactly once; without it, a callback that never
        // ran would skip the expectations inside it unnoticed.
        int configured = 0;
        QPointer<AppShell> seen;
        ASSERT_TRUE(LaunchRender::shell(request, each.section, platform, &thisMac, QString::fromUtf8(each.plan),
            each.tab, each.size, false, [&](AppShell &shell) {
                ++configured;
                // A QPointer turns null when its object is destroyed, so the check after the call
                // can tell that the window is gone without touching it.
                seen = &shell;
                EXPECT_EQ(shell.section(), each.section);
                // The stored file asks for a collapsed sidebar, so a shell that remembered it
                // would draw the wide cases differently.
                EXPECT_FALSE(shell.remembersSidebar());
                // Addresses are compared: the shell has to work on the very model filled above,
                // not on a copy.
                EXPECT_EQ(&shell.platform(), &platform);
            }));
        EXPECT_EQ(configured, 1);
        EXPECT_TRUE(seen.isNull()) << "the window and its models are gone once it returns";

        const QImage picture(request.output.toLocalFile());
        ASSERT_FALSE(picture.isNull());
        RenderSheet::save(picture, u"launch-shell-"_s + QString::fromLatin1(each.name));
        EXPECT_EQ(picture.size(), (each.size * LaunchRender::pixelRatio).toSize());
        const Appearance look = each.dark ? Appearance::dark : Appearance::light;
        // The title band runs over the window's ground at the top right.
        const QColor ground = picture.pixelColor(picture.width() - 24, 8);
        EXPECT_TRUE(sameColor(ground, launchShellColorIn(look, &WorkspaceTheme::background)))
            << ground.name().toStdString();
        // A wide window docks its sidebar whatever the stored choice; a narrow one folds it.
        const bool docked = each.size.width() >= 1000;
        // A point near the left edge and 200 pixels above the bottom shows whether the sidebar is
        // there. At 1440 points wide it has the sidebar colour; at 824 the folded sidebar leaves
        // the window's background.
        const QColor left = picture.pixelColor(24, picture.height() - 200);
        EXPECT_TRUE(
            sameColor(left, launchShellColorIn(look, docked ? &WorkspaceTheme::sidebar : &WorkspaceTheme::background)))
            << left.name().toStdString();

        const LarkwellAccount &account = LarkwellAccount::shared();
        // The shared account keeps the sample person after the render has returned, so it can be
        // inspected here. The assertion guards the dereference on the next line.
        ASSERT_TRUE(account.user().has_value());
        EXPECT_EQ(account.user()->name, SampleShell::personName.toString());
        // No plan is mapped to an empty optional, which makes the undecodable row comparable with
        // the others.
        EXPECT_EQ(account.plan() ? std::optional<QString>(account.plan()->plan) : std::nullopt, each.decoded);
        QFile kept(stored);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), chosen);
        const QString config = home.filePath(u"XDG_CONFIG_HOME"_s);
        QStringList entries = launchShellEntriesUnder(home.path());
        // Sorting puts a folder before what it contains, since its path is a prefix of theirs. The
        // list must be exactly the two folders and the one file that the test wrote itself.
        entries.sort();
        EXPECT_EQ(entries, QStringList({ config, config + u"/Larkwell"_s, stored }))
            << "nothing written beside the person's own file";
    }
}

TEST(LaunchRenderShellTest, ThePlaceholderSaysWhatIsNotDrawnWhoseItIsAndItsLook)
{
    WorkspaceFont::registerUnbundled();
    for (const bool dark : { true, false }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const Appearance look = dark ? Appearance::dark : Appearance::light;
        const TempDir out;
        const LaunchRender::Request request { .lane = u"tour"_s,
            .state = u"opening"_s,
            .dark = dark,
            .output = QUrl::fromLocalFile(out.filePath(u"placeholder.png"_s)) };
        {
            // The pin lasts for this block alone. When placeholder() is called further down it has
            // ended, so the written picture must take its look from the request.
            const ScopedAppearance pinned(look);
            const std::unique_ptr<QWidget> view = LaunchRender::placeholderView(request, u"Lane A"_s);
            EXPECT_NE(qobject_cast<ShellGround *>(view.get()), nullptr);
            const QList<QLabel *> labels = view->findChildren<QLabel *>();
            // The labels are addressed by position from here on, in the order findChildren returns
            // them, so the count is asserted before the first at().
            ASSERT_EQ(labels.size(), 3);
            EXPECT_NE(qobject_cast<MonoLabel *>(labels.at(0)), nullptr);
            EXPECT_EQ(labels.at(0)->text(), u"Not drawn yet · Lane A"_s);
            EXPECT_EQ(labels.at(1)->text(), u"tour-opening"_s);
            EXPECT_EQ(labels.at(2)->text(), dark ? u"dark"_s : u"light"_s);
            const struct
            {
                QLabel *label;
                QColor color;
                // 0 means that neither the size nor the font family is compared for that label.
                qreal size;
                QFont::Weight weight;
            } looks[] = {
                { labels.at(0), WorkspaceTheme::label(), 0, QFont::Medium },
                { labels.at(1), WorkspaceTheme::ink(), 22, QFont::Medium },
                { labels.at(2), WorkspaceTheme::secondary(), 12, QFont::Normal },
            };
            for (const auto &shown : looks) {
                SCOPED_TRACE(shown.label->text().toStdString());
                EXPECT_TRUE(sameColor(shown.label->palette().color(QPalette::WindowText), shown.color));
                EXPECT_EQ(shown.label->font().weight(), shown.weight);
                if (shown.size > 0) {
                    EXPECT_EQ(QFontInfo(shown.label->font()).family(), WorkspaceFont::monoFamily.toString());
                    EXPECT_EQ(WorkspaceFont::size(shown.label->font()), shown.size);
                }
            }
            // One under another, 12 points apart, each centred on the window's middle.
            view->resize(LaunchRender::window().toSize());
            // Lets show() run the layout, so that the labels have real geometry, without putting a
            // window on the screen.
            view->setAttribute(Qt::WA_DontShowOnScreen);
            view->show();
            for (int k = 0; k < 3; ++k) {
                const QRect frame = labels.at(k)->geometry();
                // Geometry is in whole pixels, so a centre may miss the exact middle by a
                // fraction; one pixel is allowed.
                EXPECT_NEAR(QRectF(frame).center().x(), view->width() / 2.0, 1);
                if (k > 0) {
                    // QRect::bottom() is the last row inside the rectangle, hence the extra 1. A
                    // label at top 100 with height 20 has bottom 119; with a gap of 12 the next
                    // one starts at 132, and 132 - 119 - 1 is 12.
                    EXPECT_EQ(frame.top() - labels.at(k - 1)->geometry().bottom() - 1, 12);
                }
            }
        }

        ASSERT_TRUE(LaunchRender::placeholder(request, u"Lane A"_s));
        const QImage picture(request.output.toLocalFile());
        ASSERT_FALSE(picture.isNull());
        RenderSheet::save(picture, u"launch-placeholder-"_s + (dark ? u"dark"_s : u"light"_s));
        EXPECT_EQ(picture.size(), (LaunchRender::window() * LaunchRender::pixelRatio).toSize());
        const QColor ground = launchShellColorIn(look, &ShellGround::color);
        EXPECT_TRUE(sameColor(picture.pixelColor(4, 4), ground));
        // The words sit in the middle of the picture.
        const QImage marks = picture.convertToFormat(QImage::Format_ARGB32);
        // Grows a rectangle around the pixels that stand out from the ground. It starts out null,
        // and uniting a null QRect with another gives the other, so the first marked pixel sets
        // the bounds. A blank picture leaves it empty, which the assertion after it catches.
        const QRect inked = [&] {
            QRect bounds;
            for (int y = 0; y < marks.height(); ++y) {
                const auto *line = reinterpret_cast<const QRgb *>(marks.constScanLine(y));
                for (int x = 0; x < marks.width(); ++x) {
                    if (!sameColor(QColor::fromRgba(line[x]), ground, 24))
                        bounds |= QRect(x, y, 1, 1);
                }
            }
            return bounds;
        }();
        ASSERT_FALSE(inked.isEmpty());
        // The box around the words can lie a little off centre because letter shapes do not fill
        // their labels evenly, so 4 pixels are allowed.
        EXPECT_NEAR(inked.center().x(), picture.width() / 2, 4);
        EXPECT_NEAR(inked.center().y(), picture.height() / 2, 4);
    }
}

} // namespace
} // namespace quenby::test
