#pragma once

#include "Platform/PlatformAgent.h"
#include "Shell/Agent/AgentConfirmDialog.h"

namespace quenby {

class PlatformModel;

// Asks before ending an agent ("End <name>?"): its files are kept for 30 days and it can be
// started again until then. While the end runs, which saves the agent's last changes, the
// confirm button reads "Saving its last changes…". `done` gets none after Cancel, else the
// end's answer: none when all was saved, the sentence of what could not be saved, or the
// failure's sentence.
class EndAgentDialog final : public AgentConfirmDialog
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformAgent agent;
        PlatformModel *model = nullptr;
        Done done;
    };

    explicit EndAgentDialog(Props props, QWidget *parent = nullptr);

    [[nodiscard]] bool ending() const { return working(); }
    void setEnding(bool ending) { setWorking(ending); }
};

} // namespace quenby
