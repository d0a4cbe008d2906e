#include "Shell/Credentials/CredentialFiles.h"

#include "Shell/Kit/FilePicker.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::CredentialFiles {

QString title()
{
    return u"Choose the sign-in file"_s;
}

QCoro::Task<std::optional<QByteArray>> choose(std::shared_ptr<FilePicker> picker)
{
    if (!picker)
        co_return std::nullopt;
    const std::optional<QString> path = co_await picker->choose(title());
    if (!path)
        co_return std::nullopt;
    co_return co_await FilePicker::read(*path, limit);
}

} // namespace quenby::CredentialFiles
