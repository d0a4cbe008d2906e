/*
 * Pins down how Preferences turns stored JSON values into settings and writes changes back. Most
 * tests fill a MemoryDefaultsStore first, build Preferences on it, and compare the getters with
 * what the stored values should mean; some then call setters and look at the store and the change
 * signals. The order matters, since the values have to be in the store before the model is built.
 * The tests also fix which default an unusable value gets, and that the default shortcut depends
 * on what else the store holds.
 */
#include "Dictation/Preferences.h"

#include "Support/MemoryDefaultsStore.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A model without a store still works as a settings object: setters change what its getters
// return, but the values end with the object.
TEST(PreferencesTest, WithoutAStoreEverythingStartsAtItsDefault)
{
    Preferences preferences;
    EXPECT_TRUE(preferences.dictationEnabled());
    EXPECT_EQ(preferences.shortcut(), Shortcut::fallback());
    EXPECT_EQ(preferences.activation(), ActivationMode::toggle);
    EXPECT_TRUE(preferences.autoPaste());
    EXPECT_TRUE(preferences.restoreClipboard());
    EXPECT_TRUE(preferences.showOverlay());
    EXPECT_FALSE(preferences.soundEffects());
    EXPECT_EQ(preferences.microphoneUID(), QString());
    EXPECT_EQ(preferences.dictationLanguage(), DictationLanguage::automatic());
    EXPECT_EQ(preferences.dictationVocabulary(), QString());
    EXPECT_EQ(preferences.appearance(), AppAppearance::light);
    preferences.setAppearance(AppAppearance::dark);
    preferences.setSoundEffects(true);
    preferences.setMicrophoneUID(u"alsa_input.usb-mic"_s);
    EXPECT_EQ(preferences.appearance(), AppAppearance::dark);
    EXPECT_TRUE(preferences.soundEffects());
    EXPECT_EQ(preferences.microphoneUID(), u"alsa_input.usb-mic"_s);
    // Nothing was kept anywhere: the next model starts from the defaults again.
    Preferences next;
    EXPECT_FALSE(next.soundEffects());
    EXPECT_EQ(next.microphoneUID(), QString());
}

// Reading must leave the store empty for a further reason: a single known preference key makes the
// default shortcut Shortcut::previousDefault() instead of Shortcut::fallback(). A default written
// while reading would therefore change the shortcut at the next launch.
TEST(PreferencesTest, AnEmptyStoreGivesEveryDefault)
{
    auto store = std::make_shared<MemoryDefaultsStore>();
    Preferences preferences(store);
    EXPECT_TRUE(preferences.dictationEnabled());
    EXPECT_EQ(preferences.shortcut(), Shortcut::fallback());
    EXPECT_EQ(preferences.activation(), ActivationMode::toggle);
    EXPECT_TRUE(preferences.autoPaste());
    EXPECT_TRUE(preferences.restoreClipboard());
    EXPECT_TRUE(preferences.showOverlay());
    EXPECT_FALSE(preferences.soundEffects());
    EXPECT_EQ(preferences.microphoneUID(), QString());
    EXPECT_EQ(preferences.dictationLanguage(), DictationLanguage::automatic());
    EXPECT_EQ(preferences.dictationVocabulary(), QString());
    EXPECT_EQ(preferences.appearance(), AppAppearance::light);
    // Reading writes nothing.
    EXPECT_TRUE(store->keys().isEmpty());
}

// readSwitch gives true, false or no reading, and no reading is not the same as off: the getter
// then takes its default, which is on for these four switches.
TEST(PreferencesTest, SwitchesTakeBooleansAndZeroOrOneOnly)
{
    struct Case
    {
        const char *name;
        JSONValue stored;
        std::optional<bool> reading;
    };
    // Numbers are judged by value, so 1 and 1.0 both read as true, while 2 and 0.5 give no
    // reading. Texts and lists give none either, even when they spell a switch value or contain
    // one.
    const Case cases[] = {
        { "true", JSONValue(true), true },
        { "false", JSONValue(false), false },
        { "one", JSONValue(1), true },
        { "zero", JSONValue(0), false },
        { "one as a fraction-free double", JSONValue(1.0), true },
        { "two", JSONValue(2), std::nullopt },
        { "a half", JSONValue(0.5), std::nullopt },
        { "the text false", JSONValue(u"false"_s), std::nullopt },
        { "the text 0", JSONValue(u"0"_s), std::nullopt },
        { "a list", JSONValue(JSONValue::Array { JSONValue(false) }), std::nullopt },
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(Preferences::readSwitch(testCase.stored), testCase.reading);
        // Each of the four strict switches reads it the same way from a store, missing meaning on.
        auto store = std::make_shared<MemoryDefaultsStore>();
        // The same value goes under all four keys, so a switch that came to be read by another
        // rule would fail here with the case named in the trace.
        for (const QString &key : { u"dictationEnabled"_s, u"autoPaste"_s, u"restoreClipboard"_s, u"showOverlay"_s })
            store->set(key, testCase.stored);
        const Preferences preferences(store);
        // A stored 0 reads false and turns the switch off; the text "0" has no reading and leaves
        // it on.
        const bool expected = testCase.reading.value_or(true);
        EXPECT_EQ(preferences.dictationEnabled(), expected);
        EXPECT_EQ(preferences.autoPaste(), expected);
        EXPECT_EQ(preferences.restoreClipboard(), expected);
        EXPECT_EQ(preferences.showOverlay(), expected);
    }
}

