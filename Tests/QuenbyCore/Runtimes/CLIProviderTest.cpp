#include "Runtimes/CLIProvider.h"
#include "Runtimes/AgentAdapterRegistry.h"
#include "Runtimes/AgentAdapters.h"
#include "Support/DecodingError.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "Support/AdapterFixtures.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

QJsonObject providerEntry(const QString &id, const QString &displayName)
{
    return test::adapterEntry(id, displayName);
}

// A small catalogue whose order is not alphabetical, so catalogue order is visible.
AgentAdapterRegistry smallCatalogue()
{
    const QJsonArray entries { providerEntry(u"zed"_s, u"Zed Agent"_s), providerEntry(u"able"_s, u"Able"_s),
        providerEntry(u"mid-2"_s, u"Mid"_s) };
    return AgentAdapterRegistry::load(QJsonDocument(
        QJsonObject { { u"version"_s, 1 }, { u"adapters"_s, entries }, { u"sharedNever"_s, QJsonArray() } })
                                          .toJson());
}

TEST(CLIProviderTest, OnlyExactCatalogueIdsMakeAValue)
{
    const AgentAdapterRegistry registry = smallCatalogue();
    for (const QString &id : { u"zed"_s, u"able"_s, u"mid-2"_s }) {
        SCOPED_TRACE(id.toStdString());
        const auto provider = CLIProvider::fromRawValue(id, registry);
        ASSERT_TRUE(provider.has_value());
        EXPECT_EQ(provider->rawValue(), id);
    }
    for (const QString &id : { u""_s, u"Zed"_s, u"ZED"_s, u" zed"_s, u"zed "_s, u"zed\n"_s, u"mid"_s, u"claude"_s }) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(CLIProvider::fromRawValue(id, registry), std::nullopt);
    }
}

TEST(CLIProviderTest, AllCasesFollowCatalogueOrderAndMatchTheConstructor)
{
    const AgentAdapterRegistry registry = smallCatalogue();
    const QList<CLIProvider> all = CLIProvider::allCases(registry);
    ASSERT_EQ(all.size(), registry.all().size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        const AgentAdapter &expected = registry.all().at(i);
        EXPECT_EQ(all.at(i).rawValue(), expected.id);
        EXPECT_EQ(CLIProvider::fromRawValue(expected.id, registry), all.at(i));
        const AgentAdapter &adapter = all.at(i).adapter(registry);
        EXPECT_EQ(&adapter, registry.by(expected.id));
        EXPECT_EQ(adapter.displayName, expected.displayName);
    }
}

TEST(CLIProviderTest, EncodesAsABareStringAndDecodesBack)
{
    const AgentAdapterRegistry registry = smallCatalogue();
    const CLIProvider provider = *CLIProvider::fromRawValue(u"able"_s, registry);
    const QJsonValue encoded = provider.encode();
    ASSERT_TRUE(encoded.isString());
    EXPECT_EQ(encoded.toString(), u"able"_s);
    EXPECT_EQ(CLIProvider::decode(encoded, registry), provider);
}

TEST(CLIProviderTest, DecodingRefusesUnknownIdsAndOtherKinds)
{
    const AgentAdapterRegistry registry = smallCatalogue();
    const QJsonValue cases[]
        = { QJsonValue(u"nope"_s), QJsonValue(u"Able"_s), QJsonValue(u""_s), QJsonValue(1), QJsonValue(true),
              QJsonValue(QJsonValue::Null), QJsonArray { u"able"_s }, QJsonObject { { u"rawValue"_s, u"able"_s } } };
    for (const QJsonValue &value : cases) {
        SCOPED_TRACE(QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_THROW((void)CLIProvider::decode(value, registry), DecodingError);
    }
}

TEST(CLIProviderTest, EqualValuesHashAlikeAndServeAsKeys)
{
    const AgentAdapterRegistry registry = smallCatalogue();
    const CLIProvider a1 = *CLIProvider::fromRawValue(u"zed"_s, registry);
    const CLIProvider a2 = CLIProvider::decode(QJsonValue(u"zed"_s), registry);
    const CLIProvider b = *CLIProvider::fromRawValue(u"able"_s, registry);
    EXPECT_EQ(a1, a2);
    EXPECT_NE(a1, b);
    EXPECT_EQ(qHash(a1), qHash(a2));
    EXPECT_EQ(qHash(a1, 7), qHash(a2, 7));

    QSet<CLIProvider> set { a1, a2, b };
    EXPECT_EQ(set.size(), 2);
    QHash<CLIProvider, int> counts;
    ++counts[a1];
    ++counts[a2];
    EXPECT_EQ(counts.value(a1), 2);
    QMap<CLIProvider, int> ordered { { a1, 1 }, { b, 2 } };
    EXPECT_EQ(ordered.value(a2), 1);
}

TEST(CLIProviderTest, SharedCatalogueKnowsTheThreeRuntimes)
{
    if (qEnvironmentVariableIsSet("LARKWELL_ADAPTERS_PATH"))
        GTEST_SKIP() << "the environment names another catalogue";
    const QList<CLIProvider> all = CLIProvider::allCases();
    QStringList ids;
    for (const CLIProvider &provider : all)
        ids.append(provider.rawValue());
    EXPECT_EQ(ids, AgentAdapters::shared().ids());
    EXPECT_EQ(ids, (QStringList { u"claude"_s, u"codex"_s, u"opencode"_s }));

    const auto claude = CLIProvider::fromRawValue(u"claude"_s);
    ASSERT_TRUE(claude.has_value());
    EXPECT_EQ(claude->adapter().displayName, u"Claude Code"_s);
    EXPECT_EQ(&claude->adapter(), AgentAdapters::shared().by(u"claude"_s));
    EXPECT_EQ(CLIProvider::decode(QJsonValue(u"codex"_s)).adapter().displayName, u"Codex"_s);
    EXPECT_EQ(CLIProvider::fromRawValue(u"Claude"_s), std::nullopt);
    EXPECT_THROW((void)CLIProvider::decode(QJsonValue(u"gemini"_s)), DecodingError);
}

} // namespace
