/*
 * Draws the credentials page in one of a fixed table of scenes. render looks the requested name
 * up, lets force push the scene's state into the shared page model, then builds sample models and
 * draws either the whole shell or, for the narrow scene, the page alone. The page model is shared
 * by the process rather than passed along, so it is set before any page is built. An unknown name
 * prints a line and ends the process with status 2.
 */
#include "Shell/Credentials/Renders/CredentialsRenders.h"

#include "Agentd/AgentdCredentialFailure.h"
#include "Shell/AppSection.h"
#include "Shell/Credentials/CredentialsPage.h"
#include "Shell/Credentials/Renders/CredentialsSamples.h"
#include "Shell/Kit/KitTokenGround.h"
#include "Shell/Models/CredentialsPageModel.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/LaunchRender.h"
#include "Support/MemoryDefaultsStore.h"

#include <QVBoxLayout>

#include <cstdio>
#include <optional>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CredentialsRenders {
namespace {

constexpr QStringView credentialsPlan = uR"({"plan":"pro","credits":{"left":0.64}})";
// Appended straight after the name in the unknown-scene line, hence the leading space.
constexpr QStringView credentialsTable = u" (docs/design/2026-10-14-launch/renders/credentials.tsv)";

enum class CredentialsCopy { none, saving, failed };

// One scene: what the page model is forced to and which samples it draws over.
struct CredentialsScene
{
    // The entries below are filled by position, so reordering or inserting a field here silently
    // changes what they mean.
    QStringView name;
    std::optional<QStringView> selected;
    std::optional<QStringView> opened;
    bool creating = false;
    CredentialsCopy copy = CredentialsCopy::none;
    bool alone = false;
    bool crowd = false;
    bool empty = false;
};

// The keyring credential whose copy to the vault the vault scenes follow.
constexpr QStringView credentialsKeyringEntry = u"postgres-dev-url";

// Trailing values left out take the field defaults. In narrow, for example, the values after the
// name are a selection, nothing opened, not creating, no copy, then true for alone. The first
// entry's empty name makes it the scene drawn when a request names none.
const CredentialsScene credentialsScenes[] = {
    { u"", u"entry:github-work", std::nullopt },
    { u"item", u"entry:github-work", u"entry:github-work" },
    { u"item-failed", u"entry:postgres-dev-url", u"entry:postgres-dev-url", false, CredentialsCopy::failed },
    { u"new", std::nullopt, std::nullopt, true },
    { u"vault-saving", u"entry:postgres-dev-url", std::nullopt, false, CredentialsCopy::saving },
    { u"vault-failed", u"entry:postgres-dev-url", std::nullopt, false, CredentialsCopy::failed },
    { u"narrow", u"entry:github-work", std::nullopt, false, CredentialsCopy::none, true },
    { u"crowd", u"entry:github-work", std::nullopt, false, CredentialsCopy::none, false, true },
    { u"empty", std::nullopt, std::nullopt, false, CredentialsCopy::none, false, false, true },
};

const CredentialsScene *credentialsScene(QStringView name)
{
    // The pointer returned refers to the static table, so it stays valid for the whole process;
    // null means no such scene.
    for (const CredentialsScene &scene : credentialsScenes) {
        if (scene.name == name)
            return &scene;
    }
    return nullptr;
}

std::optional<QString> credentialsText(const std::optional<QStringView> &text)
{
    // The view is copied into a string that owns its text, and an absent value stays absent.
    return text ? std::optional<QString>(text->toString()) : std::nullopt;
}

[[noreturn]] void credentialsUnknownScene(const LaunchRender::Request &request)
{
    // Flushed by hand because _exit leaves stdio buffers unwritten.
    std::fputs(QString(unknownSceneLine(request.name()) + u'\n').toUtf8().constData(), stderr);
    std::fflush(stderr);
    // Nothing was drawn, so nothing needs tearing down.
    ::_exit(2);
}

bool credentialsAlone(const LaunchRender::Request &request, PlatformModel &platform, ThisMacModel &thisMac)
{
    // On the stack, and owner of the page once the layout adopts it, so the page is destroyed
    // before the caller's models that it was given pointers to.
    KitTokenGround ground(WorkspaceTheme::Token::board);
    // The layout choice lives in memory: a render reads no setting and keeps none.
    auto *page = new CredentialsPage({ .platform = &platform,
        .thisMac = &thisMac,
        .shell = nullptr,
        .page = &CredentialsPageModel::shared(),
        .connectSheet = {},
        .files = {},
        .opener = {},
        .defaults = std::make_shared<MemoryDefaultsStore>() });
    auto *layout = new QVBoxLayout(&ground);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    return LaunchRender::write(ground, request, narrowSize, LaunchRender::windowSettle);
}

} // namespace

bool draws(QStringView scene)
{
    return credentialsScene(scene) != nullptr;
}

QString unknownSceneLine(const QString &name)
{
    return u"No credentials render named "_s + name + credentialsTable;
}

void force(QStringView name)
{
    // An unknown name returns before anything is touched, leaving the shared model as it was.
    const CredentialsScene *scene = credentialsScene(name);
    if (!scene)
        return;
    CredentialsPageModel &page = CredentialsPageModel::shared();
    page.setFacts(std::nullopt);
    page.setExports(true);
    switch (scene->copy) {
    case CredentialsCopy::none:
        break;
    case CredentialsCopy::saving:
        page.forceCopy(credentialsKeyringEntry.toString(), VaultCopy::saving());
        break;
    // The text comes from a real failure code rather than a literal, so the picture shows the
    // wording users get for keychain_locked.
    case CredentialsCopy::failed:
        page.forceCopy(credentialsKeyringEntry.toString(),
            VaultCopy::failed(AgentdCredentialFailure(u"keychain_locked"_s).userText()));
        break;
    }
    // Selection, opened entry and creating are written even when absent or false, so a scene
    // forced earlier does not leave its own behind.
    page.setSelected(credentialsText(scene->selected));
    // A fixed sample time replaces the clock, so it does not vary from run to run.
    page.setFixedNow(CredentialsSamples::now());
    page.setOpened(credentialsText(scene->opened));
    page.setCreating(scene->creating);
}

bool render(const QStringList &arguments)
{
    const std::optional<LaunchRender::Request> request = LaunchRender::request(arguments, lane.toString());
    if (!request)
        return false;
    const CredentialsScene *scene = credentialsScene(request->state);
    if (!scene)
        credentialsUnknownScene(*request);
    // Comes before the models and the page, which is handed this same shared page model in the
    // narrow scene.
    force(scene->name);
    // Both models are locals that live until render returns, which covers the drawing on either
    // path below.
    const std::unique_ptr<PlatformModel> platform = CredentialsSamples::platform(scene->empty, scene->crowd);
    const std::unique_ptr<ThisMacModel> thisMac = CredentialsSamples::thisMac(scene->empty);
    if (scene->alone)
        return credentialsAlone(*request, *platform, *thisMac);
    return LaunchRender::shell(request.value(), AppSection::of(AppSection::Page::credentials), *platform,
        thisMac.get(), credentialsPlan.toString(), std::nullopt, LaunchRender::window(), true, {});
}

} // namespace quenby::CredentialsRenders
