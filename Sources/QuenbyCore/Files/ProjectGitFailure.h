#pragma once

#include "Support/Failure.h"

#include <QString>

namespace quenby {

// Why a local project cannot be moved into a cloud pod by git.
class ProjectGitFailure final : public Failure
{
public:
    enum class Kind { NotARepository, NoRemote, NoCommits, Detached };

    // `path` is the folder the caller named; only `NotARepository` shows it.
    explicit ProjectGitFailure(Kind kind, QString path = {});

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] QString path() const { return m_path; }

    [[nodiscard]] QString code() const override;
    [[nodiscard]] QString userText() const override;

private:
    Kind m_kind;
    QString m_path;
};

} // namespace quenby