// This switch is looser than the four above, and the two rules must not be merged. The text
// "false" turns this one off but leaves those at their default of on, and the number 2 is on here
// by its own value, not through a default.
TEST(PreferencesTest, TheStartSoundSwitchReadsNumbersAndWordsLikeEarlierBuilds)
{
    // Any number but zero in the table is on, the negative fraction included. For texts the
    // outcome follows the first character after leading blanks: y or t in either case, or a digit
    // from 1 to 9, means on. So "9 lives" is on through its 9, "01" is off through its 0, and "on"
    // is off because o is none of these. Blank or empty text and an object are off too.
    const std::pair<JSONValue, bool> cases[] = {
        { JSONValue(true), true },
        { JSONValue(false), false },
        { JSONValue(2), true },
        { JSONValue(-0.25), true },
        { JSONValue(0), false },
        { JSONValue(u"YES"_s), true },
        { JSONValue(u"yes"_s), true },
        { JSONValue(u"  true"_s), true },
        { JSONValue(u"\tT"_s), true },
        { JSONValue(u"1"_s), true },
        { JSONValue(u"9 lives"_s), true },
        { JSONValue(u"0"_s), false },
        { JSONValue(u"01"_s), false },
        { JSONValue(u"no"_s), false },
        { JSONValue(u"false"_s), false },
        { JSONValue(u"on"_s), false },
        { JSONValue(u"   "_s), false },
        { JSONValue(QString()), false },
        { JSONValue(JSONValue::Object {}), false },
    };
    for (const auto &[stored, on] : cases) {
        // Values that are not texts share one trace label, so a failing number or Boolean has to
        // be told apart by its expected result.
        SCOPED_TRACE(stored.string().value_or(u"(not a text)"_s).toStdString());
        EXPECT_EQ(Preferences::readSoundEffects(stored), on);
        auto store = std::make_shared<MemoryDefaultsStore>();
        store->set(u"soundEffects"_s, stored);
        EXPECT_EQ(Preferences(store).soundEffects(), on);
    }
}

// The three preferences are stored together but read independently: in the second row activation
// and language fall back while the appearance is still recognised.
TEST(PreferencesTest, WordsMatchExactlyAndUnknownOnesReadTheDefault)
{
    struct Case
    {
        QString activation;
        ActivationMode mode;
        QString language;
        QString languageRead;
        QString appearance;
        AppAppearance look;
    };
    // Case and blanks count for the activation: "Hold" and " hold" both give toggle. The language
    // is as strict, so "EN-us" reads as auto although "en-US" is known. Appearance alone takes a
    // second spelling, "dark" beside "Dark", and the unknown "Sepia" gives light.
    const Case cases[] = {
        { u"hold"_s, ActivationMode::hold, u"en-US"_s, u"en-US"_s, u"Dark"_s, AppAppearance::dark },
        { u"Hold"_s, ActivationMode::toggle, u"EN-us"_s, u"auto"_s, u"dark"_s, AppAppearance::dark },
        { u"toggle"_s, ActivationMode::toggle, u"tlh"_s, u"auto"_s, u"System"_s, AppAppearance::system },
        { u" hold"_s, ActivationMode::toggle, u"auto"_s, u"auto"_s, u"Sepia"_s, AppAppearance::light },
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.activation.toStdString() + " " + testCase.language.toStdString());
        auto store = std::make_shared<MemoryDefaultsStore>();
        store->set(u"activation"_s, JSONValue(testCase.activation));
        store->set(u"dictationLanguage"_s, JSONValue(testCase.language));
        store->set(u"appearance"_s, JSONValue(testCase.appearance));
        const Preferences preferences(store);
        EXPECT_EQ(preferences.activation(), testCase.mode);
        EXPECT_EQ(preferences.dictationLanguage().rawValue(), testCase.languageRead);
        EXPECT_EQ(preferences.appearance(), testCase.look);
        // An unknown word is left in the store until something is chosen.
        EXPECT_EQ(store->string(u"dictationLanguage"_s), testCase.language);
    }
}

