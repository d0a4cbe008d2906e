/*
 * Turns one StatusMenuInput snapshot into the rows of the tray menu and of the application's menu
 * bar, as plain data with no widgets involved. statusItems and applicationMenus assemble the rows,
 * mostly through item, which cuts long titles, and through small helpers that add shortcuts or
 * disable a row. The wording functions read only what they are passed and nothing is kept between
 * calls, so a changed state shows only once the caller builds the rows again. Both menus take
 * their update row from one helper, which keeps its title, enabled state and mark alike.
 */
#include "Menus/StatusMenu.h"

#include "Presentation/SidebarRail.h"
#include "Support/TextRules.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::StatusMenu {

namespace {

// A text of 76 characters stays whole, while one of 77 becomes 73 plus the ellipsis, 74 in all.
// Raising cutTitle to longTitle or more would let a cut title come out longer than its text.
constexpr qsizetype longTitle = 77;
constexpr qsizetype cutTitle = 73;
// With its ellipsis a preview has at most 66 characters, which is below longTitle, so item does
// not cut it a second time.
constexpr qsizetype previewLength = 65;
constexpr quint32 spaceKeyCode = 49;

// The shortcut's modifier bits and the keys they stand for on this desktop: Command is Super.
struct StartModifier
{
    quint32 bit;
    Qt::KeyboardModifier modifier;
};
// startKeys tests these rows bit by bit; a modifier bit without a row here is left out of the key
// sequence.
constexpr StartModifier startModifiers[] = {
    { Shortcut::command, Qt::MetaModifier },
    { Shortcut::shift, Qt::ShiftModifier },
    { Shortcut::option, Qt::AltModifier },
    { Shortcut::control, Qt::ControlModifier },
};

// A row that only informs: disabled, with its text as tool tip.
MenuEntry note(const QString &text)
{
    return item(text, MenuAction::none, false);
}

// Bypasses item, so the title is used as given and the tool tip stays empty.
MenuEntry standard(const QString &title, MenuAction action, const QKeySequence &keys)
{
    return { .title = title, .action = action, .shortcut = keys };
}

// Goes through item, so the tool tip holds the whole title, and only then adds the keys.
MenuEntry keyed(const QString &title, MenuAction action, const QKeySequence &keys)
{
    MenuEntry entry = item(title, action);
    entry.shortcut = keys;
    return entry;
}

MenuEntry updateItem(const StatusMenuInput &input)
{
    // The enabled state follows canCheck alone, whichever title is chosen, and the mark follows
    // needsAttention alone.
    MenuEntry entry = item(updateMenuTitle(input), MenuAction::checkForUpdates, input.canCheck);
    entry.updateMark = input.needsAttention;
    return entry;
}

// Appends the middle of the tray menu, from the status line to the microphone rows. Rows that
// depend on state are left out rather than disabled, except the start and copy rows, which stay in
// place greyed. The block ends with its own rule, so statusItems adds the login row straight after
// it.
void appendDictation(QList<MenuEntry> &items, const StatusMenuInput &input)
{
    items.append(note(u"Larkwell — "_s + statusWord(input)));
    items.append(MenuEntry::rule());
    items.append(
        item(input.dictationEnabled ? u"Disable Dictation"_s : u"Enable Dictation"_s, MenuAction::voiceWorkspace));
    if (input.busy()) {
        items.append(item(input.phase == DictationPhase::recording ? u"Finish Dictation"_s : u"Cancel Dictation"_s,
            MenuAction::dictation));
    } else {
        QString title = u"Start Dictation"_s;
        QKeySequence keys;
        // Keys are shown only while dictation is enabled. A shortcut that no key sequence can hold
        // comes back empty from startKeys and is written in brackets after the title instead.
        if (input.dictationEnabled) {
            keys = startKeys(input.shortcut);
            if (keys.isEmpty())
                title += u" ("_s + input.shortcut.display() + u')';
        }
        // Built once the title is complete, so that any bracketed shortcut is in the tool tip and
        // counts towards the cut.
        MenuEntry start = item(title, MenuAction::dictation, input.dictationEnabled);
        start.shortcut = keys;
        items.append(start);
    }
    items.append(item(u"Copy Last Transcript"_s, MenuAction::copyTranscript, !input.lastText.isEmpty()));
    // The original is offered only when it differs from the last text; otherwise two rows would
    // copy the same words.
    if (!input.lastOriginalText.isEmpty() && input.lastOriginalText != input.lastText)
        items.append(item(u"Copy Original Dictation"_s, MenuAction::copyOriginal));
    if (!input.lastText.isEmpty()) {
        items.append(note(transcriptPreview(input.lastText)));
        items.append(item(u"Forget Last Transcript"_s, MenuAction::forgetTranscript));
    }
    // The resting message tells nothing about the state, so it gets no row.
    if (input.message != restingMessage)
        items.append(note(input.message));
    // An error that merely repeats the message would show the same line twice.
    if (input.error && *input.error != input.message)
        items.append(note(*input.error));
    if (!input.captureSummary.isEmpty())
        items.append(note(input.captureSummary));
    items.append(MenuEntry::rule());
    items.append(note(u"Microphone: "_s + input.microphoneName));
    items.append(note(u"Live dictation"_s));
    if (input.blockedByLid)
        items.append(note(u"Built-in microphone unavailable while lid is closed"_s));
    if (input.soundSettingsAvailable)
        items.append(item(u"Sound Input Settings…"_s, MenuAction::soundSettings));
    // Linux has no accessibility grant to ask for, so the row that would ask is never shown.
    items.append(MenuEntry::rule());
}

} // namespace

