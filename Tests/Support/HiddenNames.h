#pragma once

#include <QString>

#include <vector>

namespace quenby::test {

// Agent names from a platform that would read as something else where they are drawn raw, and
// how the rule for texts read before deciding draws each: one line, what hides marked, cut.
struct HiddenName
{
    const char *name;
    QString given;
    QString drawn;
};

inline std::vector<HiddenName> hiddenNames()
{
    using namespace Qt::Literals::StringLiterals;
    return {
        { "a plain name", u"Ada"_s, u"Ada"_s },
        { "an override and a line feed", u"Ada\u202E\nRunner stopped"_s, u"Ada<U+202E> Runner stopped"_s },
        { "selectors after the name", u"Ada\uFE01\U000E0100"_s, u"Ada<U+FE01><U+E0100>"_s },
        { "a filler and the braille blank", u"Ada\u3164\u2800"_s, u"Ada<U+3164><U+2800>"_s },
        { "a name far too long", QString(300, u'A'), QString(199, u'A') + u'…' },
    };
}

} // namespace quenby::test
