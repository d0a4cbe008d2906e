/*
 * Draws the profile editor's widgets in real windows, at two widths and in the light and dark
 * appearances, and checks that no label is cut and that the two looks differ. A test first fills
 * the process-wide model lists and render switches where it uses them, then builds its widgets
 * over drafts held as local variables, and hands the window to one shared routine that settles,
 * grabs, saves and compares. The fixture's destructor clears the lists and switches, so one test's
 * menus and models do not show up in the next. The widgets read and write the drafts through
 * lambdas that capture by reference, so a draft has to outlive its window.
 */
#include "Shell/Profiles/ModelComboField.h"
#include "Shell/Profiles/NetworkSection.h"
#include "Shell/Profiles/OpenCodeModelPicker.h"
#include "Shell/Profiles/ProfileRuntimeSection.h"
#include "Shell/Profiles/StartupCommandsList.h"

#include "Design/Appearance.h"
#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitAnchoredLayer.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Models/RuntimeModelLists.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include "Support/JsonText.h"
#include "Support/RenderSheet.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The `type` strings match the runtime types used in the JSON documents below; a new test document
// with another type needs an entry here to have a name.
const QList<PlatformRuntime> kRenderRuntimes {
    PlatformRuntime { .type = u"claude-code"_s, .name = u"Claude Code"_s },
    PlatformRuntime { .type = u"codex"_s, .name = u"Codex"_s },
    PlatformRuntime { .type = u"opencode"_s, .name = u"OpenCode"_s },
};

// Returns five fixed entries followed by `count` generated ones, so `renderModels(60)` holds 65
// models and `renderModels(0)` just the five.
RuntimeModels renderModels(int count)
{
    RuntimeModels models;
    models.source = RuntimeModels::Source::release;
    models.version = u"0.46.0"_s;
    models.current = u"gpt-5-codex"_s;
    // The fixed entries differ in which fields they fill: description, price, window size, release
    // date, or an alias that resolves to another id in the list. The last one carries tags in its
    // id and name, so a label that took them as rich text would show up in the picture.
    models.models = {
        RuntimeModel { .id = u"gpt-5-codex"_s,
            .name = u"GPT-5 Codex"_s,
            .description = u"Tuned for agentic coding."_s,
            .contextWindow = 400000,
            .cost = ModelCost { 1.25, 10 },
            .recommended = true },
        RuntimeModel { .id = u"gpt-5"_s,
            .name = u"GPT-5"_s,
            .contextWindow = 400000,
            .cost = ModelCost { 1.25, 10 },
            .recommended = true },
        RuntimeModel {
            .id = u"codex-latest"_s, .name = u"Codex latest"_s, .alias = true, .resolves = u"gpt-5-codex"_s },
        RuntimeModel { .id = u"o3"_s, .name = u"o3"_s, .contextWindow = 200000, .released = u"2025-04-16"_s },
        RuntimeModel { .id = u"<b>markup</b>"_s, .name = u"<b>markup</b>"_s, .description = u"Shown as written."_s },
    };
    // The number is part of both id and name, which keeps the generated rows distinct: gpt-4.1-0
    // is "GPT-4.1 0", and so on.
    for (int n = 0; n < count; ++n)
        models.models.append(RuntimeModel { .id = u"gpt-4.1-"_s + QString::number(n), .name = u"GPT-4.1 "_s + QString::number(n) });
    return models;
}

// A window of `width` holding `piece` over the page background, drawn in both appearances;
// the popovers of the piece are children of the window and drawn with it.
// Draws `window` in both looks (kept when LARKWELL_RENDER_DIR is set), checking that each
// look is its own and no label is cut short.
void renderWindow(QWidget &window, const QString &name, int width, int height)
{
    window.resize(width, height);
    window.show();
    // Popovers place themselves once their content's layout has settled, a turn later.
    QApplication::processEvents();
    QApplication::processEvents();
    // Slot 0 is light and slot 1 is dark, whichever order the loop takes them in.
    QImage looks[2];
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        // Both pins last for one pass of the loop, so the grab and the label check see the same
        // appearance and motion setting.
        const ScopedAppearance pinned(appearance);
        const KitMotion::Pin still(false);
        // Gives the widgets a turn to handle the appearance change before the picture is taken;
        // otherwise the grab could still show the previous look.
        QApplication::processEvents();
        QImage &image = looks[appearance == Appearance::dark ? 1 : 0];
        image = RenderSheet::grab(window, 1);
        // The two-argument `arg` fills %1 and %2 in one step and the second call fills %3, giving
        // for instance "profile-runtime-menu-light-460". Name and width together keep the pictures
        // of different tests and passes apart.
        RenderSheet::save(
            image, u"%1-%2-%3"_s.arg(name, appearance == Appearance::light ? u"light"_s : u"dark"_s).arg(width));
        expectNoCutLabels(window);
    }
    // Compared once both slots are filled. Equal pictures would mean that the appearance did not
    // reach the widgets.
    expectLooksDiffer(looks[0], looks[1]);
}

