/*
 * Types into buffered fields on virtual time and checks when each text reaches its draft. The
 * first key of a burst is written at once, later keys are held, and the held text is committed 0.3
 * s after the last key, or sooner on a flush, a hide or a rebind. The fixture's form hands an edit
 * buffer down to the fields inside it, where a field with held text registers itself. Each test
 * types through the field's inner binding, moves the clock and compares the draft, the shown text
 * and the count of writes.
 */
#include "Shell/Kit/BufferedText.h"

#include "Shell/Kit/EditBuffer.h"
#include "Shell/Kit/KitField.h"
#include "Support/VirtualTime.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby {
namespace {

// The text a form edits, counting the writes that reach it.
struct BufferedDraft
{
    QString text;
    // Counts writes made through the binding; a test that assigns `text` directly leaves it as it
    // was.
    int writes = 0;

    // Both functions capture this draft's address, so the draft must stay in place and outlive the
    // fields built over it.
    KitBinding<QString> binding()
    {
        return { [this] { return text; },
            [this](const QString &value) {
                text = value;
                ++writes;
            } };
    }
};

// An input view that only keeps the binding it is built over: the test types through it and
// reads what it would show.
class BufferedProbeInput final : public QWidget
{
public:
    explicit BufferedProbeInput(KitBinding<QString> text)
        : binding(std::move(text))
    { }
    // This is the binding the field hands to its input, not the draft's own: writing to it is a
    // key press, and reading it gives the held text, or the draft's when nothing is held.
    KitBinding<QString> binding;
};

class BufferedTextTest : public ::testing::Test
{
protected:
    // The layout is made here because field() adds to the parent's layout when there is one. The
    // buffer is provided before any field exists, so fields find it from their first key.
    BufferedTextTest()
    {
        form.setAttribute(Qt::WA_DontShowOnScreen);
        new QVBoxLayout(&form);
        EditBuffer::provide(form, &buffer);
    }

    // A buffered field under `parent` over `draft`, on virtual time (the fixture's unless
    // another is given).
    BufferedText *field(BufferedDraft &draft, QWidget &parent, test::VirtualTime *on = nullptr)
    {
        auto *made = new BufferedText(
            draft.binding(), [](KitBinding<QString> text) { return new BufferedProbeInput(std::move(text)); },
            (on ? *on : time).timer(), &parent);
        // A parent without a layout, such as a plain section widget, still owns the field as its
        // child.
        if (parent.layout())
            parent.layout()->addWidget(made);
        return made;
    }
    // The cast is unchecked, so this is only for fields made by field(), whose factory builds a
    // probe.
    static BufferedProbeInput &input(BufferedText &field) { return *static_cast<BufferedProbeInput *>(field.field()); }

    // A draft that outlives the form: closing the form's window as the test ends commits what
    // its fields still hold.
    BufferedDraft &draft(QString text = {})
    {
        // Each draft has its own allocation: the vector may grow and move its pointers, but the
        // address captured by a binding stays valid.
        drafts.push_back(std::make_unique<BufferedDraft>(BufferedDraft { std::move(text) }));
        return *drafts.back();
    }

