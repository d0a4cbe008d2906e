/*
 * Turns the error codes of the cloud and the local agent service into sentences a person can read.
 * A fixed table holds one row per code; a hash over it, built at the first lookup, finds the row,
 * and render() joins the row's text with a billing or support address where it names one. The
 * public lookups share that path and differ in what they give back when a code has no text of its
 * own. The addresses are the only state that changes after start-up: they can be replaced at run
 * time, and a lock guards them, so a sentence shows the ones in force when it is asked for.
 */
#include "CloudWords.h"

#include <QHash>
#include <QMutex>
#include <QStringView>

#include <iterator>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CloudWords {
namespace {

// Guards addressOverride, and nothing else: the table is constant and its index is not written
// again once built, so lookups need no lock. QMutex is not recursive, so code that holds this lock
// must not call makerAddresses(), setMakerAddresses() or render() for a row that names an address;
// the thread would wait for itself. Both holders keep it just long enough to copy or replace the
// addresses, and no reference to the guarded value leaves them.
QMutex addressLock;
// Empty until setMakerAddresses() is first called, and while it is empty the default addresses
// apply. It replaces the pair as a whole: there is no fallback for a single field, so an override
// whose billingPage is left empty puts an empty string into the billing sentences instead of the
// default page. Nothing in this file empties it again once it is set.
std::optional<MakerAddresses> addressOverride;

// Which of the maker's addresses a sentence names between its two halves.
enum class Address {
    // The whole sentence is in `text`, and `after` is not read. This is what a row gets when it
    // gives only a code and a text, as nearly all rows do.
    None,
    // Read from makerAddresses().billingPage. The rows allowance_exhausted, subscription_required
    // and credits_exhausted use it.
    BillingPage,
    // Read from makerAddresses().supportEmail. The rows feedback_failed, feedback_rate_limited and
    // billing_review_required use it.
    SupportEmail,
};

// One row of the table. A sentence that names an address is split around it, so the address
// a deployment sets is the one read when the sentence is asked for, not when the table is made.
struct CodeRow
{
    // The key of the row, matched exactly and with regard to case. It is a view, not a copy, so it
    // must point at text that lives as long as the program, as a string literal does: the lookup
    // index keeps this same view as its hash key and would read freed memory if the text went
    // away. A code should stand in one row only; the index keeps the last of two equal ones, while
    // knownCodes() would list both.
    QStringView code;
    // Empty for a code that has nothing to say on this system; it reads as the default.
    QStringView text;
    // Together with the default of `after`, this lets a plain row be written as {code, text}. A
    // row that names an address gives all four members, in this order: code, first half, address,
    // second half.
    Address address = Address::None;
    // The second half, which follows the address directly. render() adds no space or punctuation,
    // so the row has to carry them: credits_exhausted passes a bare full stop here, while
    // billing_review_required starts its second half with a space. It is read only when `address`
    // is not None; text placed here in a row without an address would never be shown.
    QStringView after = {};
};

// Sentences that several codes read alike: one text each, so the rows cannot drift apart.
constexpr QStringView agentServiceTooOld
    = u"Larkwell's agent service on this computer is older than the app. Restart it to finish the update.";
// Read by session_not_ready, worker_pending and worker_unavailable. A change of wording here
// changes all three, so a code that comes to need different advice should get a text of its own in
// its row instead.
constexpr QStringView podStarting = u"The pod is still starting. Try again in a moment.";
// Read by cloud_unavailable and by the shorter code unavailable, which are separate rows because a
// lookup matches the whole code and knows no aliases.
constexpr QStringView cloudUnreachable = u"Larkwell’s cloud could not be reached. Check your connection and try again.";
// Read by invalid_gateway, invalid_identity and identity_unavailable. A person sees the same words
// for all three, so telling them apart takes the code itself, not the sentence.
constexpr QStringView secureConnection = u"The secure connection to the cloud could not be set up.";
// Read by worker_invalid_response and worker_invalid_scope. The text is two adjacent literals that
// the compiler joins into one, so the space at the end of the first piece is part of the sentence;
// without it the words "are" and "preserved" would run together. A search for the sentence has to
// use a part that lies within one piece.
constexpr QStringView podAnsweredOddly = u"The pod answered in a way Larkwell did not expect. Your files are "
                                         u"preserved; return the session to this computer.";
// Read by worker_request_too_large and worker_response_too_large, so the wording speaks of a
// transfer and has to hold for both directions, what was sent to the pod as well as what came
// back.
constexpr QStringView transferTooLarge
    = u"That transfer was too large for one step. Your files are preserved; try again, and let syncing catch up first.";
// First half of the sentence for allowance_exhausted and subscription_required. It ends in a space
// because the billing address is appended directly to it; without that space the address would
// stick to the word "at".
constexpr QStringView outOfUsageBefore = u"You ran out of usage. Buy a subscription at ";
// Second half of the same sentence, starting with a space for the same reason. Both rows must use
// the two halves together and with Address::BillingPage between them: with Address::None only the
// first half would be shown, and the sentence would break off after "at".
constexpr QStringView outOfUsageAfter = u" to keep going.";

// One row per line, unwrapped, so a sentence a person reports can be found by searching for it.
// clang-format off
constexpr CodeRow codeRows[] = {
    // Sign-in and runtime connect
    {u"sign_in_required", u"Sign in to Larkwell to use your agents."},
    {u"runtime_not_signed_in", u"This agent’s runtime isn’t connected. Connect it in Credentials, then try again."},
    {u"connect_session_not_found", u"That sign-in isn't open anymore. Start connecting again."},
    {u"connect_failed", u"The runtime couldn't be connected. Try connecting it again."},
    {u"connect_runtime_unsupported", u"This runtime can't be connected from Larkwell yet. Choose another runtime, or update Larkwell."},
    {u"connect_in_progress", u"A sign-in for this runtime is already open. Finish it or let it close, then try again."},
    {u"connect_not_waiting_for_code", u"This sign-in isn't waiting for a code anymore. Start connecting again if it didn't finish."},
    {u"connect_code_invalid", u"That code wasn't accepted. Check it and enter it again."},
    {u"connect_rate_limited", u"There were too many sign-in attempts in a short time. Wait a few minutes, then connect again."},
    {u"connect_unavailable", u"Connecting runtimes isn't possible right now. Try again in a few minutes."},
    {u"connect_expired", u"The sign-in was open for ten minutes without finishing, so it was closed. Connect again when you're ready."},

    // Pod types
    {u"definition_not_found", u"That agent type doesn't exist anymore. Refresh the list and try again."},
    {u"definition_invalid", u"This agent type couldn't be saved because part of it isn't valid. Check its settings, then try again."},
    {u"definition_conflict", u"This agent changed elsewhere. Reload it, then make your change again."},
    {u"definition_in_use", u"Pods or other agent types still use this type. Remove them first, then try again."},

    // Profiles and model providers
    {u"profile_not_found", u"That profile doesn't exist anymore. Refresh the list and try again."},
    {u"profile_invalid", u"This profile couldn't be saved because part of it isn't valid. Check its fields, then try again."},
    {u"profile_too_large", u"This profile is too large to save. Shorten its instructions, then try again."},
    {u"profile_parent_missing", u"The profile this one builds on doesn't exist anymore. Choose another one to build on."},
    {u"profile_cycle", u"Profiles can't build on each other in a loop. Choose a different profile to build on."},
    {u"profile_too_deep", u"Profiles can build on each other at most eight levels deep. Build on one closer to the top."},
    {u"profile_conflict", u"This profile changed elsewhere. Reload it, then make your change again."},
    {u"profile_in_use", u"An agent or a team uses this profile. End the agent or take the profile out of the team first."},
    {u"profile_breaks_agents", u"This change would leave these agents unable to start, so it wasn't saved. Change it or their own settings first:"},
    {u"model_catalogue_unavailable", u"Larkwell couldn't load the list of models just now. Try again in a moment."},
    {u"model_provider_unsupported", u"This runtime can't use that model provider. Choose another model."},
    {u"profile_runtime_changed", u"This profile now uses a different runtime, so the change no longer fits. Reload it, then make your change again."},
    {u"profile_count_limit", u"You have 200 profiles, the most an account can have. Delete one to make another."},
    {u"profile_environment_missing", u"The environment this profile uses doesn't exist anymore. Choose another environment for it."},
    {u"profile_incomplete", u"This profile isn't finished yet. Choose its runtime and model, then try again."},

    // Environments
    {u"environment_not_found", u"That environment doesn't exist anymore. Refresh the list and try again."},
    {u"environment_invalid", u"This environment couldn't be saved because part of it isn't valid. Check its variables and setup steps, then try again."},
    {u"environment_too_large", u"This environment is too large to save. Remove some variables or setup steps, then try again."},
    {u"environment_parent_missing", u"The environment this one builds on doesn't exist anymore. Choose another one to build on."},
    {u"environment_cycle", u"Environments can't build on each other in a loop. Choose a different environment to build on."},
    {u"environment_too_deep", u"Environments can build on each other at most eight levels deep. Build on one closer to the top."},
    {u"environment_conflict", u"This environment changed elsewhere. Reload it, then make your change again."},
    {u"environment_in_use", u"Profiles still use this environment. Give them another environment first, then try again."},
    {u"environment_count_limit", u"You have 200 environments, the most an account can have. Delete one to make another."},
    {u"environment_reserved", u"That environment name is reserved by Larkwell. Choose another name."},

    // Agents and forks
    {u"agent_not_found", u"That agent doesn't exist anymore. Refresh the list and try again."},
    {u"platform_execution_unavailable", u"Agents can't run in Larkwell's cloud right now. Try again later, or run the agent on your computer."},
    {u"agent_state_conflict", u"This agent changed while you were acting on it. Refresh to see what it's doing now, then try again."},
    {u"agent_count_limit", u"You have 50 agents, the most an account can have at once. End one to make another."},
    {u"fork_empty", u"There's nothing to fork yet: this agent hasn't saved any work. Fork it once it has."},
    {u"fork_failed", u"The fork couldn't be made, and the agent is unchanged. Try again in a moment."},

    // Catalogs
    {u"catalog_server_not_found", u"That connection isn't in the catalog anymore. Refresh the catalog and choose another."},
    {u"catalog_version_not_found", u"That version isn't in the catalog anymore. Choose another version."},
    {u"catalog_registry_unavailable", u"The catalog of connections couldn't be reached. Try again in a few minutes."},
    {u"catalog_skill_repo_not_found", u"Nothing was found at that GitHub address. Check it; private repositories don\u2019t work yet."},
    {u"catalog_skill_ref_not_found", u"That repository has no branch or tag by that name. Check the part after @."},
    {u"catalog_skill_repo_too_large", u"That repository is too big to read here. Point at a smaller one that holds the skill, or upload its folder."},
    {u"catalog_skills_unavailable", u"GitHub didn\u2019t answer. Try again in a moment."},
    {u"catalog_skills_directory_unavailable", u"The skills directory didn\u2019t answer. Try again, or type the skill\u2019s GitHub address instead."},
    {u"catalog_skill_not_found", u"That skill isn\u2019t in the repository at that commit any more. Look it up again."},
    {u"catalog_skill_not_addable", u"That skill can\u2019t be added: it breaks one of the rules shown beside it. Pick another one."},

    // Versions, agent state, ports and merges
    {u"version_not_found", u"That version of the agent's work doesn't exist. Choose another one."},
    {u"merge_unrelated", u"These agents' work doesn't share a common start, so it can't be merged. Choose agents forked from the same one."},
    {u"merge_empty", u"There's nothing to merge: both sides already hold the same work. Carry on with either agent."},
    {u"agent_not_running", u"This agent's machine isn't set up yet. Start the agent, then try again."},
    {u"agent_busy", u"This agent is working on something. Try again when it has finished."},
    {u"agent_not_ended", u"This agent is still active. End it first, then try again."},
    {u"agent_settings_conflict", u"These settings were changed somewhere else. Open them again, then make your change."},
    {u"agent_settings_locked", u"That setting comes from the profile and can't be changed for one agent. Change it in the profile instead."},
    {u"ports_unavailable", u"The agent's ports can't be reached right now. Try again in a moment."},
    {u"ports_rate_limited", u"There were too many requests to the agent's ports. Wait a moment, then try again."},
    {u"workspace_changed", u"The agent's files changed while you were working on them. Refresh, then try again."},
    {u"workspace_busy", u"This agent's work is being saved right now. Try again in a moment."},
    {u"merge_failed", u"The merge couldn't finish, and both agents' work is unchanged. Try the merge again."},
    {u"merge_not_found", u"That merge has already finished or was cancelled. Refresh to see where it stands."},
    {u"conflict_not_found", u"That conflict has already been resolved. Refresh to see what's left."},
    {u"merge_resolved", u"This merge is already resolved. Refresh to see the result."},
    {u"conflict_markers_remain", u"The file still has conflict markers (<<<<<<< and >>>>>>>). Remove them, keeping what should stay, then save again."},
    {u"resolve_failed", u"The resolution couldn't be saved, but your edits are kept. Try saving again."},

    // GitHub and repositories
    {u"github_not_configured", u"This server isn't set up to connect GitHub."},
    {u"github_not_connected", u"Connect GitHub first, in Credentials. Larkwell only uses it when you ask."},
    {u"github_repo_invalid", u"That isn't a GitHub repository name. Use the form owner/name."},
    {u"github_branch_invalid", u"That isn't a branch name. Use a branch's short name, like main."},
    {u"github_repo_not_found", u"GitHub has no such repository, or your connection can't see it."},
    {u"github_branch_missing", u"That branch isn't there. Check its name, then try again."},
    {u"github_forbidden", u"GitHub refused: your connection can't use that repository, or it was revoked. Reconnect GitHub, then try again."},
    {u"github_not_a_repository", u"That folder isn't a repository in this agent's workspace. Refresh, then try again."},
    {u"push_no_github_remote", u"That repository's origin isn't on GitHub, so there's nowhere to push or pull."},
    {u"push_rejected", u"GitHub has newer work on that branch. Pull first, combine the changes, then push again."},
    {u"push_bundle_invalid", u"The branch didn't arrive intact, so nothing was pushed. Try again."},
    {u"repo_too_large", u"That repository is over 2 GB, too large to import here."},
    {u"import_exists", u"A folder of that name is already in this agent's workspace. Rename or remove it there, then import again."},
    {u"import_name_reserved", u"That folder name is one Larkwell never saves (build output or a cache), so the import would be lost. Rename the repository's folder, then import again."},
    {u"github_origin_changed", u"That repository's origin changed since it was shown here, so nothing was sent. Refresh, check where it points, then try again."},
    {u"push_refused", u"GitHub refused the push: a rule on that branch, like branch protection, doesn't allow it."},
    {u"github_busy", u"Other GitHub transfers are running right now. Try again in a few minutes."},
    {u"github_operation_not_found", u"That transfer isn't known any more. Check the repository, then try again if it didn't happen."},
    {u"github_unavailable", u"GitHub couldn't be reached. Try again in a moment."},
    {u"github_transfer_failed", u"That didn't finish, and nothing was changed on GitHub. Try again."},
    {u"merge_sides_missing", u"One side of this merge isn't there anymore. Refresh, then start the merge again."},

    // Agent files
    {u"files_path_invalid", u"That isn't a file or folder in this agent's workspace. Choose one from its files."},
    {u"file_not_found", u"That file or folder isn't there anymore. Refresh the agent's files."},
    {u"files_not_a_folder", u"That's a file, not a folder. Open it to see what's in it."},
    {u"files_not_a_file", u"That's a folder, not a file. Open it to see its files, or download it as a zip."},
    {u"files_mac_offline", u"This agent works in a folder on your computer, and that computer is offline. Its files show here again once Larkwell is running on it."},
    {u"files_in_folder", u"These files are already on your computer, in the agent's folder. Use Show in Files to open them."},
    {u"files_zip_too_large", u"That's too much for one download: a zip holds at most 2 GB and 50,000 files. Download a smaller folder."},
    {u"files_version_too_large", u"This agent's saved work is too large to read while it sleeps. Start the agent to see its files."},
    {u"files_rate_limited", u"Too many file requests or downloads at once. Wait a moment, then try again."},
    {u"files_busy", u"Larkwell is busy reading other saved work right now. Try again in a minute."},
    {u"files_unavailable", u"This agent's files couldn't be read right now. Try again in a moment."},
    {u"files_not_deployed", u"Files aren't available on this server."},
    {u"files_deleted", u"This agent ended a while ago, so its saved files have been deleted."},

    // Boards
    {u"board_not_found", u"That board doesn't exist anymore. Refresh and try again."},
    {u"board_count_limit", u"You have 50 boards, the most an account can have. Delete one to make another."},
    {u"board_order_invalid", u"Your boards changed while you were reordering them. Try again."},
    {u"board_layout_invalid", u"This board's arrangement couldn't be saved. Update Larkwell, then move a card to save it again."},
    {u"board_layout_conflict", u"This board was changed on another device. Larkwell combined both; check where your cards are."},
    {u"board_edges_conflict", u"Someone changed this board’s lines. Reload to see them."},
    {u"board_edge_agent_elsewhere", u"A line can only join agents on this board."},
    {u"board_edges_invalid", u"A board can have up to 400 lines, each between two different agents."},

    // Ended agents, credits and credentials
    {u"agent_ended", u"This agent has ended. Start a new agent to keep going."},
    {u"credits_archived", u"This agent was put away when your credits ran out. Add credits to bring it back."},
    {u"credits_archived_unsaved", u"This agent was put away when your credits ran out, before its last changes were saved. Add credits to bring back what was saved."},
    {u"credits_copy_discarded", u"This agent's cloud copy was discarded when your credits ran out. Add credits, then start it again from its saved work."},
    {u"credits_copy_discarded_unsaved", u"This agent's cloud copy was discarded when your credits ran out, with changes that weren't saved. Add credits, then start again from its last saved work."},
    {u"unit_root_unsaved", u"The agent's machine stopped with changes outside its project folder that weren't saved. Start the agent again; its project files are kept."},
    {u"agent_unhealthy", u"This agent isn't responding as it should. Restart it, then try again."},
    {u"supervisor_refused", u"The agent's machine refused that request. Restart the agent, then try again."},
    {u"agent_ended_purged", u"This agent ended long enough ago that its files were removed. Start a new agent to keep going."},
    {u"credential_not_found", u"That credential doesn't exist anymore. Refresh the list and try again."},

    // Computers, providers and placement
    {u"device_not_found", u"That computer isn't connected to your account anymore. Refresh the list of computers."},
    {u"device_in_use", u"Agents are still on that computer. Move or end them first, then try again."},
    {u"device_limit", u"You have 10 computers connected, the most an account can have. Remove one to add another."},
    {u"device_unauthorized", u"That computer isn't allowed to do this for your account. Connect it again from Larkwell on that computer."},
    {u"device_offline", u"That computer is offline. Wake it and open Larkwell there, then try again."},
    {u"device_disconnected", u"That computer lost its connection partway through. Check that it's awake and online, then try again."},
    {u"device_elsewhere", u"That computer is connected to another account. Sign in there with this account to use it."},
    {u"device_busy", u"That computer is busy with another request. Try again in a moment."},
    {u"provider_unit_invalid", u"The machine provider didn't accept this agent's machine settings. Change them, then try again."},
    {u"provider_request_failed", u"The machine provider couldn't complete the request. Try again in a few minutes."},
    {u"provider_egress_invalid", u"The network rules for this agent's machine aren't valid. Check the allowed addresses, then try again."},
    {u"provider_unavailable", u"The machine provider can't be reached right now. Try again later, or run the agent on your computer."},
    {u"local_unavailable", u"Agents can't run on this computer right now. Check the This Computer page in Larkwell, then try again."},
    {u"placement_invalid", u"This agent can't be placed there. Agents run only on computers with a supported processor, only read folders you shared as read-only, and a fork gets a copy of its own, never your folder. Choose another place."},

    // Folders and agent machines
    {u"folder_not_found", u"That folder isn't shared with Larkwell on this computer anymore. Share it again in Larkwell on your computer, or choose another folder."},
    {u"folder_missing", u"The agent's folder is missing from your computer. Put it back, or choose where it is now."},
    {u"folder_replaced", u"The agent's folder was replaced by a different one in the same place. Choose the folder again to confirm it."},
    {u"folder_unavailable", u"The agent's folder can't be reached right now. Check that its disk is connected, then try again."},
    {u"folder_in_use", u"Another agent is already working in that folder. Choose a different folder, or end that agent first."},
    {u"folder_not_permitted", u"Larkwell needs access to this folder: check that you may read and change it, then try again."},
    {u"folder_cloud_synced", u"That folder is kept in a cloud drive, which can change files under the agent. Choose a folder outside cloud-synced storage."},
    {u"folder_file_not_downloaded", u"Some files in that folder are only in the cloud, not on this computer. Download them, then try again."},
    {u"folder_case_rename_ignored", u"A rename that only changed capital letters was ignored, because this folder's disk doesn't tell them apart. Rename it in two steps instead."},
    {u"folder_missing_paused", u"This agent's folder was moved or deleted on your computer, so the agent is paused. Put the folder back, then confirm it again in Larkwell on your computer to let the agent go on."},
    {u"folder_replaced_paused", u"Another folder is now where this agent's folder was on your computer, so the agent is paused. Confirm the folder again in Larkwell on your computer to let the agent go on."},
    {u"workspace_read_only", u"This agent's folder is shared read-only, so it can't be changed. Grant it with write access, or fork the agent."},
    {u"workspace_unmounted", u"The disk that holds the agent's folder isn't connected. Connect it, then try again."},
    {u"workspace_case_collision", u"Two files in this folder differ only by capital letters, which this computer can't keep side by side. Rename one of them, then try again."},
    {u"disk_low", u"Your computer is nearly out of space, so its agents are paused. They carry on when there’s room again."},
    {u"quiesce_failed", u"The agent couldn't be paused safely. Wait for it to finish its current step, then try again."},
    {u"provision_step_failed", u"Setting up the agent's machine failed partway. Try again; if it keeps failing, check the environment's setup steps."},

    // Moves
    {u"move_same_place", u"The agent is already there. Choose a different place to move it to."},
    {u"move_in_progress", u"This agent is already moving. Its page shows how far that move has come, and `larkwell ls` lists it as Moving until it ends."},
    {u"move_agent_ended", u"This agent has ended, so it can't move. Start a new agent where you want it."},
    {u"move_needs_start", u"This agent stopped because of a problem. Start it again, then move it."},
    {u"move_folder_pending", u"This agent works in a folder on your computer, and those can't move yet. Fork it to get a copy of its own that can."},
    {u"move_credential_local_only", u"This agent uses a credential kept only in this computer's keyring, which no other place can read. Give it a value in Credentials so it can go with the agent, or keep the agent on this computer."},
    {u"move_source_offline", u"The computer this agent is on is offline, so its latest work can't be saved first. Wake that computer, or move the agent from its last saved version."},
    {u"move_source_unreachable", u"The agent's machine couldn't be reached to save its latest work, so it stayed where it was. Try again, or move it from its last saved version."},
    {u"move_destination_offline", u"That computer is offline. Open Larkwell on it, then move the agent."},
    {u"move_copy_stranded", u"An earlier move left a copy of the agent behind. Open the agent's page to keep or remove it."},
    {u"presync_failed", u"The agent's files couldn't be copied ahead of the move, so nothing moved. Try again."},
    {u"move_not_found", u"This move isn't there any more. Refresh the agent to see where it is."},
    {u"move_not_cancellable", u"This move is past the point where it can be cancelled. It finishes, or puts the agent back where it was, on its own."},
    {u"copy_not_found", u"That copy of the agent isn't there anymore. Refresh the agent's page."},
    {u"move_turn_running", u"The agent was in the middle of a turn, or its terminal was open, so it stayed where it was. Stop it or wait for it to finish, then move it again."},
    {u"move_save_failed", u"The agent's work couldn't be saved before the move, so nothing moved. Try again."},
    {u"move_destination_failed", u"The new place couldn't take the agent, so it stays where it was. Try again, or choose another place."},
    {u"move_restore_failed", u"The agent's work couldn't be restored at its new place; it's still safe where it was. Try the move again."},
    {u"move_resume_failed", u"The agent moved but didn't start again. Open it and start it."},
    {u"move_lease_lost", u"Another machine took over this agent during the move. Refresh to see where it runs now."},
    {u"move_timed_out", u"The move took too long and was stopped; the agent stays where it was. Try again."},
    {u"move_login_save_failed", u"The agent's runtime sign-in couldn't be carried along. Connect the runtime again at the new place."},
    {u"move_step_failed", u"A step of the move failed, and the agent stays where it was. Try again."},
    {u"move_folder_unrelated", u"This agent can only go back into the folder it came from. Move it to a copy Larkwell keeps on that computer instead."},
    {u"move_folder_needs_start", u"The agent's folder at the new place isn't ready yet. Start the agent there once, then move it again."},
    {u"move_folder_repository_busy", u"Git is busy in the agent's folder. Let it finish, then try the move again."},
    {u"move_merge_failed", u"The agent's changes couldn't be merged into the folder at the new place. Resolve the conflicts, then try again."},
    {u"branch_checked_out", u"That branch is checked out in another folder. Switch that folder to another branch first."},
    {u"folder_read_only_changes_kept", u"The folder is read-only, so the agent's changes were kept in its own copy. Open the agent to review them."},

    // Keyring and credentials kept on a computer
    {u"keychain_item_missing", u"This credential isn't saved on this computer. Add it in Larkwell on this computer."},
    {u"keychain_locked", u"Your keyring is locked. Unlock your computer and try again."},
    {u"keychain_denied", u"Larkwell can't read this credential from your keyring. Save it again in Larkwell."},
    {u"keychain_unavailable", u"Your computer's keyring couldn't be used just now. Try again in a moment; if it keeps happening, restart your computer."},
    {u"credential_local_only", u"This credential is kept only on your computer, so it can't be used elsewhere. Run the agent on this computer, or store the credential in your account."},
    {u"keychain_unsupported", u"This computer's keyring can't hold that kind of credential. Store it in your account instead."},
    {u"not_paired", u"This computer isn't connected to your Larkwell account yet. Connect it in Larkwell, then save the credential again."},
    {u"not_allowed", u"This copy of Larkwell isn't allowed to change Larkwell's service on this computer. Reinstall Larkwell, then try again."},
    {u"bad_request", u"Larkwell's service on this computer didn't accept that request. Update Larkwell, then try again."},
    {u"unsupported", u"This version of Larkwell can't do that yet. Update Larkwell, then try again."},
    {u"door_refused", u"Larkwell's service on this computer refused the connection. Restart Larkwell, then try again."},
    {u"rotation_pending", u"This credential is being replaced. Wait a moment, then try again."},
    {u"credentials_failed", u"Larkwell couldn't read the credentials on this computer. Restart Larkwell, then try again."},

    // Feedback and turns
    {u"feedback_invalid", u"Larkwell couldn't send that. Write a few words about what happened, then try again."},
    {u"feedback_too_large", u"That feedback is too large to send. Remove some attachments, then send it again."},
    {u"feedback_failed", u"Larkwell couldn't send that just now. Try again in a moment, or email ", Address::SupportEmail, u"."},
    {u"feedback_rate_limited", u"You've sent a lot of feedback today. Try again tomorrow, or email ", Address::SupportEmail, u"."},
    {u"turn_running", u"The agent is still working on your last message. Wait for it to finish, or press Esc to stop it."},
    {u"local_value_not_sent", u"This credential is kept on your computer, so its value is saved there by Larkwell, never in your account."},

    // Local agent service, This Computer, folder grants and guest image
    {u"agentd_unreachable", u"Larkwell's service for agents on this computer isn't running. Restart Larkwell, then try again."},
    {u"agentd_timeout", u"Larkwell's service for agents on this computer didn't answer in time. Try again in a moment."},
    {u"agentd_invalid_answer", u"Larkwell's service for agents on this computer answered in a way this Larkwell doesn't understand. Update Larkwell, then try again."},
    {u"device_not_ready", u"Your computer is still getting ready to run agents. Try again when Larkwell on it says it's ready."},
    {u"pairing_has_agents", u"Agents of another Larkwell account run on this computer. Connecting it to your account ends them here; their folders stay as they are."},
    {u"tunnel_token_invalid", u"This computer's connection to Larkwell has expired. Restart Larkwell to connect again."},
    {u"folder_too_broad", u"That folder is too broad to share, like your home folder or a whole disk. Choose a project folder inside it."},
    {u"folder_system", u"That's a system folder, which agents can't use. Choose one of your own folders."},
    {u"folder_link", u"That's a link to a folder, not the folder itself. Choose the folder it points to."},
    {u"folder_not_folder", u"That isn't a folder. Choose a folder."},
    {u"folder_too_large", u"That folder is over 20 GB or 500,000 files, not counting dependency folders and caches. Choose a smaller project folder."},
    {u"folder_agentd_home", u"That folder holds the files of Larkwell's own agent service. Choose another folder."},
    {u"image_disk_low", u"Your computer needs more free space to get ready for agents. Free some space, and Larkwell carries on by itself."},
    {u"image_download_failed", u"Larkwell couldn't download what agents run on. It tries again by itself; check your connection if it keeps happening."},
    {u"image_unavailable", u"The agent machine image isn't available right now. Try again later."},
    {u"image_corrupt", u"The agent machine image on this computer is damaged. Remove it on the This Computer page, then download it again."},
    {u"image_unsupported", u"This computer can't run agents: its virtualization isn't available. Agents can run in the cloud instead."},
    {u"image_in_use", u"Running agents are using the agent machine image. Stop them first, then try again."},
    {u"login_item_requires_approval", u"Linux needs you to allow Larkwell Agents in Startup Applications before agents can run here."},
    // App translocation is a macOS safeguard with nothing like it on Linux, so the code stays
    // in the vocabulary but has no sentence of its own here.
    {u"app_translocated", {}},
    {u"agentd_not_answering", u"Larkwell’s agent service isn’t answering. Agents here are paused; nothing is lost."},
    {u"agentd_too_old", agentServiceTooOld},
    {u"unknown_request", agentServiceTooOld},
    {u"move_unavailable", u"Moving agents isn't available on this server yet."},
    {u"move_still_running", u"This move is taking longer than usual. It carries on by itself, and the agent's page shows where it is once it's done."},
    {u"this_mac_not_set_up", u"Set up this computer in Larkwell first: open Larkwell, then This Computer."},
    {u"this_mac_busy", u"Larkwell is already connecting or disconnecting this computer. Wait for that to finish, then try again."},
    {u"folder_not_granted", u"Grant this folder in Larkwell first (This Computer → Folders)."},
    {u"agentd_read_only", u"The larkwell command only reads this computer's agent service. Make this change in Larkwell, on the This Computer page."},
    {u"agentd_unverified", u"Something other than Larkwell's own agent service is answering on this computer, so Larkwell sent it nothing. Restart your computer; if this keeps happening, reinstall Larkwell."},
    {u"agentd_replaced", u"Larkwell's agent service was updated while it ran, so Larkwell sent the old one nothing. Restart it to finish the update."},

    // Credentials and imports
    {u"credential_invalid", u"This credential couldn't be saved because part of it isn't valid. Check its name and value, then try again."},
    {u"credential_entry_too_large", u"That value is too large for one credential. Shorten it, then try again."},
    {u"credential_conflict", u"This credential changed elsewhere. Reload it, then make your change again."},
    {u"credential_in_use", u"Profiles still use this credential. Remove it from them first, then try again."},
    {u"credential_count_limit", u"You have 200 credentials, the most an account can have. Delete one to make another."},
    {u"import_invalid", u"Larkwell couldn't read what you imported. Check the file, then import it again."},
    {u"import_conflict", u"Something you're importing already exists with the same name. Rename or remove it, then import again."},

    // Workspaces and sharing
    {u"workspace_not_found", u"That workspace doesn't exist anymore. Refresh and try again."},
    {u"workspace_count_limit", u"You have 50 workspaces, the most an account can have. Delete one to make another."},
    {u"workspace_running", u"A pod is still running in this workspace. Stop it first, then try again."},
    {u"layout_invalid", u"This layout couldn't be saved because it isn't valid. Arrange it again, then try once more."},
    {u"share_self", u"That's your own account."},
    {u"share_not_found", u"This share isn't available anymore. Ask the person who shared it to share it again."},
    {u"share_rate_limited", u"You've shared with a lot of people in the last hour. Wait a while, then share again, or send a link instead."},

    // Pod types, builds and sizes
    {u"definition_cycle", u"Agent types can't build on each other in a loop, or stack more than 8 levels deep. Choose a different type to build on."},
    {u"build_not_found", u"This agent hasn't been built yet. Build it, then try again."},
    {u"request_too_large", u"That's too large to send. Make it smaller and try again."},
    {u"definition_too_large", u"This agent type is too large to save. Make it smaller, then try again."},

    // Pods, billing and cloud sessions
    {u"not_deployed", u"Cloud sessions are not enabled on this server yet."},
    {u"provider_sign_in_required", u"This pod's runtime needs you to sign in again. Connect it in Credentials, then try again."},
    {u"source_running", u"The local session is still running. It has not moved."},
    {u"session_changed", u"This session changed while you were acting on it. Refresh, then try again."},
    {u"credential_changed", u"A credential this session uses has changed. Refresh, then try again."},
    {u"allowance_exhausted", outOfUsageBefore, Address::BillingPage, outOfUsageAfter},
    {u"subscription_required", outOfUsageBefore, Address::BillingPage, outOfUsageAfter},
    {u"credits_exhausted", u"Your cloud credits are used up. A plan adds credits every month, and a larger plan adds more: ", Address::BillingPage, u"."},
    {u"billing_review_required", u"Your account is on hold while a disputed payment is reviewed. Write to ", Address::SupportEmail, u" and we will sort it out."},
    {u"workspace_limit", u"You have as many workspaces as your plan allows. Delete one, or move to a larger plan."},
    {u"stop_required", u"This can only be done while the pod is stopped. Stop it, then try again."},
    {u"workspace_storage_limit", u"This workspace is out of storage. Delete some files, then try again."},
    {u"cluster_at_capacity", u"The cloud has no room for another pod right now. Try again in a few minutes."},
    {u"cloud_paused", u"Larkwell's cloud is paused for maintenance, and your session files are kept. Try again later."},
    {u"cluster_storage_at_capacity", u"The cloud is out of storage for new pods right now. Try again later."},
    {u"machine_unavailable", u"No machine of that size is free right now. Choose a smaller size, or try again later."},
    {u"storage_limit", u"Your pods have used all the storage your account allows. Delete some files or workspaces, then try again."},
    {u"hosted_test_access_required", u"Cloud pods are open only to testers for now. Ask for test access to use them."},
    {u"ambiguous_session", u"More than one session matches. Choose the one you mean from the list."},
    {u"session_not_found", u"That pod no longer exists. It may have been deleted on another computer; refresh the list."},
    {u"project_reserved", u"That project name is reserved. Choose another name."},
    {u"not_a_workspace", u"That folder isn't a workspace. Choose a workspace from the list."},
    {u"not_suspended", u"This session isn't suspended, so there's nothing to resume. Refresh to see its state."},
    {u"home_path_unsupported", u"Sessions can't start in your home folder itself. Choose a project folder inside it."},
    {u"working_directory_changed", u"This session's working folder changed since it started. Refresh, then try again."},
    {u"agent_version_unavailable", u"The agent version could not be verified. The session is unchanged."},
    {u"handoff_pending", u"This session is moving between your computer and a pod. Wait for that to finish, then try again."},
    {u"worker_recovery_required", u"The pod has to recover this session before it can go on. Return the session to this computer, then try again."},
    {u"worker_start_failed", u"The pod stopped before it was ready. Your session files are preserved."},
    {u"worker_out_of_memory", u"The pod ran out of memory. Your files are preserved; choose a larger size, then try again."},
    {u"build_failed", u"The agent type couldn't be built. Check its setup steps, then build it again."},
    {u"rebuild_failed", u"The agent type couldn't be rebuilt, but the previous build still works. Check your changes, then try again."},
    {u"prepare_failed", u"The pod couldn't be prepared for this session. Try again in a moment."},
    {u"connection_changed", u"The connection to this pod changed. Reconnect, then try again."},
    {u"project_in_use", u"Another session is using this project. Stop it, or choose another project."},
    {u"conversation_in_use", u"This conversation is open in another session. Close it there, then try again."},
    {u"session_limit", u"You have as many sessions running as your plan allows. Stop one to start another."},
    {u"session_not_ready", podStarting},
    {u"worker_pending", podStarting},
    {u"worker_unavailable", podStarting},
    {u"execution_paused", u"Running on pods is paused for your account. Your files are preserved; try again later."},
    {u"ceiling_reached", u"You've reached the spending limit you set. Raise it in Settings to keep going."},
    {u"return_unacknowledged", u"The pod didn't confirm that the session came back to this computer. Check the session here, then try again."},
    {u"operation_pending", u"Another operation on this pod is still running. Wait for it to finish, then try again."},
    {u"return_required", u"This session has to come back to this computer first. Return it, then try again."},
    {u"session_not_running", u"This session isn't running. Start it, then try again."},
    {u"cloud_unavailable", cloudUnreachable},
    {u"unavailable", cloudUnreachable},
    {u"invalid_gateway", secureConnection},
    {u"invalid_identity", secureConnection},
    {u"identity_unavailable", secureConnection},
    {u"terminal_connection_not_started", u"Larkwell could not open a terminal to the pod. The session is still running there; try reconnecting."},
    {u"terminal_connection_lost", u"The terminal connection to the pod closed as soon as it opened. The session is still running there; try reconnecting."},
    {u"terminal_busy", u"The remote terminal did not close. Press Return in the terminal, then try again."},
    {u"checkpoint_changed", u"The session's saved state changed elsewhere. Refresh, then try again."},
    {u"credential_too_large", u"That credential is too large to send to a pod. Shorten it, then try again."},

    // Skills and connections
    {u"skill_not_found", u"That skill isn't in your library any more. Reload Skills."},
    {u"skill_invalid", u"That skill isn't valid. It needs a SKILL.md with a name that matches the skill and a description, text files only, inside its folder."},
    {u"skill_too_large", u"That skill is too large. A skill can have up to 2 MB of files."},
    {u"startup_root_refused", u"That start-up folder isn't allowed. Choose a folder inside the agent's project."},
    {u"skill_conflict", u"This skill changed elsewhere. Reload it, then make your change again."},
    {u"skill_in_use", u"Profiles or agents use this skill. Remove it from them first."},
    {u"skill_count_limit", u"You have 100 skills, the most an account can have. Delete one to add another."},
    {u"mcp_not_found", u"That connection isn't in your library any more. Reload Connections."},
    {u"mcp_invalid", u"That connection's settings aren't valid. Check its address or package, its version and its inputs."},
    {u"mcp_conflict", u"This connection changed elsewhere. Reload it, then make your change again."},
    {u"mcp_in_use", u"Profiles or agents use this connection. Remove it from them first."},
    {u"profile_skill_missing", u"A skill this profile uses doesn't exist anymore. Remove it from the profile, then try again."},
    {u"profile_mcp_missing", u"A connection this profile uses doesn't exist anymore. Remove it from the profile, then try again."},
    {u"mcp_count_limit", u"You have 200 connections, the most an account can have. Delete one to add another."},

    // Teams
    {u"team_invalid", u"This team couldn’t be saved: a team has 1 to 24 profiles, each named once, at most one lead and 100 lines."},
    {u"team_conflict", u"This team changed elsewhere. Reload it, then make your change again."},
    {u"team_not_found", u"That team doesn\u2019t exist anymore. Refresh and try again."},
    {u"team_profile_missing", u"A profile in this team doesn\u2019t exist anymore. Remove it from the team, then save."},
    {u"team_count_limit", u"You have 100 teams, the most an account can have. Delete one to make another."},
    {u"team_agents_elsewhere", u"This team's agents run in different places. Move them to one place, then try again."},
    {u"team_add_invalid", u"That agent can't join this team. Choose an agent whose profile is in the team."},
    {u"team_run_not_found", u"That team run isn't there anymore. Refresh to see the team's runs."},
    {u"team_run_invalid", u"This team run couldn't start as it's set up. Check the team's profiles and lines, then try again."},
    {u"team_run_unreachable", u"The team's agents can't be reached right now. Check that their computers are online, then try again."},

    // Connection sign-in
    {u"mcp_secret_in_literal", u"This connection has a secret typed straight into its settings. Store it as a credential and use that instead."},
    {u"mcp_address_refused", u"Larkwell won't connect to that address. Use a public https address for the connection."},
    {u"mcp_server_unreachable", u"The connection's server couldn't be reached. Check its address, then try again."},
    {u"mcp_sign_in_unsupported", u"This connection's server doesn't offer sign-in. Give it a credential instead."},
    {u"mcp_sign_in_not_configured", u"Sign-in isn't set up for this connection yet. Set it up in the connection's settings, then try again."},
    {u"mcp_sign_in_expired", u"The sign-in took too long and expired. Sign in to the connection again."},
    {u"mcp_sign_in_used", u"That sign-in was already used. Start signing in to the connection again."},
    {u"mcp_sign_in_mismatch", u"The sign-in came back for a different connection than the one you started. Sign in again from the right connection."},
    {u"mcp_sign_in_denied", u"The connection's sign-in was declined. Sign in again and allow access to continue."},
    {u"mcp_sign_in_failed", u"Signing in to the connection didn't work. Try signing in again."},
    {u"mcp_sign_in_needed", u"This connection needs you to sign in. Sign in to it, then try again."},
    {u"mcp_sign_in_other_account", u"That sign-in was started from another Larkwell account. Sign in again from this account."},
    {u"mcp_sign_in_wrong_browser", u"The sign-in finished in a different browser from the one it started in. Start it again and finish it in the same browser."},
    {u"mcp_sign_in_limit", u"Too many connection sign-ins are open at once. Finish or close some, then try again."},
    {u"mcp_sign_in_credential_shared", u"This connection's sign-in is stored in a credential other connections share. Give this connection its own credential, then sign in."},
    {u"mcp_input_sign_in_credential", u"That setting takes its value from a sign-in, so it can't be typed in. Sign in to the connection instead."},
    {u"mcp_sign_in_server_limit", u"An agent can use at most 32 connections that sign in. Remove some from its profile, then try again."},
    {u"credential_sign_in_managed", u"This credential is filled in by signing in, so it can't be edited here. Sign in to its connection again to change it."},

    // Keys, leases and pod workers
    {u"execution_lease_changed", u"Another machine took over this session. Refresh to see where it runs now."},
    {u"invalid_public_key", u"That isn't a valid public key. Paste the whole line from your .pub file."},
    {u"invalid_request", u"This copy of Larkwell and the cloud disagree about this request. Update Larkwell, then try again."},
    {u"key_exists", u"A key with that name already exists. Choose another name."},
    {u"key_limit_reached", u"This account already has 100 keys. Delete one you no longer use, then add this one."},
    {u"key_name_reserved", u"That key name is reserved by Larkwell. Choose another name."},
    {u"login_not_offered", u"This pod doesn't offer that kind of sign-in. Choose another way to sign in."},
    {u"logins_pending", u"Sign-ins for this pod are still being set up. Try again in a moment."},
    {u"key_not_found", u"That key no longer exists. It may have been deleted on another computer; refresh the list."},
    {u"operation_id_reused", u"Larkwell sent a request that was already used for something else. Try again."},
    {u"previous_worker_lease", u"An earlier pod still holds this session. Wait a moment for it to let go, then try again."},
    {u"provider_account_changed", u"The runtime's account changed since this session started. Connect it again in Credentials."},
    {u"provider_refresh_unavailable", u"The runtime's sign-in couldn't be renewed right now. Connect it again in Credentials, or try later."},
    {u"session_already_owned", u"Another computer already holds this session. Return it from there first, then try again."},
    {u"session_id_reused", u"A session with that identity already exists. Refresh the list, then start a new session."},
    {u"sync_baseline_missing", u"The pod lost track of which files were already synced. Return the session to this computer to sync it again."},
    {u"unsupported_credential", u"The pod can't use that kind of credential. Choose another credential for this runtime."},
    {u"workspace_has_lease", u"A pod is still using this workspace. Stop it or return its session first, then try again."},
    {u"worker_disconnected", u"The pod disconnected. Your files are preserved; try again in a moment."},
    {u"worker_fenced", u"A newer pod took over this session. Your files are preserved; refresh to reach the new pod."},
    {u"worker_invalid_response", podAnsweredOddly},
    {u"worker_invalid_scope", podAnsweredOddly},
    {u"worker_not_stopping", u"The pod isn't stopping. Wait a moment, then stop it again."},
    {u"worker_operation_failed", u"The pod couldn't finish that step. Your files are preserved; try again."},
    {u"worker_request_too_large", transferTooLarge},
    {u"worker_response_too_large", transferTooLarge},
    {u"worker_timeout", u"The pod didn't answer in time. Your files are preserved; try again in a moment."},
};
// clang-format on

// The vocabulary has exactly this many codes; a row lost or pasted twice shows here.
static_assert(std::size(codeRows) == 379);

// Finds the row of a code, or gives null when the table has none. The pointer leads into codeRows,
// which lives as long as the program, so callers may keep it and must not delete it. A row that is
// found may still have no text, as app_translocated does, so a caller that wants a sentence has to
// test for null and for an empty text; knows() tests only for null, because there the row itself
// is the answer.
const CodeRow *findCodeRow(QStringView code)
{
    // Built by the first lookup and then kept. The language runs the initialiser of a local static
    // once, even when several threads arrive together, and the others wait until it is done. After
    // that the hash is const and only read, so concurrent lookups need no lock. It takes the place
    // of a walk through the table on each call.
    static const QHash<QStringView, const CodeRow *> index = [] {
        // Filled as a plain local and then returned, so that the static itself can be const: no
        // later code can add to it or remove from it while another thread reads.
        QHash<QStringView, const CodeRow *> built;
        // Makes room for every row at once, so the hash does not grow and rehash step by step
        // while it is filled. The cast is there because std::size gives an unsigned size_t, while
        // Qt's containers count in the signed qsizetype.
        built.reserve(qsizetype(std::size(codeRows)));
        // The loop variable has to be a reference, because its address is what gets stored. With a
        // copy, each entry would point at a loop variable that is gone after its turn, not at the
        // row in the table. For equal codes, insert() replaces the earlier entry, so the later row
        // would win.
        for (const CodeRow &row : codeRows)
            built.insert(row.code, &row);
        return built;
    }();
    // value() leaves the hash untouched on a miss and gives the null named here, whereas
    // operator[] on a hash that can be changed would add an entry. The view is hashed and compared
    // by its characters, not by its address, so a code that arrived over the network matches the
    // literal in the table. The caller's string has to live only for the length of this call.
    return index.value(code, nullptr);
}

// Builds the finished sentence of a row: its text alone, or first half, address and second half in
// that order. It doesn't check for an empty text and would return an empty string for
// app_translocated, so sentence() and ownSentence() test for that before they call it. For a row
// with an address it takes addressLock through makerAddresses(), so it must not be called with
// that lock held.
QString render(const CodeRow &row)
{
    // There is no default branch, so a compiler that checks switches over enums can warn when an
    // Address is added without a case here. A default would hide that, and the new kind of row
    // would lose its address and second half without a word.
    switch (row.address) {
    // The usual case: no address is read, so the lock is not taken. toString() copies the text out
    // of the table into a string the caller owns.
    case Address::None:
        return row.text.toString();
    // With allowance_exhausted this gives "You ran out of usage. Buy a subscription at ", then the
    // billing page in force now, then " to keep going." The result is not kept, so the next call
    // reads the address afresh and follows a change made in between.
    case Address::BillingPage:
        return row.text.toString() + makerAddresses().billingPage + row.after.toString();
    // With feedback_failed this gives "Larkwell couldn't send that just now. Try again in a
    // moment, or email ", then the support address, then the full stop from `after`. The address
    // goes in as it stands, with no mailto: prefix or markup around it.
    case Address::SupportEmail:
        return row.text.toString() + makerAddresses().supportEmail + row.after.toString();
    }
    // Reached only if `address` holds a value that is none of the enumerators handled above, since
    // each case returns. It gives the function a result on that path too, made of the first half
    // alone.
    return row.text.toString();
}

} // namespace