QString itemTitle(const QString &text)
{
    if (TextRules::characterCount(text) < longTitle)
        return text;
    return TextRules::firstCharacters(text, cutTitle) + u'…';
}

MenuEntry item(const QString &text, MenuAction action, bool enabled)
{
    return { .title = itemTitle(text), .toolTip = text, .action = action, .enabled = enabled };
}

QString updateMenuTitle(const StatusMenuInput &input)
{
    // A known version wins over a running check, so the title keeps naming the update while a
    // session is in progress.
    if (input.availableVersion)
        return u"Update to Larkwell "_s + *input.availableVersion + u'…';
    // Both conditions are needed: a session during which a new check is still allowed keeps the
    // ordinary title.
    if (input.sessionInProgress && !input.canCheck)
        return u"Checking for Updates…"_s;
    return u"Check for Updates…"_s;
}

QString statusWord(const StatusMenuInput &input)
{
    // Recording is tested before busy because busy is true while recording too; the other way
    // round, "Listening" would never appear.
    if (input.phase == DictationPhase::recording)
        return u"Listening"_s;
    if (input.busy())
        return u"Working…"_s;
    // The closed lid matters only while dictation is enabled; when it is off the word is
    // "Disabled" whatever the microphone.
    if (input.dictationEnabled)
        return input.blockedByLid ? u"Check Microphone"_s : u"Ready"_s;
    return u"Disabled"_s;
}

QString transcriptPreview(const QString &text)
{
    QString line = text;
    // Each line feed becomes one space before the count, so the preview is measured on the text
    // that is shown. Blank lines therefore leave several spaces in a row.
    line.replace(u'\n', u' ');
    if (TextRules::characterCount(line) <= previewLength)
        return line;
    return TextRules::firstCharacters(line, previewLength) + u'…';
}

QString toolTip(const StatusMenuInput &input)
{
    // An update hides the dictation hint here; dictationToolTip gives that hint regardless.
    if (input.needsAttention)
        return u"Larkwell · Update available"_s;
    return dictationToolTip(input);
}

QString dictationToolTip(const StatusMenuInput &input)
{
    return u"Larkwell · "_s + input.shortcut.display() + u" to dictate"_s;
}

QKeySequence startKeys(const Shortcut &shortcut)
{
    // Neither a lone modifier nor a mouse button fits in a QKeySequence, and the empty result
    // tells appendDictation to write the shortcut out.
    if (shortcut.modifierKey || shortcut.mouseButton)
        return {};
    int key = 0;
    // The space bar is recognised by its key code, so its label is never parsed.
    if (shortcut.keyCode == spaceKeyCode) {
        key = Qt::Key_Space;
    } else {
        // The label is parsed as portable text, so the result does not depend on the language of
        // the desktop. If that yields nothing, the lower-case form gets a second try.
        QKeySequence label = QKeySequence::fromString(shortcut.keyLabel, QKeySequence::PortableText);
        if (label.isEmpty())
            label = QKeySequence::fromString(shortcut.keyLabel.toLower(), QKeySequence::PortableText);
        // A label that names no single key (empty, or a text Qt cannot read) gives no key
        // equivalent rather than a wrong one.
        if (label.count() != 1 || label[0].keyboardModifiers() != Qt::NoModifier || label[0].key() == Qt::Key_unknown)
            return {};
        key = label[0].key();
    }
    // Collects the modifiers whose bits are set: the space key with the command and shift bits
    // gives Meta+Shift+Space.
    Qt::KeyboardModifiers modifiers;
    for (const StartModifier &row : startModifiers) {
        if (shortcut.modifiers & row.bit)
            modifiers |= row.modifier;
    }
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}

