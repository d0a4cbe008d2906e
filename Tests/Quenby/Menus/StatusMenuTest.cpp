/*
 * Pins down the text, order and state of the tray menu and the application menus that StatusMenu
 * builds from a StatusMenuInput. The tests fill in an input, ask StatusMenu for entries, and look
 * rows up by title with the helpers below. Many tests keep changing one input step by step, so a
 * later expectation also depends on the fields set earlier, and this is how they show which field
 * wins when several are set. Moving or removing a step can change what the following ones prove.
 */
#include "Menus/StatusMenu.h"

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

// Writes separators as "---", so that comparing the result with a list of titles checks where the
// dividers stand as well as the rows.
QStringList titlesOf(const QList<MenuEntry> &entries)
{
    QStringList titles;
    for (const MenuEntry &entry : entries)
        titles.append(entry.separator ? u"---"_s : entry.title);
    return titles;
}

// Matches the start of a title and returns the first hit, so "Start Dictation" also finds "Start
// Dictation (Right Alt)", and a null result means that no row begins with the prefix. The pointer
// refers into the given list: keep that list in a variable, unchanged, for as long as the entry is
// used.
const MenuEntry *entryTitled(const QList<MenuEntry> &entries, const QString &prefix)
{
    for (const MenuEntry &entry : entries)
        if (!entry.separator && entry.title.startsWith(prefix))
            return &entry;
    return nullptr;
}

// A ready state for tests to vary: dictation on, no transcript, and the phase left at its default,
// which reads as "Ready".
StatusMenuInput dictating()
{
    StatusMenuInput input;
    input.dictationEnabled = true;
    input.message = StatusMenu::restingMessage.toString();
    input.microphoneName = u"Built-in Audio"_s;
    input.shortcut = Shortcut::previousDefault();
    input.soundSettingsAvailable = true;
    return input;
}

} // namespace

TEST(StatusMenuTest, LongTitlesAreCutByCharactersAndKeepTheWholeTextAsToolTip)
{
    // 76 characters fit uncut, while 77 are cut to 73 and an ellipsis, so a cut title is 74 long.
    // In the accented row, 70 letters and 7 accented ones make 77 characters though 84 code units;
    // the cut keeps 70 + 3 = 73 of them and never parts a letter from its accent.
    const struct
    {
        QString text;
        QString title;
    } cases[] = {
        { QString(76, u'a'), QString(76, u'a') },
        { QString(77, u'a'), QString(73, u'a') + u'…' },
        { QString(80, u'b'), QString(73, u'b') + u'…' },
        // An accented letter written as two code points is one character.
        { QString(70, u'c') + QString(7, u'e').replace(u"e"_s, u"e\u0301"_s),
            QString(70, u'c') + u"e\u0301e\u0301e\u0301"_s + u'…' },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const MenuEntry entry = StatusMenu::item(c.text, MenuAction::none);
        EXPECT_EQ(entry.title, c.title);
        // The tool tip holds the full text even when the title was not cut.
        EXPECT_EQ(entry.toolTip, c.text);
    }
}

TEST(StatusMenuTest, TranscriptPreviewIsOneLineOfSixtyFiveCharacters)
{
    EXPECT_EQ(StatusMenu::transcriptPreview(QString(65, u'x')), QString(65, u'x'));
    // Unlike an entry's title, the preview keeps its full 65 characters before the ellipsis. The
    // 66 that result are still within the 76 a title may hold.
    EXPECT_EQ(StatusMenu::transcriptPreview(QString(66, u'x')), QString(65, u'x') + u'…');
    EXPECT_EQ(StatusMenu::transcriptPreview(u"first\nsecond"_s), u"first second"_s);
}

TEST(StatusMenuTest, UpdateTitleNamesTheOfferedVersionFirst)
{
    StatusMenuInput input;
    EXPECT_EQ(StatusMenu::updateMenuTitle(input), u"Check for Updates…"_s);
    input.sessionInProgress = true;
    EXPECT_EQ(StatusMenu::updateMenuTitle(input), u"Checking for Updates…"_s);
    // The session is still in progress here, so being able to check outranks it.
    input.canCheck = true;
    EXPECT_EQ(StatusMenu::updateMenuTitle(input), u"Check for Updates…"_s);
    // An offered version outranks both flags, which are still set.
    input.availableVersion = u"1.4.0"_s;
    EXPECT_EQ(StatusMenu::updateMenuTitle(input), u"Update to Larkwell 1.4.0…"_s);
}