// The starting values differ from those set below, so every setter in the first round makes a real
// change. The stored forms are mixed on purpose, with a Boolean, a number and a word all standing
// for switches.
TEST(PreferencesTest, TheNewPreferencesReadTheirKeysAndWriteEachChangeOnce)
{
    auto store = std::make_shared<MemoryDefaultsStore>();
    store->set(u"restoreClipboard"_s, JSONValue(false));
    store->set(u"showOverlay"_s, JSONValue(0));
    store->set(u"soundEffects"_s, JSONValue(u"Yes"_s));
    store->set(u"microphoneUID"_s, JSONValue(u"alsa_input.pci-0000_00_1f.3.analog-stereo"_s));
    store->set(u"dictationLanguage"_s, JSONValue(u"fr-FR"_s));
    store->set(u"dictationVocabulary"_s, JSONValue(u" Larkwell, QCoro ,,pulse"_s));
    Preferences preferences(store);
    EXPECT_FALSE(preferences.restoreClipboard());
    EXPECT_FALSE(preferences.showOverlay());
    EXPECT_TRUE(preferences.soundEffects());
    EXPECT_EQ(preferences.microphoneUID(), u"alsa_input.pci-0000_00_1f.3.analog-stereo"_s);
    EXPECT_EQ(preferences.dictationLanguage().rawValue(), u"fr-FR"_s);
    // Kept exactly as typed: splitting and trimming happen when a dictation starts.
    EXPECT_EQ(preferences.dictationVocabulary(), u" Larkwell, QCoro ,,pulse"_s);
    // Some stored state and no shortcut: the older default.
    EXPECT_EQ(preferences.shortcut(), Shortcut::previousDefault());

    // One counter serves all six signals. The first round changes six values and the second sets
    // the same ones again, so the total stays at 6; a setter that signalled without comparing
    // would push it higher.
    int changes = 0;
    const auto count = [&changes] { ++changes; };
    QObject::connect(&preferences, &Preferences::restoreClipboardChanged, count);
    QObject::connect(&preferences, &Preferences::showOverlayChanged, count);
    QObject::connect(&preferences, &Preferences::soundEffectsChanged, count);
    QObject::connect(&preferences, &Preferences::microphoneUIDChanged, count);
    QObject::connect(&preferences, &Preferences::dictationLanguageChanged, count);
    QObject::connect(&preferences, &Preferences::dictationVocabularyChanged, count);
    // fromRaw gives an optional, and the dereference relies on de-DE being one of the known
    // languages.
    const DictationLanguage german = *DictationLanguage::fromRaw(u"de-DE"_s);
    for (int round = 0; round < 2; ++round) {
        preferences.setRestoreClipboard(true);
        preferences.setShowOverlay(true);
        preferences.setSoundEffects(false);
        // A device that is not plugged in is stored all the same.
        preferences.setMicrophoneUID(u"bluez_input.00_11_22_33_44_55"_s);
        preferences.setDictationLanguage(german);
        preferences.setDictationVocabulary(u"Quenby,  Larkwell "_s);
    }
    EXPECT_EQ(changes, 6);
    // Writing normalises the form: the number 0 under showOverlay and the word "Yes" under
    // soundEffects are replaced by JSON Booleans.
    EXPECT_EQ(store->value(u"restoreClipboard"_s), JSONValue(true));
    EXPECT_EQ(store->value(u"showOverlay"_s), JSONValue(true));
    EXPECT_EQ(store->value(u"soundEffects"_s), JSONValue(false));
    EXPECT_EQ(store->string(u"microphoneUID"_s), u"bluez_input.00_11_22_33_44_55"_s);
    EXPECT_EQ(store->string(u"dictationLanguage"_s), u"de-DE"_s);
    EXPECT_EQ(store->string(u"dictationVocabulary"_s), u"Quenby,  Larkwell "_s);
    // Read back by the next launch as written.
    const Preferences relaunched(store);
    EXPECT_TRUE(relaunched.restoreClipboard());
    EXPECT_FALSE(relaunched.soundEffects());
    EXPECT_EQ(relaunched.dictationLanguage(), german);
    EXPECT_EQ(relaunched.dictationVocabulary(), u"Quenby,  Larkwell "_s);
}

