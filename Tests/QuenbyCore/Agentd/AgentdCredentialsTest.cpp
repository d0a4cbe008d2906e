#include "Agentd/AgentdCredentials.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(AgentdCredentialsTest, ItemIdentifiers)
{
    EXPECT_TRUE(AgentdCredentials::isItem(u"kc-0123456789abcdef"_s));
    EXPECT_TRUE(AgentdCredentials::isItem(u"kc-ffffffffffffffff"_s));
    for (const QString &text :
        { u"kc-0123456789ABCDEF"_s, u"kc-0123456789abcde"_s, u"kc-0123456789abcdef0"_s, u"KC-0123456789abcdef"_s,
            u"kd-0123456789abcdef"_s, u"kc-0123456789abcdeg"_s, u""_s, u"kc-0123456789abcdé"_s }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(AgentdCredentials::isItem(text));
    }
}

TEST(AgentdCredentialsTest, EntryIdentifiers)
{
    for (const QString &text : { u"a"_s, u"anthropic-key-2"_s, QString(u"a"_s + QString(39, u'-')), u"z9"_s }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(AgentdCredentials::isEntry(text));
    }
    for (const QString &text : { u""_s, u"Anthropic"_s, u"9key"_s, u"-key"_s, QString(u"a"_s + QString(40, u'b')),
             u"key_one"_s, u"key one"_s, u"clé"_s }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(AgentdCredentials::isEntry(text));
    }
}

TEST(AgentdCredentialsTest, LabelsCountScalarsAndRefuseControlCharacters)
{
    // Each emoji is one scalar of two UTF-16 units and four UTF-8 bytes.
    const QString emoji = u"😀"_s;
    EXPECT_TRUE(AgentdCredentials::isLabel(emoji.repeated(200)));
    EXPECT_FALSE(AgentdCredentials::isLabel(emoji.repeated(201)));
    EXPECT_TRUE(AgentdCredentials::isLabel(QString(200, u'a')));
    EXPECT_FALSE(AgentdCredentials::isLabel(QString(201, u'a')));
    EXPECT_FALSE(AgentdCredentials::isLabel(QString()));
    EXPECT_FALSE(AgentdCredentials::isLabel(u"Work\tkey"_s));
    EXPECT_FALSE(AgentdCredentials::isLabel(u"Work key\n"_s));
    EXPECT_FALSE(AgentdCredentials::isLabel(u"Work\u0085key"_s));
    // A zero-width joiner is a format character, not a control one.
    EXPECT_TRUE(AgentdCredentials::isLabel(u"👩\u200D💻 key"_s));
}

TEST(AgentdCredentialsTest, TheSocketFollowsTheEnvironment)
{
    EXPECT_EQ(AgentdCredentials::socketPath({ { u"LARKWELL_AGENTD_RUN"_s, u""_s },
                  { u"LARKWELL_AGENTD_HOME"_s, u"/srv/agentd"_s }, { u"HOME"_s, u"/home/ada"_s } }),
        u"/srv/agentd/run/agentd.sock"_s);
    EXPECT_EQ(AgentdCredentials::socketPath({ { u"LARKWELL_AGENTD_RUN"_s, u"/run/user/1000/lw"_s } }),
        u"/run/user/1000/lw/agentd.sock"_s);
    EXPECT_EQ(AgentdCredentials::socketPath({ { u"HOME"_s, u"/home/ada"_s } }),
        u"/home/ada/.local/share/Larkwell/agentd/run/agentd.sock"_s);
}

TEST(AgentdCredentialsTest, NamesAndLimits)
{
    EXPECT_EQ(AgentdCredentials::service, u"com.ostwyn.quenby.credential");
    EXPECT_EQ(AgentdCredentials::maxValueBytes, 65536);
    EXPECT_EQ(AgentdCredentials::maxLabelLength, 200);
    EXPECT_EQ(AgentdCredentials::requests.front(), u"credentialPut");
    EXPECT_EQ(AgentdCredentials::requests.back(), u"credentialExport");
}

} // namespace