TEST(StatusMenuTest, StatusWordFollowsThePhaseThenTheSwitch)
{
    StatusMenuInput input = dictating();
    EXPECT_EQ(StatusMenu::statusWord(input), u"Ready"_s);
    // The lid matters only while dictation is on and idle: it stays set through the steps below,
    // where the phase and then the switch hide it.
    input.blockedByLid = true;
    EXPECT_EQ(StatusMenu::statusWord(input), u"Check Microphone"_s);
    input.phase = DictationPhase::finishing;
    EXPECT_EQ(StatusMenu::statusWord(input), u"Working…"_s);
    input.phase = DictationPhase::recording;
    EXPECT_EQ(StatusMenu::statusWord(input), u"Listening"_s);
    input.phase = DictationPhase::idle;
    input.dictationEnabled = false;
    EXPECT_EQ(StatusMenu::statusWord(input), u"Disabled"_s);
    // Index 2 is the status row, after "Open Larkwell" and a separator.
    EXPECT_EQ(StatusMenu::statusItems(input).at(2).title, u"Larkwell — Disabled"_s);
}

// Every copy offers the dictation rows, whatever it was started with, and the tray says how
// to dictate.
TEST(StatusMenuTest, TheTrayMenuAlwaysHoldsTheDictationRows)
{
    // Dictation is off by default, hence "Disabled" and "Enable Dictation" in the expected rows.
    StatusMenuInput input;
    input.launchAtLogin = true;
    input.message = StatusMenu::restingMessage.toString();
    input.microphoneName = u"Built-in Audio"_s;
    const QList<MenuEntry> items = StatusMenu::statusItems(input);
    EXPECT_EQ(titlesOf(items),
        (QStringList { u"Open Larkwell"_s, u"---"_s, u"Larkwell — Disabled"_s, u"---"_s, u"Enable Dictation"_s,
            u"Start Dictation"_s, u"Copy Last Transcript"_s, u"---"_s, u"Microphone: Built-in Audio"_s,
            u"Live dictation"_s, u"---"_s, u"Open at Login"_s, u"Settings…"_s, u"About Larkwell"_s,
            u"Check for Updates…"_s, u"---"_s, u"Quit Larkwell"_s }));
    const MenuEntry *login = entryTitled(items, u"Open at Login"_s);
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->checkable);
    EXPECT_TRUE(login->checked);
    // The update row waits until the updater says it can check.
    EXPECT_FALSE(entryTitled(items, u"Check for Updates…"_s)->enabled);
    // The tool tip names the shortcut even though dictation is switched off.
    EXPECT_EQ(StatusMenu::toolTip(input), u"Larkwell · "_s + input.shortcut.display() + u" to dictate"_s);

    // Needing approval replaces the login row's title although launchAtLogin is still true.
    input.loginNeedsApproval = true;
    input.canCheck = true;
    input.needsAttention = true;
    input.availableVersion = u"2.0"_s;
    const QList<MenuEntry> offered = StatusMenu::statusItems(input);
    EXPECT_NE(entryTitled(offered, u"Approve in Startup Applications…"_s), nullptr);
    const MenuEntry *update = entryTitled(offered, u"Update to Larkwell 2.0…"_s);
    ASSERT_NE(update, nullptr);
    EXPECT_TRUE(update->enabled);
    EXPECT_TRUE(update->updateMark);
    // The waiting update takes the place of the shortcut hint.
    EXPECT_EQ(StatusMenu::toolTip(input), u"Larkwell · Update available"_s);
}

