#include "Dictation/TranscriptCleanup.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

struct TextCase
{
    QString input;
    QString expected;
};

TEST(TranscriptCleanupTest, HesitationsGoWithTheirCommasAndTheSentenceStartIsCapitalised)
{
    const TextCase cases[] = {
        { u"So um I think we should go."_s, u"So I think we should go."_s },
        { u"Um, let's go."_s, u"Let's go."_s },
        { u"Hello. Um, how are you?"_s, u"Hello. How are you?"_s },
        { u"It was, um."_s, u"It was."_s },
        { u"We went there, uh, yesterday."_s, u"We went there, yesterday."_s },
        { u"Ummm, yes"_s, u"Yes"_s },
        { u"erm we start\num, then stop"_s, u"We start\nThen stop"_s },
        // A run of letters with a capital in it is a name or a brand: left as said.
        { u"Um, eBay called"_s, u"eBay called"_s },
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(TranscriptCleanup::removeHesitations(c.input), c.expected) << c.input.toStdString();
}

TEST(TranscriptCleanupTest, QuotedLiteralNamedAndWordInnerSoundsStay)
{
    const QString unchanged[] = {
        u"The word um is a filler."_s,
        u"Type uh here"_s,
        u"He said \"um, no\" twice"_s,
        u"He said “uh” twice"_s,
        u"He said 'um' twice"_s,
        u"He said ‘uh’ twice"_s,
        // A single-quoted run reaches from a left quote to the first right one, over any other
        // left quote on the way.
        u"He said ‘so um ‘quote’ twice"_s,
        // An address starts wherever a run of its characters can begin one, also right after
        // another address.
        u"Write to x@y.cc.d+um@e.ff now"_s,
        u"Run `um --help` now"_s,
        u"Open www.um.example/uh please"_s,
        u"umbrella and drum"_s,
        u"Uma and um-hm and um's and um:x"_s,
        // An upper-case sound inside a sentence may be someone's name.
        u"I met Um yesterday"_s,
        // Nothing but hesitations: the transcript stays as dictated.
        u"um"_s,
        u"Uh, um."_s,
    };
    for (const QString &text : unchanged)
        EXPECT_EQ(TranscriptCleanup::removeHesitations(text), text) << text.toStdString();
}

TEST(TranscriptCleanupTest, SpokenListsBecomeWrittenListsInTheChosenFormat)
{
    const struct
    {
        QString input;
        WritingFormat format;
        QString expected;
    } cases[] = {
        { u"My priorities are first finish the report, second call the bank, third book flights"_s,
            WritingFormat::readable, u"My priorities are:\n1. Finish the report\n2. Call the bank\n3. Book flights"_s },
        { u"Groceries: milk, eggs, and bread"_s, WritingFormat::readable, u"Groceries:\n- Milk\n- Eggs\n- Bread"_s },
        { u"Groceries: milk, eggs, and bread"_s, WritingFormat::markdown, u"## Groceries\n\n- Milk\n- Eggs\n- Bread"_s },
        { u"Groceries: milk, eggs, and bread"_s, WritingFormat::asSpoken, u"Groceries: milk, eggs, and bread"_s },
        { u"Shopping list: 1,000 apples, pears"_s, WritingFormat::readable, u"Shopping list:\n- 1,000 apples\n- Pears"_s },
        { u"Shopping list: apples (red, green), pears"_s, WritingFormat::readable,
            u"Shopping list:\n- Apples (red, green)\n- Pears"_s },
        { u"Things to buy: milk, tea etc."_s, WritingFormat::readable, u"Things to buy:\n- Milk\n- Tea etc."_s },
        { u"Things to buy: milk, see Dr."_s, WritingFormat::readable, u"Things to buy:\n- Milk\n- See Dr."_s },
        { u"Things to buy: milk, bread."_s, WritingFormat::readable, u"Things to buy:\n- Milk\n- Bread"_s },
        { u"Things to buy: milk, wait..."_s, WritingFormat::readable, u"Things to buy:\n- Milk\n- Wait..."_s },
        { u"Things to buy: eBay voucher, iPhone case"_s, WritingFormat::readable,
            u"Things to buy:\n- eBay voucher\n- iPhone case"_s },
        { u"Shopping:\n- milk\n- eggs"_s, WritingFormat::markdown, u"## Shopping\n\n- Milk\n- Eggs"_s },
        { u"1. milk\n2) eggs"_s, WritingFormat::markdown, u"1. Milk\n2. Eggs"_s },
    };
    for (const auto &c : cases)
        EXPECT_EQ(TranscriptCleanup::format(c.input, c.format), c.expected) << c.input.toStdString();
    EXPECT_EQ(TranscriptCleanup::formatSpokenList(u"Groceries: milk, eggs, and bread"_s), u"Groceries:\n- Milk\n- Eggs\n- Bread"_s);
}

TEST(TranscriptCleanupTest, WhatIsNoListComesBackUnchanged)
{
    const QString noList[] = {
        u"My priorities are first finish the report, third book flights"_s,
        u"The list: first floor kitchen, second floor bedrooms"_s,
        u"I will first call, then second write"_s,
        u"Shopping list: apples), pears"_s,
        u"Shopping list: \"apples, pears"_s,
        u"That list: apples, pears"_s,
        u"Weather: rain, sun"_s,
        u"Shopping list: apples, which we need, pears"_s,
        u"1. milk\n3. eggs"_s,
        u"- milk\n2. eggs"_s,
        u"# Shopping:\n- milk\n- eggs"_s,
    };
    for (const QString &text : noList) {
        for (const WritingFormat format : WritingFormats::all())
            EXPECT_EQ(TranscriptCleanup::format(text, format), text) << text.toStdString();
    }
    // A list already written stays as it is unless Markdown is asked for.
    EXPECT_EQ(TranscriptCleanup::format(u"Shopping:\n- milk\n- eggs"_s, WritingFormat::readable), u"Shopping:\n- milk\n- eggs"_s);
}

TEST(TranscriptCleanupTest, WritingFormatsReadTheirRawWords)
{
    for (const WritingFormat format : WritingFormats::all())
        EXPECT_EQ(WritingFormats::fromRaw(WritingFormats::raw(format)), format);
    EXPECT_EQ(WritingFormats::raw(WritingFormat::asSpoken), u"As spoken"_s);
    EXPECT_EQ(WritingFormats::fromRaw(u"markdown"_s), std::nullopt);
}

TEST(TranscriptCleanupTest, AcceptedKeepsOnlyFaithfulEdits)
{
    const struct
    {
        QString candidate;
        QString original;
        bool allowStructure;
        bool accepted;
    } cases[] = {
        { u"I can go tomorrow."_s, u"i can go tomorrow"_s, false, true },
        { u"I can't go tomorrow"_s, u"i can go tomorrow"_s, false, false },
        { u"Here is the corrected text: I can go tomorrow."_s, u"i can go tomorrow"_s, false, false },
        { u"The corrected version: I can go tomorrow."_s, u"i can go tomorrow"_s, false, false },
        { u"<think>fine</think> I can go tomorrow."_s, u"i can go tomorrow"_s, false, false },
        { u"```I can go tomorrow.```"_s, u"i can go tomorrow"_s, false, false },
        { u"Meet at three p.m."_s, u"meet at 3 pm"_s, false, false },
        { u"He said stop now."_s, u"he said \"stop now\""_s, false, false },
        { u"Mail ann@example.org today."_s, u"mail anna@example.org today"_s, false, false },
        { u"We met Ana at the station."_s, u"we met Anna at the station"_s, false, false },
        { u"We met Anna at the station."_s, u"we met Anna at the station"_s, false, true },
        // Names kept as said, apostrophe or hyphen included, stay kept.
        { u"We met O’Brien and Jean-Luc today."_s, u"we met O’Brien and Jean-Luc today"_s, false, true },
        // A capital at a sentence's start is no name.
        { u"Then we left."_s, u"Then we left."_s, false, true },
        { u"So we left."_s, u"So, you know, we left"_s, false, true },
        { u"I think so."_s, u"I I think so"_s, false, true },
        { u"We went home."_s, u"we we we we went home"_s, false, true },
        // Only "I", "we" and "you" count as stutters; other repeats were said on purpose.
        { u"Go now."_s, u"go go go now"_s, false, false },
        { u"- buy milk"_s, u"buy milk"_s, false, false },
        { u"## buy milk"_s, u"buy milk"_s, false, false },
        { u"- buy milk"_s, u"buy milk"_s, true, true },
        { u"- buy milk\n- buy eggs"_s, u"- buy milk and eggs"_s, true, false },
        { u"   "_s, u"anything"_s, false, false },
        // No words dictated: nothing can be shown faithful.
        { u"Okay."_s, u"..."_s, false, false },
        { u"Word"_s, u"word"_s, false, true },
        { u"Other"_s, u"word"_s, false, false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(TranscriptCleanup::accepted(c.candidate, c.original, c.allowStructure), c.accepted)
            << c.candidate.toStdString() << " / " << c.original.toStdString();
}

// Ten dictated words "w0".."w9": the candidate's bounds and the common run it needs.
QString numberedWords(int count, int from = 0)
{
    QStringList words;
    for (int i = from; i < from + count; ++i)
        words.append(u"w"_s + QChar(u'a' + i % 26) + QChar(u'a' + i / 26));
    return words.join(u' ');
}

QString firstWords(const QString &text, int count)
{
    return text.split(u' ').first(count).join(u' ');
}

// The first `pairs` pairs of neighbours, a pair every `apart` words, swapped: each costs one
// word of the common run.
QString swappedPairs(const QString &text, int pairs, int apart)
{
    QStringList words = text.split(u' ');
    for (int i = 0; i < pairs; ++i)
        words.swapItemsAt(apart * i, apart * i + 1);
    return words.join(u' ');
}

TEST(TranscriptCleanupTest, AcceptedBoundsTheWordCountAndTheWordOrderByLength)
{
    const QString ten = numberedWords(10);
    const QString twenty = numberedWords(20);
    const auto keep = firstWords;
    const auto with = [](const QString &text, int extra) -> QString { return text + u' ' + numberedWords(extra, 40); };
    const auto swapped = [](const QString &text, int pairs) { return swappedPairs(text, pairs, 2); };
    const struct
    {
        QString candidate;
        QString original;
        bool allowStructure;
        bool accepted;
    } cases[] = {
        { keep(ten, 7), ten, false, false }, // common run 7 < 8
        { keep(ten, 8), ten, false, true },
        { keep(ten, 8), ten, true, false }, // with restructuring the run must be 9
        { keep(ten, 9), ten, true, true },
        { with(ten, 2), ten, false, true },
        { with(ten, 3), ten, false, false },
        { keep(twenty, 16), twenty, false, true },
        { keep(twenty, 15), twenty, false, false },
        { keep(twenty, 17), twenty, true, false },
        { keep(twenty, 18), twenty, true, true },
        { with(twenty, 2), twenty, false, true },
        { with(twenty, 3), twenty, false, false },
        // Each swapped pair costs one word of the common run.
        { swapped(ten, 2), ten, false, true },
        { swapped(ten, 3), ten, false, false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(TranscriptCleanup::accepted(c.candidate, c.original, c.allowStructure), c.accepted)
            << c.candidate.toStdString();

    // Length is checked before any pattern: twice the dictated text plus 40 characters.
    EXPECT_TRUE(TranscriptCleanup::accepted(ten + QString(40, u' ') + u"."_s, ten, false));
    EXPECT_FALSE(TranscriptCleanup::accepted(ten + u' ' + ten + QString(41, u'.'), ten, false));
}

// Past 64 words the common run is counted a block of 64 at a time, with a carry between
// blocks; a word said in every few places has a mask of its own.
TEST(TranscriptCleanupTest, TheWordOrderOfLongTranscriptsCountsEveryWord)
{
    const QString unique = numberedWords(200);
    QStringList alternating;
    for (const QString &word : numberedWords(100).split(u' '))
        alternating << u"the"_s << word;
    const QString frequent = alternating.join(u' ');
    const auto keep = firstWords;
    const auto swapped = [](const QString &text, int pairs) { return swappedPairs(text, pairs, 4); };
    const struct
    {
        QString candidate;
        QString original;
        bool accepted;
    } cases[] = {
        // 200 words allow a common run 40 words short.
        { swapped(unique, 40), unique, true },
        { swapped(unique, 41), unique, false },
        { keep(unique, 160), unique, true },
        { keep(unique, 159), unique, false },
        { keep(frequent, 160), frequent, true },
        { keep(frequent, 159), frequent, false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(TranscriptCleanup::accepted(c.candidate, c.original, false), c.accepted)
            << c.candidate.toStdString();
}

// Text written without spaces (Thai, Chinese, digits) in one run of the transcript's longest,
// or words after left single quotes that no right one closes: nothing in it is a sound, an
// address or a quotation, and an address that ends such a run is one whole. (A line of left
// quotes is searched again from each of them, so it is kept to a tenth of that length here.)
TEST(TranscriptCleanupTest, LongRunsWithoutSpacesComeBackWhole)
{
    const QString runs[] = { QString(40000, QChar(0x0E01)), QString(40000, QChar(0x4E2D)), QString(40000, u'7'),
        u"‘x"_s.repeated(2000) };
    for (const QString &run : runs) {
        SCOPED_TRACE(run.left(1).toStdString());
        EXPECT_EQ(TranscriptCleanup::removeHesitations(run + u" um"_s), run);
        EXPECT_TRUE(TranscriptCleanup::accepted(run, run, false));
    }
    const QString local(5000, u'a');
    const QString said = u"um mail "_s + local + u"@example.org um today"_s;
    EXPECT_EQ(TranscriptCleanup::removeHesitations(said), u"Mail "_s + local + u"@example.org today"_s);
    EXPECT_FALSE(TranscriptCleanup::accepted(u"mail a"_s + local + u"@example.org today"_s, said, false));
}

// Many sounds in a long transcript: each goes with its blanks and commas, as one would.
TEST(TranscriptCleanupTest, ManyHesitationsGoInOnePass)
{
    QStringList said;
    QStringList kept;
    for (int i = 0; i < 4000; ++i) {
        said << QString::number(i) << (i % 2 == 0 ? u"um,"_s : u"uh"_s);
        kept << QString::number(i);
    }
    EXPECT_EQ(TranscriptCleanup::removeHesitations(said.join(u' ')), kept.join(u' '));
    EXPECT_EQ(TranscriptCleanup::removeHesitations(u"um, so we go. uh, then we stop, um."_s), u"So we go. Then we stop."_s);
}

} // namespace
} // namespace quenby
