#pragma once

#include <QString>

#include <exception>
#include <utility>

namespace quenby {

struct PlatformAgent;

// What the agent settings sheet does once a save has answered.
struct AgentSettingsSaved
{
    enum class Kind {
        // The settings changed on the platform meanwhile: show `text` and load them again.
        reread,
        // The save failed: show `text` and keep the edit.
        refused,
        // Saved: close the sheet.
        close,
        // Saved: close and offer the restart that applies the change.
        restartDue,
    };

    Kind kind = Kind::close;
    // The sentence shown for `reread` and `refused`; empty otherwise.
    QString text;

    [[nodiscard]] static AgentSettingsSaved reread(QString text) { return { Kind::reread, std::move(text) }; }
    [[nodiscard]] static AgentSettingsSaved refused(QString text) { return { Kind::refused, std::move(text) }; }
    [[nodiscard]] static AgentSettingsSaved close() { return { Kind::close, {} }; }
    [[nodiscard]] static AgentSettingsSaved restartDue() { return { Kind::restartDue, {} }; }

    // After the save raised `error`.
    [[nodiscard]] static AgentSettingsSaved of(const std::exception_ptr &error);
    // After a save the platform took; a restart is offered only where one may be asked now.
    [[nodiscard]] static AgentSettingsSaved of(bool restartToApply, const PlatformAgent &agent);

    friend bool operator==(const AgentSettingsSaved &, const AgentSettingsSaved &) = default;
};

} // namespace quenby
