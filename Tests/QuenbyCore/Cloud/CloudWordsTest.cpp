/*
 * Pins the words CloudWords gives for error codes, by comparing its lookups with a table of
 * expected sentences and with a few hand-picked cases. The first test walks the table and asks
 * CloudWords about each code in turn, then checks that no code is listed twice. The second covers
 * the lookup that answers with the code itself where there is no sentence, which the table walk
 * doesn't call. The table is constant, but the addresses used in sentences are set through a
 * static call, so that setting is shared by whatever runs in the same process and has to be made
 * before the comparison.
 */
#include "Cloud/CloudWords.h"

#include <QStringView>

#include <gtest/gtest.h>

#include <iterator>

using namespace quenby;

namespace {

// One row of the table: a code and the exact text expected for it. The rows are filled by position
// and both members have the same type, so a row with the two swapped would still compile, and the
// loop below would then look up the sentence as if it were a code. The order of rows carries no
// meaning, since each is checked on its own.
struct QuotedSentence
{
    // A view owns no characters. These point at u"" literals, which live as long as the program,
    // and that is what lets the whole table be constexpr. A view onto a temporary QString would
    // dangle here. The match is by exact spelling, letter case included.
    QStringView code;
    // Empty means that the code is known but has no words on this system, as for app_translocated,
    // the one row written with {}. It doesn't mean that the text is still to be filled in: the
    // loop takes a different branch for it and expects the lookup to find nothing. Two codes may
    // share one sentence, as agentd_too_old and unknown_request do, or cloud_unavailable and
    // unavailable.
    QStringView sentence;
};

// Every code whose sentence the product's own texts quote word for word elsewhere (in pages,
// sheets, the command line and the service calls), with the words this system uses on Linux:
// "computer" for the machine, Startup Applications, and no privacy pane to send a person to.
// Kept here as data, so a row that drifts from what the person is told elsewhere shows.
// clang-format off
constexpr QuotedSentence quotedSentences[] = {
        { u"agent_busy", u"This agent is working on something. Try again when it has finished." },
        { u"agent_count_limit", u"You have 50 agents, the most an account can have at once. End one to make another." },
        { u"agent_not_found", u"That agent doesn't exist anymore. Refresh the list and try again." },
        { u"agent_not_running", u"This agent's machine isn't set up yet. Start the agent, then try again." },
        { u"agent_settings_conflict", u"These settings were changed somewhere else. Open them again, then make your change." },
        { u"agent_settings_locked", u"That setting comes from the profile and can't be changed for one agent. Change it in the profile instead." },
        { u"agent_state_conflict", u"This agent changed while you were acting on it. Refresh to see what it's doing now, then try again." },
        { u"agent_version_unavailable", u"The agent version could not be verified. The session is unchanged." },
        { u"agentd_invalid_answer", u"Larkwell's service for agents on this computer answered in a way this Larkwell doesn't understand. Update Larkwell, then try again." },
        { u"agentd_not_answering", u"Larkwell’s agent service isn’t answering. Agents here are paused; nothing is lost." },
        { u"agentd_read_only", u"The larkwell command only reads this computer's agent service. Make this change in Larkwell, on the This Computer page." },
        { u"agentd_timeout", u"Larkwell's service for agents on this computer didn't answer in time. Try again in a moment." },
        { u"agentd_too_old", u"Larkwell's agent service on this computer is older than the app. Restart it to finish the update." },
        { u"agentd_unreachable", u"Larkwell's service for agents on this computer isn't running. Restart Larkwell, then try again." },
        { u"agentd_unverified", u"Something other than Larkwell's own agent service is answering on this computer, so Larkwell sent it nothing. Restart your computer; if this keeps happening, reinstall Larkwell." },
        // Nothing on Linux moves a program aside as the code reports, so it reads as the default.
        { u"app_translocated", {} },
        { u"bad_request", u"Larkwell's service on this computer didn't accept that request. Update Larkwell, then try again." },
        { u"billing_review_required", u"Your account is on hold while a disputed payment is reviewed. Write to support@larkwell.app and we will sort it out." },
        { u"board_count_limit", u"You have 50 boards, the most an account can have. Delete one to make another." },
        { u"board_edge_agent_elsewhere", u"A line can only join agents on this board." },
        { u"board_edges_conflict", u"Someone changed this board’s lines. Reload to see them." },
        { u"board_edges_invalid", u"A board can have up to 400 lines, each between two different agents." },
        { u"board_layout_conflict", u"This board was changed on another device. Larkwell combined both; check where your cards are." },
        { u"board_layout_invalid", u"This board's arrangement couldn't be saved. Update Larkwell, then move a card to save it again." },
        { u"board_not_found", u"That board doesn't exist anymore. Refresh and try again." },
        { u"board_order_invalid", u"Your boards changed while you were reordering them. Try again." },
        { u"build_not_found", u"This agent hasn't been built yet. Build it, then try again." },
        { u"catalog_skill_not_addable", u"That skill can’t be added: it breaks one of the rules shown beside it. Pick another one." },
        { u"catalog_skill_not_found", u"That skill isn’t in the repository at that commit any more. Look it up again." },
        { u"catalog_skill_ref_not_found", u"That repository has no branch or tag by that name. Check the part after @." },
        { u"catalog_skill_repo_not_found", u"Nothing was found at that GitHub address. Check it; private repositories don’t work yet." },
        { u"catalog_skill_repo_too_large", u"That repository is too big to read here. Point at a smaller one that holds the skill, or upload its folder." },
        { u"catalog_skills_directory_unavailable", u"The skills directory didn’t answer. Try again, or type the skill’s GitHub address instead." },
        { u"catalog_skills_unavailable", u"GitHub didn’t answer. Try again in a moment." },
        { u"cloud_unavailable", u"Larkwell’s cloud could not be reached. Check your connection and try again." },
        { u"conflict_markers_remain", u"The file still has conflict markers (<<<<<<< and >>>>>>>). Remove them, keeping what should stay, then save again." },
        { u"connect_expired", u"The sign-in was open for ten minutes without finishing, so it was closed. Connect again when you're ready." },
        { u"credits_exhausted", u"Your cloud credits are used up. A plan adds credits every month, and a larger plan adds more: https://larkwell.app/billing." },
        { u"definition_cycle", u"Agent types can't build on each other in a loop, or stack more than 8 levels deep. Choose a different type to build on." },
        { u"definition_not_found", u"That agent type doesn't exist anymore. Refresh the list and try again." },
        { u"device_limit", u"You have 10 computers connected, the most an account can have. Remove one to add another." },
        { u"device_not_ready", u"Your computer is still getting ready to run agents. Try again when Larkwell on it says it's ready." },
        { u"disk_low", u"Your computer is nearly out of space, so its agents are paused. They carry on when there’s room again." },
        { u"feedback_failed", u"Larkwell couldn't send that just now. Try again in a moment, or email support@larkwell.app." },
        { u"feedback_invalid", u"Larkwell couldn't send that. Write a few words about what happened, then try again." },
        { u"feedback_rate_limited", u"You've sent a lot of feedback today. Try again tomorrow, or email support@larkwell.app." },
        { u"file_not_found", u"That file or folder isn't there anymore. Refresh the agent's files." },
        { u"files_busy", u"Larkwell is busy reading other saved work right now. Try again in a minute." },
        { u"files_deleted", u"This agent ended a while ago, so its saved files have been deleted." },
        { u"files_in_folder", u"These files are already on your computer, in the agent's folder. Use Show in Files to open them." },
        { u"files_mac_offline", u"This agent works in a folder on your computer, and that computer is offline. Its files show here again once Larkwell is running on it." },
        { u"files_not_a_file", u"That's a folder, not a file. Open it to see its files, or download it as a zip." },
        { u"files_not_a_folder", u"That's a file, not a folder. Open it to see what's in it." },
        { u"files_not_deployed", u"Files aren't available on this server." },
        { u"files_path_invalid", u"That isn't a file or folder in this agent's workspace. Choose one from its files." },
        { u"files_rate_limited", u"Too many file requests or downloads at once. Wait a moment, then try again." },
        { u"files_unavailable", u"This agent's files couldn't be read right now. Try again in a moment." },
        { u"files_version_too_large", u"This agent's saved work is too large to read while it sleeps. Start the agent to see its files." },
        { u"files_zip_too_large", u"That's too much for one download: a zip holds at most 2 GB and 50,000 files. Download a smaller folder." },
        { u"folder_missing_paused", u"This agent's folder was moved or deleted on your computer, so the agent is paused. Put the folder back, then confirm it again in Larkwell on your computer to let the agent go on." },
        { u"folder_not_folder", u"That isn't a folder. Choose a folder." },
        { u"folder_not_found", u"That folder isn't shared with Larkwell on this computer anymore. Share it again in Larkwell on your computer, or choose another folder." },
        { u"folder_not_granted", u"Grant this folder in Larkwell first (This Computer → Folders)." },
        { u"folder_not_permitted", u"Larkwell needs access to this folder: check that you may read and change it, then try again." },
        { u"folder_replaced_paused", u"Another folder is now where this agent's folder was on your computer, so the agent is paused. Confirm the folder again in Larkwell on your computer to let the agent go on." },
        { u"folder_too_large", u"That folder is over 20 GB or 500,000 files, not counting dependency folders and caches. Choose a smaller project folder." },
        { u"github_branch_invalid", u"That isn't a branch name. Use a branch's short name, like main." },
        { u"github_branch_missing", u"That branch isn't there. Check its name, then try again." },
        { u"github_busy", u"Other GitHub transfers are running right now. Try again in a few minutes." },
        { u"github_forbidden", u"GitHub refused: your connection can't use that repository, or it was revoked. Reconnect GitHub, then try again." },
        { u"github_not_a_repository", u"That folder isn't a repository in this agent's workspace. Refresh, then try again." },
        { u"github_not_configured", u"This server isn't set up to connect GitHub." },
        { u"github_not_connected", u"Connect GitHub first, in Credentials. Larkwell only uses it when you ask." },
        { u"github_operation_not_found", u"That transfer isn't known any more. Check the repository, then try again if it didn't happen." },
        { u"github_origin_changed", u"That repository's origin changed since it was shown here, so nothing was sent. Refresh, check where it points, then try again." },
        { u"github_repo_invalid", u"That isn't a GitHub repository name. Use the form owner/name." },
        { u"github_repo_not_found", u"GitHub has no such repository, or your connection can't see it." },
        { u"github_transfer_failed", u"That didn't finish, and nothing was changed on GitHub. Try again." },
        { u"github_unavailable", u"GitHub couldn't be reached. Try again in a moment." },
        { u"identity_unavailable", u"The secure connection to the cloud could not be set up." },
        { u"image_disk_low", u"Your computer needs more free space to get ready for agents. Free some space, and Larkwell carries on by itself." },
        { u"image_download_failed", u"Larkwell couldn't download what agents run on. It tries again by itself; check your connection if it keeps happening." },
        { u"image_unsupported", u"This computer can't run agents: its virtualization isn't available. Agents can run in the cloud instead." },
        { u"import_exists", u"A folder of that name is already in this agent's workspace. Rename or remove it there, then import again." },
        { u"import_name_reserved", u"That folder name is one Larkwell never saves (build output or a cache), so the import would be lost. Rename the repository's folder, then import again." },
        { u"invalid_gateway", u"The secure connection to the cloud could not be set up." },
        { u"invalid_request", u"This copy of Larkwell and the cloud disagree about this request. Update Larkwell, then try again." },
        { u"key_limit_reached", u"This account already has 100 keys. Delete one you no longer use, then add this one." },
        { u"key_not_found", u"That key no longer exists. It may have been deleted on another computer; refresh the list." },
        { u"keychain_denied", u"Larkwell can't read this credential from your keyring. Save it again in Larkwell." },
        { u"keychain_item_missing", u"This credential isn't saved on this computer. Add it in Larkwell on this computer." },
        { u"keychain_locked", u"Your keyring is locked. Unlock your computer and try again." },
        { u"keychain_unavailable", u"Your computer's keyring couldn't be used just now. Try again in a moment; if it keeps happening, restart your computer." },
        { u"local_value_not_sent", u"This credential is kept on your computer, so its value is saved there by Larkwell, never in your account." },
        { u"login_item_requires_approval", u"Linux needs you to allow Larkwell Agents in Startup Applications before agents can run here." },
        { u"mcp_conflict", u"This connection changed elsewhere. Reload it, then make your change again." },
        { u"mcp_count_limit", u"You have 200 connections, the most an account can have. Delete one to add another." },
        { u"mcp_in_use", u"Profiles or agents use this connection. Remove it from them first." },
        { u"mcp_invalid", u"That connection's settings aren't valid. Check its address or package, its version and its inputs." },
        { u"mcp_not_found", u"That connection isn't in your library any more. Reload Connections." },
        { u"mcp_sign_in_server_limit", u"An agent can use at most 32 connections that sign in. Remove some from its profile, then try again." },
        { u"move_credential_local_only", u"This agent uses a credential kept only in this computer's keyring, which no other place can read. Give it a value in Credentials so it can go with the agent, or keep the agent on this computer." },
        { u"move_destination_offline", u"That computer is offline. Open Larkwell on it, then move the agent." },
        { u"move_folder_pending", u"This agent works in a folder on your computer, and those can't move yet. Fork it to get a copy of its own that can." },
        { u"move_folder_unrelated", u"This agent can only go back into the folder it came from. Move it to a copy Larkwell keeps on that computer instead." },
        { u"move_needs_start", u"This agent stopped because of a problem. Start it again, then move it." },
        { u"move_not_cancellable", u"This move is past the point where it can be cancelled. It finishes, or puts the agent back where it was, on its own." },
        { u"move_not_found", u"This move isn't there any more. Refresh the agent to see where it is." },
        { u"move_source_offline", u"The computer this agent is on is offline, so its latest work can't be saved first. Wake that computer, or move the agent from its last saved version." },
        { u"move_source_unreachable", u"The agent's machine couldn't be reached to save its latest work, so it stayed where it was. Try again, or move it from its last saved version." },
        { u"move_still_running", u"This move is taking longer than usual. It carries on by itself, and the agent's page shows where it is once it's done." },
        { u"move_turn_running", u"The agent was in the middle of a turn, or its terminal was open, so it stayed where it was. Stop it or wait for it to finish, then move it again." },
        { u"move_unavailable", u"Moving agents isn't available on this server yet." },
        { u"not_allowed", u"This copy of Larkwell isn't allowed to change Larkwell's service on this computer. Reinstall Larkwell, then try again." },
        { u"not_deployed", u"Cloud sessions are not enabled on this server yet." },
        { u"not_paired", u"This computer isn't connected to your Larkwell account yet. Connect it in Larkwell, then save the credential again." },
        { u"pairing_has_agents", u"Agents of another Larkwell account run on this computer. Connecting it to your account ends them here; their folders stay as they are." },
        { u"placement_invalid", u"This agent can't be placed there. Agents run only on computers with a supported processor, only read folders you shared as read-only, and a fork gets a copy of its own, never your folder. Choose another place." },
        { u"profile_breaks_agents", u"This change would leave these agents unable to start, so it wasn't saved. Change it or their own settings first:" },
        { u"profile_conflict", u"This profile changed elsewhere. Reload it, then make your change again." },
        { u"profile_count_limit", u"You have 200 profiles, the most an account can have. Delete one to make another." },
        { u"profile_in_use", u"An agent or a team uses this profile. End the agent or take the profile out of the team first." },
        { u"profile_not_found", u"That profile doesn't exist anymore. Refresh the list and try again." },
        { u"profile_too_deep", u"Profiles can build on each other at most eight levels deep. Build on one closer to the top." },
        { u"push_bundle_invalid", u"The branch didn't arrive intact, so nothing was pushed. Try again." },
        { u"push_no_github_remote", u"That repository's origin isn't on GitHub, so there's nowhere to push or pull." },
        { u"push_refused", u"GitHub refused the push: a rule on that branch, like branch protection, doesn't allow it." },
        { u"push_rejected", u"GitHub has newer work on that branch. Pull first, combine the changes, then push again." },
        { u"repo_too_large", u"That repository is over 2 GB, too large to import here." },
        { u"request_too_large", u"That's too large to send. Make it smaller and try again." },
        { u"runtime_not_signed_in", u"This agent’s runtime isn’t connected. Connect it in Credentials, then try again." },
        { u"session_not_found", u"That pod no longer exists. It may have been deleted on another computer; refresh the list." },
        { u"session_not_ready", u"The pod is still starting. Try again in a moment." },
        { u"share_not_found", u"This share isn't available anymore. Ask the person who shared it to share it again." },
        { u"share_rate_limited", u"You've shared with a lot of people in the last hour. Wait a while, then share again, or send a link instead." },
        { u"share_self", u"That's your own account." },
        { u"sign_in_required", u"Sign in to Larkwell to use your agents." },
        { u"skill_conflict", u"This skill changed elsewhere. Reload it, then make your change again." },
        { u"skill_count_limit", u"You have 100 skills, the most an account can have. Delete one to add another." },
        { u"skill_in_use", u"Profiles or agents use this skill. Remove it from them first." },
        { u"skill_invalid", u"That skill isn't valid. It needs a SKILL.md with a name that matches the skill and a description, text files only, inside its folder." },
        { u"skill_not_found", u"That skill isn't in your library any more. Reload Skills." },
        { u"skill_too_large", u"That skill is too large. A skill can have up to 2 MB of files." },
        { u"source_running", u"The local session is still running. It has not moved." },
        { u"subscription_required", u"You ran out of usage. Buy a subscription at https://larkwell.app/billing to keep going." },
        { u"team_conflict", u"This team changed elsewhere. Reload it, then make your change again." },
        { u"team_count_limit", u"You have 100 teams, the most an account can have. Delete one to make another." },
        { u"team_invalid", u"This team couldn’t be saved: a team has 1 to 24 profiles, each named once, at most one lead and 100 lines." },
        { u"team_not_found", u"That team doesn’t exist anymore. Refresh and try again." },
        { u"team_profile_missing", u"A profile in this team doesn’t exist anymore. Remove it from the team, then save." },
        { u"terminal_busy", u"The remote terminal did not close. Press Return in the terminal, then try again." },
        { u"terminal_connection_lost", u"The terminal connection to the pod closed as soon as it opened. The session is still running there; try reconnecting." },
        { u"terminal_connection_not_started", u"Larkwell could not open a terminal to the pod. The session is still running there; try reconnecting." },
        { u"this_mac_not_set_up", u"Set up this computer in Larkwell first: open Larkwell, then This Computer." },
        { u"turn_running", u"The agent is still working on your last message. Wait for it to finish, or press Esc to stop it." },
        { u"unavailable", u"Larkwell’s cloud could not be reached. Check your connection and try again." },
        { u"unknown_request", u"Larkwell's agent service on this computer is older than the app. Restart it to finish the update." },
        { u"unsupported", u"This version of Larkwell can't do that yet. Update Larkwell, then try again." },
        { u"version_not_found", u"That version of the agent's work doesn't exist. Choose another one." },
        { u"worker_invalid_response", u"The pod answered in a way Larkwell did not expect. Your files are preserved; return the session to this computer." },
        { u"worker_request_too_large", u"That transfer was too large for one step. Your files are preserved; try again, and let syncing catch up first." },
        { u"worker_start_failed", u"The pod stopped before it was ready. Your session files are preserved." },
        { u"workspace_busy", u"This agent's work is being saved right now. Try again in a moment." },
        { u"workspace_count_limit", u"You have 50 workspaces, the most an account can have. Delete one to make another." },
};
// clang-format on

} // namespace

