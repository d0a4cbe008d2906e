/*
 * Holds a scene in one of two forms, a whole shell window or a single view on a ground, and gives
 * out its root widget for either. The models are set by the caller before showShell, which passes
 * them on as plain pointers; the destructor therefore takes the views down first.
 */
#include "Shell/Agents/Renders/AgentsRenderScene.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Agents/Renders/AgentsRenders.h"
#include "Shell/AppSection.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/SampleShell.h"
#include "Shell/ShellGround.h"

#include <QVBoxLayout>
#include <QWidget>

namespace quenby {

AgentsRenderScene::AgentsRenderScene(bool dark)
    : m_appearance(std::make_unique<ScopedAppearance>(dark ? Appearance::dark : Appearance::light))
    , m_still(std::make_unique<KitMotion::Pin>(false))
{ }

AgentsRenderScene::~AgentsRenderScene()
{
    // The views go before the models they read.
    finish();
    // Reset by hand because members are destroyed in reverse order: the pins on look and motion,
    // declared last, would otherwise go before the views.
    piece.reset();
    shell.reset();
}

QWidget &AgentsRenderScene::root() const
{
    // The shell wins if both are set; one of them must have been shown before this is called.
    if (shell)
        return shell->view();
    return *piece;
}

void AgentsRenderScene::finish()
{
    if (shell)
        shell->finish();
}

void AgentsRenderScene::showShell(bool dark, const AppSection &section, const QString &plan, QSizeF size,
    const std::function<void(AppShell &)> &configure)
{
    shell = std::make_unique<SampleShell>(SampleShell::Inputs { .dark = dark,
        .section = section,
        .platform = platform.get(),
        .thisMac = thisMac.get(),
        .plan = plan.toUtf8(),
        .settingsTab = std::nullopt,
        .permissions = true,
        .configure = configure,
        // The reply box offers its microphone, as a person who can dictate sees it.
        .dictates = true });
    this->size = size;
}

void AgentsRenderScene::showPiece(QWidget *view)
{
    auto ground = std::make_unique<ShellGround>();
    auto *layout = new QVBoxLayout(ground.get());
    const int margin = AgentsRenders::pieceMargin;
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The layout gives the view to the ground as its child, so the scene owns it from here.
    layout->addWidget(view);
    piece = std::move(ground);
    size = std::nullopt;
}

} // namespace quenby
