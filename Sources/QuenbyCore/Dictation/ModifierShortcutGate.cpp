/*
 * Turns key events into press, release and cancel for one modifier key. m_held says the key is
 * down and m_chord that its press no longer counts; a reported press is ended by a single release
 * or cancel.
 */
#include "Dictation/ModifierShortcutGate.h"

namespace quenby {

ModifierShortcutGate::Action ModifierShortcutGate::flagsChanged(quint16 keyCode, quint64 flags)
{
    if (keyCode == ModifierKeys::keyCode(m_key)) {
        if (flags & ModifierKeys::flag(m_key)) {
            if (m_held)
                return Action::none;
            m_held = true;
            // A press that begins as a chord is still recorded as held, so its release stays
            // silent too.
            m_chord = (flags & ModifierKeys::others(m_key)) != 0;
            return m_chord ? Action::none : Action::press;
        }
        if (!m_held)
            return Action::none;
        const bool wasChord = m_chord;
        m_held = false;
        m_chord = false;
        return wasChord ? Action::none : Action::release;
    }
    // Another modifier going up spoils the press just as one going down does.
    if (m_held && !m_chord) {
        m_chord = true;
        return Action::cancel;
    }
    return Action::none;
}

ModifierShortcutGate::Action ModifierShortcutGate::keyDown()
{
    if (m_held && !m_chord) {
        m_chord = true;
        return Action::cancel;
    }
    return Action::none;
}

ModifierShortcutGate::Action ModifierShortcutGate::interrupted()
{
    const Action action = m_held && !m_chord ? Action::release : Action::none;
    m_held = false;
    m_chord = false;
    return action;
}

} // namespace quenby