// The check runs from the table towards CloudWords, so a code added there is covered here once it
// has a row. Text is compared by code unit, with no tolerance for look-alike characters. The
// apostrophes matter: agentd_not_answering is written with the curly one (’) and
// agentd_invalid_answer with the straight one ('), so changing either kind on one side alone fails
// the test. A change of wording therefore has to be made in both places, down to the punctuation.
TEST(CloudWordsTest, EveryQuotedCodeReadsItsSentenceWordForWord)
{
    // Five rows spell out an address: three name the support mailbox (billing_review_required,
    // feedback_failed, feedback_rate_limited) and two the billing page (credits_exhausted,
    // subscription_required). They are written with the default addresses, so those are put in
    // place before the first lookup; with others set earlier in the process, these rows could
    // differ from the table while the rest still matched. The setting isn't put back at the end,
    // so the defaults stay in force for tests that run later in the same process.
    CloudWords::setMakerAddresses(CloudWords::defaultMakerAddresses());
    // The checks in this loop are EXPECT rather than ASSERT, so a row that fails doesn't stop the
    // walk, and one run reports every row that has drifted. For agent_busy, the path is: the code
    // is known, its sentence isn't empty, so the second branch runs, and both lookups must return
    // "This agent is working on something. Try again when it has finished."
    for (const QuotedSentence &quoted : quotedSentences) {
        // All rows fail on the same few source lines, so the failure message needs the code to
        // show which row it was. The trace lasts until the end of this pass of the loop, so a
        // failure carries the code of its own row and not those of earlier ones.
        SCOPED_TRACE(quoted.code.toString().toStdString());
        // Asked of each row, the one without a sentence included. A nullopt from ownSentence says
        // only that there are no words to give, so it can't show that app_translocated is still a
        // known code; this line does.
        EXPECT_TRUE(CloudWords::knows(quoted.code.toString()));
        // Chooses by what the table expects, not by what CloudWords returns. If a sentence were
        // blanked in the table by mistake, its row would land in the first branch and fail there,
        // because CloudWords would still have words where nullopt is expected. In the same way, a
        // sentence lost from CloudWords fails in the second branch.
        if (quoted.sentence.isEmpty()) {
            // A code with nothing to say on this system has no sentence of its own.
            EXPECT_EQ(CloudWords::ownSentence(quoted.code.toString()), std::nullopt);
            // The two lookups part ways here. For a known code with no words, ownSentence admits
            // that there are none, while sentence still has to return something that can be shown,
            // and falls back to the default. A caller that must tell the two cases apart can't do
            // it from sentence alone.
            EXPECT_EQ(CloudWords::sentence(quoted.code.toString()), CloudWords::defaultSentence());
        } else {
            // This compares an optional with a plain string. An empty optional is never equal to a
            // value, so a code that has lost its sentence is reported as an ordinary mismatch,
            // with nothing dereferenced on the way.
            EXPECT_EQ(CloudWords::ownSentence(quoted.code.toString()), quoted.sentence.toString());
            // Checked apart from ownSentence, since a caller of sentence gets no sign of whether
            // the fallback was used. With this line, a code that has words must reach the person
            // with those words, and the default must not take their place.
            EXPECT_EQ(CloudWords::sentence(quoted.code.toString()), quoted.sentence.toString());
        }
    }
    // Each code stands once in the table above.
    QStringList codes;
    // A second pass over the table, independent of CloudWords. A code listed twice with two
    // different sentences would already fail above, because one lookup can't equal both. Listed
    // twice with the same sentence, both rows would pass, and this count is what reveals the
    // repeat.
    for (const QuotedSentence &quoted : quotedSentences)
        codes.append(quoted.code.toString());
    // Works in place, keeping the first of each set of equal strings, and compares with letter
    // case. Codes are what must be unique; rows that share a sentence aren't affected, because
    // sentences aren't collected here.
    codes.removeDuplicates();
    // The list began with one entry per row, so any repeat leaves it shorter than the table. With
    // rows a, b, a the list shrinks to 2 while the table still has 3, and the test fails. The
    // message gives only the two counts, not the repeated code. The cast turns the unsigned result
    // of std::size into the signed type that QStringList::size() returns, so both sides of the
    // comparison have the same signedness.
    EXPECT_EQ(codes.size(), qsizetype(std::size(quotedSentences)));
}

