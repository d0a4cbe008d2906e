#include "Shell/Agent/EndAgentDialog.h"

#include "Platform/PlatformWords.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/TextRules.h"

#include <QPointer>

namespace quenby {
namespace {

AgentConfirmDialog::Props endDialogProps(EndAgentDialog::Props props)
{
    const PlatformAgent &agent = props.agent;
    AgentConfirmDialog::Call call
        = [model = QPointer<PlatformModel>(props.model), id = agent.id]() -> QCoro::Task<std::optional<QString>> {
        // Not a coroutine itself: the model's own task holds what it needs.
        if (!model)
            return []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }();
        return model->end(id);
    };
    // The name comes from the platform: asked by the rule for texts from elsewhere, so a name
    // of many marks neither stalls the question's layout nor reads as another text.
    return { .words = PlatformWords::endDialog(TextRules::decidingLine(agent.name)),
        .workingTitle = PlatformWords::endSaving.toString(),
        .glyph = KitGlyph::stop,
        .call = std::move(call),
        .done = std::move(props.done) };
}

} // namespace

EndAgentDialog::EndAgentDialog(Props props, QWidget *parent)
    : AgentConfirmDialog(endDialogProps(std::move(props)), parent)
{ }

} // namespace quenby
