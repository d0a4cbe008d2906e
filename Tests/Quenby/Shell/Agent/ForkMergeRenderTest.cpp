/*
 * Renders the fork merge's confirmation and its closing banner into sheets of pictures at a narrow
 * and a wide width. The confirmation is drawn with the parent known and with it gone, through the
 * same title and message functions that ForkMerge offers to others. Apart from the banner's text,
 * the test asserts just that each sheet rendered to an image.
 */
#include "Shell/Agent/ForkMerge.h"

#include "Placement/PlatformMergeWords.h"
#include "Shell/Kit/KitBanner.h"

#include "Support/JsonText.h"
#include "Support/RenderSheet.h"

#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Kit/KitDialog.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

TEST(ForkMergeRenderTest, TheConfirmationAndTheSummary)
{
    PlatformAgent fork;
    fork.name = u"Lighthouse keeper (fork)"_s;
    PlatformAgent parent;
    parent.name = u"Lighthouse keeper"_s;
    // Three changed files and an empty conflict list lead to the summary checked below, "3 files
    // merged. Nothing conflicted."
    const PlatformMerge merged = *PlatformMerge::fromJSON(json(R"({"id": "mrg-1", "kind": "fork", "state": "open",
        "changed": 3, "conflicts": [], "branches": []})"));
    // Widgets are made 32 narrower than the sheet: 388 for 420 and 728 for 760.
    for (const auto &[suffix, width] : { std::pair { u"narrow"_s, 420 }, std::pair { u"wide"_s, 760 } }) {
        RenderSheet sheet(u"fork-merge-"_s + suffix);
        // The second pass has no parent, so the title and message use their general wording
        // instead of a name.
        for (const std::optional<PlatformAgent> &into : { std::optional<PlatformAgent>(parent), std::optional<PlatformAgent>() }) {
            // As the fork's page shows it: on the kit's scrim, over the page.
            auto *page = new QWidget;
            page->setFixedSize(width - 32, 300);
            // The builder captures fork and into by value, so it has its own copies whenever the
            // host runs it. The two empty functions stand for the dialog's actions, which nobody
            // presses here.
            new AgentsSheetHost(*page, { .shown = true, .top = 30, .centred = true, .sheet = [fork, into] {
                                            return ForkMerge::makeAlert(ForkMerge::alertTitle(fork, into),
                                                ForkMerge::alertMessage(into), [] {}, [] {});
                                        } });
            sheet.add(into ? u"confirmation"_s : u"confirmation, parent gone"_s, page);
        }
        // Where the fork's page shows it: in the place of its failure text, above the reply box.
        auto *summary = new KitBanner(
            { .tone = KitTone::ok, .text = PlatformMergeWords::summary(merged), .isInline = true });
        summary->setFixedWidth(width - 32);
        sheet.add(u"summary"_s, summary);
        // Read from the banner itself, so it covers what is shown and not just the words passed
        // in.
        EXPECT_EQ(summary->shownText(), u"3 files merged. Nothing conflicted."_s);
        EXPECT_FALSE(sheet.renderAll(width).isNull());
    }
}