// The addresses used while no override is set. It builds a new value on each call and takes no
// lock, and it has to stay that way, because makerAddresses() calls it with addressLock held. The
// two values are told apart by their position only, so they must stay in the order MakerAddresses
// expects: the page first, the email second.
MakerAddresses defaultMakerAddresses()
{
    return { u"https://larkwell.app/billing"_s, u"support@larkwell.app"_s };
}

// Gives the addresses in force now, by value. The copy is made under the lock, so both fields come
// from the same setMakerAddresses() call and never mix an old page with a new email. A caller that
// needs both should call once and keep the result; between two calls another thread may have
// replaced them.
MakerAddresses makerAddresses()
{
    // Held until the function has returned. The return value is built before the guard is
    // destroyed, so the copy on the next line is finished before another thread can replace the
    // override.
    QMutexLocker guard(&addressLock);
    // value_or() falls back for the pair as a whole: either the override with both its fields, or
    // the defaults with both theirs. Its argument is evaluated in any case, so the defaults are
    // built even when an override is set and then dropped. The override itself is copied, not
    // moved, and stays in place for the next caller.
    return addressOverride.value_or(defaultMakerAddresses());
}

// Replaces both addresses for the whole process, so a deployment that wants to change only one has
// to pass the other as well, for example by starting from defaultMakerAddresses(). May be called
// from any thread and at any time. Sentences already handed out are finished strings and keep the
// old address; those asked for afterwards show the new one.
void setMakerAddresses(MakerAddresses addresses)
{
    QMutexLocker guard(&addressLock);
    // The parameter is this function's own copy, so its strings can be moved into the shared state
    // instead of being copied again. The first call fills the empty optional, and later calls
    // assign over the value it holds; a second set of addresses is not merged with the first.
    addressOverride = std::move(addresses);
}

