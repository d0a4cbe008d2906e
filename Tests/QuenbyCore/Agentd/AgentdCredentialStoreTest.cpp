#include "Agentd/AgentdCredentialStore.h"
#include "Agentd/AgentdCredentialFailure.h"

#include "Support/RunTask.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// A store that only saves and deletes, as a credential feature's test double may.
class SavingOnlyStore final : public AgentdCredentialStore
{
public:
    QCoro::Task<AgentdCredentialSaved> put(
        QString, PlatformCredentialKind, QString, QByteArray, std::optional<QString>) override
    {
        co_return AgentdCredentialSaved { u"kc-0000000000000001"_s, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC) };
    }
    QCoro::Task<bool> deleteItem(QString) override { co_return true; }
};

TEST(AgentdCredentialStoreTest, AStoreWithoutExportRefusesItAndDoesNotOfferIt)
{
    SavingOnlyStore saving;
    AgentdCredentialStore &store = saving;
    EXPECT_FALSE(runTask(store.exportOffered()));
    try {
        (void)runTask(store.exportItem(u"kc-0000000000000001"_s));
        ADD_FAILURE() << "the export answered";
    } catch (const AgentdCredentialFailure &failure) {
        EXPECT_EQ(failure.code(), u"unsupported"_s);
    }
}

} // namespace
