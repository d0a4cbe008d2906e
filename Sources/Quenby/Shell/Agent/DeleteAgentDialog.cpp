/*
 * Fills in the shared confirm dialog for deletion, handing it a call that purges the agent by id
 * through the platform model.
 */
#include "Shell/Agent/DeleteAgentDialog.h"

#include "Platform/PlatformWords.h"
#include "Shell/Models/PlatformModel.h"

#include <QPointer>

namespace quenby {
namespace {

AgentConfirmDialog::Props deleteDialogProps(DeleteAgentDialog::Props props)
{
    // This refers into props, which ends with this function, so the call below copies the id and
    // holds the model through a QPointer, which reads null once the model is deleted.
    const PlatformAgent &agent = props.agent;
    AgentConfirmDialog::Call call
        = [model = QPointer<PlatformModel>(props.model), id = agent.id]() -> QCoro::Task<std::optional<QString>> {
        // Not a coroutine itself: the model's own task holds what it needs.
        if (!model)
            return []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }();
        return model->purge(id);
    };
    return { .words = PlatformWords::deleteAgentDialog(agent.name),
        .workingTitle = std::nullopt,
        .glyph = KitGlyph::trash,
        .call = std::move(call),
        .done = std::move(props.done) };
}

} // namespace

DeleteAgentDialog::DeleteAgentDialog(Props props, QWidget *parent)
    : AgentConfirmDialog(deleteDialogProps(std::move(props)), parent)
{ }

} // namespace quenby