TEST(StatusMenuTest, DictationRowsFollowTheDictationState)
{
    StatusMenuInput input = dictating();
    QList<MenuEntry> items = StatusMenu::statusItems(input);
    EXPECT_EQ(items.at(2).title, u"Larkwell — Ready"_s);
    // The status row is only a label, so it cannot be chosen.
    EXPECT_FALSE(items.at(2).enabled);
    const MenuEntry *start = entryTitled(items, u"Start Dictation"_s);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->shortcut, QKeySequence(Qt::ALT | Qt::Key_Space));
    EXPECT_TRUE(start->enabled);
    // Without a transcript the copy row stays but is greyed, whereas the forget row is left out
    // entirely.
    EXPECT_FALSE(entryTitled(items, u"Copy Last Transcript"_s)->enabled);
    EXPECT_EQ(entryTitled(items, u"Forget Last Transcript"_s), nullptr);
    EXPECT_EQ(entryTitled(items, u"Your voice"_s), nullptr);
    EXPECT_EQ(StatusMenu::toolTip(input), u"Larkwell · Alt+Space to dictate"_s);

    input.dictationEnabled = false;
    // The list is rebuilt and stored before the lookup, so start points into the new entries; the
    // pointer found earlier is no longer valid after the assignment.
    start = entryTitled(items = StatusMenu::statusItems(input), u"Start Dictation"_s);
    EXPECT_EQ(start->title, u"Start Dictation"_s);
    EXPECT_FALSE(start->enabled);
    EXPECT_TRUE(start->shortcut.isEmpty());

    // The switch is still off here, yet a dictation under way can be cancelled or finished.
    input.phase = DictationPhase::finishing;
    EXPECT_NE(entryTitled(StatusMenu::statusItems(input), u"Cancel Dictation"_s), nullptr);
    input.phase = DictationPhase::recording;
    EXPECT_NE(entryTitled(StatusMenu::statusItems(input), u"Finish Dictation"_s), nullptr);

    // The line break becomes a space in the preview row, which is looked up below as "hello
    // there".
    input.lastText = u"hello\nthere"_s;
    input.lastOriginalText = u"helo there"_s;
    input.message = u"Pasted."_s;
    input.error = u"Pasted."_s;
    input.blockedByLid = true;
    items = StatusMenu::statusItems(input);
    EXPECT_TRUE(entryTitled(items, u"Copy Last Transcript"_s)->enabled);
    EXPECT_NE(entryTitled(items, u"Copy Original Dictation"_s), nullptr);
    EXPECT_NE(entryTitled(items, u"hello there"_s), nullptr);
    EXPECT_NE(entryTitled(items, u"Forget Last Transcript"_s), nullptr);
    // An error that says what the message says is shown once.
    EXPECT_EQ(titlesOf(items).count(u"Pasted."_s), 1);
    EXPECT_NE(entryTitled(items, u"Built-in microphone unavailable"_s), nullptr);
    // Linux has no accessibility grant to ask for.
    EXPECT_EQ(entryTitled(items, u"Enable Accessibility"_s), nullptr);
}

TEST(StatusMenuTest, StartDictationShowsTheShortcutAsKeysOrInItsTitle)
{
    // Each shortcut is shown in one place only: as keys beside the plain title, or as words in
    // brackets with an empty key sequence. The command modifier becomes Qt::META, and mouse button
    // 3 is shown as "Mouse Button 4", one higher than its number.
    const struct
    {
        const char *name;
        Shortcut shortcut;
        QString title;
        QKeySequence keys;
    } cases[] = {
        { "alt space", Shortcut::previousDefault(), u"Start Dictation"_s, QKeySequence(Qt::ALT | Qt::Key_Space) },
        { "super shift k", Shortcut::keys(40, Shortcut::command | Shortcut::shift, u"K"_s), u"Start Dictation"_s,
            QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_K) },
        { "ctrl f5", Shortcut::keys(96, Shortcut::control, u"F5"_s), u"Start Dictation"_s,
            QKeySequence(Qt::CTRL | Qt::Key_F5) },
        // No key sequence holds a lone modifier or a mouse button: their words go in the title.
        { "lone right alt", Shortcut::lone(ModifierKey::rightOption), u"Start Dictation (Right Alt)"_s, {} },
        { "lone right ctrl", Shortcut::fallback(), u"Start Dictation (Right Ctrl)"_s, {} },
        { "ctrl side button", Shortcut::mouse(3, Shortcut::control), u"Start Dictation (Ctrl+Mouse Button 4)"_s, {} },
        { "wheel click", Shortcut::mouse(2, 0), u"Start Dictation (Mouse Wheel Click)"_s, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StatusMenuInput input = dictating();
        input.shortcut = c.shortcut;
        // Not const, because the list is rebuilt below with dictation off; start has to be looked
        // up again after that.
        QList<MenuEntry> items = StatusMenu::statusItems(input);
        const MenuEntry *start = entryTitled(items, u"Start Dictation"_s);
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->title, c.title);
        EXPECT_EQ(start->shortcut, c.keys);
        // The tool tip uses the shortcut's words in every case, including those that the row shows
        // as keys.
        EXPECT_EQ(StatusMenu::toolTip(input), u"Larkwell · "_s + c.shortcut.display() + u" to dictate"_s);
        // Disabled dictation shows the row plain.
        input.dictationEnabled = false;
        items = StatusMenu::statusItems(input);
        start = entryTitled(items, u"Start Dictation"_s);
        EXPECT_EQ(start->title, u"Start Dictation"_s);
        EXPECT_TRUE(start->shortcut.isEmpty());
    }
    // Only the shortcut is set, so dictation is off and the hint still appears.
    EXPECT_EQ(StatusMenu::toolTip(StatusMenuInput { .shortcut = Shortcut::fallback() }),
        u"Larkwell · Right Ctrl to dictate"_s);
}