QList<MenuEntry> statusItems(const StatusMenuInput &input)
{
    QList<MenuEntry> items;
    items.append(item(u"Open Larkwell"_s, MenuAction::workspace));
    items.append(MenuEntry::rule());
    appendDictation(items, input);
    // The login row stays visible but greyed when the login item cannot be changed, and its check
    // mark still shows launchAtLogin.
    MenuEntry login = item(u"Open at Login"_s, MenuAction::toggleLogin, input.loginItemAvailable);
    login.checkable = true;
    login.checked = input.launchAtLogin;
    items.append(login);
    if (input.loginNeedsApproval)
        items.append(item(u"Approve in Startup Applications…"_s, MenuAction::loginSettings));
    items.append(item(u"Settings…"_s, MenuAction::settings));
    items.append(item(u"About Larkwell"_s, MenuAction::about));
    items.append(updateItem(input));
    items.append(MenuEntry::rule());
    items.append(item(u"Quit Larkwell"_s, MenuAction::quit));
    return items;
}

QString sidebarTitle(bool collapsed)
{
    return SidebarRail::menuTitle(collapsed);
}

namespace {

// The sidebar's row says what it will do, in its tooltip too.
MenuEntry menuSidebarRow(bool collapsed)
{
    MenuEntry row = keyed(sidebarTitle(collapsed), MenuAction::sidebar, QKeySequence(Qt::CTRL | Qt::Key_B));
    row.toolTip = row.title;
    return row;
}

} // namespace

// The order of the appends is the order of the menu bar. Only the update row and the sidebar row
// depend on the arguments; the rest is fixed.
QList<AppMenu> applicationMenus(const StatusMenuInput &input, bool sidebarCollapsed)
{
    QList<AppMenu> menus;
    menus.append({ u"Larkwell"_s,
        {
            item(u"About Larkwell"_s, MenuAction::about),
            updateItem(input),
            item(u"Send Feedback…"_s, MenuAction::feedback),
            MenuEntry::rule(),
            keyed(u"Settings…"_s, MenuAction::settings, QKeySequence(Qt::CTRL | Qt::Key_Comma)),
            MenuEntry::rule(),
            keyed(u"Quit Larkwell"_s, MenuAction::quit, QKeySequence(Qt::CTRL | Qt::Key_Q)),
        } });
    QList<MenuEntry> file { item(u"Open Larkwell"_s, MenuAction::workspace) };
    // Names both directions, unlike the tray's row for the same action, which names the one change
    // it would make.
    file.append(item(u"Enable/Disable Dictation"_s, MenuAction::voiceWorkspace));
    file.append(MenuEntry::rule());
    file.append(keyed(u"Close Window"_s, MenuAction::closeWindow, QKeySequence(Qt::CTRL | Qt::Key_W)));
    menus.append({ u"File"_s, file });
    menus.append({ u"Edit"_s,
        {
            standard(u"Undo"_s, MenuAction::undo, QKeySequence(Qt::CTRL | Qt::Key_Z)),
            standard(u"Redo"_s, MenuAction::redo, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)),
            MenuEntry::rule(),
            standard(u"Cut"_s, MenuAction::cut, QKeySequence(Qt::CTRL | Qt::Key_X)),
            standard(u"Copy"_s, MenuAction::copy, QKeySequence(Qt::CTRL | Qt::Key_C)),
            standard(u"Paste"_s, MenuAction::paste, QKeySequence(Qt::CTRL | Qt::Key_V)),
            standard(u"Select All"_s, MenuAction::selectAll, QKeySequence(Qt::CTRL | Qt::Key_A)),
        } });
    menus.append({ u"View"_s,
        {
            keyed(u"Search…"_s, MenuAction::search, QKeySequence(Qt::CTRL | Qt::Key_K)),
            menuSidebarRow(sidebarCollapsed),
            MenuEntry::rule(),
            // Linux desktops leave and enter full screen with F11.
            standard(u"Toggle Full Screen"_s, MenuAction::fullScreen, QKeySequence(Qt::Key_F11)),
        } });
    menus.append(
        { u"Window"_s, { standard(u"Minimize"_s, MenuAction::minimize, QKeySequence(Qt::CTRL | Qt::Key_M)) } });
    menus.append({ u"Help"_s, { item(u"Show the Larkwell Tour"_s, MenuAction::tour) } });
    return menus;
}

} // namespace quenby::StatusMenu
