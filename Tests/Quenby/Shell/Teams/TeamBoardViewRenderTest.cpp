#include "Shell/Teams/TeamBoardView.h"

#include "Design/Appearance.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Teams/Lines/TeamLinePopover.h"
#include "Shell/Teams/TeamMemberCard.h"

#include "Quenby/Shell/Teams/TeamBoardFixture.h"
#include "Support/RenderSheet.h"

#include <gtest/gtest.h>

#include <string_view>

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

class TeamBoardViewRenderTest : public TeamBoardFixture
{
protected:
    // Writer leads; Editor and Critic one way with messages only, so that line is dashed.
    void seedRenderTeam()
    {
        PlatformTeam team = alpha();
        team.nodes[2].x = 0;
        team.nodes[2].y = 220;
        team.nodes.append({ u"scout"_s, u"editor"_s, u"Scout"_s, false, 400, 220 });
        team.edges.append(edge(u"critic"_s, u"scout"_s, { LinePermission::sendMessage }));
        team.edges.append(edge(u"writer"_s, u"critic"_s, both()));
        fake.put(team);
        fake.publish();
    }

    QImage render(qreal ratio)
    {
        QImage image(host->size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(WorkspaceTheme::background());
        host->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    [[nodiscard]] static QColor at(const QImage &image, QPointF point)
    {
        const qreal ratio = image.devicePixelRatio();
        return image.pixelColor(QPoint(int(std::floor(point.x() * ratio)), int(std::floor(point.y() * ratio))));
    }

    [[nodiscard]] static int distance(const QColor &a, const QColor &b)
    {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    }
};

TEST_F(TeamBoardViewRenderTest, TheCanvasWithItsPopoverAndCardMenuInBothAppearancesNarrowAndWide)
{
    WorkspaceFont::registerUnbundled();
    const KitMotion::Pin still(false);
    seedRenderTeam();
    const struct
    {
        const char *name;
        QSize size;
    } cases[] = { { "wide", { 1180, 620 } }, { "narrow", { 640, 460 } } };
    for (const auto &c : cases) {
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            const QString stem = u"team-board-%1-%2"_s.arg(
                QString::fromLatin1(c.name), appearance == Appearance::light ? u"light"_s : u"dark"_s);
            SCOPED_TRACE(stem.toStdString());
            const ScopedAppearance pinned(appearance);
            // The line popover of the top line, then the still card menu of the lead.
            open(u"alpha"_s, c.size);
            model->setSelectedLine(LineKey(u"writer"_s, u"editor"_s));
            QApplication::processEvents();
            ASSERT_TRUE(board->popover()->isVisible());
            for (const qreal ratio : { 1.0, 2.0 })
                RenderSheet::save(render(ratio), u"%1-popover@%2x"_s.arg(stem).arg(int(ratio)));
            delete host;
            host = nullptr;
            model.reset();

            TeamBoardView::renderMenu = u"writer"_s;
            open(u"alpha"_s, c.size);
            model->setSelectedNode(u"writer"_s);
            QApplication::processEvents();
            ASSERT_NE(board->stillMenu(), nullptr);
            for (const qreal ratio : { 1.0, 2.0 }) {
                const QImage image = render(ratio);
                ASSERT_FALSE(image.isNull());
                RenderSheet::save(image, u"%1-menu@%2x"_s.arg(stem).arg(int(ratio)));

                // The selected card's outline is 2 points of the outline colour; another
                // card's is 1 point of the strong line, the surface inside it.
                const QPointF hostOffset = board->mapTo(host, QPoint(0, 0));
                const QRectF writer = frame(u"writer"_s).translated(hostOffset);
                const QRectF critic = frame(u"critic"_s).translated(hostOffset);
                const double zoom = board->view().zoom;
                const double middle = writer.center().y() + 8;
                if (ratio == 2) {
                    // Inside the outline's middle, at every zoom wholly covered at this ratio.
                    EXPECT_LE(distance(at(image, { writer.left() + zoom, middle }), WorkspaceTheme::outline()), 40);
                    EXPECT_LE(distance(at(image, { writer.right() - zoom, middle }), WorkspaceTheme::outline()), 40);
                    EXPECT_LE(distance(at(image, { critic.left() + 2.5 * zoom, critic.center().y() + 8 }),
                                  WorkspaceTheme::surface()),
                        24);
                }

                // The selected card's ports are coral dots at the middles of its edges.
                for (const QPointF &port : TeamMemberCard::ports()) {
                    const QPointF centre = writer.topLeft() + port * zoom;
                    EXPECT_LE(distance(at(image, centre), WorkspaceTheme::coral()), 40);
                }

                // The messages-only line is dashed: along its middle stretch some pixels are
                // the board's and some the line's.
                const LineRoute route = board->routes().value(LineKey(u"critic"_s, u"scout"_s));
                int ground = 0;
                int stroke = 0;
                // The menu is drawn at its own size over the window, and its shadow may reach the
                // line: only the stretch clear of it is read.
                const QWidget *menu = board->stillMenu();
                const QRect menuArea(menu->mapTo(host, QPoint(0, 0)), menu->size());
                for (const CanvasPoint &p : route.samples(1)) {
                    const QPointF shown(p.x + board->view().offset.x, p.y + board->view().offset.y);
                    if (menuArea.contains((shown + hostOffset).toPoint()))
                        continue;
                    const QColor colour = at(image, shown + hostOffset);
                    if (distance(colour, WorkspaceTheme::board()) <= 12)
                        ++ground;
                    else
                        ++stroke;
                }
                // On the narrow board the menu's shadow lies over the whole line; on the wide one the
                // line runs clear of it and must be read.
                if (std::string_view(c.name) == "wide") {
                    ASSERT_GE(ground + stroke, 16) << "the line is read clear of the menu";
                }
                if (ground + stroke >= 16) {
                    EXPECT_GE(ground, 8) << "gaps in the dashes";
                    EXPECT_GE(stroke, 8) << "the dashes";
                }
            }
            delete host;
            host = nullptr;
            model.reset();
            TeamBoardView::resetRenderSettings();
        }
    }
}

} // namespace