// The sentence for a code that has nothing of its own to say. It names neither the code nor an
// address, so it reads the same whatever went wrong and needs no lock. It is public apart from
// sentence(), so a caller can ask for it without inventing an unknown code.
QString defaultSentence()
{
    return u"The cloud connection needs attention. Your session files are preserved."_s;
}

// Always gives something to show: the code's own sentence if it has one, the default otherwise.
// The result doesn't tell which of the two it is, and the code is lost on the way, so a caller
// that has to know uses ownSentence(), and one that would rather show the bare code uses
// sentenceOrCode().
QString sentence(const QString &code)
{
    // The QString converts to a view for the lookup without copying its characters. An empty code
    // is no special case: no row has one, so it ends at the default sentence like any unknown
    // code.
    const CodeRow *row = findCodeRow(code);
    // The null test has to come first, since && stops there for an unknown code and the row is not
    // touched. The second test is for a code that is listed without a text: app_translocated is
    // found but falls through to the default, where render() would give an empty string.
    if (row && !row->text.isEmpty())
        return render(*row);
    // Two kinds of code end here: one that isn't in the table, such as one a newer server sends,
    // and one whose row has an empty text.
    return defaultSentence();
}

// The same lookup as sentence(), but it reports a missing text instead of covering it, so the
// caller can put its own fallback in place, as sentenceOrCode() does. A value, when there is one,
// is never an empty string, because a row with an empty text counts as having no sentence.
std::optional<QString> ownSentence(const QString &code)
{
    const CodeRow *row = findCodeRow(code);
    // This test has to agree with the one in sentence(). If the two differed, a code could get its
    // own sentence from one function and count as having none in the other.
    if (row && !row->text.isEmpty())
        return render(*row);
    // Says only that there is no sentence, not that the code is unknown: app_translocated ends
    // here although knows() is true for it.
    return std::nullopt;
}

