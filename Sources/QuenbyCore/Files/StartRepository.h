#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

struct PlatformCredential;
struct PlatformGitHubRepo;
struct PlatformGitHubStatus;
struct PlatformDocument;

// Starting a new agent in one of the person's GitHub repositories: whether a repository can
// be chosen for the chosen profile, every text of the repository field and picker, and the
// filter and fact line of the account's repositories. Nothing here reads, stores or waits.
namespace StartRepository {

// Whether a repository can be chosen, and as whom the agent then works on GitHub.
struct Access
{
    enum class Kind {
        // GitHub is connected, but the chosen profile turns GitHub access off.
        profileOff,
        // A repository may be chosen.
        ready,
        // The account's GitHub status has not been read.
        unavailable,
        // The account has no GitHub connection.
        notConnected,
    };

    [[nodiscard]] static Access profileOff(std::optional<QString> login);
    [[nodiscard]] static Access ready(std::optional<QString> login, std::optional<QString> token);
    [[nodiscard]] static Access unavailable();
    [[nodiscard]] static Access notConnected();

    [[nodiscard]] bool isReady() const { return kind == Kind::ready; }

    bool operator==(const Access &) const = default;

    Kind kind = Kind::unavailable;
    // The connected GitHub account's login (profileOff and ready).
    std::optional<QString> login;
    // The display name of the GitHub token the profile uses; none when the agent works as
    // the connected account (ready only).
    std::optional<QString> token;
};

// The largest repository that can be cloned, in kilobytes (2 GiB); exactly this is allowed.
constexpr qint64 largestKB = 2'097'152;

[[nodiscard]] QString label();
[[nodiscard]] QString none();
[[nodiscard]] QString search();
[[nodiscard]] QString noMatch();
[[nodiscard]] QString noRepositories();
[[nodiscard]] QString noneChosen();
[[nodiscard]] QString manage();
[[nodiscard]] QString refresh();
[[nodiscard]] QString loading();
[[nodiscard]] QString connect();
[[nodiscard]] QString connectAgain();
[[nodiscard]] QString connectWords();
[[nodiscard]] QString connecting();
[[nodiscard]] QString useAccount();
[[nodiscard]] QString clear();
[[nodiscard]] QString tooLarge();

// What the chosen profile (none: no profile chosen) allows, given the account's GitHub status
// (none: not read yet), every profile (for its parents) and every credential.
[[nodiscard]] Access access(const std::optional<PlatformGitHubStatus> &github,
    const std::optional<PlatformDocument> &profile, const QList<PlatformDocument> &profiles,
    const QList<PlatformCredential> &credentials);

// The profile changed to work as the connected GitHub account, when the GitHub access in
// effect for it is off; nothing when no change is needed.
[[nodiscard]] std::optional<PlatformDocument> usingAccount(const std::optional<PlatformDocument> &profile,
    const QList<PlatformDocument> &profiles, const QList<PlatformCredential> &credentials);

// Why a profile without GitHub access cannot start in a repository.
[[nodiscard]] QString offWords(const QString &name);

// The explanation under the field; none unless a repository can be chosen.
[[nodiscard]] std::optional<QString> hint(const Access &access, const std::optional<QString> &chosen);

// The folder a repository is cloned into: the last non-empty part of its full name.
[[nodiscard]] QString folder(const QString &fullName);
[[nodiscard]] bool tooLarge(const PlatformGitHubRepo &repo);
// "Private" and the size, joined with a middle dot.
[[nodiscard]] QString detail(const PlatformGitHubRepo &repo);
// The repositories whose full name holds every word of the search text, whatever the case.
[[nodiscard]] QList<PlatformGitHubRepo> filter(const QList<PlatformGitHubRepo> &repos, const QString &text);

} // namespace StartRepository
} // namespace quenby