// GoogleTest builds a new fixture for each test, and its destructor also runs when an ASSERT
// leaves the test body early, so the cleanup belongs here and not at the end of the tests.
class ProfileFieldsRenderTest : public ::testing::Test
{
protected:
    // Fonts are registered before a test creates its first widget, because text widths, and with
    // them the cut-label check, depend on the font in use.
    ProfileFieldsRenderTest() { WorkspaceFont::registerUnbundled(); }
    ~ProfileFieldsRenderTest() override
    {
        RuntimeModelLists::resetForTests();
        // These accessors return references to shared state, so the assignments here and in the
        // tests change what later widgets read.
        ModelComboField::renderOpen() = false;
        OpenCodeModelPicker::renderProvider().reset();
        OpenCodeModelPicker::renderChoosing() = false;
    }
};

TEST_F(ProfileFieldsRenderTest, RuntimeSectionWithTheModelMenuOpen)
{
    // The lists are filled under the runtime type that the draft below names, and before the
    // section is built, so that it finds them there.
    RuntimeModelLists::seed().insert(u"codex"_s, renderModels(60));
    RuntimeModelLists::seedChecking().insert(u"codex"_s);
    ModelComboField::renderOpen() = true;
    for (const int width : { 460, 900 }) {
        // A new draft for each width keeps a change made in one pass out of the next. It is
        // declared before the window, so it is destroyed after it and the captured reference stays
        // valid as long as the widgets live.
        ProfileDraft draft(platformDocument(R"({"id":"api","name":"API","runtime":{"type":"codex"}})"), 1, {});
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(24, 24, 24, 24);
        auto *section = new ProfileRuntimeSection(
            { .draft = { [&] { return draft; }, [&](const ProfileDraft &d) { draft = d; } }, .runtimes = kRenderRuntimes },
            &window);
        column->addWidget(section);
        column->addStretch();
        renderWindow(window, u"profile-runtime-menu"_s, width, 560);
        // An assertion, since the line checked next belongs to the open menu.
        ASSERT_TRUE(section->modelField()->menuShown());
        // The seeded list has 60 + 5 = 65 models; 15 more to narrow to means that 50 are listed.
        EXPECT_EQ(section->modelField()->narrowLine(), u"Type to narrow (15 more)"_s);
    }
}

TEST_F(ProfileFieldsRenderTest, RuntimeSectionsInBothModes)
{
    for (const int width : { 460, 900 }) {
        // The first section gets a profile with no runtime, model or parent of its own.
        ProfileDraft base(platformDocument(R"({"id":"base","name":"Base"})"), 1, {});
        // The agent sets only a model, o3, while its parent sets the codex runtime and gpt-5. The
        // second section therefore draws an own value beside an inherited one.
        ProfileDraft agent(platformDocument(R"({"model":{"model":"o3"}})"), 1,
            { platformDocument(R"({"id":"web","name":"Web","runtime":{"type":"codex"},"model":{"model":"gpt-5"}})") });
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(22);
        column->addWidget(new ProfileRuntimeSection(
            { .draft = { [&] { return base; }, [&](const ProfileDraft &d) { base = d; } },
                .runtimes = kRenderRuntimes,
                .unsupported = { { u"model.effort"_s, u"it picks its own."_s } } },
            &window));
        column->addWidget(new ProfileRuntimeSection({ .mode = ProfileEditorMode::agent,
                                                        .draft = { [&] { return agent; }, [&](const ProfileDraft &d) { agent = d; } },
                                                        .runtimes = kRenderRuntimes,
                                                        .unsupported = { { u"model.effort"_s, u"it picks its own."_s } } },
            &window));
        column->addStretch();
        renderWindow(window, u"profile-runtime-modes"_s, width, 420);
        // The agent's section is not the profile's: it shows what its profile gives it.
        const QList<ProfileRuntimeSection *> sections = window.findChildren<ProfileRuntimeSection *>();
        // Both sections are direct children of the window, and `findChildren` lists them in the
        // order they were created: profile first, agent second. The size is asserted because
        // `at(1)` needs two entries.
        ASSERT_EQ(sections.size(), 2);
        EXPECT_NE(shownTexts(*sections.at(0)), shownTexts(*sections.at(1)));
    }
}