// For places where the bare code tells more than the default sentence would, since that sentence
// is the same for every code. With sign_in_required it gives the row's text; with a code that
// isn't listed, or is listed without a text, it gives the code back unchanged. The result is empty
// only if the code passed in was empty.
QString sentenceOrCode(const QString &code)
{
    // Going through ownSentence() and not sentence() matters here: sentence() puts the default in
    // the place of a missing text, and the fallback to the code could then never apply.
    return ownSentence(code).value_or(code);
}

// True when the code stands in the table, whether or not it has a sentence. So knows() alone
// doesn't promise that ownSentence() gives a value: app_translocated is known and has none. The
// match is exact, so a code with other capitals or a stray space around it counts as unknown.
bool knows(const QString &code)
{
    return findCodeRow(code) != nullptr;
}

// Lists the codes in the order of the table, including those without a text, so every entry is one
// that knows() accepts. It builds a new list of owned strings on each call, 379 of them, so a
// caller that needs it often should keep the result.
QStringList knownCodes()
{
    QStringList codes;
    // The final length is known beforehand, so one allocation serves for the list. The strings are
    // allocated one by one all the same, as toString() copies each code.
    codes.reserve(qsizetype(std::size(codeRows)));
    // Walks the table itself, not the index: a QHash gives no promise about its order and may
    // change it from run to run, while the table keeps the codes in their written order, grouped
    // by subject.
    for (const CodeRow &row : codeRows)
        codes.append(row.code.toString());
    return codes;
}

} // namespace quenby::CloudWords