// Each setter is followed directly by a look at the store, with no save call or event loop turn
// between them, so a delayed write would fail here.
TEST(PreferencesTest, ReadsTheStoreAndWritesEachChangeAtOnce)
{
    auto store = std::make_shared<MemoryDefaultsStore>();
    store->set(u"dictationEnabled"_s, JSONValue(false));
    store->set(u"activation"_s, JSONValue(u"hold"_s));
    store->set(u"autoPaste"_s, JSONValue(u"false"_s)); // a text is no Boolean: the default stands
    store->set(u"appearance"_s, JSONValue(u"System"_s));
    Preferences preferences(store);
    EXPECT_FALSE(preferences.dictationEnabled());
    EXPECT_EQ(preferences.activation(), ActivationMode::hold);
    EXPECT_TRUE(preferences.autoPaste());
    EXPECT_EQ(preferences.appearance(), AppAppearance::system);

    // The spy is connected before the first change. The second call sets the value already held
    // and must stay silent, which leaves the count at 1.
    QSignalSpy appearance(&preferences, &Preferences::appearanceChanged);
    preferences.setAppearance(AppAppearance::dark);
    preferences.setAppearance(AppAppearance::dark);
    EXPECT_EQ(appearance.count(), 1);
    // The word is written with a capital, though reading accepts "dark" as well.
    EXPECT_EQ(store->string(u"appearance"_s), u"Dark"_s);
    // Earlier settings here and no shortcut stored: the older default.
    EXPECT_EQ(preferences.shortcut(), Shortcut::previousDefault());
    preferences.setShortcut(Shortcut::mouse(3, 0));
    // Compared as a Shortcut after parsing, so the test depends on the round trip and not on how
    // the JSON is laid out.
    EXPECT_EQ(Shortcut::fromJSON(*store->value(u"shortcut"_s)), Shortcut::mouse(3, 0));
    preferences.setActivation(ActivationMode::toggle);
    EXPECT_EQ(store->string(u"activation"_s), u"toggle"_s);
    preferences.setDictationEnabled(true);
    EXPECT_EQ(store->boolean(u"dictationEnabled"_s), true);
}

// Two spellings of dark are known and matching is otherwise exact, so "DARK" falls to light just
// as an empty text does.
TEST(PreferencesTest, AppearanceReadsTheStoredWordsOfEveryBuild)
{
    const std::pair<QString, AppAppearance> cases[] = {
        { u"Dark"_s, AppAppearance::dark },
        { u"dark"_s, AppAppearance::dark },
        { u"System"_s, AppAppearance::system },
        { u"Light"_s, AppAppearance::light },
        { u"DARK"_s, AppAppearance::light },
        { QString(), AppAppearance::light },
    };
    for (const auto &[stored, appearance] : cases) {
        SCOPED_TRACE(stored.toStdString());
        EXPECT_EQ(Preferences::readAppearance(stored), appearance);
    }
}

// The choice runs in three steps. A valid stored shortcut wins; failing that, any known preference
// key in the store, the shortcut key included, selects previousDefault(); with none of them the
// result is fallback().
TEST(PreferencesTest, ShortcutFallsBackByWhetherAnOlderVersionRanHere)
{
    // A fresh store: the Fn key.
    auto fresh = std::make_shared<MemoryDefaultsStore>();
    EXPECT_EQ(Preferences(fresh).shortcut(), Shortcut::fallback());
    // Unusable data under the key is itself earlier state: the older default, and the data stays.
    auto broken = std::make_shared<MemoryDefaultsStore>();
    broken->set(u"shortcut"_s, JSONValue(u"garbage"_s));
    EXPECT_EQ(Preferences(broken).shortcut(), Shortcut::previousDefault());
    EXPECT_EQ(broken->string(u"shortcut"_s), u"garbage"_s);
    // A stored but invalid shortcut counts the same.
    auto invalid = std::make_shared<MemoryDefaultsStore>();
    // Unlike the text above, this value comes from toJSON and so has the shape of a shortcut, yet
    // it is still turned down.
    invalid->set(u"shortcut"_s, Shortcut::keys(49, 0, u"Space"_s).toJSON());
    EXPECT_EQ(Preferences(invalid).shortcut(), Shortcut::previousDefault());
    // Any one earlier preference is enough, the newer keys as much as the first ones.
    for (const QString &key : { u"soundEffects"_s, u"dictationVocabulary"_s, u"appearance"_s }) {
        SCOPED_TRACE(key.toStdString());
        auto earlier = std::make_shared<MemoryDefaultsStore>();
        // The key's presence counts, not its value: "x" is no appearance word and reads as light,
        // but it still selects the older default.
        earlier->set(key, JSONValue(u"x"_s));
        EXPECT_EQ(Preferences(earlier).shortcut(), Shortcut::previousDefault());
    }
    // Keys of no earlier build do not count.
    auto unrelated = std::make_shared<MemoryDefaultsStore>();
    // The store is not empty here, so a plain emptiness test could not stand in for the check on
    // known keys.
    unrelated->set(u"board.selectedCard"_s, JSONValue(u"card-1"_s));
    EXPECT_EQ(Preferences(unrelated).shortcut(), Shortcut::fallback());
    // A valid stored shortcut is used.
    auto stored = std::make_shared<MemoryDefaultsStore>();
    stored->set(u"shortcut"_s, Shortcut::mouse(3, 0).toJSON());
    EXPECT_EQ(Preferences(stored).shortcut(), Shortcut::mouse(3, 0));
}

} // namespace
} // namespace quenby
