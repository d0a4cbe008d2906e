#include "Account/Renders/AccountMenuRender.h"

#include "Account/AccountConfiguration.h"
#include "Account/AccountProfileView.h"
#include "Account/LarkwellAccount.h"
#include "Design/ScopedAppearance.h"
#include "Shell/Renders/LaunchRender.h"
#include "Support/SecretStore.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::AccountMenuRender {

namespace {

// A keyring with nothing in it that stores nothing: a render never touches the real one.
class NoSecrets final : public SecretStore
{
public:
    QCoro::Task<std::optional<QByteArray>> read(QString, QString) override { co_return std::nullopt; }
    QCoro::Task<void> write(QString, QString, QByteArray) override { co_return; }
    QCoro::Task<void> remove(QString, QString) override { co_return; }
};

// A browser sign-in that opens nothing and never comes back: the account stays signing in.
class PendingSession final : public WebAuthSession
{
public:
    bool start(const QUrl &, const QString &, Completion) override { return true; }
    void cancel() override { }
};

} // namespace

std::unique_ptr<LarkwellAccount> sampleAccount(AccountMenuSample sample)
{
    LarkwellAccount::Services services;
    if (sample != AccountMenuSample::noConfig)
        services.configuration = AccountConfiguration::fromAddress(u"https://larkwell.example"_s);
    services.secrets = std::make_shared<NoSecrets>();
    services.webAuth = [] { return std::make_unique<PendingSession>(); };
    auto account = std::make_unique<LarkwellAccount>(std::move(services));

    switch (sample) {
    case AccountMenuSample::signedOut:
    case AccountMenuSample::noConfig:
        break;
    case AccountMenuSample::signingIn:
        account->signIn();
        break;
    case AccountMenuSample::signedInFree:
        account->showRenderSample(
            u"Ada Quill"_s, u"ada@larkwell.example"_s, R"({"plan":"free","credits":{"left":0.42}})"_ba);
        break;
    case AccountMenuSample::signedInPaid:
        account->showRenderSample(
            u"Ada Quill"_s, u"ada@larkwell.example"_s, R"({"plan":"pro","status":"active","credits":{"left":0.8}})"_ba);
        break;
    }
    return account;
}

QImage image(AccountMenuSample sample, qreal scale)
{
    // The design's pictures are light, whatever the desktop prefers.
    const ScopedAppearance light(Appearance::light);
    const std::unique_ptr<LarkwellAccount> account = sampleAccount(sample);
    AccountProfileView view(
        *account, [] {}, [] {});
    // The render shows the state set up above, not what a restore would make of it.
    view.setRefreshesWhenShown(false);
    LaunchRender::show(view, std::nullopt, std::chrono::milliseconds(0));
    return LaunchRender::capture(view, scale);
}

std::optional<QString> write(AccountMenuSample sample, const QString &path)
{
    return LaunchRender::writeFile(image(sample), path);
}

} // namespace quenby::AccountMenuRender
