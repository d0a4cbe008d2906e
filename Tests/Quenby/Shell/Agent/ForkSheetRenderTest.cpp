#include "Shell/Agent/ForkSheet.h"

#include "Cloud/CloudFailure.h"
#include "Design/ScopedAppearance.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Kit/KitMotion.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include "Support/RenderSheet.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// A page of the agent page's size with the fork sheet hanging in its overlay, in both
// appearances; `state` is forced once the sheet is on screen (showing it sets the default name).
void renderForkPage(const QString &name, const QSize &size, const std::function<void(ForkSheet &)> &state)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        // Turns the kit's motion off for this pass, so a picture isn't taken halfway through an
        // animation.
        const KitMotion::Pin still(false);
        QWidget page;
        // The page gets shown and laid out as usual, but no window appears on the desktop.
        page.setAttribute(Qt::WA_DontShowOnScreen);
        auto *column = new QVBoxLayout(&page);
        column->setContentsMargins(28, 24, 28, 24);
        auto *title = new QLabel(u"Lighthouse keeper"_s);
        title->setFont(WorkspaceFont::font(22, QFont::DemiBold));
        column->addWidget(title);
        column->addStretch(1);
        page.resize(size);
        page.show();
        PlatformAgent source;
        source.id = u"agt-00000000f0a1"_s;
        source.name = u"Lighthouse keeper"_s;
        // The sheet gets no model, no shell and an empty done function, which is enough as nobody
        // presses its buttons here. 30 is its distance from the top.
        AgentsSheetHost *host = AgentsSheetHost::agentsSheet(
            page, true, 30, false, [&] { return new ForkSheet({ nullptr, nullptr, source, {} }); });
        // The sheet must have been shown before its state is forced, or the default name would
        // replace the scene's.
        QCoreApplication::processEvents();
        auto *sheet = qobject_cast<ForkSheet *>(host->sheet());
        // A failed ASSERT returns from this function alone, so the remaining scenes are still
        // drawn.
        ASSERT_NE(sheet, nullptr);
        state(*sheet);
        // Lets the layout follow the forced state, such as a refusal that needs more height,
        // before the picture is taken.
        QCoreApplication::processEvents();
        QImage image = RenderSheet::grab(page, 2);
        // The name carries scene, width and appearance, for example
        // fork-sheet-empty-narrow-light@2x.
        RenderSheet::save(image, u"%1-%2@2x"_s.arg(name, appearance == Appearance::light ? u"light"_s : u"dark"_s));
        EXPECT_FALSE(image.isNull());
    }
}

} // namespace

TEST(ForkSheetRenderTest, EmptyNamedWorkingAndRefused)
{
    WorkspaceFont::registerUnbundled();
    const QString refused = CloudFailure(u"agent_busy"_s, std::nullopt).userText();
    const struct
    {
        QString name;
        // In order: the name in the field, whether a fork is under way, and the sentence of a
        // refusal.
        ForkSheet::State state;
    } scenes[] = {
        { u"empty"_s, { QString(), false, std::nullopt } },
        { u"named"_s, { u"Lighthouse keeper (fork)"_s, false, std::nullopt } },
        { u"working"_s, { u"Second lighthouse"_s, true, std::nullopt } },
        { u"refused"_s, { u"Second lighthouse"_s, false, refused } },
    };
    for (const auto &scene : scenes) {
        // Four scenes at two sizes in two appearances come to 16 pictures.
        for (const auto &[suffix, size] :
            { std::pair { u"narrow"_s, QSize(480, 520) }, std::pair { u"wide"_s, QSize(1000, 560) } }) {
            SCOPED_TRACE(QString(scene.name + suffix).toStdString());
            renderForkPage(u"fork-sheet-"_s + scene.name + u'-' + suffix, size,
                [&](ForkSheet &sheet) { sheet.forceState(scene.state); });
        }
    }
}
