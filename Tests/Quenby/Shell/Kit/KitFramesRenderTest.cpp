#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitCard.h"
#include "Shell/Kit/KitDialog.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitPanel.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitScrim.h"
#include "Shell/Kit/KitSheetHeader.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/SheetFrame.h"
#include "Shell/Kit/SheetHead.h"
#include "Shell/Kit/SidePanelCard.h"
#include "Shell/Kit/SidePanelSection.h"
#include "Support/RenderSheet.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

QLabel *framesText(const QString &text)
{
    QLabel *label = KitText::label(text, WorkspaceFont::font(13), &WorkspaceTheme::ink);
    return label;
}

QWidget *framesLines(int count)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(18, 14, 18, 14);
    for (int line = 1; line <= count; ++line)
        column->addWidget(framesText(u"Line %1 of the sheet's body"_s.arg(line)));
    return box;
}

} // namespace

TEST(KitFramesRenderTest, SurfacesRenderInBothAppearances)
{
    for (const int width : { 360, 720 }) {
        SCOPED_TRACE(width);
        RenderSheet sheet(u"kit-surfaces-%1"_s.arg(width), width > 400 ? 2 : 1);
        sheet.add(u"KitPanel soft dashed"_s,
            new KitPanel({ true, true, QMargins(14, 12, 14, 12) }, framesText(u"A panel's content"_s)));
        sheet.add(u"KitCard plain"_s, new KitCard({}, framesLines(2)));
        sheet.add(u"KitCard with head, radius 8"_s,
            new KitCard({ .radius = 8 }, { new KitIcon({ KitGlyph::board, 14 }), framesText(u"Research board"_s) },
                framesLines(2), nullptr));
        sheet.add(u"KitCard ringed selected, radius 24"_s,
            new KitCard({ .radius = 24, .ringed = true, .selected = true }, framesLines(2)));
        auto *section
            = new SidePanelSection({ u"Repository"_s }, { framesText(u"larkwell/main"_s), framesText(u"3 changes"_s) });
        auto *inside = new QWidget;
        (new QVBoxLayout(inside))->addWidget(section);
        auto *side = new SidePanelCard({ .width = 220 }, inside);
        side->setFixedHeight(160);
        sheet.add(u"SidePanelCard"_s, side);
        auto *rules = new QWidget;
        auto *column = new QVBoxLayout(rules);
        column->addWidget(new KitRule({}));
        column->addWidget(new KitRule({ .strong = true }));
        rules->setFixedWidth(200);
        sheet.add(u"KitRule plain and strong"_s, rules);
        const QImage light = sheet.renderAll();
        EXPECT_FALSE(light.isNull());
        if (width == 360) {
            EXPECT_LT(RenderSheet::goldenDifference(
                          light, RenderSheet::goldenPath(u"Quenby/Shell/Kit/Goldens"_s, u"kit-surfaces-light.png"_s)),
                0.01);
        }
    }
}

TEST(KitFramesRenderTest, FramesRenderInBothAppearances)
{
    for (const int width : { 480, 900 }) {
        SCOPED_TRACE(width);
        RenderSheet sheet(u"kit-frames-%1"_s.arg(width), width > 600 ? 2 : 1);
        auto *head = new SheetHead({ .title = u"Connect a runtime"_s, .onClose = [] {} },
            { new KitIcon({ KitGlyph::terminal, 18 }) }, { framesText(u"Step 1 of 2"_s) });
        sheet.add(u"SheetFrame"_s,
            new SheetFrame({ .width = 380 }, { head }, framesLines(3),
                { new KitButton(
                      { .title = u"Cancel"_s, .style = KitButton::Style::ghost, .size = KitButton::Size::sm }),
                    new KitButton(
                        { .title = u"Connect"_s, .style = KitButton::Style::ink, .size = KitButton::Size::sm }) }));
        auto *short_ = new SheetFrame(
            { .width = 380 }, { new SheetHead({ .title = u"Long body, short sheet"_s }) }, framesLines(12), {});
        short_->setFixedHeight(260);
        sheet.add(u"SheetFrame scrolling"_s, short_);
        auto *header = new KitSheetHeader({ .title = u"Add connection"_s,
            .subtitle = u"Pick a service to connect to this workspace; its keys stay on this computer."_s,
            .close = [] {} });
        header->setFixedWidth(380);
        sheet.add(u"KitSheetHeader"_s, header);
        sheet.add(
            u"KitPopover"_s, new KitPopover({ .width = 240, .padding = 12 }, framesText(u"A popover's content"_s)));
        sheet.add(u"KitDialog two actions"_s,
            new KitDialog({ .title = u"Remove this line?"_s,
                .message = u"The two agents stay on the board; only the line between them goes."_s,
                .actions = { { .title = u"Cancel"_s, .role = KitRole::cancel },
                    { .title = u"Remove line"_s, .role = KitRole::deleteConfirm } },
                .width = 330 }));
        sheet.add(u"KitDialog three actions, one disabled"_s,
            new KitDialog({ .title = u"End all runs?"_s,
                .message = u"Every agent on this board stops."_s,
                .actions = { { .title = u"Cancel"_s, .role = KitRole::cancel },
                    { .title = u"Keep running"_s, .role = KitRole::secondary, .disabled = true },
                    { .title = u"End all and close every open terminal tab"_s, .role = KitRole::danger } },
                .width = 330 }));
        auto *scrimmed = new QWidget;
        scrimmed->setFixedSize(200, 80);
        (new QVBoxLayout(scrimmed))->addWidget(framesText(u"Behind the scrim"_s));
        auto *scrim = new KitScrim(scrimmed);
        scrim->setGeometry(0, 0, 200, 80);
        sheet.add(u"KitScrim"_s, scrimmed);
        const QImage light = sheet.renderAll();
        EXPECT_FALSE(light.isNull());
        if (width == 480) {
            EXPECT_LT(RenderSheet::goldenDifference(
                          light, RenderSheet::goldenPath(u"Quenby/Shell/Kit/Goldens"_s, u"kit-frames-light.png"_s)),
                0.01);
        }
    }
}
