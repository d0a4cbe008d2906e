/*
 * Presses the buttons of a listening row and measures its pieces at several sizes. Each test
 * builds the row from ListeningPresses, whose callbacks count what the row reports, lays it out at
 * a width of 320, then finds the buttons by their identifiers. The expected measures all come from
 * one rule: a length given for a size of 36 is multiplied by size / 36 and rounded.
 */
#include "Shell/Chat/Reply/ReplyListening.h"

#include "Conversation/ChatMic.h"
#include "Shell/Chat/Reply/ChatWaveform.h"
#include "Shell/Chat/Reply/ReplyRoundButton.h"
#include "Shell/Kit/KitMotion.h"
#include "Support/WidgetProbe.h"

#include <QAbstractButton>
#include <QLayout>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The callbacks from props() hold a pointer to this object, so it has to be declared before the
// row that uses them and must not be moved or copied in between.
struct ListeningPresses
{
    int cancels = 0;
    int stops = 0;
    int sends = 0;

    ReplyListening::Props props(bool finishing, qreal size = 36)
    {
        return { .level = 0.6,
            .still = 0.4,
            .finishing = finishing,
            .size = size,
            .cancel = [this] { ++cancels; },
            .stop = [this] { ++stops; },
            .send = [this] { ++sends; } };
    }
};

// A failed ASSERT returns from this helper only; the calling test goes on to its next press.
void pressListening(QWidget &row, const QString &identifier)
{
    auto *button = test::byIdentifier<QAbstractButton>(row, identifier);
    ASSERT_NE(button, nullptr) << identifier.toStdString();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

TEST(ReplyListeningTest, CancelStopAndSendReportTheirPressesAndFinishingLeavesOnlyCancel)
{
    // Stays in force to the end of the test, where the bar heights are read straight after
    // setProps with no wait in between.
    const KitMotion::Pin settled(false);
    ListeningPresses presses;
    ReplyListening row(presses.props(false));
    test::layOut(row, 320);
    pressListening(row, u"reply-listen-cancel"_s);
    pressListening(row, u"reply-listen-stop"_s);
    pressListening(row, u"reply-listen-send"_s);
    EXPECT_EQ(presses.cancels, 1);
    EXPECT_EQ(presses.stops, 1);
    EXPECT_EQ(presses.sends, 1);

    // The counts carry on from the first round, so only cancel moves, from 1 to 2. Stop and send
    // must still be found by their identifiers while finishing, since pressListening fails on a
    // missing button.
    row.setProps(presses.props(true));
    pressListening(row, u"reply-listen-cancel"_s);
    pressListening(row, u"reply-listen-stop"_s);
    pressListening(row, u"reply-listen-send"_s);
    EXPECT_EQ(presses.cancels, 2);
    EXPECT_EQ(presses.stops, 1);
    EXPECT_EQ(presses.sends, 1);
    // The bars fall flat while the dictation finishes.
    for (const double height : row.waveform()->heights())
        EXPECT_DOUBLE_EQ(height, 4);
}

TEST(ReplyListeningTest, PiecesScaleFromTheThirtySixPointButton)
{
    for (const qreal size : { 36.0, 30.0, 28.0 }) {
        SCOPED_TRACE(size);
        ListeningPresses presses;
        ReplyListening row(presses.props(false, size));
        test::layOut(row, 320);
        EXPECT_EQ(row.height(), int(size));
        EXPECT_EQ(row.layout()->spacing(), int(ReplyListening::scaled(size, 8)));
        auto *cancel = test::byIdentifier<ReplyRoundButton>(row, u"reply-listen-cancel"_s);
        auto *stop = test::byIdentifier<ReplyRoundButton>(row, u"reply-listen-stop"_s);
        ASSERT_NE(cancel, nullptr);
        ASSERT_NE(stop, nullptr);
        EXPECT_EQ(cancel->size(), QSize(int(size), int(size)));
        // At 30 the cancel mark is 30 × 13 / 36 = 10.83, so 11; at 28 it is 10.11, so 10.
        EXPECT_EQ(cancel->props().markSize, std::round(size * 13 / 36));
        EXPECT_EQ(stop->props().markSize, std::round(size * 11 / 36));
        EXPECT_DOUBLE_EQ(row.waveform()->props().scale, size / 36);
        EXPECT_EQ(cancel->toolTip(), ChatMic::cancelHelp.toString());
        EXPECT_EQ(stop->toolTip(), ChatMic::stopHelp.toString());
        EXPECT_EQ(test::byIdentifier(row, u"reply-listen-send"_s)->toolTip(), ChatMic::sendHelp.toString());
    }
    EXPECT_EQ(ReplyListening::scaled(36, 11), 11);
    EXPECT_EQ(ReplyListening::scaled(30, 13), 11);
    // Halves round away from zero: 18 × 14 / 36 = 7, 45 × 14 / 36 = 17.5.
    EXPECT_EQ(ReplyListening::scaled(45, 14), 18);
}

} // namespace
} // namespace quenby
