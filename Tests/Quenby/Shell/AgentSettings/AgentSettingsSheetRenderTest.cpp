/*
 * Renders the agent settings sheet in its main states, loading, failed, editing and with setup
 * output, and saves the pictures through RenderSheet. Each sheet test plants an agent, arranges
 * what the fake platform will answer, opens the sheet and asserts the state it is in before
 * drawing, so a picture cannot silently show another state. renderPage then draws the host at its
 * present size in both appearances and both pixel ratios, which is why sized is called first. The
 * last test draws the notice blocks on their own and compares them. Elsewhere the checks stay
 * coarse: an image exists and the state is right.
 */
#include "Shell/AgentSettings/AgentSettingsSheet.h"

#include "Design/Appearance.h"
#include "Profiles/ProfileFields.h"
#include "Design/ScopedAppearance.h"
#include "Shell/Profiles/ProfileAdvancedSection.h"
#include "Shell/AgentSettings/AgentSettingsLines.h"
#include "Shell/Kit/KitMotion.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include "Quenby/Shell/AgentSettings/AgentSettingsWorld.h"
#include "Support/RenderSheet.h"

#include <QImage>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kRendered = u"agt-00000000bead"_s;

// Two failures of different kinds: a package that did not install and a setup command that ended
// with 2. The output has several lines, markup and a long unbroken file name, so the pictures show
// how each of these is laid out.
const QJsonObject kIssues { { u"environmentIssues"_s,
    QJsonArray { QJsonObject { { u"manager"_s, u"apt"_s }, { u"package"_s, u"libvips-dev"_s },
                     { u"code"_s, u"install_failed"_s } },
        QJsonObject { { u"manager"_s, u"setup"_s }, { u"code"_s, u"setup_failed"_s }, { u"exitCode"_s, 2 },
            { u"output"_s,
                u"+ ./scripts/bootstrap.sh\nfetching toolchain 1.82.0 \u2026\nerror: <b>checksum</b> mismatch for "
                u"rustc-1.82.0-x86_64-unknown-linux-gnu.tar.xz\n  expected 3f1c\u2026 got 9a0e\u2026\nexit status 2"_s } } } } };