TEST(StatusMenuTest, SoundSettingsRowNeedsASettingsProgramAndUpdatesKeepDictationBusy)
{
    StatusMenuInput input = dictating();
    EXPECT_NE(entryTitled(StatusMenu::statusItems(input), u"Sound Input Settings…"_s), nullptr);
    input.soundSettingsAvailable = false;
    const QList<MenuEntry> items = StatusMenu::statusItems(input);
    EXPECT_EQ(entryTitled(items, u"Sound Input Settings"_s), nullptr);
    // The microphone rows stay.
    EXPECT_NE(entryTitled(items, u"Microphone: Built-in Audio"_s), nullptr);
    EXPECT_NE(entryTitled(items, u"Live dictation"_s), nullptr);

    // The phase is still idle: the update alone makes the input busy, and the cancel row replaces
    // the start row rather than joining it.
    input.installingUpdate = true;
    EXPECT_TRUE(input.busy());
    EXPECT_EQ(StatusMenu::statusWord(input), u"Working…"_s);
    EXPECT_NE(entryTitled(StatusMenu::statusItems(input), u"Cancel Dictation"_s), nullptr);
    EXPECT_EQ(entryTitled(StatusMenu::statusItems(input), u"Start Dictation"_s), nullptr);
}

TEST(StatusMenuTest, ApplicationMenusCarryTheirKeysAndTheSidebarState)
{
    StatusMenuInput input;
    // The second argument is true when the sidebar is hidden, as the "Show Sidebar" and "Hide
    // Sidebar" checks below show.
    const QList<StatusMenu::AppMenu> menus = StatusMenu::applicationMenus(input, true);
    QStringList titles;
    for (const auto &menu : menus)
        titles.append(menu.title);
    EXPECT_EQ(titles, (QStringList { u"Larkwell"_s, u"File"_s, u"Edit"_s, u"View"_s, u"Window"_s, u"Help"_s }));
    EXPECT_EQ(entryTitled(menus.at(0).entries, u"Quit"_s)->shortcut, QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(entryTitled(menus.at(0).entries, u"Settings…"_s)->shortcut, QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // The default input cannot check for updates, so the row is greyed here just as it is in the
    // tray.
    EXPECT_FALSE(entryTitled(menus.at(0).entries, u"Check for Updates…"_s)->enabled);
    EXPECT_EQ(entryTitled(menus.at(1).entries, u"Close Window"_s)->shortcut, QKeySequence(Qt::CTRL | Qt::Key_W));
    EXPECT_NE(entryTitled(menus.at(1).entries, u"Enable/Disable Dictation"_s), nullptr);
    // Found by position, since the title itself changes with the sidebar.
    EXPECT_EQ(menus.at(3).entries.at(1).title, u"Show Sidebar"_s);
    EXPECT_EQ(StatusMenu::applicationMenus(input, false).at(3).entries.at(1).title, u"Hide Sidebar"_s);
    // The first Edit row carries no tool tip, unlike entries made by StatusMenu::item, which
    // repeat their text there.
    EXPECT_TRUE(menus.at(2).entries.at(0).toolTip.isEmpty());
}