// A refusal reads as the table's own sentence, or as the code itself where the table has none:
// an unknown code, and a known one with nothing to say on this system. Never the default
// sentence, which blames a connection that did answer.
TEST(CloudWordsTest, ARefusalIsItsOwnSentenceOrTheCodeItself)
{
    // These rows hold QString values and one of them calls CloudWords, so they are built when the
    // test runs, unlike the constexpr table above. The four rows take the two possible results
    // apart: the first must come back as a sentence, and the other three must come back as the
    // very code passed in, each for a different reason.
    const struct
    {
        // Plain words for the failure message only; no check reads it.
        const char *name;
        // The last row repeats the first row's code in capitals. Because PROFILE_NOT_FOUND must
        // come back unchanged while profile_not_found gives a sentence, the pair shows that the
        // lookup doesn't fold letter case, and that an unmatched code is handed back without being
        // lowered or otherwise tidied.
        QString code;
        // The exact text that must come back. The first row takes it from ownSentence instead of
        // repeating the words, so it checks that two lookups agree and leaves the wording itself
        // to the table test. That row dereferences the optional without testing it, so its code
        // has to be one that has a sentence on this system. No address appears in that sentence,
        // so this test doesn't depend on the address setting made in the other one.
        QString shown;
    } rows[] = {
        { "a sentence of its own", u"profile_not_found"_s, *CloudWords::ownSentence(u"profile_not_found"_s) },
        { "an unknown code", u"zz_new_code"_s, u"zz_new_code"_s },
        { "a known code without a sentence here", u"app_translocated"_s, u"app_translocated"_s },
        { "letter case counts", u"PROFILE_NOT_FOUND"_s, u"PROFILE_NOT_FOUND"_s },
    };
    // The row type has no name, so auto is the plain way to refer to it. As in the table walk, a
    // failing row doesn't keep the later ones from being checked.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // For app_translocated this is where the result differs from sentence: the table test
        // expects the default sentence from that function, while this one has to return
        // "app_translocated" itself. An unknown code such as zz_new_code takes the same way out,
        // so the text shown still says which refusal it was.
        EXPECT_EQ(CloudWords::sentenceOrCode(row.code), row.shown);
        // This adds most for the first row. There the expected text comes from CloudWords, so if
        // that code's own sentence ever became the default one, the equality above would still
        // hold and only this line would fail. In the other rows the expected text is the code, and
        // the line states outright that the fallback used by sentence has no part in this lookup.
        EXPECT_NE(CloudWords::sentenceOrCode(row.code), CloudWords::defaultSentence());
    }
}
