/*
 * Checks how one model element of a runtime's answer is parsed and how the result is put into
 * words. Parsing is strict about the id, without which there is no model, and lenient about the
 * other members, which fall back one at a time to a default. The wording tests cover the release
 * date, the badge and the second line; the latter two are built from models made directly, without
 * parsing.
 */
#include "Profiles/RuntimeModel.h"

#include "Support/JSONValue.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Gives an empty optional when the element makes no model, so callers have to check before they
// read through it.
std::optional<RuntimeModel> modelFrom(const QByteArray &element)
{
    return RuntimeModel::fromJSON(json(element));
}

// The unknown member extra is passed over and does not spoil the element.
TEST(RuntimeModelTest, ReadsEveryMemberOfAFullElement)
{
    const std::optional<RuntimeModel> model = modelFrom(R"({"id":"gpt-5","name":"GPT-5","description":"Fast",
        "contextWindow":400000,"cost":{"input":1.25,"output":10},"alias":true,"resolves":"gpt-5-2025-08-07",
        "recommended":true,"released":"2025-08-07","extra":[1]})");

    ASSERT_TRUE(model);
    // The expected model is filled by position, so its values have to follow the order in which
    // the members are declared.
    EXPECT_EQ(*model,
        (RuntimeModel { u"gpt-5"_s, u"GPT-5"_s, u"Fast"_s, 400000, ModelCost { 1.25, 10 }, true, u"gpt-5-2025-08-07"_s,
            true, u"2025-08-07"_s }));
}

TEST(RuntimeModelTest, ElementsWithoutAUsableIdMakeNoModel)
{
    // First come ids that are empty, missing or not text, then elements that are not objects. An
    // array around a good object is not unwrapped.
    for (const QByteArray element : { R"({"id":""})", R"({"name":"x"})", R"({"id":5})", R"("gpt-5")", "null",
             R"([{"id":"x"}])" }) {
        SCOPED_TRACE(element.toStdString());
        EXPECT_EQ(modelFrom(element), std::nullopt);
    }
}

TEST(RuntimeModelTest, OptionalMembersOfTheWrongKindOrRangeTakeTheirDefaults)
{
    struct Case
    {
        const char *element;
        RuntimeModel expected;
    };
    // The name falls back to the id when it is missing, empty or not text, hence m twice.
    const RuntimeModel bare { u"m"_s, u"m"_s };
    // Changes a copy, so each case states only its difference and bare stays intact for the cases
    // after it.
    auto with = [&bare](auto change) {
        RuntimeModel model = bare;
        change(model);
        return model;
    };
    // A context window must be above 0 and below 1e12: 999999999999 is kept, 1e12 is not, and
    // 200000.9 is cut to 200000. A cost needs both parts as numbers of at least 0, and one bad
    // part discards the whole cost, while 0 and 0 is a real cost and not a missing one. A release
    // date that can be read is stored as its original text, so 2025--03 keeps both dashes.
    const QList<Case> cases {
        { R"({"id":"m","name":""})", bare },
        { R"({"id":"m","name":7,"description":"","resolves":"","alias":"yes","recommended":1})", bare },
        { R"({"id":"m","contextWindow":0})", bare },
        { R"({"id":"m","contextWindow":-5})", bare },
        { R"({"id":"m","contextWindow":1e12})", bare },
        { R"({"id":"m","contextWindow":"200000"})", bare },
        { R"({"id":"m","contextWindow":200000.9})", with([](RuntimeModel &m) { m.contextWindow = 200000; }) },
        { R"({"id":"m","contextWindow":999999999999})", with([](RuntimeModel &m) { m.contextWindow = 999999999999; }) },
        { R"({"id":"m","cost":{"input":3,"output":-1}})", bare },
        { R"({"id":"m","cost":{"input":3}})", bare },
        { R"({"id":"m","cost":{"input":"3","output":4}})", bare },
        { R"({"id":"m","cost":[3,4]})", bare },
        { R"({"id":"m","cost":{"input":0,"output":0}})", with([](RuntimeModel &m) { m.cost = ModelCost { 0, 0 }; }) },
        { R"({"id":"m","released":"2025-03"})", with([](RuntimeModel &m) { m.released = u"2025-03"_s; }) },
        { R"({"id":"m","released":"2025--03"})", with([](RuntimeModel &m) { m.released = u"2025--03"_s; }) },
        { R"({"id":"m","released":"2025-3-05"})", bare },
        { R"({"id":"m","released":"2025-13"})", bare },
        { R"({"id":"m","released":"25-03"})", bare },
        { R"({"id":"m","released":"2025-03-05T10:00:00Z"})", bare },
        { R"({"id":"m","released":202503})", bare },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.element);
        const std::optional<RuntimeModel> model = modelFrom(c.element);
        // Stops the test before the empty optional would be read below; the remaining cases are
        // then not run.
        ASSERT_TRUE(model);
        EXPECT_EQ(*model, c.expected);
    }
}

