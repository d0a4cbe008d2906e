#include "ConversationWords.h"

#include "Cloud/CloudWords.h"
#include "Conversation/ConversationRefusal.h"
#include "Support/WordTable.h"

#include <array>
#include <optional>
#include <type_traits>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ConversationWords {
namespace {

// A code or reason (`raw`) with its sentence (`value`), looked up as any word table.
struct ReasonRow
{
    QStringView raw;
    QStringView value;
};

// clang-format off
constexpr auto refusalRows = std::to_array<ReasonRow>({
    {u"protocol_unsupported", u"This session runs a newer conversation service than this Larkwell. Update Larkwell to continue here."},
    {u"turn_running", u"The agent is still working on your last message. Wait for it to finish, or press Esc to stop it."},
    {u"held_by_terminal", u"This conversation is open in the terminal. Choose Chat to continue it here."},
    {u"approval_answered", u"That request was already answered."},
    {u"approval_unknown", u"That request isn’t waiting any more."},
    {u"agent_unavailable", u"The agent isn’t running in this session right now. Start the session, or update it if this keeps happening."},
    {u"invalid_message", u"This session didn’t understand what Larkwell sent. Update Larkwell and try again."},
});

constexpr QStringView generalRefusal = u"Something went wrong with this conversation. Try again.";

// Reasons an unavailable agent gives, other than a missing credential.
constexpr auto reasonRows = std::to_array<ReasonRow>({
    {u"unreachable", u"Larkwell couldn’t reach this agent’s machine. It may be starting up; try again in a moment."},
    {u"disconnected", u"The connection to this agent dropped and couldn’t be restored. Send your message again."},
    {u"error", u"Something went wrong reaching this agent. Try again; if it keeps happening, start the agent again."},
    {u"not_started", u"This agent hasn’t been started yet. Start it, then send your message."},
    {u"created", u"This agent hasn’t been started yet. Start it, then send your message."},
    {u"starting", u"This agent is still being set up. It can talk once it’s ready."},
    {u"failed", u"This agent stopped because of a problem. Start it again to continue."},
    {u"terminated", u"This agent has been ended. Launch a new one from its profile."},
    {u"archived", u"This agent was put away after a long time asleep, its work kept. Restore it to continue."},
    {u"profile_invalid", u"This agent’s profile can no longer be used as it is. Fix the profile, then start the agent again."},
    {u"merging", u"This agent’s files are being updated, by a merge or a transfer. Send your message once that has finished."},
    {u"moving", u"This agent is moving to another place. The conversation comes back when it arrives; send your message then."},
});
// clang-format on

std::optional<QString> unavailable(
    const QString &reason, const std::optional<QString> &credential, const std::optional<QString> &location)
{
    if (reason == u"credential_missing"_s) {
        const QString name = credential.value_or(u"it was given"_s);
        if (location == u"mac"_s) {
            return u"This agent needs the credential "_s + name
                + u", which isn’t saved on the computer it runs on. Add it in Larkwell on that computer, then try again."_s;
        }
        return u"This agent needs the credential "_s + name
            + u", which has no value yet. Add its value in Credentials, then try again."_s;
    }
    if (const std::optional<QStringView> sentence = caseOf(reasonRows, reason))
        return sentence->toString();
    // A reason that is also a platform failure code may already have a sentence there; the
    // vocabulary's general sentence would say less than the code's own, so it is not used.
    const QString platform = CloudWords::sentence(reason);
    if (platform != CloudWords::sentence(u"unknown_code_for_fallback"_s))
        return platform;
    return std::nullopt;
}

} // namespace

QString state(const ConversationModel::Status &status, bool running, bool starting)
{
    if (!running)
        return starting ? u"Starting"_s : u"Stopped"_s;
    return std::visit(
        [](const auto &value) -> QString {
            using Case = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Case, ConversationModel::Offline>)
                return u"Connecting…"_s;
            else if constexpr (std::is_same_v<Case, ConversationModel::Idle>)
                return u"Idle"_s;
            else if constexpr (std::is_same_v<Case, ConversationModel::Working>)
                return u"Working"_s;
            else if constexpr (std::is_same_v<Case, ConversationModel::HeldByTerminal>)
                return u"In the terminal"_s;
            else if constexpr (std::is_same_v<Case, ConversationModel::NeedsOK>)
                return needsOK.toString();
            else
                static_assert(!sizeof(Case), "every status needs a word");
        },
        status);
}

QString refused(const QString &code)
{
    return caseOf(refusalRows, code).value_or(generalRefusal).toString();
}

QString refused(const ConversationRefusal &refusal)
{
    if (refusal.code == u"agent_unavailable"_s && refusal.reason) {
        if (std::optional<QString> sentence = unavailable(*refusal.reason, refusal.credential, refusal.location))
            return *sentence;
    }
    return refused(refusal.code);
}

QString moreLines(int count)
{
    return QString::number(count) + (count == 1 ? u" more line"_s : u" more lines"_s);
}

} // namespace quenby::ConversationWords
