/*
 * Runs the app with --check-chat-listen and holds the report it leaves to a fixed list of check
 * names, each of which must be true. The verdicts are reached inside that run; this side compares
 * names, values and one note. A check added, renamed or dropped there therefore fails here until
 * the list is changed with it.
 */
#include "Shell/Chat/Renders/ChatListenCheck.h"

#include "Quenby/Shell/Chat/ChatCheckRuns.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

TEST(SerialChatListenCheckTest, TheBoxesOwnDictationListensKeepsCancelsSendsAndRestsOnThePageAndOnACard)
{
    TempDir folder;
    const ChatCheckRun run = runChatCheck(u"--check-chat-listen"_s, folder);
    // The exit code is optional, so this fails for a non-zero code and also for a run that has no
    // code at all.
    EXPECT_EQ(run.exit, std::optional<int>(0));
    QStringList expected {
        u"the box has its microphone"_s,
        u"the microphone can be pressed"_s,
        u"pressing the microphone starts the box's own dictation"_s,
        u"the listening row shows: cancel, stop listening, send"_s,
        u"the microphone and Send beside the text are put away while it listens"_s,
        u"a listening box is at rest: its body runs a few times, never without end"_s,
        u"what was written stays while nothing is heard"_s,
        u"a phrase heard is written after what was written"_s,
        u"the next phrase follows it"_s,
        u"a phrase costs a few draws"_s,
        u"Stop listening can be pressed"_s,
        u"Stop ends the listening and keeps what was heard"_s,
        u"Cancel can be pressed"_s,
        u"Cancel drops what was said and puts back what was written"_s,
        u"Send can be pressed"_s,
        u"Send ends the listening and hands all of it to the box's send"_s,
        u"a dictation that stops by itself keeps what was heard and leaves the box"_s,
        u"its reason is the box's, not the shortcut's overlay"_s,
        u"the app is at rest after listening"_s,
        u"a board's card has the microphone in its message box"_s,
        u"the board draws that one card"_s,
        u"the card's microphone can be pressed"_s,
        u"pressing it starts the card's own dictation"_s,
        u"the card shows the listening row and puts its microphone away"_s,
        u"a listening card is at rest: its box's body runs a few times, never without end"_s,
        u"what is heard is written in the card's box"_s,
        u"the listening row is inside the card, and the card keeps its size"_s,
        u"a listening card's box keeps its one row: the row is the whole box"_s,
        u"the card's Stop listening can be pressed"_s,
        u"Stop on the card ends the listening and keeps what was heard"_s,
        u"the card's Cancel can be pressed"_s,
        u"Cancel on the card drops what was said and puts back what was written"_s,
        u"the board is at rest after its card listened"_s,
    };
    // The list is written in the order the run is told, but the comparison goes by position, so it
    // is sorted to match the order of the report's keys.
    expected.sort();
    // Comparing whole lists finds a missing name and an unexpected one alike. It does not stop the
    // test, so the loop still tells which verdicts are wrong.
    EXPECT_EQ(QStringList(run.checks().keys()), expected);
    for (const QString &name : expected) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(run.check(name), std::optional<bool>(true));
    }
    // The whole note is compared, so a second card named in it would fail here too, beside the
    // verdict that the board draws one card.
    EXPECT_EQ(run.note(u"the board"_s), u"cards drawn: card:agt-0000000000c2"_s);
}

} // namespace
} // namespace quenby::test
