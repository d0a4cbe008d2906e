/*
 * Builds a complete profile form over a draft and an account held by the test fixture, so tests
 * can click through the form and then read the draft. The constructor fills the account with
 * defaults, a test changes what it needs, and `make()` copies it all into the form's props and
 * shows the form without a window on screen. Changes come back through the fields: edits in
 * `draft`, requests for other pages in `opened` and `credentialPages`.
 */
#pragma once

#include "Presentation/ProfileEditorMode.h"
#include "Shell/Kit/KitAnchoredLayer.h"
#include "Shell/Kit/KitMenuList.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Profiles/ProfileEditorForm.h"

#include "Support/JsonText.h"
#include "Support/ScriptedFilePicker.h"
#include "Support/WidgetProbe.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace quenby::test {

// A profile form over a draft the fixture owns (the way the profile page and the agent's
// settings sheet hold theirs), with a parent chain, a small account (credentials, skills,
// connections, runtimes) and a scripted file question. Tests change the account's lists
// before make().
class ProfileFormWorld : public ::testing::Test
{
public:
    ProfileFormWorld()
    {
        using namespace Qt::Literals::StringLiterals;
        // The runtimes differ in their review flags: one has `autoReview`, one `sandboxReview`,
        // one neither.
        runtimes = { PlatformRuntime { .type = u"claude-code"_s, .name = u"Claude Code"_s, .autoReview = true },
            PlatformRuntime { .type = u"codex"_s, .name = u"Codex"_s, .sandboxReview = true },
            PlatformRuntime { .type = u"opencode"_s, .name = u"OpenCode"_s } };
        // Only the second skill runs code and only the first has a description, so rows can be
        // told apart by both.
        PlatformSkill lint;
        lint.id = u"skl-lint"_s;
        lint.name = u"Lint"_s;
        lint.description = u"Runs the linters."_s;
        PlatformSkill review;
        review.id = u"skl-review"_s;
        review.name = u"Review"_s;
        review.runsCode = true;
        skills = { lint, review };
        PlatformMcp linear;
        linear.id = u"mcp-linear"_s;
        linear.title = u"Linear"_s;
        mcps = { linear };
        credentials = { PlatformCredential(u"cred-a"_s, u"Anthropic key"_s, std::nullopt,
                            PlatformCredentialKind::apiKey, u"anthropic"_s),
            PlatformCredential(u"cred-o"_s, u"OpenAI key"_s, std::nullopt, PlatformCredentialKind::apiKey, u"openai"_s),
            PlatformCredential(u"gh-ci"_s, u"CI token"_s, std::nullopt, PlatformCredentialKind::token, u"github"_s) };
    }

    // `chain` is nearest parent first.
    void make(ProfileEditorMode mode, const QByteArray &own, const QList<QByteArray> &chain = {}, int width = 760)
    {
        QList<PlatformDocument> ancestors;
        for (const QByteArray &parent : chain)
            ancestors.append(platformDocument(parent));
        // The same nearest-first order is handed on to the draft, which takes the parents'
        // documents as its third argument.
        draft = ProfileDraft(platformDocument(own), 1, ancestors);
        // The old form is destroyed before the new one is built, so two forms never share the
        // draft. Section pointers kept from an earlier `make()` dangle after this.
        form.reset();
        form = std::make_unique<ProfileEditorForm>(ProfileEditorForm::Props {
            .mode = mode,
            .draft = { [this] { return draft; }, [this](const ProfileDraft &changed) { draft = changed; } },
            .runtimes = runtimes,
            .credentials = credentials,
            .unsupported = unsupported,
            .skills = skills,
            .mcps = mcps,
            .signIns = signIns,
            .openLibrary =
                [this](ProfileLists::LibraryList list, std::optional<QString> item) {
                    using namespace Qt::Literals::StringLiterals;
                    // An entry is the list's name, followed by a colon and the item if there is
                    // one: "skills:skl-lint" for an item, "mcps" for the page alone.
                    opened.append((list == ProfileLists::LibraryList::skills ? u"skills"_s : u"mcps"_s)
                        + (item ? u":"_s + *item : QString()));
                },
            .catalog = withCatalog ? &catalog : nullptr,
            .openCredentials = [this] { ++credentialPages; },
            .files = files,
        });
        // Lets the form count as shown, which visibility checks rely on, without a window
        // appearing on the desktop.
        form->setAttribute(Qt::WA_DontShowOnScreen);
        layOut(*form, width);
        form->show();
        QApplication::processEvents();
    }

    // Declared before `form` and so destroyed after it; the form's lambdas reach the draft through
    // `this`.
    ProfileDraft draft;
    QList<PlatformRuntime> runtimes;
    QList<PlatformCredential> credentials;
    QList<PlatformSkill> skills;
    QList<PlatformMcp> mcps;
    QMap<QString, McpSignInState> signIns;
    QList<PlatformUnsupportedSetting> unsupported;
    PlatformModel catalog;
    // Read by `make()`, so setting it to false only affects a form built afterwards, which then
    // gets a null catalog.
    bool withCatalog = true;
    // Shared with the form, so answers appended after `make()` still reach it.
    std::shared_ptr<ScriptedFilePicker> files = std::make_shared<ScriptedFilePicker>();
    // Null until the first `make()`.
    std::unique_ptr<ProfileEditorForm> form;
    QStringList opened;
    int credentialPages = 0;
};

} // namespace quenby::test