// Adds drawing and sizing to the settings world, whose host widget holds the page with the sheet
// over it.
class AgentSettingsSheetRenderTest : public AgentSettingsWorld
{
public:
    // The page with the sheet over it, in both appearances, at both ratios.
    QImage renderPage(const QString &name)
    {
        // Keeps the light picture at ratio 1, the first one drawn, as the result; the other three
        // are only saved.
        QImage first;
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            // Both pins last for one appearance. Events are processed after they are set, so the
            // widgets have taken on the new appearance before they are drawn.
            const ScopedAppearance pinned(appearance);
            const KitMotion::Pin still(false);
            QApplication::processEvents();
            for (const qreal ratio : { 1.0, 2.0 }) {
                // The image is sized in device pixels: a 700 by 760 host at ratio 2 needs 1400 by
                // 1520. The ratio must be set on it before drawing, or the host would fill only a
                // quarter of the image.
                QImage image((QSizeF(host.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(ratio);
                // A new QImage has undefined contents, and DrawChildren alone leaves out the
                // host's own background. Without this fill, stray pixels would show wherever no
                // child paints.
                image.fill(WorkspaceTheme::background());
                host.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
                if (first.isNull())
                    first = image;
                // Gives names such as agent-settings-loading-narrow-light@2x, so a test has to
                // pass a different name for each size or it would overwrite its own pictures.
                RenderSheet::save(image,
                    u"%1-%2@%3x"_s.arg(name, appearance == Appearance::light ? u"light"_s : u"dark"_s).arg(int(ratio)));
            }
        }
        return first;
    }

    void sized(QSize size)
    {
        // Processing events lets the layouts settle at the new size before anything is drawn or
        // scrolled.
        host.resize(size);
        QApplication::processEvents();
    }

    static constexpr QSize narrow { 700, 760 };
    static constexpr QSize wide { 1200, 900 };
};

TEST_F(AgentSettingsSheetRenderTest, Loading)
{
    WorkspaceFont::registerUnbundled();
    plant(kRendered, u"running"_s, "{}", 1);
    ready();
    // Held before the sheet opens, so the settings cannot arrive and the sheet stays in its
    // loading state through both sizes.
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("GET", settingsPath(kRendered));
    open(kRendered, false);
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    for (const auto &[size, name] : { std::pair { narrow, u"narrow"_s }, std::pair { wide, u"wide"_s } }) {
        sized(size);
        const QImage image = renderPage(u"agent-settings-loading-"_s + name);
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(sheet->spinner()->isVisible());
    }
    // Released at the end so that the waiting request is not left hanging when the fixture is
    // taken down.
    held->release();
}

TEST_F(AgentSettingsSheetRenderTest, LoadFailed)
{
    WorkspaceFont::registerUnbundled();
    QJsonObject extra = kIssues;
    extra.insert(u"restartToApply"_s, true);
    plant(kRendered, u"running"_s, "{}", 1, true, extra);
    // Only the settings are refused. The agent itself is still listed with its issues and a
    // restart due, so the picture has the failed load together with those lines.
    library.refuse(FakeLibraryArea::Route::agentSettings, 403, u"forbidden"_s);
    ready();
    open(kRendered);
    ASSERT_TRUE(sheet->state().failure);
    for (const auto &[size, name] : { std::pair { narrow, u"narrow"_s }, std::pair { wide, u"wide"_s } }) {
        sized(size);
        EXPECT_FALSE(renderPage(u"agent-settings-load-failed-"_s + name).isNull());
    }
}

TEST_F(AgentSettingsSheetRenderTest, EditingWithAWarning)
{
    WorkspaceFont::registerUnbundled();
    QJsonObject extra = kIssues;
    extra.insert(u"restartToApply"_s, true);
    plant(kRendered, u"running"_s, R"({"model":{"provider":"anthropic","model":"sonnet"}})", 4, true, extra);
    // What the platform says of these settings: a problem and a field the runtime lacks.
    library.putAgentSettings(kRendered,
        { jsonObject(R"({"model":{"provider":"anthropic","model":"sonnet"}})"), 4,
            [] {
                QJsonObject answer = chainAnswer();
                answer.insert(u"problem"_s, QJsonObject { { u"code"_s, u"credits_exhausted"_s } });
                answer.insert(u"unsupported"_s,
                    QJsonArray { QJsonObject {
                        { u"field"_s, u"model.effort"_s }, { u"reason"_s, u"it picks its own effort."_s } } });
                return answer;
            }(),
            false });
    ready();
    open(kRendered);
    ASSERT_TRUE(sheet->state().draft);
    // Edits need a draft, which the assertion above has confirmed. The instructions and a setup
    // command run as root are changed only in the draft, on top of the loaded document.
    edit([](ProfileDraft &draft) {
        ProfileFields::setInstructions(draft, u"Keep the changes small and run the tests before you stop."_s);
        draft.document.set(
            { u"software"_s, u"setup"_s }, json(R"([{"command":"/home/agent/setup.sh","runAs":"root"}])"));
    });
    // Checked after the edit, because the pictures below are meant to include the warning.
    ASSERT_TRUE(sheet->warning());
    for (const auto &[size, name] : { std::pair { narrow, u"narrow"_s }, std::pair { wide, u"wide"_s } }) {
        sized(size);
        EXPECT_FALSE(renderPage(u"agent-settings-editing-"_s + name).isNull());
    }
    // The advanced section unfolded, with the refused line and the failure marks.
    sheet->form()->advanced()->setOpen(true);
    sheet->scrollEditorTo(u"advanced"_s);
    for (const auto &[size, name] : { std::pair { narrow, u"narrow"_s }, std::pair { wide, u"wide"_s } }) {
        sized(size);
        // Resizing lays the form out again and can move the section, so the scroll is repeated for
        // each size.
        sheet->scrollEditorTo(u"advanced"_s);
        EXPECT_FALSE(renderPage(u"agent-settings-advanced-"_s + name).isNull());
        QScrollBar *bar = sheet->editorArea()->verticalScrollBar();
        // The maximum depends on the height at the current size, so it is read on each pass and
        // not kept from the one before.
        bar->setValue(bar->maximum());
        EXPECT_FALSE(renderPage(u"agent-settings-advanced-end-"_s + name).isNull());
    }
}

TEST_F(AgentSettingsSheetRenderTest, SetupOutput)
{
    WorkspaceFont::registerUnbundled();
    QJsonObject extra = kIssues;
    extra.insert(u"restartToApply"_s, true);
    plant(kRendered, u"running"_s, "{}", 1, true, extra);
    ready();
    // Each width gets a sheet of its own with three blocks of the same agent, so any difference
    // within a sheet comes from the props and the fold.
    for (const int width : { 420, 760 }) {
        RenderSheet page(u"agent-settings-setup-output-"_s + QString::number(width));
        auto *folded = new AgentSettingsLines({ .agent = record(*agents.agent(kRendered)), .model = model.get() });
        // All three blocks are fixed to the same width, which leaves the height to follow from the
        // contents.
        folded->setFixedWidth(width);
        page.add(u"folded"_s, folded);
        auto *open = new AgentSettingsLines({ .agent = record(*agents.agent(kRendered)), .model = model.get() });
        open->setShowsOutput(true);
        open->setFixedWidth(width);
        page.add(u"unfolded"_s, open);
        auto *known = new AgentSettingsLines(
            { .agent = record(*agents.agent(kRendered)), .model = model.get(), .startupRow = 3 });
        known->setFixedWidth(width);
        page.add(u"startup row known: no output here"_s, known);
        // Drawn before the heights are compared, so the blocks have been laid out by then.
        const QImage light = page.renderChecked();
        // Unfolded, the start-up's output shows below the lines; where the row is known it shows there.
        EXPECT_GT(open->height(), folded->height());
        // The greater height alone could be empty space; the cells must also look different.
        page.expectCellsDiffer(light, u"folded"_s, u"unfolded"_s);
    }
}

} // namespace
