#include "ProfileIcon.h"

#include "Platform/PlatformDocument.h"
#include "Platform/PlatformProfileSummary.h"
#include "Support/TextRules.h"

#include <QList>
#include <QStringView>
#include <QTextBoundaryFinder>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ProfileIcon {
namespace {

struct ProfileIconRule
{
    QStringView picture;
    // Unused places are empty.
    std::array<QStringView, 3> prefixes;
    std::array<QStringView, 1> words;
};

// In order: the first rule that any word of the text matches gives the picture.
constexpr std::array<ProfileIconRule, 4> kProfileIconRules { {
    { u"type-web", { u"web", u"front", u"site" }, { u"ui" } },
    { u"type-qa", { u"review", u"test" }, { u"qa" } },
    { u"type-writer", { u"doc", u"write", u"changelog" }, {} },
    { u"type-data", { u"data", u"analy", u"report" }, {} },
} };

// A combining accent belongs to the character it sits on: a name typed in decomposed form
// ("re\u0301sume\u0301") must give the same words as the composed one, and an accent on a
// digit or a blank separates like the digit or blank itself.
bool profileIconWordScalar(char32_t scalar, bool inWord)
{
    return QChar::isLetter(scalar) || (inWord && QChar::isMark(scalar));
}

// Runs of letters of the lower-cased text; everything else (digits too) separates words.
QList<QString> profileIconWords(const QString &text)
{
    QList<QString> words;
    QString word;
    for (const char32_t scalar : text.toLower().toUcs4()) {
        if (profileIconWordScalar(scalar, !word.isEmpty())) {
            word += TextRules::scalarText(scalar);
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

// The prefix ends where a character ends: "doc" followed by a combining accent is "doć", a
// letter of its own, as it is when the same name is typed composed.
bool profileIconStartsWith(const QString &word, QStringView prefix)
{
    if (!word.startsWith(prefix))
        return false;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, word);
    characters.setPosition(prefix.size());
    return characters.isAtBoundary();
}

std::optional<QString> profileIconPicture(const QString &text)
{
    const QList<QString> words = profileIconWords(text);
    for (const ProfileIconRule &rule : kProfileIconRules) {
        for (const QString &word : words) {
            for (const QStringView whole : rule.words) {
                if (!whole.isEmpty() && word == whole)
                    return rule.picture.toString();
            }
            for (const QStringView prefix : rule.prefixes) {
                if (!prefix.isEmpty() && profileIconStartsWith(word, prefix))
                    return rule.picture.toString();
            }
        }
    }
    return std::nullopt;
}

} // namespace

QString name(const PlatformProfileSummary &profile)
{
    return name(profile.name);
}

QString name(const PlatformDocument &profile)
{
    return name(profile.name(), profile.description());
}

QString name(const QString &name, const std::optional<QString> &description)
{
    if (std::optional<QString> chosen = profileIconPicture(name))
        return *chosen;
    if (description) {
        if (std::optional<QString> chosen = profileIconPicture(*description))
            return *chosen;
    }
    return u"type-custom"_s;
}

} // namespace quenby::ProfileIcon
