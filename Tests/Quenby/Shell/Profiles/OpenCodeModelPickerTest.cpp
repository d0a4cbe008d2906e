/*
 * Drives a picker that takes a provider and a model for one text value, against a fake platform
 * whose provider list each test sets. The fixture holds the value itself: the picker reads and
 * writes it through two lambdas, and shares the provider lists and the platform model by pointer.
 * A test sets the fake's providers, then calls build, then readProviders, because the load needs
 * the model that build makes sure of. After that it presses, types or opens lists and checks the
 * picker's state, the stored text or the requests the fake received.
 */
#include "Shell/Profiles/OpenCodeModelPicker.h"

#include "Fakes/Platform/FakeKeysArea.h"
#include "Fakes/Platform/FakeModelsArea.h"
#include "Quenby/Shell/PlatformModelFixture.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/Renders/KitCheck.h"
#include "Shell/Models/RuntimeModelLists.h"
#include "Shell/Profiles/ModelComboField.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Makes one entry of the provider list as the platform sends it. The key's variable name is
// derived from the id, so "openrouter" gives "OPENROUTER_API_KEY"; the key saving test depends on
// that name in the path of its PUT. An entry with supported false also carries a reason.
QJsonObject pickerProvider(const QString &id, const QString &name, bool hasKey = false, qint64 models = 12,
    qint64 tools = 12, bool supported = true)
{
    QJsonObject provider { { u"id"_s, id }, { u"name"_s, name }, { u"models"_s, models }, { u"toolModels"_s, tools },
        { u"keyEnv"_s, QJsonArray { QJsonValue(id.toUpper() + u"_API_KEY"_s) } }, { u"hasKey"_s, hasKey },
        { u"supported"_s, supported }, { u"doc"_s, QString(u"https://keys.example.test/"_s + id) } };
    if (!supported)
        provider.insert(u"reason"_s, u"Needs a sign-in agents cannot do."_s);
    return provider;
}

// A picker over a signed-in platform model of the fake platform, in a shown window.
class OpenCodeModelPickerTest : public PlatformModelFixture
{
protected:
    // Deletes the picker in the body, while the text, lists and model it points to are still
    // alive. Qt takes a deleted child out of its parent, so the window does not delete it a second
    // time. The shared list state is reset last, once no picker is left to use it, so the next
    // test starts fresh.
    ~OpenCodeModelPickerTest() override
    {
        delete picker;
        RuntimeModelLists::resetForTests();
    }

    // Puts the value in place before the picker exists, since the picker reads it through the text
    // lambda. The window owns the picker and the reference returned is only borrowed. Call it once
    // per test: a widget takes only one layout.
    OpenCodeModelPicker &build(QString value = {})
    {
        text = std::move(value);
        signIn(u"person-a"_s);
        if (!model)
            PlatformModelFixture::make();
        auto *column = new QVBoxLayout(&window);
        picker = new OpenCodeModelPicker({ .placeholder = u"the runtime\u2019s own default"_s,
                                             .text = { [this] { return text; }, [this](const QString &t) { text = t; } },
                                             .runtimeName = u"OpenCode"_s,
                                             .platform = model.get(),
                                             .commit = [this] { ++commits; },
                                             .lists = &lists },
            &window);
        column->addWidget(picker);
        column->addStretch();
        window.resize(800, 700);
        // The window is really shown and made active because isVisible is false for a child of a
        // hidden window, and the typed keys need a field that can hold the focus.
        window.show();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
        return *picker;
    }

    // Runs the load to its end and then the queued events, so that checks see the picker after the
    // list has arrived. Set the fake's providers first, as the answer is made from them.
    void readProviders()
    {
        runTask(lists.loadProviders(model.get(), true));
        QApplication::processEvents();
    }

    FakeModelsArea &area = fake.area<FakeModelsArea>();
    RuntimeModelLists lists;
    QString text;
    int commits = 0;
    QWidget window;
    OpenCodeModelPicker *picker = nullptr;
};

