#pragma once

namespace quenby {

// A row of an agents list. The agent pages colour each row by its tone.
struct AgentRow
{
    enum class Tone { working, idle, stopped, attention };
};

} // namespace quenby
