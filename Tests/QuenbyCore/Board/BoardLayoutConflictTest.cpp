/*
 * Throws a board conflict and catches it as a plain Failure, checking its code, its own sentence
 * and the platform's board it carries.
 */
#include "Board/BoardLayoutConflict.h"

#include "Cloud/CloudWords.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quenby {

TEST(BoardLayoutConflictTest, CarriesTheBoardAndTheConflictSentence)
{
    const PlatformBoard board(u"brd-00000000000a"_s, u"Plans"_s, 2, {}, 7);
    try {
        throw BoardLayoutConflict(board);
    } catch (const Failure &failure) {
        EXPECT_EQ(failure.code(), u"board_layout_conflict"_s);
        EXPECT_EQ(failure.userText(),
            u"This board was changed on another device. Larkwell combined both; check where your cards are."_s);
        EXPECT_NE(failure.userText(), CloudWords::defaultSentence());
        // A caught Failure shows no board, so the handler needs this downcast; a mismatch would
        // give null.
        const auto *conflict = dynamic_cast<const BoardLayoutConflict *>(&failure);
        ASSERT_NE(conflict, nullptr);
        EXPECT_EQ(conflict->board(), board);
    }
}

} // namespace quenby
