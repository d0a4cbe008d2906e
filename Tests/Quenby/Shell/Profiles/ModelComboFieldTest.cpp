/*
 * Drives a ModelComboField in a real window by keys, clicks and changed props, and checks which
 * rows its menu lists, when it opens and closes, and when the host hears of a commit. The fixture
 * plays the host: the field reads and writes text through a binding, and commit appends the text
 * as it stands to commits. Lists are seeded by runtime or list key before make() builds the field,
 * and focus() or the chevron then opens it. Open and shown are two states: an exact id hides the
 * menu of a field that is still open.
 */
#include "Shell/Profiles/ModelComboField.h"

#include "Shell/Kit/KitAnchoredLayer.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Models/RuntimeModelLists.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

RuntimeModels comboModels(int count, const QString &prefix = u"model-"_s)
{
    RuntimeModels models;
    for (int n = 1; n <= count; ++n)
        models.models.append(RuntimeModel { .id = prefix + QString::number(n), .name = u"Model "_s + QString::number(n) });
    return models;
}

// One field in a shown, active window, over seeded lists (so nothing is ever read), writing a
// text the test owns and counting the host's commits.
class ModelComboFieldTest : public ::testing::Test
{
protected:
    // The seeds are static and outlive a test, so without this reset the next test would find
    // them. That matters to the one that expects no list at all.
    ~ModelComboFieldTest() override { RuntimeModelLists::resetForTests(); }

    // Call it once per test, since it gives the window its layout. Without open the field keeps
    // its own open state; without listKey the list is looked up by runtime.
    ModelComboField &make(std::optional<QString> runtime = u"codex"_s, std::optional<QString> listKey = std::nullopt,
        std::optional<KitBinding<bool>> open = std::nullopt)
    {
        window.resize(700, 600);
        auto *column = new QVBoxLayout(&window);
        // The window's first focus lands here, not in the field.
        other = new QLineEdit(&window);
        column->addWidget(other);
        field = new ModelComboField({ .placeholder = u"the runtime\u2019s own default"_s,
                                        .text = { [this] { return text; }, [this](const QString &t) { text = t; } },
                                        .runtime = std::move(runtime),
                                        .runtimeName = u"Codex"_s,
                                        .listKey = std::move(listKey),
                                        .open = std::move(open),
                                        .commit = [this] { commits.append(text); },
                                        .lists = &lists },
            &window);
        column->addWidget(field);
        column->addStretch();
        window.show();
        // A widget in an inactive window doesn't get the focus, and focus is what opens the menu
        // in most of these tests, so the window is made active first.
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
        return *field;
    }

    // The mouse reason matters: a line edit selects its whole text when focused by Tab, and the
    // next key would then replace it.
    void focus()
    {
        field->editor()->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }

    // lists, text and commits come before window, so they are destroyed after it. The field is the
    // window's child and can use all three until then.
    RuntimeModelLists lists;
    QString text;
    QStringList commits;
    QWidget window;
    QLineEdit *other = nullptr;
    ModelComboField *field = nullptr;
};

TEST_F(ModelComboFieldTest, AHundredAndTwentyModelsShowFiftyRowsAndCountTheRest)
{
    RuntimeModelLists::seed().insert(u"codex"_s, comboModels(120));
    make();
    focus();
    ASSERT_TRUE(field->menuShown());
    EXPECT_EQ(field->rows().size(), 50);
    EXPECT_EQ(field->narrowLine(), u"Type to narrow (70 more)"_s);
    EXPECT_EQ(field->rows().first()->objectName(), u"model-row-model-1"_s);
    EXPECT_EQ(field->sourceLine(), u"Suggested"_s);
    EXPECT_FALSE(field->checkingShown());
    // The menu hangs 40 points below the field's top.
    const QRect card = field->layer()->placement().frame.toRect();
    const QPoint fieldTop = field->mapTo(&window, QPoint(0, 0));
    EXPECT_NEAR(card.top() - fieldTop.y(), 44, 6);
}

TEST_F(ModelComboFieldTest, TypingNarrowsAndAnExactIDHidesTheMenuUntilMoreMatches)
{
    RuntimeModels models;
    for (const QString &id : { u"gpt-5"_s, u"gpt-5-mini"_s, u"o3"_s })
        models.models.append(RuntimeModel { .id = id, .name = id });
    RuntimeModelLists::seed().insert(u"codex"_s, models);
    make();
    focus();
    const auto shownIDs = [this] {
        QStringList ids;
        for (QAbstractButton *row : field->rows())
            ids.append(row->objectName().sliced(QStringLiteral("model-row-").size()));
        return ids;
    };
    // Narrowed by the part after the slash alone.
    QTest::keyClicks(field->editor(), u"openai/GPT"_s);
    EXPECT_EQ(shownIDs(), (QStringList { u"gpt-5"_s, u"gpt-5-mini"_s }));
    // An exact id, in any letter case, hides the menu though another id holds it.
    QTest::keyClicks(field->editor(), u"-5"_s);
    EXPECT_EQ(text, u"openai/GPT-5"_s);
    EXPECT_FALSE(field->menuShown());
    EXPECT_TRUE(field->isOpen());
    // The text is now openai/GPT-5-, an exact id no longer, and gpt-5-mini is the one id that
    // holds gpt-5-.
    QTest::keyClick(field->editor(), Qt::Key_Minus);
    ASSERT_TRUE(field->menuShown());
    EXPECT_EQ(shownIDs(), QStringList { u"gpt-5-mini"_s });
    EXPECT_TRUE(commits.isEmpty());
}

