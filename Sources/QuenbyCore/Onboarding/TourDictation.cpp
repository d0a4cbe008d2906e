/*
 * Joins one of two openings to one of two endings; F5 with toggle and no auto-paste reads "Press
 * F5, speak, then press it again: the text is copied, ready to paste."
 */
#include "TourDictation.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::TourDictation {

QString instruction(const QString &shortcut, ActivationMode activation, bool autoPaste)
{
    const QString opening = activation == ActivationMode::toggle
        ? u"Press "_s + shortcut + u", speak, then press it again: "_s
        : u"Hold "_s + shortcut + u" and speak. Let go, and "_s;
    const QString ending
        = autoPaste ? u"the text is typed where your cursor is."_s : u"the text is copied, ready to paste."_s;
    return opening + ending;
}

} // namespace quenby::TourDictation