TEST_F(OpenCodeModelPickerTest, WithoutProvidersItIsThePlainModelField)
{
    // An empty list still counts as read. Checking providersRead first shows that the plain field
    // comes from having no providers, not from a load that has yet to finish.
    area.setProviders(u"opencode"_s, QJsonArray {});
    build();
    readProviders();
    EXPECT_TRUE(lists.providersRead());
    EXPECT_FALSE(picker->fullForm());
    EXPECT_EQ(picker->modelField()->props().placeholder, u"the runtime\u2019s own default"_s);
    EXPECT_EQ(picker->modelField()->props().runtime, u"opencode"_s);
    EXPECT_FALSE(picker->modelField()->props().listKey);
    EXPECT_FALSE(picker->providerButton()->isVisible());
}

TEST_F(OpenCodeModelPickerTest, TheProviderComesFromTheValueWhenTheListKnowsIt)
{
    area.setProviders(u"opencode"_s,
        QJsonArray { pickerProvider(u"openrouter"_s, u"OpenRouter"_s), pickerProvider(u"anthropic"_s, u"Anthropic"_s) });
    build();
    readProviders();
    ASSERT_TRUE(picker->fullForm());
    EXPECT_FALSE(picker->provider());
    EXPECT_EQ(picker->providerButton()->accessibleName(), u"Provider: none"_s);
    EXPECT_EQ(picker->modelField()->props().placeholder, u"Model, or type provider/model"_s);
    EXPECT_FALSE(picker->keyBox()->isVisible());

    // The cases run in this order on one picker, and the provider carries over between them. Text
    // with no slash, or with nothing before it, names no provider. The id ends at the first slash,
    // so "openrouter/openai/gpt-5" gives "openrouter". An id the list does not know leaves the
    // last provider in place, which is why "nobody/model" still expects "openrouter".
    const struct
    {
        QString typed;
        std::optional<QString> provider;
    } cases[] {
        { u"gpt-5"_s, std::nullopt },
        { u"/gpt-5"_s, std::nullopt },
        { u"openrouter/openai/gpt-5"_s, u"openrouter"_s },
        { u"nobody/model"_s, u"openrouter"_s },
        { u"anthropic/claude"_s, u"anthropic"_s },
    };
    QLineEdit *editor = picker->modelField()->editor();
    editor->setFocus();
    for (const auto &test : cases) {
        SCOPED_TRACE(test.typed.toStdString());
        editor->selectAll();
        QTest::keyClicks(editor, test.typed);
        EXPECT_EQ(picker->provider(), test.provider);
    }
    // The key joins the runtime and the provider with an @, so each provider has a model list of
    // its own. The model field must be given the same key.
    EXPECT_EQ(picker->listKey(), u"opencode@anthropic"_s);
    EXPECT_EQ(picker->modelField()->props().listKey, u"opencode@anthropic"_s);
}

TEST_F(OpenCodeModelPickerTest, TheListsOpenOneAtATime)
{
    area.setProviders(u"opencode"_s, QJsonArray { pickerProvider(u"openrouter"_s, u"OpenRouter"_s) });
    build();
    readProviders();
    using L = ModelPickerList::List;
    // Each row is one step between the three states. A closing combo clears the state only when
    // the model list is the open one; otherwise the combo closing as the provider menu opens would
    // shut that menu too.
    const struct
    {
        L from;
        std::function<void(OpenCodeModelPicker &)> event;
        L to;
        const char *what;
    } cases[] {
        { L::none, [](OpenCodeModelPicker &p) { p.pressProvider(); }, L::provider, "button from none" },
        { L::model, [](OpenCodeModelPicker &p) { p.pressProvider(); }, L::provider, "button from model" },
        { L::provider, [](OpenCodeModelPicker &p) { p.pressProvider(); }, L::none, "button from provider" },
        { L::provider, [](OpenCodeModelPicker &p) { p.writeModelOpen(true); }, L::model, "combo opens" },
        { L::model, [](OpenCodeModelPicker &p) { p.writeModelOpen(false); }, L::none, "combo closes" },
        { L::provider, [](OpenCodeModelPicker &p) { p.writeModelOpen(false); }, L::provider, "combo closes, not its list" },
        { L::none, [](OpenCodeModelPicker &p) { p.writeModelOpen(false); }, L::none, "combo closes, nothing open" },
        { L::model, [](OpenCodeModelPicker &p) { p.tapOutside(); }, L::none, "outside from model" },
        { L::provider, [](OpenCodeModelPicker &p) { p.tapOutside(); }, L::none, "outside from provider" },
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.what);
        // Into the starting state.
        picker->tapOutside();
        // Pressing the provider button toggles its menu, so it reaches the provider state only
        // from none. The tap outside before it guarantees that start, whatever the last case left
        // open.
        if (test.from == L::provider)
            picker->pressProvider();
        else if (test.from == L::model)
            picker->writeModelOpen(true);
        ASSERT_EQ(picker->openList(), test.from);
        test.event(*picker);
        EXPECT_EQ(picker->openList(), test.to);
    }
}