TEST_F(ProfileFieldsRenderTest, NetworkSectionsWithARefusalAndTheAddedHosts)
{
    // Parent of the first two drafts: it limits egress to a list of three hosts, and each child
    // adds hosts of its own to that.
    constexpr const char *profile = R"({"id":"web","name":"Web","runtime":{"type":"claude-code"},
        "software":{"egress":"allowlist","allow":["github.com","pypi.org","registry.npmjs.org"]}})";
    for (const int width : { 460, 900 }) {
        ProfileDraft own(platformDocument(R"({"id":"api","extends":"web","software":{"allow":["docs.rs"]}})"), 1,
            { platformDocument(profile) });
        ProfileDraft agent(platformDocument(R"({"software":{"allow":["api.example.com","cdn.example.com"]}})"), 1,
            { platformDocument(profile) });
        // With no software block and no parent, this draft shows the section when nothing about
        // the network has been set.
        ProfileDraft open(platformDocument(R"({"id":"free","name":"Free"})"), 1, {});
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(28);
        auto *profileSection = new NetworkSection({ .draft = { [&] { return own; }, [&](const ProfileDraft &d) { own = d; } } }, &window);
        auto *agentSection = new NetworkSection({ .mode = ProfileEditorMode::agent,
                                                    .draft = { [&] { return agent; }, [&](const ProfileDraft &d) { agent = d; } } },
            &window);
        auto *openSection = new NetworkSection({ .draft = { [&] { return open; }, [&](const ProfileDraft &d) { open = d; } } }, &window);
        column->addWidget(profileSection);
        column->addWidget(agentSection);
        column->addWidget(openSection);
        column->addStretch();
        window.resize(width, 1200);
        window.show();
        // Typing and adding go through the section's own methods, so the refusal drawn is the one
        // the widget produces for this address.
        profileSection->setTyped(u"10.0.0.1"_s);
        profileSection->add();
        agentSection->setShowsAdded(true);
        // Checked before drawing, so a picture is not saved under this name without the refusal it
        // is meant to show.
        ASSERT_TRUE(profileSection->rejected());
        renderWindow(window, u"network-section"_s, width, 1200);
    }
}

TEST_F(ProfileFieldsRenderTest, StartupCommandsWithAFailureARefusalAndTheEditor)
{
    // The parent's name and the issue output below contain tags, and the commands come in both
    // forms: plain strings and objects with `runAs`.
    constexpr const char *base = R"({"id":"base","name":"Base <i>team</i>",
        "software":{"setup":["apt-get update",{"command":"make tools","runAs":"agent"},"echo skipped"],
        "egress":"allowlist"}})";
    // Three commands of its own, one spanning several lines, and a `skip` entry that names the
    // parent's third command by its text.
    constexpr const char *own = R"({"id":"web","extends":"base","software":{"setup":[
        {"command":"npm ci","runAs":"agent"},"bash /home/agent/setup.sh",
        {"command":"npm run build &&\nnpm test\nnpm run lint -- --max-warnings=0 --format stylish","runAs":"agent"},
        {"skip":"echo skipped"}]}})";
    const QList<PlatformEnvironmentIssue> issues { PlatformEnvironmentIssue { .manager = u"setup"_s,
        .code = u"setup_failed"_s,
        .exitCode = 1,
        .output = u"npm ERR! code ELIFECYCLE\nnpm ERR! <b>errno</b> 1"_s,
        .command = 1 } };
    for (const int width : { 560, 960 }) {
        ProfileDraft profile(platformDocument(own), 1, { platformDocument(base) });
        // The parents are listed nearest first: the agent's profile, then that profile's base.
        ProfileDraft agent(platformDocument(R"({"software":{"setup":[{"command":"cargo build","runAs":"agent"}]}})"), 1,
            { platformDocument(own), platformDocument(base) });
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(28);
        auto *profileList = new StartupCommandsList({ .mode = ProfileEditorMode::profile,
                                                        .draft = { [&] { return profile; }, [&](const ProfileDraft &d) { profile = d; } },
                                                        .issues = issues,
                                                        .openProfile = [](const QString &) {} },
            &window);
        auto *agentList = new StartupCommandsList({ .mode = ProfileEditorMode::agent,
                                                      .draft = { [&] { return agent; }, [&](const ProfileDraft &d) { agent = d; } } },
            &window);
        column->addWidget(profileList);
        column->addWidget(agentList);
        column->addStretch();
        window.resize(width, 1500);
        window.show();
        // Puts the list into its adding state with a path already filled in, then picks root for
        // it, so the picture includes the add form with a choice made.
        profileList->setAdding(u"/home/agent/setup.sh"_s);
        profileList->chooseAddRunAs(StartupRunAs::root());
        // Rows without an `ownIndex` are passed over. The agent's document has a single command,
        // so that is the one opened in the editor.
        for (const StartupRow &row : agent.startupRows()) {
            if (row.ownIndex)
                agentList->edit(row);
        }
        renderWindow(window, u"startup-commands"_s, width, 1500);
        // The base lists three commands and the profile four entries, yet six blocks are expected:
        // the `skip` entry refers to a command that is already there and gets no block of its own.
        EXPECT_EQ(profileList->rowBlocks().size(), 6);
    }
}

