/*
 * Pins the words an agent's settings page shows, both when its settings were read and when the
 * read failed. Each test is a table: a row pairs an input with the result expected for it, and one
 * loop runs the rows under their names. Expected sentences are looked up in CloudWords where it
 * has them, so a rewording there does not break the rows.
 */
#include "Presentation/AgentSettingsPage.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/CloudWords.h"
#include "Platform/PlatformAgentSettings.h"
#include "Support/JsonText.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>

#include <optional>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(AgentSettingsPageTest, ProblemLineAndReset)
{
    const QString locked = CloudWords::sentence(u"agent_settings_locked"_s);
    // Stops the test if the table has no words of its own for this code. The row for a known code
    // would then expect the fallback, and could not be told from the rows where the fallback must
    // stay out.
    ASSERT_NE(locked, CloudWords::defaultSentence());
    struct Case
    {
        const char *name;
        QByteArray overrides;
        std::optional<QString> problem;
        // The expected problem line, then whether there are own settings to reset. One key in the
        // overrides is enough for that: {"model":{}} gives true, {} gives false.
        AgentSettingsPage page;
    };
    const QList<Case> cases {
        { "no own settings, no problem", R"({})", std::nullopt, { std::nullopt, false } },
        { "own settings", R"({"model":{"model":"m"}})", std::nullopt, { std::nullopt, true } },
        { "a known code adds its sentence", R"({})", u"agent_settings_locked"_s,
            { u"These settings don\u2019t apply right now. "_s + locked, false } },
        // The fallback sentence is about the cloud connection, not these settings.
        { "an unknown code", R"({"model":{}})", u"profile_gone_fishing"_s,
            { u"These settings don\u2019t apply right now."_s, true } },
        { "the empty code", R"({})", u""_s, { u"These settings don\u2019t apply right now."_s, false } },
        { "a code the table keeps without words here", R"({})", u"app_translocated"_s,
            { u"These settings don\u2019t apply right now."_s, false } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlatformAgentSettings settings;
        settings.overrides = test::platformDocument(c.overrides);
        settings.problem = c.problem;
        EXPECT_EQ(AgentSettingsPage::of(settings), c.page);
    }
}

TEST(AgentSettingsPageTest, AnUnreadableReadSaysWhatRefusedIt)
{
    // The generic parameter keeps the error's own type, so a CloudFailure is stored as one and can
    // be caught as one.
    const auto raised = [](const auto &error) { return std::make_exception_ptr(error); };
    struct Case
    {
        const char *name;
        std::exception_ptr error;
        QString shown;
    };
    const QList<Case> cases {
        // The bare code of an agent the platform does not know: this agent, never the connection.
        { "not found", raised(CloudFailure(u"not_found"_s, std::nullopt)),
            CloudWords::sentence(u"agent_not_found"_s) },
        { "not found with the platform's detail", raised(CloudFailure(u"not_found"_s, u"agt-1"_s)),
            CloudWords::sentence(u"agent_not_found"_s) + u"\nagt-1"_s },
        { "a code of its own", raised(CloudFailure(u"agent_settings_locked"_s, std::nullopt)),
            CloudWords::sentence(u"agent_settings_locked"_s) },
        { "a code the table does not know", raised(CloudFailure(u"odd_code"_s, std::nullopt)),
            CloudWords::defaultSentence() },
        { "another error", raised(std::runtime_error("socket closed")), u"socket closed"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AgentSettingsPage::unread(c.error), c.shown);
    }
    // The first two rows expect `not_found` to be read as `agent_not_found`. They would show
    // nothing if that code had just the fallback sentence.
    EXPECT_NE(CloudWords::sentence(u"agent_not_found"_s), CloudWords::defaultSentence());
}

} // namespace
