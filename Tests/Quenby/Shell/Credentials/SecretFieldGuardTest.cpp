/*
 * Checks that a guarded line edit gives its text to neither clipboard nor drag, even in normal
 * echo mode, while typing still works.
 */
#include "Shell/Credentials/SecretFieldGuard.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(SecretFieldGuardTest, AShownSecretCannotBeCopiedCutOrDragged)
{
    QLineEdit editor;
    SecretFieldGuard::guard(editor);
    // Shown, as after the eye is pressed: Qt's own password mode would no longer protect it.
    editor.setEchoMode(QLineEdit::Normal);
    editor.setText(u"ghp-secret"_s);
    editor.selectAll();
    // A known clipboard text shows a leak: a copy or cut that got through would replace "before".
    QApplication::clipboard()->setText(u"before"_s);
    for (const QKeySequence::StandardKey key : { QKeySequence::Copy, QKeySequence::Cut }) {
        const QKeyCombination combination = QKeySequence(key)[0];
        QKeyEvent press(QEvent::KeyPress, int(combination.key()), combination.keyboardModifiers());
        QApplication::sendEvent(&editor, &press);
    }
    EXPECT_EQ(QApplication::clipboard()->text(), u"before"_s);
    EXPECT_EQ(editor.text(), u"ghp-secret"_s);
    EXPECT_FALSE(editor.dragEnabled());
    EXPECT_EQ(editor.contextMenuPolicy(), Qt::NoContextMenu);

    // Typing goes on as usual.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, u"a"_s);
    // The whole secret is still selected, so the typed letter replaces it and the text becomes
    // "a", not "ghp-secreta".
    QApplication::sendEvent(&editor, &letter);
    EXPECT_EQ(editor.text(), u"a"_s);
}

} // namespace
} // namespace quenby