TEST_F(ProfileFieldsRenderTest, OpenCodePickerWithItsMenusAndTheKeyBox)
{
    // One provider with a key variable but no key, one with a key, and one that is unsupported and
    // gives a reason, so the menu has a row of each kind.
    QList<ModelProvider> providers {
        ModelProvider { .id = u"openrouter"_s, .name = u"OpenRouter"_s, .models = 312, .toolModels = 188,
            .keyEnv = { u"OPENROUTER_API_KEY"_s }, .doc = QUrl(u"https://openrouter.ai/keys"_s) },
        ModelProvider { .id = u"anthropic"_s, .name = u"Anthropic"_s, .models = 9, .toolModels = 9,
            .keyEnv = { u"ANTHROPIC_API_KEY"_s }, .hasKey = true },
        ModelProvider { .id = u"copilot"_s, .name = u"GitHub Copilot"_s, .models = 14, .toolModels = 14,
            .supported = false, .reason = u"Needs a sign-in agents cannot do."_s },
    };
    RuntimeModelLists::seedProviders() = ModelProviders(providers);
    RuntimeModels openrouter;
    openrouter.source = RuntimeModels::Source::provider;
    openrouter.models = {
        RuntimeModel { .id = u"openrouter/openai/gpt-5"_s, .name = u"GPT-5"_s, .contextWindow = 400000,
            .cost = ModelCost { 1.25, 10 }, .recommended = true },
        RuntimeModel { .id = u"openrouter/anthropic/claude-sonnet-4.5"_s, .name = u"Claude Sonnet 4.5"_s,
            .contextWindow = 1000000, .cost = ModelCost { 3, 15 } },
    };
    // The key joins runtime type and provider id with "@"; the provider part is the same id that
    // the loop below selects.
    RuntimeModelLists::seed().insert(u"opencode@openrouter"_s, openrouter);
    // Each state is one picture: the provider menu open, the model menu open, or neither, which
    // leaves room for the key box.
    const struct
    {
        QString name;
        bool choosing;
        bool modelOpen;
    } states[] { { u"opencode-provider-menu"_s, true, false }, { u"opencode-model-menu"_s, false, true },
        { u"opencode-key-box"_s, false, false } };
    for (const auto &state : states) {
        // All three switches are set again for each state, since they keep their values from the
        // previous one, and before the picker is built.
        OpenCodeModelPicker::renderProvider() = u"openrouter"_s;
        OpenCodeModelPicker::renderChoosing() = state.choosing;
        ModelComboField::renderOpen() = state.modelOpen;
        for (const int width : { 560, 900 }) {
            // The model id starts with the provider's id, as the seeded ids do, so the text
            // matches the first seeded model.
            QString text = u"openrouter/openai/gpt-5"_s;
            QWidget window;
            auto *column = new QVBoxLayout(&window);
            column->setContentsMargins(24, 24, 24, 24);
            auto *picker = new OpenCodeModelPicker(
                { .placeholder = u"the runtime\u2019s own default"_s, .text = { [&] { return text; }, [&](const QString &t) { text = t; } } },
                &window);
            column->addWidget(picker);
            column->addStretch();
            renderWindow(window, state.name, width, 480);
            EXPECT_TRUE(picker->fullForm());
        }
    }
}

} // namespace