TEST(RuntimeModelTest, ReleaseDatesInWords)
{
    // Empty pieces between dashes are skipped, so 2025--03 and -2025-12- still read as year and
    // month. The year takes four characters and is printed as a number, so 0999 and +999 both give
    // 999. Month and day take two characters each, from 1 to 12 and 1 to 31; the day is not
    // compared with the month's length, so 2025-02-30 becomes Feb 30, 2025. Spaces are not
    // trimmed.
    const QList<std::pair<std::optional<QString>, std::optional<QString>>> cases {
        { u"2025-03"_s, u"Mar 2025"_s },
        { u"2025-03-05"_s, u"Mar 5, 2025"_s },
        { u"2025-02-30"_s, u"Feb 30, 2025"_s },
        { u"2025--03"_s, u"Mar 2025"_s },
        { u"-2025-12-"_s, u"Dec 2025"_s },
        { u"0999-01"_s, u"Jan 999"_s },
        { u"+999-01"_s, u"Jan 999"_s },
        { u"2025-12-31"_s, u"Dec 31, 2025"_s },
        { u"2025-3-05"_s, std::nullopt },
        { u"2025-13"_s, std::nullopt },
        { u"2025-00"_s, std::nullopt },
        { u"25-03"_s, std::nullopt },
        { u"2025-03-32"_s, std::nullopt },
        { u"2025-03-00"_s, std::nullopt },
        { u"2025-03-5"_s, std::nullopt },
        { u"2025-03-05-01"_s, std::nullopt },
        { u"2025"_s, std::nullopt },
        { u"2025-03-05T10:00:00Z"_s, std::nullopt },
        { u"20x5-03"_s, std::nullopt },
        { u" 2025-03"_s, std::nullopt },
        { QString(), std::nullopt },
        { std::nullopt, std::nullopt },
    };
    for (const auto &[text, words] : cases) {
        SCOPED_TRACE(text.value_or(u"(none)"_s).toStdString());
        EXPECT_EQ(RuntimeModel::releasedWords(text), words);
    }
}

TEST(RuntimeModelTest, BadgeAndSecondLine)
{
    struct Case
    {
        const char *name;
        RuntimeModel model;
        std::optional<QString> tag;
        std::optional<QString> note;
    };
    // Fixes the id and name and leaves out context window and cost, because the cases vary only
    // the members that shape the badge and the note.
    auto model = [](bool alias, std::optional<QString> resolves, bool recommended, std::optional<QString> description,
                     std::optional<QString> released) {
        return RuntimeModel { u"m"_s, u"m"_s, std::move(description), std::nullopt, std::nullopt, alias,
            std::move(resolves), recommended, std::move(released) };
    };
    // For the badge, recommended wins over alias. For the note, an alias that resolves to a model
    // comes first, then the description, then the release date. A resolves value without the alias
    // flag is not used, and a date such as soon, which has no wording, leaves the note empty.
    const QList<Case> cases {
        { "plain", model(false, std::nullopt, false, std::nullopt, std::nullopt), std::nullopt, std::nullopt },
        { "recommended alias", model(true, u"m-2"_s, true, u"d"_s, u"2025-03"_s), u"RECOMMENDED"_s,
            u"Now m-2. Moves to each new release."_s },
        { "alias", model(true, std::nullopt, false, u"d"_s, std::nullopt), u"ALWAYS NEWEST"_s, u"d"_s },
        { "resolves without alias", model(false, u"m-2"_s, false, std::nullopt, u"2025-03-05"_s), std::nullopt,
            u"Released Mar 5, 2025"_s },
        { "description before date", model(false, std::nullopt, true, u"Best"_s, u"2025-03"_s), u"RECOMMENDED"_s,
            u"Best"_s },
        { "unwordable date", model(false, std::nullopt, false, std::nullopt, u"soon"_s), std::nullopt, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.model.tag(), c.tag);
        EXPECT_EQ(c.model.note(), c.note);
    }
}

} // namespace
