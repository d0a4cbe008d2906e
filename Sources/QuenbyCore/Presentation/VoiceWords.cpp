/*
 * Words the dictation hint; the key and activation mode matter only while dictation is enabled,
 * and the key is inserted unchanged.
 */
#include "VoiceWords.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::VoiceWords {

QString titlebar(bool enabled, const QString &key, ActivationMode activation)
{
    if (!enabled)
        return u"Dictation off"_s;
    const QString verb = activation == ActivationMode::hold ? u"Hold "_s : u"Press "_s;
    return verb + key + u" to talk"_s;
}

} // namespace quenby::VoiceWords
