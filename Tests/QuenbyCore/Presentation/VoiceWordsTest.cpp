/*
 * Checks the title bar hint that VoiceWords::titlebar words from the dictation switch, the key's
 * name and the activation mode.
 */
#include "Presentation/VoiceWords.h"

#include <QList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(VoiceWordsTest, TitleBarHint)
{
    struct Case
    {
        bool enabled;
        QString key;
        ActivationMode activation;
        QString hint;
    };
    // Being off wins over key and mode. The key goes in as given, so an empty one leaves two
    // spaces in a row.
    const QList<Case> cases {
        { false, u"Fn"_s, ActivationMode::hold, u"Dictation off"_s },
        { false, u"Ctrl+Space"_s, ActivationMode::toggle, u"Dictation off"_s },
        { true, u"Fn"_s, ActivationMode::hold, u"Hold Fn to talk"_s },
        { true, u"Ctrl+Space"_s, ActivationMode::toggle, u"Press Ctrl+Space to talk"_s },
        { true, u""_s, ActivationMode::toggle, u"Press  to talk"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hint.toStdString());
        EXPECT_EQ(VoiceWords::titlebar(c.enabled, c.key, c.activation), c.hint);
    }
}
