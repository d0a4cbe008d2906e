// The Shortcuts page on a real X display, for the recorder's test there: the page in a window
// at the screen's top-left corner that holds the keyboard, over a dictation owner whose global
// shortcut is a stand-in (only the recorder is under test, not the desktop's grab), the old
// shortcut Alt+Space. It writes one JSON line when the window is up (with the "Change"
// button's screen rectangle), one each time recording starts or ends (with what is registered
// once the change settles), one for each shortcut saved and one for each failure sentence shown.
#include "Design/WorkspaceFont.h"
#include "Dictation/AppState.h"
#include "Dictation/Preferences.h"
#include "Dictation/Shortcut.h"
#include "Fakes/Dictation/FakeDictationHotKey.h"
#include "HelperOutput.h"
#include "Settings/ShortcutsSettingsView.h"
#include "Shell/Kit/KitButton.h"

#include <QApplication>
#include <QJsonObject>
#include <QTimer>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

QJsonObject shortcutLine(const Shortcut &shortcut)
{
    return { { u"event"_s, u"shortcut"_s }, { u"display"_s, shortcut.display() },
        { u"keyCode"_s, qint64(shortcut.keyCode) }, { u"modifiers"_s, qint64(shortcut.modifiers) },
        { u"modifierKey"_s, shortcut.modifierKey ? ModifierKeys::raw(*shortcut.modifierKey) : QString() } };
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    WorkspaceFont::registerUnbundled();

    Preferences preferences;
    preferences.setDictationEnabled(true);
    preferences.setShortcut(Shortcut::previousDefault());
    FakeDictationHotKey hotKey;
    AppState state(AppState::Options { .activateShortcuts = true,
        .preferences = &preferences,
        .hotKey = &hotKey,
        .shortcutsPermitted = true,
        .readsPermissions = false });
    state.registerShortcutIfEnabled();

    QWidget window;
    auto *page = new ShortcutsSettingsView(state, preferences, &window);
    page->setGeometry(0, 0, 700, 560);
    window.move(0, 0);
    window.resize(700, 560);

    // Said once the change has settled: the owner registers the shortcut in force only after
    // it has told that the recording ended.
    QObject::connect(&state, &AppState::shortcutRecordingChanged, &window, [&window, &hotKey](bool recording) {
        QTimer::singleShot(0, &window, [&hotKey, recording] {
            sayLine({ { u"event"_s, u"recording"_s }, { u"on"_s, recording },
                { u"registered"_s, hotKey.registered ? hotKey.registered->display() : QString() } });
        });
    });
    QObject::connect(&preferences, &Preferences::shortcutChanged, &window,
        [&preferences] { sayLine(shortcutLine(preferences.shortcut())); });
    QObject::connect(&state, &AppState::errorChanged, &window, [](const std::optional<QString> &error) {
        if (error)
            sayLine({ { u"event"_s, u"error"_s }, { u"text"_s, *error } });
    });

    window.show();
    window.activateWindow();
    QTimer::singleShot(500, &window, [&window, page] {
        sayLine({ { u"event"_s, u"ready"_s }, { u"active"_s, QApplication::activeWindow() == &window },
            { u"change"_s, screenRect(*page->recordButton()) } });
    });
    return app.exec();
}