    test::VirtualTime time;
    EditBuffer buffer;
    std::vector<std::unique_ptr<BufferedDraft>> drafts;
    // Declared last, so it goes first and takes its remaining fields with it while the drafts, the
    // buffer and the clock they use are still alive.
    QWidget form;
};

// Runs each case as a timeline of steps. In the three-letter burst the keys fall at 0, 100 and 200
// ms; each key restarts the 300 ms wait, so at 499 ms the draft still reads "a" and at 500 ms it
// becomes "abc", two writes in all.
TEST_F(BufferedTextTest, WritesTheFirstKeyHoldsTheBurstAndCommitsItAtTheQuietMoments)
{
    enum class Do { type, wait, flush, hide, outside };
    struct Step
    {
        // Milliseconds since the start of the case; the steps must be in rising order, as the
        // clock only goes forward.
        int at;
        Do what;
        // What is typed, or what is put into the draft from outside; the other steps leave it
        // empty.
        QString text;
        // After the step: the draft, what the field shows, and the field's count of keys
        // (-1: not checked).
        QString bound;
        QString shown;
        // Counts the keys of the running burst. It stays 0 outside a form, and a flush does not
        // reset it: only the burst's end does, or a hide or rebind.
        int keys = -1;
    };
    const struct
    {
        const char *name;
        bool inForm;
        std::vector<Step> steps;
        // The total is taken a second after the last step, so it includes anything a burst still
        // open at that step would write.
        int writes;
    } cases[] = {
        { "outside any form every key is written at once", false,
            {
                { 0, Do::type, u"a"_s, u"a"_s, u"a"_s, 0 },
                { 100, Do::type, u"ab"_s, u"ab"_s, u"ab"_s, 0 },
                { 200, Do::type, u"abc"_s, u"abc"_s, u"abc"_s, 0 },
                { 600, Do::wait, {}, u"abc"_s, u"abc"_s, 0 },
            },
            3 },
        { "one key, then a pause: written at once, quiet again after 0.3 s", true,
            {
                { 0, Do::type, u"a"_s, u"a"_s, u"a"_s, 1 },
                { 299, Do::wait, {}, u"a"_s, u"a"_s, 1 },
                { 300, Do::wait, {}, u"a"_s, u"a"_s, 0 },
                { 1000, Do::type, u"ab"_s, u"ab"_s, u"ab"_s, 1 },
            },
            2 },
        { "three letters in a burst: the first at once, all three 0.3 s after the third", true,
            {
                { 0, Do::type, u"a"_s, u"a"_s, u"a"_s, 1 },
                { 100, Do::type, u"ab"_s, u"a"_s, u"ab"_s, 2 },
                { 200, Do::type, u"abc"_s, u"a"_s, u"abc"_s, 3 },
                { 499, Do::wait, {}, u"a"_s, u"abc"_s, 3 },
                { 500, Do::wait, {}, u"abc"_s, u"abc"_s, 0 },
            },
            2 },
        { "a save right after the burst: the flush writes every letter, the burst's end nothing more", true,
            {
                { 0, Do::type, u"a"_s, u"a"_s, u"a"_s },
                { 100, Do::type, u"ab"_s, u"a"_s, u"ab"_s },
                { 200, Do::type, u"abc"_s, u"a"_s, u"abc"_s },
                { 210, Do::flush, {}, u"abc"_s, u"abc"_s, 3 },
                { 500, Do::wait, {}, u"abc"_s, u"abc"_s, 0 },
            },
            2 },
        { "a key after a flush, in the same burst, is held", true,
            {
                { 0, Do::type, u"a"_s, u"a"_s, u"a"_s },
                { 100, Do::type, u"ab"_s, u"a"_s, u"ab"_s },
                { 150, Do::flush, {}, u"ab"_s, u"ab"_s, 2 },
                { 200, Do::type, u"abc"_s, u"ab"_s, u"abc"_s, 3 },
                { 500, Do::wait, {}, u"abc"_s, u"abc"_s, 0 },
            },
            3 },
        { "a letter, a second and its deletion: the end of the burst writes nothing", true,
            {
                { 0, Do::type, u"a"_s, u"a"_s, u"a"_s },
                { 100, Do::type, u"ab"_s, u"a"_s, u"ab"_s },
                { 200, Do::type, u"a"_s, u"a"_s, u"a"_s },
                { 500, Do::wait, {}, u"a"_s, u"a"_s, 0 },
            },
            1 },
        { "a field that closes mid-burst commits as it goes", true,
            {
                { 0, Do::type, u"a"_s, u"a"_s, u"a"_s },
                { 100, Do::type, u"ab"_s, u"a"_s, u"ab"_s },
                { 150, Do::hide, {}, u"ab"_s, u"ab"_s, 0 },
                { 600, Do::wait, {}, u"ab"_s, u"ab"_s, 0 },
            },
            2 },
        { "a change made elsewhere mid-burst is not shown and is overwritten", true,
            {
                { 0, Do::type, u"a"_s, u"a"_s, u"a"_s },
                { 100, Do::type, u"ab"_s, u"a"_s, u"ab"_s },
                { 150, Do::outside, u"elsewhere"_s, u"elsewhere"_s, u"ab"_s },
                { 400, Do::wait, {}, u"ab"_s, u"ab"_s, 0 },
                { 500, Do::outside, u"later"_s, u"later"_s, u"later"_s, 0 },
            },
            2 },
        { "a flush with nothing held writes nothing", true,
            {
                { 0, Do::flush, {}, QString(), QString(), 0 },
            },
            0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A clock for each case lets its steps count from 0, whatever the earlier cases used up.
        test::VirtualTime caseTime;
        // Nothing provides a buffer to this widget, which makes it the place outside any form.
        QWidget loose;
        loose.setAttribute(Qt::WA_DontShowOnScreen);
        new QVBoxLayout(&loose);
        BufferedDraft text;
        QWidget &parent = c.inForm ? form : loose;
        // The field has two owners, this pointer and its Qt parent. It must be destroyed before
        // the parent, which would otherwise delete it too; that is why it is declared after
        // `loose` and reset at the end of each case.
        std::unique_ptr<BufferedText> buffered(field(text, parent, &caseTime));
        parent.show();
        for (const Step &step : c.steps) {
            SCOPED_TRACE(step.at);
            // The clock moves before the step acts, so a burst that runs out at exactly this time
            // is already committed when the step begins.
            caseTime.advanceTo(std::chrono::milliseconds(step.at));
            switch (step.what) {
            case Do::type:
                input(*buffered).binding.write(step.text);
                break;
            case Do::wait:
                break;
            case Do::flush:
                buffer.flush();
                break;
            case Do::hide:
                buffered->hide();
                break;
            case Do::outside:
                // Goes past the binding, so it is not counted. In the case of a change made
                // elsewhere the two writes are "a" at once and "ab" at 400 ms.
                text.text = step.text;
                break;
            }
            EXPECT_EQ(text.text, step.bound);
            EXPECT_EQ(input(*buffered).binding.value(), step.shown);
            if (step.keys >= 0) {
                EXPECT_EQ(buffered->keys(), step.keys);
            }
        }
        // Longer than the 0.3 s wait, so any open burst ends here.
        caseTime.advance(1s);
        EXPECT_EQ(text.writes, c.writes);
        EXPECT_TRUE(buffer.isEmpty());
        // The form is shared by the cases, so it is hidden again and its field removed before the
        // next one starts.
        parent.hide();
        buffered.reset();
    }
}

// Two fields are busy in one form. Each writes its first key at once and holds its second, and a
// single flush has to commit both.
TEST_F(BufferedTextTest, OneFlushCommitsEveryBusyFieldOfTheFormAndEmptiesTheRegister)
{
    BufferedDraft &name = draft();
    BufferedDraft &brief = draft();
    BufferedText *nameField = field(name, form);
    BufferedText *briefField = field(brief, form);
    form.show();
    input(*nameField).binding.write(u"T"_s);
    input(*briefField).binding.write(u"S"_s);
    time.advanceTo(100ms);
    input(*nameField).binding.write(u"Te"_s);
    input(*briefField).binding.write(u"Sh"_s);
    // The buffer tells fields by their id; if two shared one, the second would take the first
    // one's place and a flush would miss a text.
    EXPECT_TRUE(buffer.holds(nameField->id()));
    EXPECT_TRUE(buffer.holds(briefField->id()));
    EXPECT_NE(nameField->id(), briefField->id());

    buffer.flush();
    EXPECT_EQ(name.text, u"Te"_s);
    EXPECT_EQ(brief.text, u"Sh"_s);
    EXPECT_TRUE(buffer.isEmpty());
    // The held text is gone once it is committed, although the burst itself goes on.
    EXPECT_FALSE(nameField->typed().has_value());
    // The flush leaves both busy: their timers still end the bursts, writing nothing more.
    EXPECT_EQ(nameField->keys(), 2);
    // The last keys fell at 100 ms, so both bursts end at 400 ms.
    time.advanceTo(400ms);
    EXPECT_EQ(nameField->keys(), 0);
    EXPECT_EQ(briefField->keys(), 0);
    // Two writes for each field: the first key and the flush.
    EXPECT_EQ(name.writes + brief.writes, 4);
}

// The field is reused for another draft while "Alpha 2" is still held. The rebind must commit that
// text to the old draft before it takes the new binding, or one team's name would end up in the
// other's draft.
TEST_F(BufferedTextTest, ARebindMidBurstCommitsToTheOldDraftAndNothingOfItLandsInTheNew)
{
    BufferedDraft &teamA = draft(u"Alpha"_s);
    BufferedDraft &teamB = draft(u"Beta"_s);
    BufferedText *reused = field(teamA, form);
    form.show();
    input(*reused).binding.write(u"Alpha "_s);
    time.advanceTo(100ms);
    input(*reused).binding.write(u"Alpha 2"_s);
    ASSERT_EQ(teamA.text, u"Alpha "_s);

    // Team B is shown in the same field within the 0.3 s.
    time.advanceTo(150ms);
    reused->rebind(teamB.binding());
    EXPECT_EQ(teamA.text, u"Alpha 2"_s);
    EXPECT_EQ(input(*reused).binding.value(), u"Beta"_s);
    EXPECT_EQ(reused->keys(), 0);
    EXPECT_TRUE(buffer.isEmpty());

    // The old burst's timer would have run out at 400 ms: nothing of A reaches B.
    time.advanceTo(1000ms);
    buffer.flush();
    EXPECT_EQ(teamB.text, u"Beta"_s);
    EXPECT_EQ(teamB.writes, 0);
    // "Alpha " was written as the first key and "Alpha 2" by the rebind.
    EXPECT_EQ(teamA.writes, 2);

    // B's first key is the first of a new burst: written at once.
    input(*reused).binding.write(u"Beta!"_s);
    EXPECT_EQ(teamB.text, u"Beta!"_s);
}

// The lookup climbs from the field through its parents and stops at the first one that was given a
// buffer, even a null one. A null therefore shuts a section off from the form's buffer.
TEST_F(BufferedTextTest, TheBufferComesFromTheNearestAncestorThatHandsOneDown)
{
    // A field deep inside a section of the form, and one in a section that hands down none.
    auto *section = new QWidget(&form);
    auto *inner = new QWidget(section);
    auto *outside = new QWidget(&form);
    // Provides an explicit null, unlike `section` and `inner`, which provide nothing and let the
    // lookup climb on to the form.
    EditBuffer::provide(*outside, nullptr);
    BufferedDraft &held = draft();
    BufferedDraft &direct = draft();
    BufferedText *deep = field(held, *inner);
    BufferedText *unbuffered = field(direct, *outside);
    form.show();
    for (BufferedText *each : { deep, unbuffered }) {
        // No time passes between the two keys, so they belong to one burst: the buffered field
        // holds "xy" back, while the unbuffered one writes it at once.
        input(*each).binding.write(u"x"_s);
        input(*each).binding.write(u"xy"_s);
    }
    EXPECT_EQ(held.text, u"x"_s);
    EXPECT_EQ(direct.text, u"xy"_s);
    EXPECT_EQ(EditBuffer::in(*deep), &buffer);
    EXPECT_EQ(EditBuffer::in(*unbuffered), nullptr);

    // Moved out of the form mid-burst, the field holds nothing more: the next key is written.
    deep->setParent(outside);
    input(*deep).binding.write(u"xyz"_s);
    EXPECT_EQ(held.text, u"xyz"_s);
    EXPECT_FALSE(deep->typed().has_value());
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_EQ(input(*deep).binding.value(), u"xyz"_s);
}

// Destroying a field drops its held text instead of committing it, as hiding would. The buffer and
// the timer must forget the field as well, since the flush and the second that follow would
// otherwise reach a deleted object.
TEST_F(BufferedTextTest, AFieldDestroyedMidBurstLeavesNothingBehindInTheBuffer)
{
    BufferedDraft &text = draft();
    auto *doomed = field(text, form);
    form.show();
    input(*doomed).binding.write(u"a"_s);
    input(*doomed).binding.write(u"ab"_s);
    delete doomed;
    EXPECT_TRUE(buffer.isEmpty());
    buffer.flush();
    time.advance(1s);
    // Only the first key ever reached the draft; "ab" was held and went with the field.
    EXPECT_EQ(text.text, u"a"_s);
}

// Uses a real input instead of the probe, to show that the editor keeps up with the typing
// although the draft lags behind it.
TEST_F(BufferedTextTest, AKitFieldTypedIntoShowsEveryKeyWhileTheDraftWaitsForTheBurstsEnd)
{
    BufferedDraft &text = draft();
    auto *buffered = new BufferedText(
        text.binding(), [](KitBinding<QString> text) { return new KitField({ .text = std::move(text) }); },
        time.timer(), &form);
    form.layout()->addWidget(buffered);
    form.show();
    auto *kitField = qobject_cast<KitField *>(buffered->field());
    ASSERT_NE(kitField, nullptr);
    QTest::keyClicks(kitField->editor(), u"abc"_s);
    EXPECT_EQ(text.text, u"a"_s);
    EXPECT_EQ(kitField->editor()->text(), u"abc"_s);
    // The clock stood still during the typing, so 300 ms is exactly the end of the burst.
    time.advance(300ms);
    EXPECT_EQ(text.text, u"abc"_s);

    // A new binding is shown at once by the field it holds.
    BufferedDraft &other = draft(u"other"_s);
    buffered->rebind(other.binding());
    EXPECT_EQ(kitField->editor()->text(), u"other"_s);
    // So is a change made elsewhere while nothing is held.
    other.text = u"changed"_s;
    // The draft was assigned directly and tells nobody, so the field has to be asked to read it
    // again.
    buffered->refresh();
    EXPECT_EQ(kitField->editor()->text(), u"changed"_s);
}

} // namespace
} // namespace quenby