TEST_F(OpenCodeModelPickerTest, TheProviderMenuSearchesByIdAndNameInAnyCase)
{
    area.setProviders(u"opencode"_s,
        QJsonArray { pickerProvider(u"openrouter"_s, u"OpenRouter"_s), pickerProvider(u"anthropic"_s, u"Anthropic"_s),
            pickerProvider(u"vertex"_s, u"Google Vertex"_s, false, 4, 4, false) });
    build();
    readProviders();
    // A search left over from earlier must be dropped when the menu opens, or the menu would start
    // with rows hidden for no visible reason.
    picker->setSearch(u"stale"_s);
    picker->pressProvider();
    QApplication::processEvents();
    ASSERT_TRUE(picker->searchField());
    EXPECT_TRUE(picker->search().isEmpty());
    EXPECT_EQ(picker->searchField()->placeholderText(), u"Search 3 providers"_s);
    // Reads the rows anew at each call, so the same lambda shows the effect of each change to the
    // search.
    const auto names = [this] {
        QStringList out;
        for (QAbstractButton *row : picker->providerRows())
            out.append(row->accessibleName());
        return out;
    };
    // The unsupported one is listed after the others, and cannot be picked.
    EXPECT_EQ(names(), (QStringList { u"OpenRouter"_s, u"Anthropic"_s, u"Google Vertex"_s }));
    EXPECT_FALSE(picker->providerRows().last()->isEnabled());
    // The search is trimmed and ignores case, so "  OPEN " finds OpenRouter. Below, "goo" can
    // match only through the name Google Vertex, as that provider's id is "vertex".
    QTest::keyClicks(picker->searchField(), u"  OPEN "_s);
    EXPECT_EQ(names(), QStringList { u"OpenRouter"_s });
    picker->setSearch(u"goo"_s);
    EXPECT_EQ(names(), QStringList { u"Google Vertex"_s });
    picker->setSearch(u"zzz"_s);
    EXPECT_TRUE(names().isEmpty());
    EXPECT_TRUE(picker->emptyMenuLine()->isVisible());

    picker->setSearch(QString());
    // With the search empty again all three rows are back, and index 1 is Anthropic.
    picker->providerRows().at(1)->click();
    QApplication::processEvents();
    EXPECT_EQ(picker->provider(), u"anthropic"_s);
    EXPECT_EQ(picker->openList(), ModelPickerList::List::none);
    // The value is left for the person to pick a model.
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(OpenCodeModelPickerTest, AKeyIsSavedAsACredentialAndTheProviderReadAgain)
{
    area.setProviders(u"opencode"_s, QJsonArray { pickerProvider(u"openrouter"_s, u"OpenRouter"_s, false, 40, 12) });
    build(u"openrouter/gpt-5"_s);
    readProviders();
    ASSERT_EQ(picker->provider(), u"openrouter"_s);
    ASSERT_TRUE(picker->keyBox()->isVisible());
    // The two counts differ for this provider, 40 models against 12 toolModels, and the check is
    // expected to show with them.
    ASSERT_TRUE(picker->showAllCheck()->isVisible());
    EXPECT_FALSE(picker->keyButton()->isEnabled());
    picker->keyLink()->click();
    EXPECT_EQ(opener->opened(), QList<QUrl> { QUrl(u"https://keys.example.test/openrouter"_s) });
    picker->keyField()->editor()->setFocus();
    // Spaces alone are no key, so the button stays off. The field is emptied before the real key
    // is typed.
    QTest::keyClicks(picker->keyField()->editor(), u"   "_s);
    EXPECT_FALSE(picker->keyButton()->isEnabled());
    picker->keyField()->editor()->clear();
    QTest::keyClicks(picker->keyField()->editor(), u" sk-or-secret "_s);
    ASSERT_TRUE(picker->keyButton()->isEnabled());

    // Holding the answer keeps the save in flight, so the state between the click and the reply
    // can be checked.
    auto held = fake.hold("PUT", u"/v1/cloud/keys/OPENROUTER_API_KEY"_s);
    picker->keyButton()->click();
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    // The typed key is gone from the field before the answer comes.
    EXPECT_TRUE(picker->keyField()->editor()->text().isEmpty());
    EXPECT_TRUE(picker->savingKey());
    EXPECT_EQ(picker->keyButton()->props().title, u"Saving\u2026"_s);
    EXPECT_FALSE(picker->keyButton()->isEnabled());
    // The list with hasKey true must be in place before the held answer is let go, because the
    // provider is read again after the save.
    area.setProviders(u"opencode"_s, QJsonArray { pickerProvider(u"openrouter"_s, u"OpenRouter"_s, true, 40, 12) });
    held->release();
    ASSERT_TRUE(spinFor([&] { return !picker->savingKey(); }));

    // Finds the save among all the requests by its path and reads the value it sent. The key was
    // typed with a space at each end and must arrive without them. When no path matches, the
    // lambda gives index 0.
    EXPECT_EQ(QJsonDocument::fromJson(fake.requests().at([&] {
        for (qsizetype i = 0; i < fake.requests().size(); ++i) {
            if (fake.requests().at(i).path == u"/v1/cloud/keys/OPENROUTER_API_KEY"_s)
                return i;
        }
        return qsizetype(0);
    }()).body).object().value(u"value"_s).toString(),
        u"sk-or-secret"_s);
    EXPECT_TRUE(picker->keyWordsLine()->isVisible());
    EXPECT_EQ(picker->keyWordsLine()->accessibleName(), u"OpenRouter key saved. Agents from this profile use it."_s);
    EXPECT_FALSE(picker->keyBox()->isVisible());
    ASSERT_TRUE(lists.providers());
    EXPECT_TRUE(lists.providers()->provider(u"openrouter"_s)->hasKey);
}

TEST_F(OpenCodeModelPickerTest, AFailedKeySaveSaysWhyAndKeepsTheBox)
{
    area.setProviders(u"opencode"_s, QJsonArray { pickerProvider(u"openrouter"_s, u"OpenRouter"_s) });
    fake.area<FakeKeysArea>().force(FakeKeysArea::Route::create, FakeResponse::error(403, u"forbidden"_s));
    build(u"openrouter/gpt-5"_s);
    readProviders();
    QTest::keyClicks(picker->keyField()->editor(), u"sk-or-secret"_s);
    // Return in the key field starts the save just as the button does.
    QTest::keyClick(picker->keyField()->editor(), Qt::Key_Return);
    // Waits for both conditions, because savingKey is also false before a save has begun.
    ASSERT_TRUE(spinFor([&] { return !picker->savingKey() && picker->keyFailureLine()->isVisible(); }));
    EXPECT_FALSE(picker->keyFailureLine()->accessibleName().isEmpty());
    EXPECT_TRUE(picker->keyBox()->isVisible());
    // The key is cleared on failure as well, so a new attempt means typing it again. The button's
    // title has gone back from its saving words.
    EXPECT_TRUE(picker->keyField()->editor()->text().isEmpty());
    EXPECT_EQ(picker->keyButton()->props().title, u"Add credential"_s);
}

} // namespace