TEST_F(ModelComboFieldTest, ARowCommitsItsIDAndTheMenuStaysClosed)
{
    RuntimeModels models = comboModels(3);
    models.current = u"model-2"_s;
    RuntimeModelLists::seed().insert(u"codex"_s, models);
    make();
    focus();
    // Matches by name, since no id here holds a space. It isn't an exact id, so the one row stays
    // up for the click.
    QTest::keyClicks(field->editor(), u"Model 2"_s);
    ASSERT_TRUE(field->menuShown());
    ASSERT_EQ(field->rows().size(), 1);
    QTest::mouseClick(field->rows().first(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(text, u"model-2"_s);
    EXPECT_EQ(field->editor()->text(), u"model-2"_s);
    // One commit, with the id: the click must not also commit the half-typed "Model 2" on the way.
    EXPECT_EQ(commits, QStringList { u"model-2"_s });
    EXPECT_FALSE(field->isOpen());
    EXPECT_FALSE(field->menuShown());
    EXPECT_TRUE(field->editor()->hasFocus());
}

TEST_F(ModelComboFieldTest, WithoutAListTheFieldIsPlainAndCommitsWhatWasTyped)
{
    make();
    EXPECT_FALSE(field->chevron()->isEnabled());
    focus();
    QTest::keyClicks(field->editor(), u"my-own-model"_s);
    EXPECT_FALSE(field->menuShown());
    QTest::keyClick(field->editor(), Qt::Key_Return);
    EXPECT_EQ(commits, QStringList { u"my-own-model"_s });
    // Leaving the field commits too; the host decides whether anything changed.
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(commits.size(), 2);

    // Neither a list key nor a runtime: nothing to list.
    field->setProps([&] {
        ModelComboField::Props none = field->props();
        none.runtime.reset();
        return none;
    }());
    EXPECT_FALSE(field->chevron()->isEnabled());
}

TEST_F(ModelComboFieldTest, TheChevronShowsTheWholeListAndEscapeClosesIt)
{
    RuntimeModelLists::seed().insert(u"codex"_s, comboModels(5));
    RuntimeModelLists::seedChecking().insert(u"codex"_s);
    // Set before make(). Typed, this exact id would hide the menu; opened by the chevron, the list
    // ignores it.
    text = u"model-3"_s;
    make();
    EXPECT_FALSE(field->isOpen());
    field->chevron()->click();
    ASSERT_TRUE(field->menuShown());
    // Not narrowed by the text: every model shows.
    EXPECT_EQ(field->rows().size(), 5);
    EXPECT_TRUE(field->checkingShown());
    focus();
    QTest::keyClick(field->editor(), Qt::Key_Escape);
    EXPECT_FALSE(field->isOpen());
    EXPECT_EQ(text, u"model-3"_s);
}

TEST_F(ModelComboFieldTest, AHostOwnedOpenStateAndAListKeyGiveTheWideMenu)
{
    // Seeded under the list key and not under opencode, so the menu shows only if the key is what
    // gets looked up.
    RuntimeModelLists::seed().insert(u"opencode@openai"_s, comboModels(2, u"openai/o"_s));
    bool open = false;
    make(u"opencode"_s, u"opencode@openai"_s, KitBinding<bool> { [&] { return open; }, [&](const bool &v) { open = v; } });
    focus();
    // The state lives in the host's variable: the field sets it through the binding when focused,
    // and clears it when the key changes.
    EXPECT_TRUE(open);
    ASSERT_TRUE(field->menuShown());
    EXPECT_GE(field->layer()->placement().frame.width(), ModelComboField::keyedMenuWidth);
    // A change of list key closes it.
    field->setProps([&] {
        ModelComboField::Props other = field->props();
        other.listKey = u"opencode@openai+all"_s;
        return other;
    }());
    EXPECT_FALSE(open);
}

TEST_F(ModelComboFieldTest, AMenuThatStartsOpenStaysOpenOverTheFirstRuntimeAndAMoveClosesIt)
{
    RuntimeModelLists::seed().insert(u"codex"_s, comboModels(3));
    RuntimeModelLists::seed().insert(u"claude-code"_s, comboModels(4));
    // A shared flag that matters while a field is built, so it is set just before make() and
    // cleared right after, before it can open another field.
    ModelComboField::renderOpen() = true;
    // Made without a runtime, as a form's section makes it before it reads its draft.
    make(std::nullopt);
    ModelComboField::renderOpen() = false;
    const auto withRuntime = [this](std::optional<QString> runtime) {
        ModelComboField::Props props = field->props();
        props.runtime = std::move(runtime);
        field->setProps(std::move(props));
        QApplication::processEvents();
    };
    // The steps run in order on one field, each from the state the last one left. Closed means no
    // rows, so claude-code gives 0 though 4 models are seeded.
    const struct
    {
        std::optional<QString> runtime;
        bool open;
        int rows;
    } steps[] = {
        // The first runtime is no move: the menu opens on its list, the focus elsewhere.
        { u"codex"_s, true, 3 },
        // The same runtime again changes nothing.
        { u"codex"_s, true, 3 },
        // Another runtime closes it.
        { u"claude-code"_s, false, 0 },
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.runtime.value_or(QString()).toStdString());
        withRuntime(step.runtime);
        EXPECT_FALSE(field->editor()->hasFocus());
        EXPECT_EQ(field->isOpen(), step.open);
        EXPECT_EQ(field->menuShown(), step.open);
        EXPECT_EQ(field->rows().size(), step.rows);
    }
}

} // namespace
