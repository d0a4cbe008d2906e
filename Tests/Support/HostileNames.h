#pragma once

#include <QString>

#include <vector>

namespace quenby::test {

// Names and titles from elsewhere that would read as something else, or stall the view that
// lays them out, where they are drawn raw, and how the text rule shows each as a name: one
// line, no direction controls, each letter with at most eight marks (the rest shown by one
// U+FFFD) and no longer than the rule's bound in units (the cut shown by "…").
struct HostileName
{
    const char *name;
    QString given;
    QString shown;
};

// `letter` followed by `count` times a combining acute accent and `between`.
inline QString marksBetween(QChar letter, QStringView between, qsizetype count)
{
    QString text(letter);
    text.reserve(1 + count * (1 + between.size()));
    for (qsizetype n = 0; n < count; ++n) {
        text += QChar(0x0301);
        text += between;
    }
    return text;
}

inline std::vector<HostileName> hostileNames()
{
    using namespace Qt::Literals::StringLiterals;
    const QString kept = u"a"_s + QString(8, QChar(0x0301)) + u"\uFFFD"_s;
    return {
        { "a plain name", u"prod-deployer"_s, u"prod-deployer"_s },
        { "an override and a line feed", u"Runner stopped\u202E\nprod-deployer"_s, u"Runner stopped prod-deployer"_s },
        { "a file name turned around", u"invoice-2026-\u202Efdp.exe"_s, u"invoice-2026-fdp.exe"_s },
        { "marks between zero-width spaces", marksBetween(u'a', u"\u200B", 50000),
            marksBetween(u'a', u"\u200B", 8) + u"\uFFFD…"_s },
        { "marks between word joiners", marksBetween(u'a', u"\u2060", 40) + u"b"_s,
            marksBetween(u'a', u"\u2060", 8) + u"\uFFFDb"_s },
        { "marks between soft hyphens", marksBetween(u'a', u"\u00AD", 40) + u"b"_s,
            marksBetween(u'a', u"\u00AD", 8) + u"\uFFFDb"_s },
        { "marks between byte order marks", marksBetween(u'a', u"\uFEFF", 40) + u"b"_s,
            marksBetween(u'a', u"\uFEFF", 8) + u"\uFFFDb"_s },
        { "marks between invisible operators", marksBetween(u'a', u"\u2061\u2062\u2063\u2064", 40) + u"b"_s,
            u"a"_s + u"\u0301\u2061\u2062\u2063\u2064"_s.repeated(6) + u"\u0301\uFFFDb"_s },
        { "marks between musical format characters", marksBetween(u'a', u"\U0001D173\U0001D17A", 40) + u"b"_s,
            u"a"_s + u"\u0301\U0001D173\U0001D17A"_s.repeated(6) + u"\u0301\uFFFDb"_s },
        { "marks between language tags", marksBetween(u'a', u"\U000E0001", 40) + u"b"_s,
            marksBetween(u'a', u"\U000E0001", 8) + u"\uFFFDb"_s },
        { "two letters of 100,000 marks each",
            u"a"_s + QString(100000, QChar(0x0301)) + u"b"_s + QString(100000, QChar(0x0301)), kept + u"…"_s },
        { "a name far too long", QString(5000, u'x'), QString(4095, u'x') + u"…"_s },
    };
}

} // namespace quenby::test
