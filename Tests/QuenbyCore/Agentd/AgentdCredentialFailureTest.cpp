/*
 * Checks the two texts a credential failure offers for one code. errorDescription gives the
 * sentence CloudFailure has for that code, while userText gives the one from AgentdError. The
 * failure is built from the code alone, and the code also decides equality.
 */
#include "Agentd/AgentdCredentialFailure.h"
#include "Agentd/AgentdError.h"

#include "Cloud/CloudFailure.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(AgentdCredentialFailureTest, ListedCodesReadTheSharedSentenceAndOthersTheServicesOwn)
{
    const QString general
        = u"Larkwell’s service on this computer couldn’t do that. Try again; if it keeps happening, restart Larkwell."_s;
    // Each of these codes must have its own wording, so matching AgentdError is not enough: the
    // text must also differ from the general sentence that unknown codes get.
    for (const QString &code : { u"keychain_locked"_s, u"not_paired"_s, u"bad_request"_s, u"agentd_invalid_answer"_s,
             u"unsupported"_s, u"agentd_unreachable"_s }) {
        SCOPED_TRACE(code.toStdString());
        const AgentdCredentialFailure failure(code);
        EXPECT_EQ(failure.errorDescription(), CloudFailure(code, std::nullopt).sentence());
        EXPECT_EQ(failure.userText(), AgentdError(code).errorDescription());
        EXPECT_NE(failure.userText(), general);
    }
    EXPECT_EQ(AgentdCredentialFailure(u"keychain_exploded"_s).userText(), general);

    // What people read names this computer and its keyring, never a Mac or a Keychain.
    for (const QString &code : { u"bad_request"_s, u"keychain_locked"_s, u"keychain_denied"_s, u"no_such_code"_s }) {
        SCOPED_TRACE(code.toStdString());
        const QString text = AgentdCredentialFailure(code).userText();
        // "Keychain" is searched for in any letter case, so a raw code such as keychain_locked
        // leaking into the text would be caught as well.
        EXPECT_FALSE(text.contains(u"Mac"_s));
        EXPECT_FALSE(text.contains(u"Keychain"_s, Qt::CaseInsensitive));
    }
}

TEST(AgentdCredentialFailureTest, EqualByCode)
{
    EXPECT_EQ(AgentdCredentialFailure(u"bad_request"_s), AgentdCredentialFailure(u"bad_request"_s));
    EXPECT_FALSE(AgentdCredentialFailure(u"bad_request"_s) == AgentdCredentialFailure(u"unsupported"_s));
    EXPECT_EQ(AgentdCredentialFailure(u"bad_request"_s).code(), u"bad_request"_s);
}

} // namespace
