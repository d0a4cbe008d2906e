/*
 * Checks the dictation sentence for both activation modes, each with and without automatic
 * pasting. The activation chooses the opening words and autoPaste the ending, independently of
 * each other, while the shortcut text is inserted as given.
 */
#include "Onboarding/TourDictation.h"

#include <QList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(TourDictationTest, FourSentenceShapesAroundTheShortcutText)
{
    struct Row
    {
        ActivationMode activation;
        bool autoPaste;
        QString expected;
    };
    const QString shortcut = u"Ctrl+Alt+Space"_s;
    const QList<Row> rows {
        { ActivationMode::toggle, true,
            u"Press Ctrl+Alt+Space, speak, then press it again: the text is typed where your cursor is."_s },
        { ActivationMode::toggle, false,
            u"Press Ctrl+Alt+Space, speak, then press it again: the text is copied, ready to paste."_s },
        { ActivationMode::hold, true,
            u"Hold Ctrl+Alt+Space and speak. Let go, and the text is typed where your cursor is."_s },
        { ActivationMode::hold, false,
            u"Hold Ctrl+Alt+Space and speak. Let go, and the text is copied, ready to paste."_s },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.expected.toStdString());
        EXPECT_EQ(TourDictation::instruction(shortcut, row.activation, row.autoPaste), row.expected);
    }
}

TEST(TourDictationTest, ShortcutTextIsTakenUnchanged)
{
    // The two spaces on each side of the name join the sentence's own single space, which makes
    // three on each side in the result.
    EXPECT_EQ(TourDictation::instruction(u"  Right Alt  "_s, ActivationMode::hold, true),
        u"Hold   Right Alt   and speak. Let go, and the text is typed where your cursor is."_s);
    // An empty shortcut gets no wording of its own: the sentence keeps its shape and leaves a gap
    // before the comma.
    EXPECT_EQ(TourDictation::instruction(QString(), ActivationMode::toggle, false),
        u"Press , speak, then press it again: the text is copied, ready to paste."_s);
}
