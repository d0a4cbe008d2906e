#pragma once

#include "Platform/PlatformAgent.h"
#include "Shell/Agent/AgentConfirmDialog.h"

namespace quenby {

class PlatformModel;

// Asks before deleting an agent for good ("Delete <name>?"): its saved files and conversation
// go, which the dialog says can't be undone. `done` gets none after Cancel, else the purge's
// answer: none once the agent is gone from the platform model, or the failure's sentence.
class DeleteAgentDialog final : public AgentConfirmDialog
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformAgent agent;
        PlatformModel *model = nullptr;
        Done done;
    };

    explicit DeleteAgentDialog(Props props, QWidget *parent = nullptr);

    [[nodiscard]] bool deleting() const { return working(); }
    void setDeleting(bool deleting) { setWorking(deleting); }
};

} // namespace quenby
